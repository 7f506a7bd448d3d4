#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QMenuBar;
class QPlainTextEdit;

// The file utility's result window; also receives the alert file's error lines.
class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
  ~TForm3() override;

  QMenuBar* menu;
  QPlainTextEdit* Memo1;

  void PrintClick();
  // The folder the printed names are shown against; set by whoever makes the window.
  std::function<QString()> ResultFolder;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void WriteSettings();
};

// The result window's single instance, empty until created.
extern TForm3* Form3;

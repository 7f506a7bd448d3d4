#pragma once
#include <QDialog>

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

 protected:
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void WriteSettings();
};

#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Backup" window: copies the alert file to a file of the user's choice,
// or a backup back over the alert file. Made from the main window's menu,
// freed when closed.
class TBckForm : public QWidget {
  Q_OBJECT
 public:
  explicit TBckForm(QWidget* owner = nullptr);
  ~TBckForm() override;

  QGroupBox* GroupBox1;
  QRadioButton* rbBckup;
  QRadioButton* rbRestore;
  QLabel* lbPath;
  QLabel* Label3;
  QLineEdit* edBckup;
  QPushButton* btPath;
  QPushButton* Ok1;

  void rbBckupClick();
  void rbRestoreClick();
  void btPathClick();
  void Ok1Click();

  // The folder picker; empty when cancelled. A dialog unless replaced.
  std::function<QString(const QString& caption, const QString& startFolder)> PickFolder;

 private:
  // Shows the source file's path, the window growing where it wraps onto more lines.
  void ShowPath(const QString& path);
};

// The open backup window; empty when none.
extern TBckForm* BckForm;

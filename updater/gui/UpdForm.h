#pragma once
#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;

// "Kaprol Update": one button unpacks the downloaded release over the
// program folder and starts the new main program.
class TUpdForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TUpdForm(QWidget* parent = nullptr);

  QPushButton* btDownLoad;
  QAction* Close1;
  QStatusBar* StatusBar1;
  QLabel* StatusText;  // why the last load failed, in StatusBar1

  void btDownLoadClick();
  void Close1Click();
};

#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QUrl;

// "About": the program's name, its version, usage advice and the maker's links.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProductName;
  QLabel* lbVersion;
  QLabel* lbEmail;
  QLabel* lbUrl;
  QLabel* lbMaker;
  QPushButton* OKButton;

  void ShowFileVersion();
  void lbEmailClick();
  void lbUrlClick();

  // Opens a link with the desktop's program; tests put a fake here.
  std::function<bool(const QUrl&)> OpenLink;

 private:
  void FormCreate();
};

// The program's About box; made at start, empty before.
extern TAboutBox* AboutBox;

#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QUrl;

// The copy tool's About box.
class TAboutBoxer : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBoxer(QWidget* owner = nullptr);

  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Copyright;
  QLabel* lbEmail;
  QLabel* lbWeb;
  QPushButton* OKButton;

  void lbEmailClick();
  void lbWebClick();

  // Opens a link with the desktop; tests record instead.
  std::function<bool(const QUrl&)> OpenUrl;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

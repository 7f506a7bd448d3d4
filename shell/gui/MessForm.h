#pragma once
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopOpen.h"

// The small stay-on-top "Message" window that shows fired alerts and short
// status texts, with an "Email" button for alerts that carry an address.
class TMessForm : public QWidget {
  Q_OBJECT

 public:
  // The colour texts are the main window's lbMessColor and lbTextColor.
  explicit TMessForm(const QString& messColor = QStringLiteral("clBtnFace"),
                     const QString& textColor = QStringLiteral("clBlack"),
                     QWidget* parent = nullptr);

  // New colour texts; applied now and at every showing.
  void SetColorNames(const QString& messColor, const QString& textColor);

  // Shows the window when hidden (which empties its lines), puts Text into the
  // first empty line (or over the first when all are full) and widens the
  // window for long texts.
  void ShowAlertMessage(const QString& text);
  void ShowAlertMessage(const std::string& text);
  void ShowAlertMessage(const char* text) { ShowAlertMessage(QString::fromUtf8(text)); }

  // Widens the window where a line needs it (never narrower) and keeps it on
  // the screen; for a line put in by other means.
  void FitToLines();

  // True while the window is visible; alert sounds stop when it turns false.
  std::shared_ptr<const std::atomic<bool>> VisibleFlag() const { return visible_; }

  // The mail message the "Email" button opens, every part encoded.
  static QUrl MailtoUrl(const QString& email);
  // Opens the mail message with the desktop's program; tests put a fake here.
  std::function<bool(const QUrl&)> OpenLink = platform::OpenWithDesktop;
  // A colour text of the settings; an unknown one gives the colour of defaultName.
  static QColor ColorFromName(const QString& text, const QString& defaultName);

  QFrame* Panel1;
  QLabel* lbMessage;
  QLabel* lbMessage2;
  QLabel* lbMessage3;
  QLabel* lbEmail;
  QPushButton* btEmail;

 public slots:
  void btEmailClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Line {
    QLabel* label;
    int top;     // as laid out for one line of text
    int height;
  };

  void ApplyColors();
  // Whether the line stands beside the "Email" button, where it shows.
  bool BesideButton(const Line& line) const;
  // The width every line needs on one line of its own, beside the button where it shows.
  int NeededWidth() const;
  // The widest the window may be: the free area of its screen.
  int WidestAllowed() const;
  // Makes the window `wanted` wide, or as wide as its screen allows, wrapping
  // the lines that do not fit and growing down for them; keeps it on the screen.
  void Arrange(int wanted);

  std::vector<Line> lines_;
  int emailTop_ = 0;       // the "Email" button's top beside one-line texts
  int oneLineHeight_ = 0;  // the window's height with each text on one line

  int emailRightGap_ = 0;  // from the "Email" button to the window's right edge
  QString messColor_;
  QString textColor_;
  std::shared_ptr<std::atomic<bool>> visible_ = std::make_shared<std::atomic<bool>>(false);
};

// The program's alert message window; made at start, empty before.
extern TMessForm* MessForm;

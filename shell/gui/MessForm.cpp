#include "MessForm.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHideEvent>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>

#include "ColorNames.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "ScreenBound.h"
#include "ScreenPlace.h"
#include "TextFit.h"

TMessForm* MessForm = nullptr;

namespace {

constexpr int kDesignedWidth = 283;
constexpr int kEmailLeft = 223;  // the "Email" button in the designed width
// Glyphs that reach as high and as low as a message's can.
const QString kTallestText = QStringLiteral("\u00C5\u00C4\u00D6jgy");

QLabel* MakeLine(QWidget* parent, const char* name, int top) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(16);
  f.setBold(true);
  platform::SetDesignedFont(l, f);
  l->move(8, top);
  // Room for a line of text at the user's font.
  platform::ReserveTexts(l, {kTallestText});
  return l;
}

void SetTextColor(QLabel* l, const QColor& c) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
}

// Percent-encodes everything but the unreserved characters (and "@" in an address).
QString Encoded(const QString& s, const QByteArray& keep = {}) {
  return QString::fromLatin1(QUrl::toPercentEncoding(s, keep));
}

}  // namespace

TMessForm::TMessForm(const QString& messColor, const QString& textColor, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      messColor_(messColor),
      textColor_(textColor) {
  setObjectName(QStringLiteral("MessForm"));
  setWindowTitle(QStringLiteral("Message"));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  platform::SetDesignedFont(this, font);
  setFixedSize(kDesignedWidth, 81);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(2);
  Panel1->setAutoFillBackground(true);
  Panel1->setGeometry(rect());

  lbMessage = MakeLine(Panel1, "lbMessage", 8);
  lbMessage2 = MakeLine(Panel1, "lbMessage2", 30);
  lbMessage3 = MakeLine(Panel1, "lbMessage3", 51);

  lbEmail = new QLabel(Panel1);
  lbEmail->setObjectName(QStringLiteral("lbEmail"));
  lbEmail->hide();

  btEmail = new QPushButton(QStringLiteral("Email"), Panel1);
  btEmail->setObjectName(QStringLiteral("btEmail"));
  btEmail->setGeometry(kEmailLeft, 48, 41, 25);
  emailRightGap_ = kDesignedWidth - kEmailLeft - btEmail->width();
  btEmail->hide();
  btEmail->installEventFilter(this);
  connect(btEmail, &QPushButton::clicked, this, &TMessForm::btEmailClick);

  platform::FitToTexts(this);
  Panel1->setGeometry(rect());
  for (QLabel* l : {lbMessage, lbMessage2, lbMessage3}) {
    platform::ReserveTexts(l, {});
    lines_.push_back({l, l->y(), l->height()});
    l->adjustSize();
  }
  emailTop_ = btEmail->y();
  oneLineHeight_ = height();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    move(desk.center() - rect().center());
  }
  ApplyColors();
}

void TMessForm::SetColorNames(const QString& messColor, const QString& textColor) {
  messColor_ = messColor;
  textColor_ = textColor;
  ApplyColors();
}

void TMessForm::ShowAlertMessage(const QString& text) {
  if (!isVisible()) show();
  QLabel* target = lbMessage;
  for (QLabel* l : {lbMessage, lbMessage2, lbMessage3}) {
    if (l->text().isEmpty()) {
      target = l;
      break;
    }
  }
  target->setText(text);

  const qsizetype len = text.toUcs4().size();
  int w = 0;
  if (len > 55) {
    w = 650;
  } else if (len > 45) {
    w = 550;
  } else if (len > 35) {
    w = 450;
  } else if (len > 25) {
    w = 350;
  }
  // The width by the text's length, or more where the font needs it.
  const int need = NeededWidth();
  Arrange(w > 0 || need > width() ? std::max(w, need) : width());
}

void TMessForm::FitToLines() { Arrange(std::max(width(), NeededWidth())); }

bool TMessForm::BesideButton(const Line& line) const {
  // As designed: the button moves down with the line it stands beside.
  return !btEmail->isHidden() && line.top < emailTop_ + btEmail->height() && emailTop_ < line.top + line.height;
}

int TMessForm::NeededWidth() const {
  const int margin = lbMessage->x();
  int need = 0;
  for (const Line& line : lines_) {
    const QLabel* l = line.label;
    int right = l->x() + l->fontMetrics().horizontalAdvance(l->text()) + margin;
    if (BesideButton(line)) right += btEmail->width() + emailRightGap_;
    need = std::max(need, right);
  }
  return need;
}

int TMessForm::WidestAllowed() const {
  return std::max(kDesignedWidth, platform::RoomOnScreen(this).width());
}

void TMessForm::Arrange(int wanted) {
  const int w = std::min(wanted, WidestAllowed());
  const int margin = lbMessage->x();
  // A line longer than the window allows wraps onto more lines; the lines
  // below it, the button and the window's bottom move down by as much.
  int added = 0;
  int emailAdded = 0;
  for (const Line& line : lines_) {
    QLabel* l = line.label;
    int room = w - l->x() - margin;
    if (BesideButton(line)) room -= btEmail->width() + emailRightGap_;
    const bool wraps = l->fontMetrics().horizontalAdvance(l->text()) > room;
    l->setWordWrap(wraps);
    if (wraps) l->resize(room, std::max(line.height, l->heightForWidth(room)));
    else l->adjustSize();
    l->move(l->x(), line.top + added);
    if (line.label == lines_.back().label) emailAdded = added;
    added += std::max(0, l->height() - line.height);
  }
  setFixedSize(w, oneLineHeight_ + added);
  btEmail->move(btEmail->x(), emailTop_ + emailAdded);
  platform::KeepOnScreen(this);
}

bool TMessForm::eventFilter(QObject* watched, QEvent* e) {
  // The button comes after the text: the line beside it must stay readable.
  if (watched == btEmail && e->type() == QEvent::Show) FitToLines();
  return QWidget::eventFilter(watched, e);
}

void TMessForm::ShowAlertMessage(const std::string& text) {
  ShowAlertMessage(QString::fromStdString(text));
}

QUrl TMessForm::MailtoUrl(const QString& email) {
  // Every part is encoded, so an address or text with "?", "&" or spaces cannot
  // add fields of its own to the message.
  const QString subject = QString::fromStdString(astro::ResStr(65145));
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(Encoded(email, "@"), QUrl::StrictMode);
  url.setQuery(QStringLiteral("Subject=") + Encoded(subject) + QStringLiteral("&Body=") +
                   Encoded(QStringLiteral("-- ")),
               QUrl::StrictMode);
  return url;
}

void TMessForm::btEmailClick() {
  platform::OpenOrTell(MailtoUrl(lbEmail->text()), OpenLink, platform::ShowMessage);
}

QColor TMessForm::ColorFromName(const QString& text, const QString& defaultName) {
  auto v = colornames::ParseColorText(text.toStdString());
  if (!v) v = colornames::ParseColorText(defaultName.toStdString());
  if (!v) return QColor(Qt::black);
  if (colornames::IsSystemColor(*v)) {
    // The desktop's own colours where Qt knows them.
    const QPalette pal = QGuiApplication::palette();
    switch (colornames::SystemColorIndex(*v)) {
      case 4: return pal.color(QPalette::Window);           // clMenu
      case 5: return pal.color(QPalette::Base);             // clWindow
      case 7: return pal.color(QPalette::WindowText);       // clMenuText
      case 8: return pal.color(QPalette::Text);             // clWindowText
      case 13: return pal.color(QPalette::Highlight);       // clHighlight
      case 14: return pal.color(QPalette::HighlightedText); // clHighlightText
      case 15: return pal.color(QPalette::Button);          // clBtnFace
      case 16: return pal.color(QPalette::Dark);            // clBtnShadow
      case 18: return pal.color(QPalette::ButtonText);      // clBtnText
      case 20: return pal.color(QPalette::Light);           // clBtnHighlight
      case 23: return pal.color(QPalette::ToolTipText);     // clInfoText
      case 24: return pal.color(QPalette::ToolTipBase);     // clInfoBk
      default: break;
    }
  }
  const colornames::Rgb c = colornames::ToRgb(*v);
  return QColor(c.R, c.G, c.B);
}

void TMessForm::ApplyColors() {
  QPalette p = Panel1->palette();
  p.setColor(QPalette::Window, ColorFromName(messColor_, QStringLiteral("clBtnFace")));
  Panel1->setPalette(p);
  SetTextColor(lbMessage, ColorFromName(textColor_, QStringLiteral("clBlack")));
  SetTextColor(lbMessage2, Qt::black);
  SetTextColor(lbMessage3, Qt::black);
}

void TMessForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  visible_->store(true);
  if (e->spontaneous()) return;  // restored from the task bar: not a new showing
  ApplyColors();
  for (QLabel* l : {lbMessage, lbMessage2, lbMessage3}) l->clear();
  Arrange(width());
  raise();
}

void TMessForm::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A minimised window still counts as shown.
  if (!e->spontaneous()) visible_->store(false);
}

void TMessForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Panel1->setGeometry(rect());
  // The button keeps its place at the right edge of a wider window.
  btEmail->move(width() - emailRightGap_ - btEmail->width(), btEmail->y());
}

/*
 * Builds the About box in code and turns two of its labels into links. The constructor lays out
 * the widgets and makes the dialog the event filter of both link labels; a mouse release there
 * reaches lbEmailClick or lbWebClick, which make a URL from the label's own text. OpenUrl is read
 * at the click, so a function assigned after construction takes effect.
 */
#include "AboutBoxer.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "DesktopOpen.h"
#include "Notifier.h"

namespace {
constexpr char kEmail[] = "sprunta3@example.org";
constexpr char kWeb[] = "https://www.example.org/sprunta3/";

QLabel* LinkLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setUnderline(true);
  l->setFont(f);
  l->setStyleSheet("color: blue;");
  l->setCursor(Qt::PointingHandCursor);
  return l;
}
}  // namespace

TAboutBoxer::TAboutBoxer(QWidget* owner) : QDialog(owner) {
  setObjectName("AboutBoxer");
  setWindowTitle("About");
  OpenUrl = platform::OpenWithDesktop;

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName("ProgramIcon");
  // An application without a window icon gives a null icon here; the style's drive icon then keeps
  // the place from staying blank.
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  ProgramIcon->setPixmap(icon.pixmap(48, 48));
  ProductName = new QLabel("Sprunta3", this);
  ProductName->setObjectName("ProductName");
  QFont big = ProductName->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  ProductName->setFont(big);
  Version = new QLabel("Version 1b ", this);
  Version->setObjectName("Version");
  Copyright = new QLabel("2008", this);
  Copyright->setObjectName("Copyright");
  lbEmail = LinkLabel(kEmail, this);
  lbEmail->setObjectName("lbEmail");
  lbWeb = LinkLabel(kWeb, this);
  lbWeb->setObjectName("lbWeb");
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);

  auto* top = new QHBoxLayout;
  top->addWidget(ProgramIcon);
  top->addWidget(ProductName, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  for (QWidget* w : {static_cast<QWidget*>(Version), static_cast<QWidget*>(Copyright),
                     static_cast<QWidget*>(lbEmail), static_cast<QWidget*>(lbWeb)})
    layout->addWidget(w);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);

  // QLabel has no clicked signal, so the releases are caught by an event filter.
  lbEmail->installEventFilter(this);
  lbWeb->installEventFilter(this);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  adjustSize();
  // adjustSize must come first, since half the box's size is subtracted. With the screen's centre
  // at (960, 540), a 300 by 200 box has its own centre at (149, 99) and moves to (811, 441).
  if (QScreen* s = QApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

// Reacts to the release of any mouse button and then passes the event on, so the labels still get
// their normal handling.
bool TAboutBoxer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == lbEmail) lbEmailClick();
    if (watched == lbWeb) lbWebClick();
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBoxer::lbEmailClick() {
  // Built as a URL, never pasted into a command.
  QUrl url;
  url.setScheme("mailto");
  url.setPath(lbEmail->text().trimmed());
  platform::OpenOrTell(url, OpenUrl, platform::ShowMessage);
}

void TAboutBoxer::lbWebClick() {
  platform::OpenOrTell(QUrl(lbWeb->text().trimmed()), OpenUrl, platform::ShowMessage);
}

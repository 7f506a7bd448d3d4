/*
 * Builds the About dialog entirely in its constructor and fills in the version through FormCreate.
 * A click on either link label runs a handler that makes a URL from the label's own text and
 * passes it to OpenOrTell together with OpenLink and the message function.
 */
#include "AboutBox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "DesktopOpen.h"
#include "LinkLabel.h"
#include "Notifier.h"
#include "ProgramVersion.h"
#include "ResStrings.h"
#include "ShellActions.h"

TAboutBox* AboutBox = nullptr;

namespace {
// The maker's contact texts (placeholders on a reserved domain).
constexpr const char* kMakerEmail = "kaprol3@example.org";
constexpr const char* kMakerUrl = "https://www.example.org/kaprol3/";
constexpr const char* kMakerName = "The Kaprol3 makers";
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  // Read again at each click, so a replacement set after construction serves both links.
  OpenLink = platform::OpenWithDesktop;

  auto* top = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setObjectName("ProgramIcon");
  // The main window's clock face.
  picture->setPixmap(ProgramIcon().pixmap(32, 32));
  top->addWidget(picture, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  ProductName = new QLabel("Kaprol3", this);
  ProductName->setObjectName("ProductName");
  QFont big = ProductName->font();
  big.setPointSize(20);
  big.setBold(true);
  ProductName->setFont(big);
  texts->addWidget(ProductName);
  lbVersion = new QLabel(this);
  lbVersion->setObjectName("lbVersion");
  texts->addWidget(lbVersion);
  auto* since = new QLabel("Since 2001", this);
  since->setObjectName("Copyright");
  texts->addWidget(since);
  top->addLayout(texts, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  for (const char* line : {"Hide program clicking the small icon down right in the toolbar",
                           "and close by the right button.", "and show again clicking it  with the left button."})
    layout->addWidget(new QLabel(line, this));
  lbMaker = new QLabel(kMakerName, this);
  lbMaker->setObjectName("lbMaker");
  layout->addWidget(lbMaker);
  lbEmail = MakeLinkLabel(kMakerEmail, "lbEmail", this, [this] { lbEmailClick(); });
  layout->addWidget(lbEmail);
  lbUrl = MakeLinkLabel(kMakerUrl, "lbUrl", this, [this] { lbUrlClick(); });
  layout->addWidget(lbUrl);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(OKButton, 0, Qt::AlignCenter);

  // Needs lbVersion to exist, and runs before adjustSize so that the version text counts towards
  // the dialog's size.
  FormCreate();
  adjustSize();
  // Puts the dialog's centre on the screen's: with a 1920 x 1080 screen at the origin and a 400 x
  // 300 dialog, (959, 539) less (199, 149) gives (760, 390). Without a primary screen the position
  // is left alone.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TAboutBox::FormCreate() { ShowFileVersion(); }

void TAboutBox::ShowFileVersion() {
  // The shell:: prefix is required: inside the class the bare name finds this method, which takes
  // no argument.
  lbVersion->setText(QString::fromStdString(shell::ShowFileVersion(shell::ProgramFileVersion())));
}

void TAboutBox::lbEmailClick() {
  const QString address = lbEmail->text().trimmed();
  // Text without an @ ends in a message and OpenLink is not reached.
  if (address.isEmpty() || !address.contains('@')) {
    platform::ShowMessage(astro::ResStr(65143));
    return;
  }
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  platform::OpenOrTell(url, OpenLink, platform::ShowMessage);
}

void TAboutBox::lbUrlClick() {
  platform::OpenOrTell(QUrl(lbUrl->text().trimmed()), OpenLink, platform::ShowMessage);
}


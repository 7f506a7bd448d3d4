/*
 * Shows the update window and passes the user's choices to the shell::UpdateCheck it creates.
 * Opening it fills the labels from the stored mirror and starts a version check; the answer comes
 * back through CheckDone, which decides whether the download link appears. A click on that link
 * starts the download, and DownloadDone either tells the failure or starts the updater. The mirror
 * picked in between is kept in the check object and saved when the window closes.
 */
#include "VerForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include "DesktopOpen.h"
#include "LinkLabel.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "ShellActions.h"
#include "SingleWindow.h"

QPointer<TVerForm> VerForm;

namespace {
QString Res(int id) { return QString::fromStdString(astro::ResStr(id)); }
}  // namespace

TVerForm::TVerForm(QWidget* owner) : QWidget(owner), check_(new shell::UpdateCheck(this)) {
  setObjectName("VerForm");
  setWindowTitle("Kaprol3 Update");
  // With an owner, a QWidget would be embedded in it; this flag makes it a window of its own.
  setWindowFlag(Qt::Window, true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setAttribute(Qt::WA_DeleteOnClose, true);
  OpenLink = platform::OpenWithDesktop;

  auto* layout = new QVBoxLayout(this);
  auto* servers = new QHBoxLayout;
  servers->addWidget(new QLabel("Server", this));
  const auto& list = shell::updateSettings().mirrors;
  const char* names[3] = {"rbMirror1", "rbMirror2", "rbMirror3"};
  for (int i = 0; i < 3; ++i) {
    // With fewer than three mirrors in the settings the spare buttons get an empty caption, so the
    // list is not read past its end.
    mirrors_[i] = new QRadioButton(i < int(list.size()) ? QString::fromStdString(list[i].name) : QString(), this);
    mirrors_[i]->setObjectName(names[i]);
    servers->addWidget(mirrors_[i]);
    connect(mirrors_[i], &QRadioButton::clicked, this, [this, i] { MirrorClick(i); });
  }
  rbMirror1 = mirrors_[0];
  rbMirror2 = mirrors_[1];
  rbMirror3 = mirrors_[2];
  servers->addStretch(1);
  layout->addLayout(servers);

  lbThisVersion = new QLabel(this);
  lbThisVersion->setObjectName("lbThisVersion");
  layout->addWidget(lbThisVersion);
  lbVersion2 = new QLabel(this);
  lbVersion2->setObjectName("lbVersion2");
  QFont bold = lbVersion2->font();
  bold.setBold(true);
  lbVersion2->setFont(bold);
  layout->addWidget(lbVersion2);
  lbVersion = new QLabel(this);
  lbVersion->setObjectName("lbVersion");
  layout->addWidget(lbVersion);

  layout->addWidget(new QLabel("Read description about new  properties", this));
  lbHttp = MakeLinkLabel({}, "lbHttp", this, [this] { lbHttpClick(); });
  layout->addWidget(lbHttp);
  layout->addWidget(new QLabel("Load the new version", this));
  lbLoadZip = MakeLinkLabel({}, "lbLoadZip", this, [this] { lbLoadZipClick(); });
  layout->addWidget(lbLoadZip);
  layout->addStretch(1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  layout->addWidget(StatusBar1);
  // The three signals are connected before FormCreate starts the first check, so no status text or
  // result can be missed.
  connect(check_, &shell::UpdateCheck::StatusChanged, StatusBar1, [this](const QString& t) {
    StatusBar1->showMessage(t);
  });
  connect(check_, &shell::UpdateCheck::CheckDone, this, &TVerForm::CheckDone);
  connect(check_, &shell::UpdateCheck::DownloadDone, this, &TVerForm::DownloadDone);

  resize(420, 260);
  // This needs the size set just above, as rect() gives the window's own middle. On a 1920 by 1080
  // screen at the origin, (959, 539) minus (209, 129) puts the top left corner at (750, 410).
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
  FormCreate();
}

TVerForm::~TVerForm() = default;

TVerForm* TVerForm::ShowWindow(QWidget* owner) { return platform::ShowSingleWindow<TVerForm>(VerForm, owner); }

void TVerForm::FormCreate() {
  lbThisVersion->setText(Res(65208) + QString::fromStdString(check_->OwnVersionText()));
  // The stored number indexes mirrors_ directly, so it must be 0 to 2.
  const int mirror = shell::StoredMirror();
  // setChecked does not emit clicked, so MirrorClick does not run here and ShowMirror is called by
  // hand, with the opening page instead of the picked one.
  mirrors_[mirror]->setChecked(true);
  ShowMirror(mirror, false);
  lbVersion->hide();
  lbVersion2->hide();
  lbLoadZip->hide();
  CheckVersion();
}

void TVerForm::ShowMirror(int index, bool picked) {
  check_->SetMirror(index);
  const shell::UpdateMirror& m = check_->CurrentMirror();
  lbHttp->setText(QString::fromStdString(picked ? m.pickedPage : m.openingPage));
  lbLoadZip->setText(QString::fromStdString(m.archiveLink));
}

void TVerForm::CheckVersion() { check_->CheckVersion(); }

void TVerForm::CheckDone(shell::CheckOutcome outcome) {
  // Without contact the labels stay as they were; the download link is shown only for a verified
  // newer release.
  if (outcome == shell::CheckOutcome::NoContact) return;
  if (outcome == shell::CheckOutcome::Newer) {
    lbVersion2->setText(Res(65230) + QString::fromStdString(check_->NewVersion()));
    lbVersion2->show();
    lbVersion->hide();
    lbLoadZip->show();
  } else if (outcome == shell::CheckOutcome::Unverifiable) {
    lbVersion2->setText(Res(65230) + QString::fromStdString(check_->NewVersion()));
    lbVersion2->show();
    lbVersion->setText(shell::kCannotVerifyText);
    lbVersion->show();
  } else {
    lbVersion2->hide();
    lbVersion->setText(Res(65231));
    lbVersion->show();
  }
}

void TVerForm::MirrorClick(int index) {
  // The check is not run again; the next download uses this mirror.
  ShowMirror(index, true);
  lbVersion->hide();
  StatusBar1->clearMessage();
}

void TVerForm::lbHttpClick() {
  const QString address = lbHttp->text().trimmed();
  if (address.isEmpty()) {
    platform::ShowMessage(astro::ResStr(65212));
    return;
  }
  platform::OpenOrTell(QUrl(address), OpenLink, platform::ShowMessage);
}

void TVerForm::lbLoadZipClick() {
  // A click during a running transfer is ignored, so two cannot overlap.
  if (check_->Busy()) return;
  check_->DownloadRelease();
}

void TVerForm::DownloadDone(bool ok) {
  if (!ok) {
    platform::ShowMessage(check_->FailureMessage());
    return;
  }
  check_->StartUpdater(CloseMainWindow);
}

void TVerForm::closeEvent(QCloseEvent* event) {
  // Saved here because WA_DeleteOnClose destroys the window, and its child check_, after an
  // accepted close.
  shell::SaveMirror(check_->Mirror());
  QWidget::closeEvent(event);
}


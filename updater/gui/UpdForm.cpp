#include "UpdForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <filesystem>

#include "Folders.h"
#include "ScreenPlace.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "ReleaseMove.h"
#include "StatusText.h"
#include "TextFit.h"
#include "UpdStrings.h"

namespace {
constexpr int kScale = 1000;
}  // namespace

TUpdForm::TUpdForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("UpdForm");
  setWindowTitle("Kaprol Update");
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  Close1 = menuBar()->addAction("&Close");
  Close1->setObjectName("Close1");
  connect(Close1, &QAction::triggered, this, &TUpdForm::Close1Click);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  btDownLoad = new QPushButton("&Load", central);
  btDownLoad->setObjectName("btDownLoad");
  layout->addWidget(btDownLoad, 0, Qt::AlignCenter);
  ProgressBar1 = new QProgressBar(central);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, kScale);
  ProgressBar1->setValue(0);
  layout->addWidget(ProgressBar1);
  setCentralWidget(central);
  connect(btDownLoad, &QPushButton::clicked, this, &TUpdForm::btDownLoadClick);

  StatusBar1 = statusBar();
  StatusBar1->setObjectName("StatusBar1");
  StatusText = AddStatusText(StatusBar1);

  resize(260, 130);

  // A move that a kill or a power loss cut off is undone or completed first,
  // off the window's thread: tens of thousands of files take a while.
  const std::filesystem::path dir = platform::ProgramDir();
  if (updater::UpdateLeftoversIn(dir)) {
    SetRunning(true);
    ShowStatus(updater::kSettlingText);
    worker_ = std::thread([this, dir] {
      const updater::Recovery r = updater::RecoverInterruptedUpdate(dir);
      QMetaObject::invokeMethod(this, [this, r] { Recovered(r); }, Qt::QueuedConnection);
    });
  }
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

TUpdForm::~TUpdForm() {
  if (worker_.joinable()) worker_.join();
}

void TUpdForm::SetRunning(bool running) {
  running_ = running;
  btDownLoad->setEnabled(!running);
  Close1->setEnabled(!running);
}

void TUpdForm::Recovered(updater::Recovery r) {
  if (worker_.joinable()) worker_.join();
  SetRunning(false);
  // Said in a box, as a start of the main program says it, and kept below.
  const std::string text = updater::RecoveryText(r);
  ShowStatus(QString::fromStdString(text));
  if (!text.empty()) platform::ShowMessage(text);
}

void TUpdForm::btDownLoadClick() {
  if (running_) return;
  // Always the updater's own folder, whatever the current folder is.
  const std::filesystem::path dir = platform::ProgramDir();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(dir / updater::UpdStr(65240), ec)) {
    btDownLoad->setEnabled(false);
    // No box, but the user learns why nothing happens: the updater unpacks
    // only what the main program's update check downloaded.
    ShowStatus(QString::fromStdString(updater::NoArchiveText(dir)));
    return;
  }
  SetRunning(true);
  ProgressBar1->setValue(0);
  ShowStatus({});
  shown_ = 0;
  if (worker_.joinable()) worker_.join();
  updater::LoadOptions options = Options;
  const QString waiting = QString::fromStdString(updater::WaitingText(options.readyTimeout));
  options.progress = [this, waiting](const updater::LoadProgress& p) {
    if (p.phase == updater::LoadProgress::Phase::Wait) {
      shown_ = kScale;
      auto show = [this, waiting] {
        ShowProgress(kScale);
        ShowStatus(waiting);
      };
      QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
      return;
    }
    // Only a change the bar can show crosses over to the window.
    const int v = updater::ProgressShare(p, kScale);
    if (shown_.exchange(v) != v) QMetaObject::invokeMethod(this, [this, v] { ShowProgress(v); }, Qt::QueuedConnection);
  };
  platform::ProgramStarter* starter = &platform::starter();
  worker_ = std::thread([this, dir, starter, options] {
    const updater::LoadResult r = updater::LoadRelease(dir, *starter, options);
    QMetaObject::invokeMethod(this, [this, r] { Loaded(r); }, Qt::QueuedConnection);
  });
}

void TUpdForm::ShowProgress(int permille) { ProgressBar1->setValue(permille); }

void TUpdForm::ShowStatus(const QString& text) {
  StatusText->setText(text);
  platform::WidenWindowFor(StatusBar1);
  // Widened for a long reason, the window stays on the screen.
  platform::KeepOnScreen(this);
}

void TUpdForm::Loaded(const updater::LoadResult& r) {
  if (worker_.joinable()) worker_.join();
  SetRunning(false);
  btDownLoad->setEnabled(false);
  switch (r.status) {
    case updater::LoadStatus::NoArchive:
      break;
    case updater::LoadStatus::Busy:
    case updater::LoadStatus::Refused:
    case updater::LoadStatus::MoveFailed:
      // Nothing was changed; the user may close or try again.
      ProgressBar1->setValue(0);
      ShowStatus(QString::fromStdString(r.detail));
      platform::ShowMessage(r.detail);
      btDownLoad->setEnabled(true);
      return;
    case updater::LoadStatus::NoProgram:
    case updater::LoadStatus::StartFailed:
      // The folder is as it was; the reason stays here until the user closes.
      ProgressBar1->setValue(0);
      ShowStatus(QString::fromStdString(r.detail));
      platform::ShowMessage(r.detail);
      break;
    case updater::LoadStatus::Started:
      ProgressBar1->setValue(kScale);
      ShowStatus({});
      close();
      break;
  }
}

void TUpdForm::closeEvent(QCloseEvent* event) {
  // Never in the middle of a move: the window goes when the work is done.
  if (running_) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TUpdForm::Close1Click() { close(); }

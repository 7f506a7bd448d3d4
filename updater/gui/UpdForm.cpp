#include "UpdForm.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "Folders.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "ReleaseUnpack.h"
#include "TextFit.h"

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
  setCentralWidget(central);
  connect(btDownLoad, &QPushButton::clicked, this, &TUpdForm::btDownLoadClick);

  StatusBar1 = statusBar();
  StatusBar1->setObjectName("StatusBar1");

  resize(260, 120);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TUpdForm::btDownLoadClick() {
  // Always the updater's own folder, whatever the current folder is.
  const updater::LoadResult r = updater::LoadRelease(platform::ProgramDir(), platform::starter());
  switch (r.status) {
    case updater::LoadStatus::NoArchive:
      break;
    case updater::LoadStatus::Refused:
    case updater::LoadStatus::MoveFailed:
      // Nothing was changed; the user may close or try again.
      StatusBar1->showMessage(QString::fromStdString(r.detail));
      platform::WidenWindowFor(StatusBar1);
      platform::ShowMessage(r.detail);
      return;
    case updater::LoadStatus::NoProgram:
    case updater::LoadStatus::StartFailed:
      platform::ShowMessage(r.detail);
      close();
      break;
    case updater::LoadStatus::Started:
      close();
      break;
  }
  btDownLoad->setEnabled(false);
}

void TUpdForm::Close1Click() { close(); }

#include <QApplication>
#include <QTimer>

#include "Folders.h"
#include "MamForm.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "QtNotifier.h"
#include "QtSoundPlayer.h"
#include "ReleaseMove.h"
#include "SingleInstance.h"
#include "SingleWindow.h"
#include "StartupForms.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kaprol3");
  // Closing the main window ends the program; hiding it to the tray does not.
  QApplication::setQuitOnLastWindowClosed(false);
  platform::SetProgramDir(QApplication::applicationDirPath().toStdString());
  // An update cut off in the middle is undone or completed before anything is read.
  updater::RecoverInterruptedUpdate(platform::ProgramDir());
  platform::QtNotifier notifier;
  platform::SetNotifier(&notifier);

  // One copy per data folder: a second start brings the first one forward and
  // touches no data. A failure to make the folders is reported by the window.
  platform::ChooseFolders(platform::ProgramDir(), DataSubDir());
  shell::DataFolderLock lock(platform::DataDir);
  shell::DataFolderLock::Result held = lock.Acquire();
  if (held == shell::DataFolderLock::Result::HeldByOther) {
    if (!lock.AskRunningToShow()) platform::ShowMessage("Kaprol3 is already running");
    platform::SetNotifier(nullptr);
    return 0;
  }
  if (held == shell::DataFolderLock::Result::Acquired) shell::RemoveStartLeftovers();
  // The program-type switch takes the lock along to the new data folder.
  shell::SetRunningLock(&lock);

  platform::QtSoundPlayer player;
  platform::SetSoundPlayer(&player);
  StartMainWindow();
  QObject::connect(&lock, &shell::DataFolderLock::ShowRequested, [] { platform::ShowInFront(MamForm); });
  // Tells an updater waiting for this new version that it runs.
  QTimer::singleShot(0, [] { platform::SignalProgramReady(platform::ProgramDir()); });
  int rc = app.exec();
  DestroyStartupForms();
  shell::SetRunningLock(nullptr);
  platform::SetSoundPlayer(nullptr);
  platform::SetNotifier(nullptr);
  return rc;
}

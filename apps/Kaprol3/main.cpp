#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Folders.h"
#include "MamForm.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "QtNotifier.h"
#include "QtSoundPlayer.h"
#include "ReleaseMove.h"
#include "SettingsDialog.h"
#include "SettleNotice.h"
#include "SingleInstance.h"
#include "StartupForms.h"
#include "UpdStrings.h"

namespace {

// Carries what a start settled over to the program it starts again.
constexpr const char* kSettledVariable = "KAPROL3_SETTLED_UPDATE";
// A settling that ends sooner shows no window.
constexpr std::chrono::milliseconds kNoticeDelay{300};

}  // namespace

int main(int argc, char** argv) {
  // As started, for starting again: the application takes its own arguments out.
  std::vector<char*> startArgs(argv, argv + argc);
  startArgs.push_back(nullptr);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kaprol3");
  // Closing the main window ends the program; hiding it to the tray does not.
  QApplication::setQuitOnLastWindowClosed(false);
  platform::SetProgramDir(QApplication::applicationDirPath().toStdString());

  std::string settled;
  if (const char* carried = std::getenv(kSettledVariable)) {
    settled = carried;
    ::unsetenv(kSettledVariable);
  }
  // An update cut off in the middle is undone or completed before anything
  // is read; tens of thousands of files take seconds, and the user sees why.
  const std::string programDir = platform::ProgramDir();
  const updater::Recovery recovery =
      updater::UpdateLeftoversIn(programDir)
          ? SettleWithNotice([&] { return updater::RecoverInterruptedUpdate(programDir); }, kNoticeDelay)
          : updater::Recovery::Nothing;
  if (!updater::RecoveryText(recovery).empty()) settled = updater::RecoveryText(recovery);
  // The settling put the other release's program in place of this one: that
  // one runs from here on, in this same process.
  const std::string program = platform::ProgramDir() + updater::UpdStr(65238);
  if ((recovery == updater::Recovery::RolledBack || recovery == updater::Recovery::Finished) &&
      updater::RunningProgramReplaced(program)) {
    ::setenv(kSettledVariable, settled.c_str(), 1);
    ::execv(program.c_str(), startArgs.data());
    ::unsetenv(kSettledVariable);  // not started: this one goes on
  }

  platform::QtNotifier notifier;
  platform::SetNotifier(&notifier);

  // One copy per data folder: a second start brings the first one forward and
  // touches no data. A failure to make the folders is reported by the window.
  shell::ChooseStartFolders(platform::ProgramDir());
  shell::DataFolderLock lock(platform::DataDir);
  shell::DataFolderLock::Result held = lock.Acquire();
  if (held == shell::DataFolderLock::Result::HeldByOther) {
    // A new version started by the updater has run when it hands over: the
    // copy already running keeps the user's data.
    platform::SignalProgramReady(platform::ProgramDir());
    // A copy started at the same moment may not listen yet.
    const shell::DataFolderLock::Handover handover = lock.HandOver();
    if (handover != shell::DataFolderLock::Handover::Acquired) {
      if (handover == shell::DataFolderLock::Handover::NoAnswer) platform::ShowMessage("Kaprol3 is already running");
      platform::SetNotifier(nullptr);
      return 0;
    }
    held = shell::DataFolderLock::Result::Acquired;
  }
  if (held == shell::DataFolderLock::Result::Acquired) shell::RemoveStartLeftovers();
  // The program-type switch takes the lock along to the new data folder.
  shell::SetRunningLock(&lock);

  platform::QtSoundPlayer player;
  platform::SetSoundPlayer(&player);
  // Answered from here on: a request that comes while the windows are made
  // (a start-up box holds the start) is met by the main window's own showing.
  AnswerLaterStarts(lock);
  StartMainWindow();
  // Tells an updater waiting for this new version that it runs.
  QTimer::singleShot(0, [] { platform::SignalProgramReady(platform::ProgramDir()); });
  if (!settled.empty()) QTimer::singleShot(0, [settled] { platform::ShowMessage(settled); });
  int rc = app.exec();
  lock.StopAnswering();
  DestroyStartupForms();
  shell::SetRunningLock(nullptr);
  platform::SetSoundPlayer(nullptr);
  platform::SetNotifier(nullptr);
  return rc;
}

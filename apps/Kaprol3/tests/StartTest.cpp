#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>

#include "AlertFile.h"
#include "ProgramStarter.h"
#include "ReleaseMove.h"
#include "SingleInstance.h"
#include "TempHome.h"
#include "TestArchives.h"

using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

// The program as a user starts it, with a home of its own.
class Kaprol3Process {
 public:
  explicit Kaprol3Process(const fs::path& home, const std::string& program = KAPROL3_EXE) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / ".local/share").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p_.setProcessEnvironment(env);
    p_.setProgram(QString::fromStdString(program));
    p_.start();
  }
  ~Kaprol3Process() {
    if (p_.state() != QProcess::NotRunning) {
      ::kill(static_cast<pid_t>(p_.processId()), SIGKILL);
      p_.waitForFinished(5000);
    }
  }
  QProcess& process() { return p_; }
  pid_t pid() { return static_cast<pid_t>(p_.processId()); }

 private:
  QProcess p_;
};

std::string FirstLine(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  return bytes.substr(0, bytes.find('\n'));
}

}  // namespace

// A second start on the same data folder hands over to the running copy and
// touches nothing; once that copy is killed, the next start takes its lock.
TEST(Kaprol3Start, OneCopyPerDataFolder) {
  fs::path home = MakeTempDir("start-home");
  fs::path data = home / ".local/share/Tursoli/Kaprol3";
  fs::create_directories(data);
  WriteBytes(data / "Kaprol3.txt", "");
  fs::path lockFile = data / shell::DataFolderLock::LockFileName();

  Kaprol3Process first(home);
  ASSERT_TRUE(first.process().waitForStarted(10000));
  shell::DataFolderLock probe((data.string() + "/"));
  ASSERT_TRUE(WaitFor([&] { return probe.AskRunningToShow(200); }));
  EXPECT_EQ(FirstLine(lockFile), std::to_string(first.pid()));
  // Frozen, the first copy cannot fire or save while the second one starts.
  ::kill(first.pid(), SIGSTOP);

  std::time_t t = system_clock::to_time_t(system_clock::now());
  std::tm lt{};
  localtime_r(&t, &lt);
  year_month_day localToday = year{lt.tm_year + 1900} / month{static_cast<unsigned>(lt.tm_mon + 1)} /
                              day{static_cast<unsigned>(lt.tm_mday)};
  const std::string alerts = std::to_string(shell::DaySerial(localToday)) +
                             "\t0000\tDaily\xC2\xA4\t1\tnone.wav\t\tStart test\n";
  WriteBytes(data / "Kaprol3.txt", alerts);
  WriteBytes(data / ".Kaprol3.txt.Xy12Zw", "half a save");
  WriteBytes(data / "notes.txt", "mine");

  Kaprol3Process second(home);
  ASSERT_TRUE(second.process().waitForFinished(10000));
  EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.process().exitCode(), 0);
  EXPECT_EQ(ReadBytes(data / "Kaprol3.txt"), alerts);
  EXPECT_TRUE(fs::exists(data / ".Kaprol3.txt.Xy12Zw"));
  EXPECT_EQ(FirstLine(lockFile), std::to_string(first.pid()));

  ::kill(first.pid(), SIGKILL);
  first.process().waitForFinished(5000);

  Kaprol3Process third(home);
  ASSERT_TRUE(third.process().waitForStarted(10000));
  EXPECT_TRUE(WaitFor([&] { return FirstLine(lockFile) == std::to_string(third.pid()); }));
  // It runs: the alert fires and moves to tomorrow; the leftover is gone, the rest stays.
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(data / "Kaprol3.txt") != alerts; }));
  EXPECT_FALSE(fs::exists(data / ".Kaprol3.txt.Xy12Zw"));
  EXPECT_EQ(ReadBytes(data / "notes.txt"), "mine");
  EXPECT_EQ(third.process().state(), QProcess::Running);
}

// A program folder of its own holding the program and its seed files, as an
// update finds it.
fs::path ProgramFolder() {
  const fs::path dir = MakeTempDir("program");
  for (const auto& e : fs::directory_iterator(fs::path(KAPROL3_EXE).parent_path())) {
    if (!e.is_regular_file()) continue;
    std::error_code ec;
    fs::create_hard_link(e.path(), dir / e.path().filename(), ec);
    if (ec) fs::copy_file(e.path(), dir / e.path().filename());
  }
  return dir;
}

// A start first settles an update that was cut off, unless the updater still
// works; a new version started by a waiting updater tells it that it runs.
TEST(Kaprol3Start, SettlesACutUpdateAndSignalsAWaitingUpdater) {
  const fs::path dir = ProgramFolder();
  std::vector<testarchives::Entry> release;
  for (int i = 0; i < 100; ++i) release.push_back({"lib/f" + std::to_string(i), "new " + std::to_string(i)});
  testarchives::WriteZip(dir / "Kaprol3.zip", release);
  const std::string before = testarchives::Manifest(dir);
  // Killed in the middle of moving the files into place.
  ASSERT_TRUE(testarchives::CutUpdate(dir, {250}));
  ASSERT_FALSE(testarchives::WorkLeftovers(dir).empty());

  const fs::path home = MakeTempDir("home");
  const fs::path lockFile = home / ".local/share/Tursoli/Kaprol3" / shell::DataFolderLock::LockFileName();
  Kaprol3Process first(home, (dir / "Kaprol3").string());
  ASSERT_TRUE(first.process().waitForStarted(10000));
  ASSERT_TRUE(WaitFor([&] { return FirstLine(lockFile) == std::to_string(first.pid()); }));
  EXPECT_EQ(testarchives::Manifest(dir), before);
  EXPECT_TRUE(testarchives::WorkLeftovers(dir).empty());

  // An updater waits for the new version it started.
  updater::FolderLock updating(dir);
  ASSERT_TRUE(updating.Held());
  fs::create_directories(dir / ".KapUpd-old-Ab12Cd");
  testsupport::WriteBytes(dir / platform::kReadyMarker, "");
  Kaprol3Process started(MakeTempDir("home"), (dir / "Kaprol3").string());
  ASSERT_TRUE(started.process().waitForStarted(10000));
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(dir / platform::kReadyMarker); }));
  EXPECT_TRUE(fs::exists(dir / ".KapUpd-old-Ab12Cd"));  // the updater's, while it works
  EXPECT_EQ(started.process().state(), QProcess::Running);
}

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>

#include "AlertFile.h"
#include "SingleInstance.h"
#include "TempHome.h"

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
  explicit Kaprol3Process(const fs::path& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / ".local/share").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p_.setProcessEnvironment(env);
    p_.setProgram(KAPROL3_EXE);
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

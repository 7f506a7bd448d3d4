#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>

#include "AlertFile.h"
#include "Folders.h"
#include "ProgramStarter.h"
#include "ReleaseMove.h"
#include "SettingsDialog.h"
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

// The program as a user starts it, with a home of its own (or run by a
// tracer, args naming the program). A group of its own: a traced program
// goes with its tracer.
class Kaprol3Process {
 public:
  explicit Kaprol3Process(const fs::path& home, const std::string& program = KAPROL3_EXE,
                          const QStringList& args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / ".local/share").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p_.setProcessEnvironment(env);
    p_.setProgram(QString::fromStdString(program));
    p_.setArguments(args);
    p_.setChildProcessModifier([] { ::setpgid(0, 0); });
    p_.start();
  }
  ~Kaprol3Process() {
    if (p_.state() != QProcess::NotRunning) {
      ::kill(-static_cast<pid_t>(p_.processId()), SIGKILL);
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

// Two starts at the same moment on one new data folder, round after round:
// one runs and holds the folder, the other hands over to it and ends at once
// (a box would keep it open). The one that runs may still be setting itself
// up when the other asks.
TEST(Kaprol3Start, TwoStartsAtOnceLeaveOneCopyAndNoBox) {
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path home = MakeTempDir("home-at-once");
    const fs::path lockFile = home / ".local/share/Tursoli/Kaprol3" / shell::DataFolderLock::LockFileName();
    Kaprol3Process a(home), b(home);
    QEventLoop firstEnd;
    for (Kaprol3Process* p : {&a, &b})
      QObject::connect(&p->process(), &QProcess::finished, &firstEnd, &QEventLoop::quit);
    QTimer::singleShot(30000, &firstEnd, &QEventLoop::quit);  // fail-safe: a box stands
    ASSERT_TRUE(a.process().waitForStarted(10000));
    ASSERT_TRUE(b.process().waitForStarted(10000));
    firstEnd.exec();

    const bool aEnded = a.process().state() == QProcess::NotRunning;
    const bool bEnded = b.process().state() == QProcess::NotRunning;
    ASSERT_TRUE(aEnded || bEnded) << "neither ended: the second start shows a box";
    ASSERT_FALSE(aEnded && bEnded);
    Kaprol3Process& ended = aEnded ? a : b;
    Kaprol3Process& running = aEnded ? b : a;
    EXPECT_EQ(ended.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.process().exitCode(), 0);
    EXPECT_EQ(FirstLine(lockFile), std::to_string(running.pid()));
  }
}

// The running copy is still making its windows when a second start asks it
// (seen by the second start's first try failing): the second one waits for
// it to listen, hands over and ends without a box.
TEST(Kaprol3Start, ASecondStartWaitsForTheRunningCopyToListen) {
  ASSERT_TRUE(testarchives::HaveStrace()) << "the second start's first try is seen through strace";
  const fs::path home = MakeTempDir("home-late");
  const fs::path data = home / ".local/share/Tursoli/Kaprol3";
  fs::create_directories(data);
  // The running copy: the folder's lock taken, not listening yet.
  shell::DataFolderLock running(MakeTempDir("late-from").string());
  ASSERT_EQ(running.Acquire(), shell::DataFolderLock::Result::Acquired);
  ASSERT_EQ(running.Reserve(data.string() + "/"), shell::DataFolderLock::Result::Acquired);
  int shown = 0;
  QObject::connect(&running, &shell::DataFolderLock::ShowRequested, [&] { ++shown; });

  const fs::path trace = MakeTempDir("late-trace") / "connect.log";
  Kaprol3Process second(home, "strace",
                        {"-f", "-qq", "-e", "trace=connect", "-e", "status=failed", "-o",
                         QString::fromStdString(trace.string()), "--", KAPROL3_EXE});
  ASSERT_TRUE(second.process().waitForStarted(10000));
  ASSERT_TRUE(WaitFor([&] {
    const std::string log = ReadBytes(trace);
    return log.find("/Kaprol3-") != std::string::npos && log.find("ENOENT") != std::string::npos;
  })) << ReadBytes(trace);
  running.Commit();

  QEventLoop ended;
  QObject::connect(&second.process(), &QProcess::finished, &ended, &QEventLoop::quit);
  QTimer::singleShot(30000, &ended, &QEventLoop::quit);  // fail-safe: a box stands
  if (second.process().state() != QProcess::NotRunning) ended.exec();
  ASSERT_EQ(second.process().state(), QProcess::NotRunning) << "the second start shows a box";
  EXPECT_EQ(second.process().exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return shown == 1;
  }));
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

namespace {

// The file the process runs, as the system names it.
std::string RunningFile(pid_t pid) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// A new version started by an updater, cut off before it showed its window
// (or, as an older updater left it, right after the program's rename): the
// next start undoes the move and then runs the old program, in the same
// process, not the new one's deleted file.
TEST(Kaprol3Start, AStartThatUndoesAMoveRunsTheProgramNowInPlace) {
  for (bool started : {true, false}) {
    SCOPED_TRACE(started ? "cut while the new program was awaited" : "cut after the program's rename");
    const fs::path dir = ProgramFolder();
    const fs::path program = dir / "Kaprol3";
    const fs::path old = dir / "old-Kaprol3";
    ASSERT_EQ(::link(program.c_str(), old.c_str()), 0);
    {
      updater::FolderLock updating(dir);
      ASSERT_TRUE(updating.Held());
      updater::ReleaseMove move(dir);
      ASSERT_TRUE(move.Begin());
      // Another file of the same program: what a release brings.
      fs::copy_file(KAPROL3_EXE, move.Staging() / "Kaprol3");
      fs::permissions(move.Staging() / "Kaprol3", fs::perms(0755));
      updater::MovePlan plan;
      plan.files = {"Kaprol3"};
      ASSERT_TRUE(move.Prepare(plan));
      std::string why;
      ASSERT_TRUE(move.Place(why, {})) << why;
      if (started) {
        ASSERT_TRUE(move.PlaceProgram(why, {})) << why;
      } else {
        // Kept aside and replaced, with no record that it starts.
        for (const auto& e : fs::directory_iterator(dir)) {
          if (e.path().filename().string().rfind(".KapUpd-old-", 0) == 0) {
            ASSERT_EQ(::link(program.c_str(), (e.path() / "Kaprol3").c_str()), 0);
          }
        }
        fs::rename(move.Staging() / "Kaprol3", program);
      }
    }
    ASSERT_FALSE(SameFile(program, old));

    const fs::path home = MakeTempDir("home");
    const fs::path lockFile = home / ".local/share/Tursoli/Kaprol3" / shell::DataFolderLock::LockFileName();
    Kaprol3Process p(home, program.string());
    ASSERT_TRUE(p.process().waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return FirstLine(lockFile) == std::to_string(p.pid()); }));
    EXPECT_TRUE(SameFile(program, old));
    EXPECT_TRUE(testarchives::WorkLeftovers(dir).empty());
    EXPECT_EQ(RunningFile(p.pid()), fs::canonical(program).string());
    EXPECT_TRUE(SameFile("/proc/" + std::to_string(p.pid()) + "/exe", old));
    EXPECT_EQ(p.process().state(), QProcess::Running);
  }
}

// Killed in the move of a release whose program ends at once, in the middle
// of it or at any write and flush of the program's own placing (its long
// flush slowed, the kill inside it): the folder's program is still the old
// one, and its start settles the folder.
TEST(Kaprol3Start, AMoveCutAnywhereIsSettledByTheFoldersProgram) {
  ASSERT_TRUE(testarchives::HaveStrace()) << "the kills inside the program's placing need strace";
  std::vector<testarchives::Entry> release = {{"Kaprol3", "#!/bin/sh\nexit 1\n", false, 0100755}};
  for (int i = 0; i < 300; ++i) release.push_back({"lib/f" + std::to_string(i), "new " + std::to_string(i)});
  release.push_back({"Readme.txt", "new readme"});
  // Every program folder alike, with one archive.
  const fs::path archive = MakeTempDir("release") / "Kaprol3.zip";
  testarchives::WriteZip(archive, release);
  auto withRelease = [&] {
    const fs::path dir = ProgramFolder();
    fs::copy_file(archive, dir / "Kaprol3.zip");
    return dir;
  };
  // One whole run, to learn where the program's placing begins: its second
  // name and its rename are the move's last two reports.
  long long moves = 0;
  {
    const fs::path dir = withRelease();
    platform::RecordingStarter starter;
    starter.onStart = [&](const std::string&) { platform::SignalProgramReady(dir.string()); };
    updater::LoadOptions options;
    options.progress = [&](const updater::LoadProgress& p) { moves += p.phase == updater::LoadProgress::Phase::Move; };
    ASSERT_EQ(updater::LoadRelease(dir, starter, options).status, updater::LoadStatus::Started);
  }
  using testarchives::CutPoint;
  std::vector<CutPoint> cuts = {{150, CutPoint::AtStart::No, true}};
  const CutPoint lastOther{moves - 3, CutPoint::AtStart::No, true};
  for (const CutPoint& c : testarchives::WritingCallsAfter(withRelease(), lastOther, MakeTempDir("trace") / "log"))
    cuts.push_back(c);
  ASSERT_TRUE(std::any_of(cuts.begin(), cuts.end(), [](const CutPoint& c) { return c.syscall == "syncfs"; }));

  const std::string before = testarchives::Manifest(withRelease());
  for (const CutPoint& cut : cuts) {
    SCOPED_TRACE("move " + std::to_string(cut.progressCall) + " " + cut.syscall + " " + std::to_string(cut.syscallCall));
    const fs::path dir = withRelease();
    ASSERT_TRUE(testarchives::CutUpdate(dir, cut));
    ASSERT_FALSE(testarchives::WorkLeftovers(dir).empty());

    const fs::path home = MakeTempDir("home");
    const fs::path lockFile = home / ".local/share/Tursoli/Kaprol3" / shell::DataFolderLock::LockFileName();
    Kaprol3Process p(home, (dir / "Kaprol3").string());
    ASSERT_TRUE(p.process().waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return FirstLine(lockFile) == std::to_string(p.pid()); }));
    EXPECT_TRUE(testarchives::WorkLeftovers(dir).empty());
    EXPECT_EQ(testarchives::Manifest(dir), before);
  }
}

// While the old version still runs on the user's data folder, the new one
// started by the updater hands over to it: it has run, and says so first.
TEST(Kaprol3Start, ANewVersionThatHandsOverSignalsThatItRuns) {
  const fs::path dir = ProgramFolder();
  const fs::path home = MakeTempDir("home");
  const fs::path lockFile = home / ".local/share/Tursoli/Kaprol3" / shell::DataFolderLock::LockFileName();
  // The old version, running since long (its own start's sign is given and gone).
  Kaprol3Process running(home, (ProgramFolder() / "Kaprol3").string());
  ASSERT_TRUE(running.process().waitForStarted(10000));
  ASSERT_TRUE(WaitFor([&] { return FirstLine(lockFile) == std::to_string(running.pid()); }));

  updater::FolderLock updating(dir);
  ASSERT_TRUE(updating.Held());
  testsupport::WriteBytes(dir / platform::kReadyMarker, "");
  Kaprol3Process started(home, (dir / "Kaprol3").string());
  ASSERT_TRUE(started.process().waitForFinished(15000));
  EXPECT_EQ(started.process().exitCode(), 0);
  EXPECT_FALSE(fs::exists(dir / platform::kReadyMarker));
  EXPECT_EQ(FirstLine(lockFile), std::to_string(running.pid()));
  EXPECT_EQ(running.process().state(), QProcess::Running);
}

namespace {

// Today's day serial, as the program counts it in local time.
std::string TodaySerial(int plusDays = 0) {
  std::time_t t = system_clock::to_time_t(system_clock::now());
  std::tm lt{};
  localtime_r(&t, &lt);
  const year_month_day today = year{lt.tm_year + 1900} / month{static_cast<unsigned>(lt.tm_mon + 1)} /
                               day{static_cast<unsigned>(lt.tm_mday)};
  return std::to_string(shell::DaySerial(today) + plusDays);
}

// A Daily alarm due since midnight: a copy that reads it fires it at once and
// moves it on to tomorrow.
std::string DueAlarm(const std::string& text, int plusDays = 0) {
  return TodaySerial(plusDays) + "\t0000\tDaily\xC2\xA4\t1\tnone.wav\t\t" + text + "\n";
}

constexpr const char* kAlarmOfA = "AAA alert of user A";
constexpr const char* kAlarmOfB = "BBB alert of user B";

// A's copy started from the shared program folder prog: it holds its lock in
// folder, fires A's alarm there once, and neither reads nor locks the other
// of the two folders. A's alarm is made due again where A's alerts are.
void ExpectAStartsIn(const fs::path& home, const fs::path& prog, const fs::path& folder, const fs::path& other) {
  if (fs::exists(folder / "Kaprol3.txt")) WriteBytes(folder / "Kaprol3.txt", DueAlarm(kAlarmOfA));
  const std::string otherBefore = ReadBytes(other / "Kaprol3.txt");
  const std::string lockName = shell::DataFolderLock::LockFileName();
  Kaprol3Process a(home, (prog / "Kaprol3").string());
  ASSERT_TRUE(a.process().waitForStarted(10000));
  const std::string pid = std::to_string(a.pid());
  EXPECT_TRUE(WaitFor([&] { return FirstLine(folder / lockName) == pid; })) << folder;
  // Fired once: on to tomorrow.
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(folder / "Kaprol3.txt") == DueAlarm(kAlarmOfA, 1); }))
      << ReadBytes(folder / "Kaprol3.txt");
  EXPECT_EQ(ReadBytes(other / "Kaprol3.txt"), otherBefore);
  EXPECT_NE(FirstLine(other / lockName), pid);
  EXPECT_EQ(a.process().state(), QProcess::Running);
}

}  // namespace

// Two users start Kaprol3 from one program folder P. B switched P to
// portable and left there its alarm; A's own are in A's data folder D. What
// A chose for that "portable.ini" (or, for one made by another user over
// A's own alerts, what A's first start chose by the settings dialog's rule)
// holds on every later start: A's alarm fires once each time in A's folder,
// B's never in A's copy.
TEST(Kaprol3Start, ASharedProgramFolderKeepsEachUsersChoiceOverRestarts) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    bool marker;          // B's "portable.ini" in P
    bool markerOfOther;   // owned by another user (root only)
    bool alarmOfBThere;   // else no alert file in P
    std::function<void(const fs::path& prog)> session;  // A's first run, before quitting
    bool expectP;
  } cases[] = {
      {"A kept D in the settings dialog", true, false, true,
       [](const fs::path& prog) {
         const shell::ProgramTypeState state = shell::OpenProgramType(prog.string());
         EXPECT_NE(state.message.find("holds other alerts"), std::string::npos) << state.message;
       },
       false},
      {"A followed into P in the settings dialog", true, true, false,
       [](const fs::path& prog) {
         const shell::ProgramTypeState state = shell::OpenProgramType(prog.string());
         EXPECT_EQ(state.shown, shell::ProgramType::Portable) << state.message;
       },
       true},
      {"A switched with Change type", false, false, false,
       [](const fs::path& prog) {
         shell::ProgramTypeState state = shell::OpenProgramType(prog.string());
         const shell::ProgramTypeSwitch r = shell::SwitchProgramType(state, prog.string());
         EXPECT_TRUE(r.changed) << r.message;
       },
       true},
      {"another user's marker over B's alarm, A starts", true, true, true, nullptr, false},
      {"another user's marker over no alerts, A starts", true, true, false, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.markerOfOther && !root) {
      std::cout << "skipped without root (a marker of another owner): " << c.what << "\n";
      continue;
    }
    const fs::path prog = ProgramFolder();
    const fs::path home = MakeTempDir("home-a");
    const fs::path data = home / ".local/share/Tursoli/Kaprol3";
    fs::create_directories(data);
    WriteBytes(data / "Kaprol3.txt", DueAlarm(kAlarmOfA));
    fs::remove(prog / "Kaprol3.txt");
    if (c.alarmOfBThere) WriteBytes(prog / "Kaprol3.txt", DueAlarm(kAlarmOfB));
    if (c.marker) WriteBytes(prog / "portable.ini", " \n");
    if (c.markerOfOther) {
      ASSERT_EQ(::chown((prog / "portable.ini").c_str(), 65534, 65534), 0);
    }

    if (c.session) {
      // A's copy, running in D, takes its choice; then A quits.
      const char* savedXdg = std::getenv("XDG_DATA_HOME");
      const std::string xdgBefore = savedXdg ? savedXdg : "";
      setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
      platform::DataDir = data.string() + "/";
      c.session(prog);
      setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
    }
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      if (c.expectP) ExpectAStartsIn(home, prog, prog, data);
      else ExpectAStartsIn(home, prog, data, prog);
      if (c.alarmOfBThere && !c.expectP) {
        EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), DueAlarm(kAlarmOfB));
      }
    }
  }
}

// Window places under a real window manager: the offscreen platform draws no
// frames, so these tests start their own X server and openbox, and keep the
// machine busy while they run (a window manager that takes its time is where
// places went wrong).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;

namespace {

// Polls `done` (a look at another process: a window, a file) until it holds;
// false when the fail-safe runs out first.
bool WaitFor(const std::function<bool()>& done, int failSafeMs = 30000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > failSafeMs) return false;
    QThread::msleep(50);
  }
  return true;
}

void Stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(5000)) {
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(5000);
  }
}

// Busy processes, twice as many as the machine has cores, while it lives.
class Load {
 public:
  Load() {
    const unsigned n = 2 * std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
      auto p = std::make_unique<QProcess>();
      p->start("/bin/sh", {"-c", "while :; do :; done"});
      if (p->waitForStarted(5000)) busy_.push_back(std::move(p));
    }
  }
  ~Load() {
    for (auto& p : busy_) ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
    for (auto& p : busy_) p->waitForFinished(5000);
  }
  size_t size() const { return busy_.size(); }

 private:
  std::vector<std::unique_ptr<QProcess>> busy_;
};

// An X server of its own (it picks a free display itself), with openbox
// drawing the frames unless asked for none.
class Display {
 public:
  explicit Display(bool windowManager = true) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (xvfb.isEmpty() || (windowManager && openbox.isEmpty())) return;
    server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    // Xvfb writes its display number once it takes connections.
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < 30000 && server_.waitForReadyRead(30000))
      number += server_.readAllStandardOutput();
    if (!number.contains('\n')) return;
    name_ = ":" + number.trimmed().toStdString();
    if (!windowManager) {
      ready_ = true;
      return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(name_));
    wm_.setProcessEnvironment(env);
    wm_.start(openbox, {});
    // Running once it answers as the display's window manager.
    ready_ = wm_.waitForStarted(5000) && WaitFor([this] { return Tool("wmctrl", {"-m"}).find("Openbox") != std::string::npos; });
  }
  ~Display() {
    Stop(wm_);
    Stop(server_);
  }
  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }
  pid_t wm() const { return static_cast<pid_t>(wm_.processId()); }

  // Runs a tool on the display; its standard output.
  std::string Tool(const QString& program, const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(name_));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed().toStdString();
  }
  // The shown windows of a process (its menus too).
  std::vector<std::string> WindowsOf(qint64 pid) const {
    std::vector<std::string> ids;
    std::istringstream out(Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}));
    for (std::string id; std::getline(out, id);) ids.push_back(id);
    return ids;
  }
  // The shown window whose title is `title`, once it is there.
  QString WaitWindow(const QString& title) const {
    std::string found;
    WaitFor([&] {
      found = Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
      return !found.empty();
    });
    return QString::fromStdString(found.substr(0, found.find('\n')));
  }
  // Where the window manager has the frame of the window: the client's
  // place on the screen less the frame's left and top.
  std::string FrameAt(const QString& window) const {
    int x = 0, y = 0, left = 0, top = 0;
    std::istringstream info(Tool("xwininfo", {"-id", window}));
    for (std::string line; std::getline(info, line);) {
      std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &x);
      std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &y);
    }
    const std::string extents = Tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    const size_t eq = extents.find('=');
    if (eq == std::string::npos || std::sscanf(extents.c_str() + eq + 1, " %d, %*d, %d", &left, &top) != 2) return "not framed";
    return std::to_string(x - left) + "," + std::to_string(y - top);
  }

 private:
  std::string name_;
  QProcess server_, wm_;
  bool ready_ = false;
};

// A start of the program with a home of its own, on the display.
QProcessEnvironment ProgramEnvironment(const Display& display, const fs::path& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home.string()));
  env.insert("XDG_DATA_HOME", QString::fromStdString((home / ".local/share").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
  env.insert("DISPLAY", QString::fromStdString(display.name()));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("TZ", "UTC");
  env.remove("SESSION_MANAGER");  // none but the test's own
  return env;
}

// A program folder of the test's own, as an installation is: the build's
// programs and seed files. Whatever a program keeps beside itself (the copy
// tool's settings) lands here, never in the build.
fs::path ProgramFolder() {
  const fs::path dir = MakeTempDir("place-program");
  for (const auto& e : fs::directory_iterator(fs::path(KAPROL3_EXE).parent_path())) {
    if (!e.is_regular_file()) continue;
    std::error_code ec;
    // The programs are only read: a link saves copying them.
    if ((e.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
      fs::create_hard_link(e.path(), dir / e.path().filename(), ec);
    if (ec || !fs::exists(dir / e.path().filename())) fs::copy_file(e.path(), dir / e.path().filename());
  }
  return dir;
}

// Every file of the build's program folder with the hash of its bytes.
std::map<std::string, QByteArray> BinFiles() {
  std::map<std::string, QByteArray> files;
  for (const auto& e : fs::directory_iterator(fs::path(KAPROL3_EXE).parent_path())) {
    QFile f(QString::fromStdString(e.path().string()));
    if (e.is_regular_file() && f.open(QIODevice::ReadOnly))
      files[e.path().filename().string()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
  }
  return files;
}

struct Placed {
  std::map<std::string, std::pair<int, int>> places;
  std::string faults;
};

// One run of the place driver (see PlaceRun.cpp).
Placed RunDriver(const Display& display, const fs::path& home, const fs::path& program, const QStringList& args,
           int seed = 0, TestSessionManager* session = nullptr) {
  QProcess p;
  QProcessEnvironment env = ProgramEnvironment(display, home);
  env.insert("KAPROL_PLACE_PROGRAM_DIR", QString::fromStdString(program.string() + "/"));
  env.insert("KAPROL_PLACE_SEED", QString::number(seed));
  env.insert("KAPROL_PLACE_WM_PID", QString::number(display.wm()));
  if (session) env.insert("SESSION_MANAGER", QString::fromStdString(session->address()));
  p.setProcessEnvironment(env);
  p.start(KAPROL3_PLACE_RUN, args);
  Placed r;
  QByteArray out;
  if (session) {
    // The session ends once every window is where it stays: the program
    // saves itself, and is killed as a session's end kills what is left.
    WaitFor([&] {
      p.waitForReadyRead(1000);
      out += p.readAllStandardOutput();
      return out.contains("ready\n") || p.state() == QProcess::NotRunning;
    }, 180000);
    if (!out.contains("ready\n")) r.faults += "the driver never got ready\n";
    else if (!session->EndSession(60000)) r.faults += "the program did not save itself for the session's end\n";
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(10000);
  } else if (!p.waitForFinished(300000)) {
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(5000);
    r.faults = "the start did not end\n";
  } else if (p.exitCode() != 0) {
    r.faults += "exit code " + std::to_string(p.exitCode()) + "\n";
  }
  out += p.readAllStandardOutput();
  std::istringstream lines(out.toStdString());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, name;
    int x = 0, y = 0;
    words >> kind;
    if (kind == "place" && (words >> name >> x >> y)) r.places[name] = {x, y};
    if (kind == "fault") r.faults += line.substr(6) + "\n";
  }
  return r;
}

std::string Text(const std::pair<int, int>& at) { return std::to_string(at.first) + "," + std::to_string(at.second); }

}  // namespace

// Every window that keeps its place is opened, moved by the window manager
// and then goes away each way a window can: by its own close box, with its
// owner, by the program's Close, at the end of the session. At the next
// start (the window manager framing late, the machine busy) each window
// opens where it was left, to the pixel; and again at the start after.
TEST(WindowPlaces, EveryWindowKeepsItsPlaceHoweverItGoesAway) {
  Display display;
  ASSERT_TRUE(display.ready()) << "Xvfb and openbox are needed (scripts/setup.sh installs them)";
  TestSessionManager session;
  ASSERT_TRUE(session.ready());
  Load load;
  const fs::path home = MakeTempDir("place-home");
  const fs::path program = MakeTempDir("place-program");
  const fs::path seed = KAPROL_SOURCE_DIR;
  for (const char* f : {"Mstars.dat", "Positiot.txt", "License.txt", "Readme.txt", "Kaprol3.txt", "settings.ini"})
    fs::copy_file(seed / "shell/seed" / f, program / f);
  fs::copy_file(seed / "tools/kolvex/seed/kolvex.ini", program / "kolvex.ini");

  const char* ways[] = {"own", "owner", "program", "session"};
  Placed opened;
  for (int k = 0; k < 4; ++k) {
    const std::string way = ways[k];
    SCOPED_TRACE("gone by: " + way);
    const Placed left = RunDriver(display, home, program, {"move", QString::fromStdString(way)}, k + 1,
                            way == "session" ? &session : nullptr);
    EXPECT_EQ(left.faults, "");
    ASSERT_GE(left.places.size(), 18u) << left.faults;
    opened = RunDriver(display, home, program, {"open"});
    EXPECT_EQ(opened.faults, "");
    for (const auto& [name, place] : left.places) {
      const auto found = opened.places.find(name);
      ASSERT_NE(found, opened.places.end()) << name;
      EXPECT_EQ(found->second, place) << name << " left at " << Text(place) << ", opened at " << Text(found->second);
    }
  }
  // Opened and closed again: nothing creeps.
  Placed again = RunDriver(display, home, program, {"open"});
  EXPECT_EQ(again.faults, "");
  for (const auto& [name, place] : opened.places)
    EXPECT_EQ(again.places[name], place) << name << " opened at " << Text(place) << ", then at " << Text(again.places[name]);
}

// The program itself, as a user starts it from a program folder: Alma and
// the copy tool opened from its menu, moved, closed by their close boxes, the
// program by its own; at each of two starts after, both open where they
// were left. The build's program folder stays as the build made it.
TEST(WindowPlaces, TheProgramItselfOpensItsWindowsWhereTheyWereLeft) {
  const std::map<std::string, QByteArray> binBefore = BinFiles();
  {
    Display display;
    ASSERT_TRUE(display.ready()) << "Xvfb and openbox are needed (scripts/setup.sh installs them)";
    Load load;
    const fs::path home = MakeTempDir("alma-home");
    const fs::path folder = ProgramFolder();
    struct Tool {
      QString title, key;
      std::string left = {};
    };
    std::vector<Tool> tools = {{"Alma", "l"}, {"Sprunta3 File Copy", "t"}};
    for (int start = 0; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      QProcess program;
      program.setProcessEnvironment(ProgramEnvironment(display, home));
      program.start(QString::fromStdString((folder / "Kaprol3").string()), QStringList{});
      const QString main = display.WaitWindow("Kaprol3");
      ASSERT_FALSE(main.isEmpty()) << program.readAllStandardError().toStdString();
      for (Tool& tool : tools) {
        // The popup menu, once it is up, and the entry's key ("A&lma" shares
        // its key with "C&lose": the key picks it, Enter chooses).
        const size_t shown = display.WindowsOf(program.processId()).size();
        display.Tool("xdotool", {"mousemove", "--window", main, "60", "150", "click", "3"});
        ASSERT_TRUE(WaitFor([&] { return display.WindowsOf(program.processId()).size() > shown; })) << "no menu";
        display.Tool("xdotool", {"key", tool.key});
        if (tool.key == "l") display.Tool("xdotool", {"key", "Return"});
        const QString window = display.WaitWindow(tool.title);
        ASSERT_FALSE(window.isEmpty()) << tool.title.toStdString();
        // High on the screen: whole on it at any font, so no start has to pull it back.
        if (start == 0) {
          // Dragged there: the window manager puts the frame's corner at the place.
          tool.left = tool.key == "l" ? "300,40" : "520,60";
          display.Tool("wmctrl", {"-i", "-r", window, "-e", "1," + QString::fromStdString(tool.left) + ",-1,-1"});
          ASSERT_TRUE(WaitFor([&] { return display.FrameAt(window) == tool.left; }))
              << tool.title.toStdString() << " at " << display.FrameAt(window);
        } else {
          EXPECT_TRUE(WaitFor([&] { return display.FrameAt(window) == tool.left; }, 10000))
              << tool.title.toStdString() << " left at " << tool.left << ", opened at " << display.FrameAt(window);
        }
        display.Tool("wmctrl", {"-i", "-c", window});
        ASSERT_TRUE(WaitFor([&] { return display.Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + tool.title + "$"}).empty(); }));
      }
      display.Tool("wmctrl", {"-i", "-c", main});
      ASSERT_TRUE(program.waitForFinished(60000));
    }
  }
  EXPECT_EQ(BinFiles(), binBefore) << "a test run changed the build's program folder";
}

// At rest under X without a window manager, from its 8th second on, the
// program wakes no more often than its clock asks: nothing waits for a
// frame that never comes.
TEST(WindowPlaces, AtRestWithoutAWindowManagerTheProgramSleeps) {
  Display display(false);
  ASSERT_TRUE(display.ready()) << "Xvfb is needed (scripts/setup.sh installs it)";
  const fs::path home = MakeTempDir("rest-home");
  const fs::path folder = ProgramFolder();
  QProcess program;
  program.setProcessEnvironment(ProgramEnvironment(display, home));
  QElapsedTimer age;
  age.start();
  program.start(QString::fromStdString((folder / "Kaprol3").string()), QStringList{});
  ASSERT_FALSE(display.WaitWindow("Kaprol3").isEmpty());
  // Times the program's threads gave up the processor to wait.
  auto wakeUps = [&] {
    long sum = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(program.processId()) + "/task")) {
      std::ifstream status(task.path() / "status");
      for (std::string key; status >> key;) {
        if (key == "voluntary_ctxt_switches:") {
          long n = 0;
          status >> n;
          sum += n;
        }
      }
    }
    return sum;
  };
  // The measure's own span: from the program's 8th second, for 10 seconds.
  if (age.elapsed() < 8000) QThread::msleep(static_cast<unsigned long>(8000 - age.elapsed()));
  const long before = wakeUps();
  QThread::msleep(10000);
  const long woken = wakeUps() - before;
  EXPECT_LE(woken, 100) << "wake-ups in 10 s at rest";
  std::printf("wake-ups in 10 s at rest: %ld\n", woken);
  Stop(program);
}

// Window places under a real window manager: the offscreen platform draws no
// frames, so this test starts its own X server and openbox.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::WriteBytes;

namespace {

// An X server of its own with openbox drawing the frames.
class Display {
 public:
  Display() {
    for (int n = 90 + getpid() % 100; n < 400 && name_.empty(); ++n)
      if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
          !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
        name_ = ":" + std::to_string(n);
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (name_.empty() || xvfb.isEmpty() || openbox.isEmpty()) return;
    server_.start(xvfb, {QString::fromStdString(name_), "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(5000) || !WaitFor(fs::path("/tmp/.X11-unix/X" + name_.substr(1)))) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(name_));
    wm_.setProcessEnvironment(env);
    wm_.start(openbox, {});
    ready_ = wm_.waitForStarted(5000);
  }
  ~Display() {
    for (QProcess* p : {&wm_, &server_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(3000)) {
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished(3000);
      }
    }
  }
  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }

 private:
  static bool WaitFor(const fs::path& socket) {
    QElapsedTimer t;
    t.start();
    while (!fs::exists(socket)) {
      if (t.elapsed() > 5000) return false;
      QThread::msleep(20);
    }
    return true;
  }
  std::string name_;
  QProcess server_, wm_;
  bool ready_ = false;
};

// A start of the program on the display, with a home of its own.
QProcessEnvironment ProgramEnvironment(const Display& display, const fs::path& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home.string()));
  env.insert("XDG_DATA_HOME", QString::fromStdString((home / ".local/share").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
  env.insert("DISPLAY", QString::fromStdString(display.name()));
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

struct Placed {
  std::map<std::string, std::pair<int, int>> places;
  std::string faults;
};

// One start of the program with the windows opened as a user does.
Placed Start(const Display& display, const fs::path& home, const fs::path& program, bool move) {
  QProcess p;
  QProcessEnvironment env = ProgramEnvironment(display, home);
  env.insert("TZ", "UTC");
  env.insert("KAPROL_PLACE_PROGRAM_DIR", QString::fromStdString(program.string() + "/"));
  p.setProcessEnvironment(env);
  p.start(KAPROL3_PLACE_RUN, move ? QStringList{"move"} : QStringList{});
  Placed r;
  if (!p.waitForFinished(90000)) {
    p.kill();
    p.waitForFinished(3000);
    r.faults = "the start did not end\n";
  }
  std::istringstream out(p.readAllStandardOutput().toStdString());
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::string kind, name;
    int x = 0, y = 0;
    words >> kind;
    if (kind == "place" && (words >> name >> x >> y)) r.places[name] = {x, y};
    if (kind == "fault") r.faults += line.substr(6) + "\n";
  }
  if (p.exitCode() != 0) r.faults += "exit code " + std::to_string(p.exitCode()) + "\n";
  return r;
}

// Runs a tool on the display; its standard output.
std::string Tool(const Display& display, const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display.name()));
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(10000);
  return p.readAllStandardOutput().trimmed().toStdString();
}

// The shown window whose title is `title`, once it is there.
QString WaitWindow(const Display& display, const QString& title, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    const std::string found = Tool(display, "xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    if (!found.empty()) return QString::fromStdString(found.substr(0, found.find('\n')));
    QThread::msleep(100);
  }
  return {};
}

// The titles of the shown windows, for a failure's message.
std::string ShownTitles(const Display& display) {
  std::string titles;
  std::istringstream ids(Tool(display, "xdotool", {"search", "--onlyvisible", "--name", "."}));
  for (std::string id; std::getline(ids, id);)
    titles += "\"" + Tool(display, "xdotool", {"getwindowname", QString::fromStdString(id)}) + "\" ";
  return titles;
}

// Where the window stands, once it stands still.
std::string StillAt(const Display& display, const QString& window) {
  std::string last;
  for (int i = 0; i < 50; ++i) {
    QThread::msleep(200);
    std::string at = Tool(display, "xdotool", {"getwindowgeometry", window});
    at = at.substr(std::min(at.size(), at.find("Position:")));
    at = at.substr(0, at.find(" (screen"));
    if (at == last) return at;
    last = at;
  }
  return "moving: " + last;
}

}  // namespace

// The program itself: Alma opened from the menu, moved, closed, the program
// ended; at each of three starts after, Alma opens where it was left.
TEST(WindowPlaces, AlmaOpensWhereItWasLeftAtEveryStart) {
  Display display;
  ASSERT_TRUE(display.ready()) << "Xvfb and openbox are needed (scripts/setup.sh installs them)";
  const fs::path home = MakeTempDir("alma-home");
  std::string left;
  for (int start = 0; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(display, home));
    program.start(KAPROL3_EXE, QStringList{});
    const QString main = WaitWindow(display, "Kaprol3");
    ASSERT_FALSE(main.isEmpty()) << "shown: " << ShownTitles(display) << "; program: "
                                 << program.readAllStandardError().toStdString();
    StillAt(display, main);
    // The menu's "A&lma": its key is also "C&lose"'s, so the key picks and Enter
    // chooses; a menu not yet up when the keys came is opened again.
    QString alma;
    for (int attempt = 0; attempt < 3 && alma.isEmpty(); ++attempt) {
      Tool(display, "xdotool", {"key", "Escape"});
      Tool(display, "xdotool", {"mousemove", "--window", main, "60", "150", "click", "3"});
      QThread::msleep(700);
      Tool(display, "xdotool", {"key", "l"});
      Tool(display, "xdotool", {"key", "Return"});
      alma = WaitWindow(display, "Alma", 8000);
    }
    ASSERT_FALSE(alma.isEmpty()) << "shown: " << ShownTitles(display);
    // High on the screen: whole on it at any font, so no start has to pull it back.
    if (start == 0) Tool(display, "xdotool", {"windowmove", alma, "300", "40"});
    const std::string at = StillAt(display, alma);
    if (start == 0) left = at;
    else EXPECT_EQ(at, left);
    Tool(display, "wmctrl", {"-F", "-c", "Alma"});
    QThread::msleep(300);
    Tool(display, "wmctrl", {"-F", "-c", "Kaprol3"});
    ASSERT_TRUE(program.waitForFinished(20000));
  }
}

// Every window that keeps its place, opened, moved and closed, opens where it
// was left, to the pixel, at each of three starts after; the file utility's
// log and "Replace" windows open whole on the screen, beside the utility.
TEST(WindowPlaces, EveryWindowOpensWhereItWasLeftAfterRestarts) {
  Display display;
  ASSERT_TRUE(display.ready()) << "Xvfb and openbox are needed (scripts/setup.sh installs them)";
  const fs::path home = MakeTempDir("place-home");
  const fs::path program = MakeTempDir("place-program");
  const fs::path seed = KAPROL_SOURCE_DIR;
  for (const char* f : {"Mstars.dat", "Positiot.txt", "License.txt", "Readme.txt", "Kaprol3.txt", "settings.ini"})
    fs::copy_file(seed / "shell/seed" / f, program / f);
  fs::copy_file(seed / "tools/kolvex/seed/kolvex.ini", program / "kolvex.ini");

  const Placed left = Start(display, home, program, true);
  EXPECT_EQ(left.faults, "");
  ASSERT_GE(left.places.size(), 16u) << left.faults;
  for (int restart = 1; restart <= 3; ++restart) {
    const Placed again = Start(display, home, program, false);
    EXPECT_EQ(again.faults, "") << "start " << restart;
    for (const auto& [name, place] : left.places) {
      const auto found = again.places.find(name);
      ASSERT_NE(found, again.places.end()) << name << " at start " << restart;
      EXPECT_EQ(found->second, place) << name << " at start " << restart << ": left at " << place.first << ","
                                      << place.second << ", opened at " << found->second.first << ","
                                      << found->second.second;
    }
  }
}

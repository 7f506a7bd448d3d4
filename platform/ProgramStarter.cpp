#include "ProgramStarter.h"

#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {
namespace {
class DetachedStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const std::string& workDir) override {
    std::int64_t pid = 0;
    return StartProcess(program, workDir, pid);
  }
  bool StartProcess(const std::string& program, const std::string& workDir, std::int64_t& pid) override {
    // Started directly, never through a shell.
    qint64 id = 0;
    const bool ok =
        QProcess::startDetached(QString::fromStdString(program), {}, QString::fromStdString(workDir), &id);
    pid = ok ? id : 0;
    return ok;
  }
};
DetachedStarter g_real;
ProgramStarter* g_current = &g_real;

constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kStopPoll = std::chrono::milliseconds(20);
}  // namespace

ProgramStarter& starter() { return *g_current; }

ProgramStarter* SetStarter(ProgramStarter* s) {
  ProgramStarter* prev = g_current;
  g_current = s ? s : &g_real;
  return prev == &g_real ? nullptr : prev;
}

bool ProcessRunning(std::int64_t pid) {
  if (pid <= 0) return false;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream s;
  s << in.rdbuf();
  const std::string stat = s.str();
  // "pid (name) state ...": the name may hold blanks and parentheses.
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  const char state = stat[close + 2];
  return state != 'Z' && state != 'X';
}

void StopProcess(std::int64_t pid) {
  if (!ProcessRunning(pid)) return;
  ::kill(pid_t(pid), SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (ProcessRunning(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kStopPoll);
  if (!ProcessRunning(pid)) return;
  ::kill(pid_t(pid), SIGKILL);
  const auto killed = std::chrono::steady_clock::now() + kStopGrace;
  while (ProcessRunning(pid) && std::chrono::steady_clock::now() < killed) std::this_thread::sleep_for(kStopPoll);
}

void SignalProgramReady(const std::string& programDir) {
  ::unlink((std::filesystem::path(programDir) / kReadyMarker).c_str());
}

}  // namespace platform

/*
 * Starts programs detached from this one, and checks on or stops processes and whole process
 * groups. A start forks twice and reports back through two pipes: one carries the new process's
 * id, the other an error number if the exec fails. Running state is read from /proc, since the
 * started program is no child that could be waited for. Both stop functions send SIGTERM, poll for
 * a while, and send SIGKILL only to what still runs.
 */
#include "ProgramStarter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {
namespace {

bool WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  // A write may take only part of the data or be interrupted by a signal, so it goes on until
  // nothing is left.
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

// Bytes read until the end or n; -1 on an error.
ssize_t ReadAll(int fd, void* data, std::size_t n) {
  char* p = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += std::size_t(r);
  }
  return ssize_t(got);
}

class DetachedStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const std::string& workDir) override {
    std::int64_t pid = 0;
    return StartProcess(program, workDir, pid);
  }
  // Started directly, never through a shell, in a session of its own whose
  // id is its own; a middle process ends at once, so the program is nobody's
  // child here and leaves no zombie behind.
  bool StartProcess(const std::string& program, const std::string& workDir, std::int64_t& pid) override {
    pid = 0;
    int pidPipe[2], execPipe[2];
    // Close-on-exec is what signals success: a successful exec closes the last write end of
    // execPipe, and the reader sees its end.
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) return false;
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
      ::close(pidPipe[0]);
      ::close(pidPipe[1]);
      return false;
    }
    // These pointers are prepared before the fork because building strings afterwards could
    // allocate memory.
    const char* path = program.c_str();
    const char* dir = workDir.empty() ? nullptr : workDir.c_str();
    char* const argv[] = {const_cast<char*>(path), nullptr};
    // Only async-signal-safe calls below fork: the caller may run threads.
    const pid_t middle = ::fork();
    if (middle == 0) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::setsid();
        ::signal(SIGPIPE, SIG_DFL);
        // The signal mask survives an exec, so a SIGTERM blocked in the calling thread would
        // otherwise stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // A failed chdir skips the exec and is reported through the same errno path.
        if (!dir || ::chdir(dir) == 0) ::execv(path, argv);
        const int err = errno;
        WriteAll(execPipe[1], &err, sizeof err);
        ::_exit(127);
      }
      // A failed second fork sends -1 here, which the reader rejects by its test for a positive
      // id.
      const std::int64_t id = child;
      WriteAll(pidPipe[1], &id, sizeof id);
      ::_exit(child > 0 ? 0 : 1);
    }
    ::close(pidPipe[1]);
    ::close(execPipe[1]);
    // This process had to close its own write ends first, or the reads below would never meet the
    // end of a pipe.
    bool ok = middle > 0;
    if (ok) {
      int status = 0;
      // Reaps the middle process, which exits without waiting for the program.
      while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
      }
      std::int64_t id = 0;
      ok = ReadAll(pidPipe[0], &id, sizeof id) == ssize_t(sizeof id) && id > 0;
      // The pipe closes at the exec; an error number means it failed.
      int err = 0;
      if (ok && ReadAll(execPipe[0], &err, sizeof err) != 0) ok = false;
      if (ok) pid = id;
    }
    ::close(pidPipe[0]);
    ::close(execPipe[0]);
    return ok;
  }
};
DetachedStarter g_real;
ProgramStarter* g_current = &g_real;

constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kStopPoll = std::chrono::milliseconds(20);

// "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
bool ReadStat(const std::filesystem::path& statFile, char& state, long long& group) {
  std::ifstream in(statFile);
  std::stringstream s;
  s << in.rdbuf();
  const std::string stat = s.str();
  // The last parenthesis ends the name: in "12 (a) b) S 1 12" the state is "S", the parent 1 and
  // the group 12. A process that is gone gives empty text and so false.
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  state = stat[close + 2];
  std::istringstream rest(stat.substr(close + 3));
  long long ppid = 0;
  group = 0;
  rest >> ppid >> group;
  return true;
}

bool Alive(char state) { return state != 'Z' && state != 'X'; }

// Returns on either outcome, so callers must check again whether the process still runs.
void WaitWhile(const std::function<bool()>& running, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kStopPoll);
}
}  // namespace

ProgramStarter& starter() { return *g_current; }

ProgramStarter* SetStarter(ProgramStarter* s) {
  ProgramStarter* prev = g_current;
  g_current = s ? s : &g_real;
  return prev == &g_real ? nullptr : prev;
}

bool ProcessRunning(std::int64_t pid) {
  if (pid <= 0) return false;
  char state = 0;
  long long group = 0;
  return ReadStat("/proc/" + std::to_string(pid) + "/stat", state, group) && Alive(state);
}

void StopProcess(std::int64_t pid) {
  // Also turns away ids of 0 and below, which kill would take as addressing groups.
  if (!ProcessRunning(pid)) return;
  ::kill(pid_t(pid), SIGTERM);
  // Each signal gets up to three seconds, so the call can block for about six.
  WaitWhile([pid] { return ProcessRunning(pid); }, kStopGrace);
  if (!ProcessRunning(pid)) return;
  ::kill(pid_t(pid), SIGKILL);
  WaitWhile([pid] { return ProcessRunning(pid); }, kStopGrace);
}

bool ProcessGroupRunning(std::int64_t group) {
  if (group <= 0) return false;
  std::error_code ec;
  // Every process is looked at because the group can outlive its leader. One that ends during the
  // scan fails in ReadStat and is passed over.
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    long long g = 0;
    if (ReadStat(it->path() / "stat", state, g) && g == group && Alive(state)) return true;
  }
  return false;
}

void StopProcessGroup(std::int64_t group) {
  // Group 1 is refused because kill with -1 addresses every process it may signal.
  if (group <= 1 || group == ::getpgrp() || !ProcessGroupRunning(group)) return;
  ::kill(-pid_t(group), SIGTERM);
  WaitWhile([group] { return ProcessGroupRunning(group); }, kStopGrace);
  if (!ProcessGroupRunning(group)) return;
  ::kill(-pid_t(group), SIGKILL);
  WaitWhile([group] { return ProcessGroupRunning(group); }, kStopGrace);
}

void SignalProgramReady(const std::string& programDir) {
  ::unlink((std::filesystem::path(programDir) / kReadyMarker).c_str());
}

}  // namespace platform

#pragma once
// Runs a probe program under strace, which kills it (SIGKILL) at the n-th
// call of one system call, for the tests that cut off saves and copies at
// every step that writes. A file system kind lists the calls it refuses (as
// strace makes the kernel answer them), or is a real FAT folder.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Every call by which a save or a copy changes a file, its time or a name.
inline const std::vector<std::string>& WritingCalls() {
  static const std::vector<std::string> calls = {
      "write",  "copy_file_range", "fchmod",   "fchown",    "fsync",  "fdatasync", "link",
      "linkat", "rename",          "renameat", "renameat2", "unlink", "unlinkat",  "utimensat"};
  return calls;
}

struct FileSystemKind {
  const char* what;
  std::vector<std::pair<std::string, std::string>> refused;  // call, errno name
  bool fat = false;                                          // a real FAT folder
  bool Refuses(const std::string& call) const {
    return std::any_of(refused.begin(), refused.end(), [&](const auto& r) { return r.first == call; });
  }
};

// As on exFAT, NFS or CIFS, or FAT through FUSE: no mode or owner kept, no
// name swap (RENAME_EXCHANGE and RENAME_NOREPLACE), no hard link.
inline FileSystemKind RefusingKind() {
  return {"a file system that refuses modes, owners, links and the name swap",
          {{"fchmod", "EPERM"}, {"fchown", "EPERM"}, {"renameat2", "EINVAL"}, {"link", "EPERM"}}};
}

enum class Probe { Killed, Ended, Broken };

// The probe (its arguments after the program) killed at the n-th call of call.
inline Probe ProbeKilledAt(const std::string& probe, const FileSystemKind& kind, const std::string& call, int n,
                           const std::vector<std::string>& args) {
  std::string traced = call;
  for (const auto& r : kind.refused) traced += "," + r.first;
  std::vector<std::string> command = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + traced,
                                      "-e", "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)};
  for (const auto& r : kind.refused) command.insert(command.end(), {"-e", "inject=" + r.first + ":error=" + r.second});
  command.push_back(probe);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return Probe::Broken;
  // strace ends as its tracee did: by the same signal, or with 128 + its number.
  if ((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL))
    return Probe::Killed;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Probe::Ended : Probe::Broken;
}

}  // namespace testsupport

#pragma once
// Writes release archives for the tests, good and malicious, with libzip, and
// cuts updates off in a child process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramStarter.h"
#include "ReleaseUnpack.h"

namespace testarchives {

struct Entry {
  std::string name;
  std::string data;
  bool directory = false;
  int unixMode = 0100644;  // type and permission bits; -1 writes a DOS entry without a mode
  bool encrypted = false;
  bool stored = false;     // no compression, so the bytes can be found in the file
};

inline void WriteZip(const std::filesystem::path& file, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const Entry& e : entries) {
    zip_int64_t idx;
    if (e.directory) {
      idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      char* copy = static_cast<char*>(malloc(e.data.size() + 1));
      memcpy(copy, e.data.data(), e.data.size());
      zip_source_t* src = zip_source_buffer(z, copy, e.data.size(), 1);
      idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(z);
    if (e.unixMode >= 0)
      zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.unixMode) << 16);
    else
      zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_DOS, e.directory ? 0x10 : 0);
    if (e.stored) zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    if (e.encrypted) {
      ASSERT_EQ(zip_file_set_encryption(z, zip_uint64_t(idx), ZIP_EM_TRAD_PKWARE, "secret"), 0) << zip_strerror(z);
    }
  }
  ASSERT_EQ(zip_close(z), 0);
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Replaces every occurrence of from by to (same length) in the file's bytes.
inline void Patch(const std::filesystem::path& p, const std::string& from, const std::string& to) {
  std::string b = ReadAll(p);
  int n = 0;
  for (std::size_t at = b.find(from); at != std::string::npos; at = b.find(from, at + 1)) {
    b.replace(at, from.size(), to);
    ++n;
  }
  ASSERT_GT(n, 0);
  WriteAll(p, b);
}

// Everything below a folder: kind, mode and content of each path.
using Snapshot = std::map<std::string, std::string>;
inline Snapshot Snap(const std::filesystem::path& dir) {
  Snapshot s;
  for (auto it = std::filesystem::recursive_directory_iterator(dir); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    struct stat st;
    lstat(it->path().c_str(), &st);
    std::string v = std::to_string(st.st_mode) + ":";
    if (S_ISREG(st.st_mode)) v += ReadAll(it->path());
    if (S_ISLNK(st.st_mode)) v += std::filesystem::read_symlink(it->path()).string();
    s[std::filesystem::relative(it->path(), dir).string()] = v;
  }
  return s;
}

inline int ModeOf(const std::filesystem::path& p) {
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

// A new main program that runs: it says so as the real one does once its
// window is up.
inline const std::string kProgramScript =
    std::string("#!/bin/sh\necho started > \"$PWD/started.txt\"\nrm -f \"$PWD/") + platform::kReadyMarker + "\"\n";

// Sets the unpacked size of the entry called name, in its local header and
// in the central directory alike, so that the archive lies consistently.
inline void SetStoredSize(const std::filesystem::path& p, const std::string& name, std::uint32_t size) {
  std::string b = ReadAll(p);
  int n = 0;
  auto patch = [&](const std::string& signature, std::size_t nameLenAt, std::size_t nameAt, std::size_t sizeAt) {
    for (std::size_t at = b.find(signature); at != std::string::npos; at = b.find(signature, at + 1)) {
      const std::size_t len = std::uint8_t(b[at + nameLenAt]) | (std::uint8_t(b[at + nameLenAt + 1]) << 8);
      if (b.compare(at + nameAt, len, name) != 0 || len != name.size()) continue;
      for (int i = 0; i < 4; ++i) b[at + sizeAt + i] = char((size >> (8 * i)) & 0xFF);
      ++n;
    }
  };
  patch(std::string("PK\x03\x04", 4), 26, 30, 22);
  patch(std::string("PK\x01\x02", 4), 28, 46, 24);
  ASSERT_EQ(n, 2);
  WriteAll(p, b);
}

// Path, kind, mode and SHA-256 of everything below a folder: one text to compare.
inline std::string Manifest(const std::filesystem::path& dir) {
  std::string out;
  for (const auto& [path, value] : Snap(dir))
    out += path + " " +
           QCryptographicHash::hash(QByteArray::fromStdString(value), QCryptographicHash::Sha256).toHex().toStdString() +
           "\n";
  return out;
}

// Hidden working names of the updater left in the folder.
inline std::vector<std::string> WorkLeftovers(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(".KapUpd-", 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

// Runs the event loop until done() holds; false when it never did.
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return true;
}

// Where a cut update stops: at the given call of the progress report, or in
// the start of the new program (before or after it said that it runs), or,
// with a system call named, as the updater begins the nth call (from 1) of
// it after that report: strace takes the updater over there and kills it.
// A flush (syncfs) is slowed instead, as on a disk after tens of thousands
// of files, and the kill comes inside it.
struct CutPoint {
  long long progressCall = -1;
  enum class AtStart { No, BeforeReady, AfterReady } atStart = AtStart::No;
  bool movesOnly = false;  // progressCall counts the reports of the move only
  std::string syscall{};
  int syscallCall = 0;
};

// Whether strace can be run here.
inline bool HaveStrace() { return std::system("strace -V > /dev/null 2>&1") == 0; }

namespace detail {

// strace answers this call with kTraced once it traces the updater: from
// then on no call of the updater escapes it.
constexpr long kTraced = 4242;

// Whether the process is held by its tracer as it enters the system call.
inline bool HeldEntering(pid_t pid, long call) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status"), now("/proc/" + std::to_string(pid) + "/syscall");
  std::string line, state;
  while (std::getline(status, line))
    if (line.rfind("State:", 0) == 0) state = line;
  long number = -1;
  return state.find("tracing stop") != std::string::npos && (now >> number) && number == call;
}

// Runs the update in a child process, killed at the cut point. With
// straceArgs, the child waits at the cut report until strace (run with
// these arguments) traces it, and goes on under it; with killIn, the test
// kills it while strace holds it in that system call (it dies as strace lets
// it go, before the call runs). True when it was killed.
inline bool RunCut(const std::filesystem::path& programDir, const CutPoint& cut,
                   const std::vector<std::string>& straceArgs = {}, long killIn = -1) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    platform::RecordingStarter starter;
    starter.onStart = [&](const std::string&) {
      if (cut.atStart == CutPoint::AtStart::BeforeReady) ::raise(SIGKILL);
      platform::SignalProgramReady(programDir.string());
      if (cut.atStart == CutPoint::AtStart::AfterReady) ::raise(SIGKILL);
    };
    updater::LoadOptions options;
    long long calls = 0;
    options.progress = [&](const updater::LoadProgress& p) {
      if (cut.movesOnly && p.phase != updater::LoadProgress::Phase::Move) return;
      if (calls++ != cut.progressCall) return;
      if (straceArgs.empty()) ::raise(SIGKILL);
      if (::write(ready[1], "t", 1) != 1) ::_exit(3);
      for (int i = 0; ::syscall(SYS_sched_yield) != kTraced; ++i) {
        if (i > 20000) ::_exit(4);  // never traced
        ::usleep(1000);
      }
    };
    updater::LoadRelease(programDir, starter, options);
    ::_exit(0);
  }
  ::close(ready[1]);
  pid_t tracer = -1;
  char byte;
  if (child > 0 && !straceArgs.empty() && ::read(ready[0], &byte, 1) == 1) {
    std::vector<std::string> args = {"strace", "-qq", "-e", "signal=none", "-e",
                                     "inject=sched_yield:retval=" + std::to_string(kTraced)};
    args.insert(args.end(), straceArgs.begin(), straceArgs.end());
    args.insert(args.end(), {"-p", std::to_string(child)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    tracer = ::fork();
    if (tracer == 0) {
      // It says when a held call is cut short by the kill: no news here.
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, 2);
      ::execvp("strace", argv.data());
      ::_exit(127);
    }
  }
  ::close(ready[0]);
  int status = 0;
  if (tracer > 0 && killIn >= 0) {
    for (int i = 0; i < 20000 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
      if (HeldEntering(child, killIn)) {
        ::kill(child, SIGKILL);
        break;
      }
      ::usleep(1000);
    }
  }
  const bool ended = child > 0 && ::waitpid(child, &status, 0) == child;
  if (tracer > 0) {
    int ignored;
    ::waitpid(tracer, &ignored, 0);
  }
  return ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The calls that change the disk, and the flushes.
inline const char* kWritingCalls =
    "syncfs,fsync,fdatasync,open,openat,creat,write,link,linkat,rename,renameat,renameat2,unlink,unlinkat,"
    "mkdir,mkdirat,rmdir,chmod,fchmod,fchmodat,sched_yield";

}  // namespace detail

// Runs the update in programDir in a child process that is killed (SIGKILL)
// at the cut point, as a user or a power loss would stop it. True when it
// was killed there.
inline bool CutUpdate(const std::filesystem::path& programDir, const CutPoint& cut) {
  if (cut.syscall.empty()) return detail::RunCut(programDir, cut);
  const std::string when = ":when=" + std::to_string(cut.syscallCall);
  const std::vector<std::string> trace = {"-o", "/dev/null", "-e", "trace=sched_yield," + cut.syscall};
  if (cut.syscall == "syncfs") {
    std::vector<std::string> slowed = trace;
    slowed.insert(slowed.end(), {"-e", "inject=syncfs:delay_enter=1000000" + when});
    return detail::RunCut(programDir, cut, slowed, SYS_syncfs);
  }
  std::vector<std::string> killed = trace;
  killed.insert(killed.end(), {"-e", "inject=" + cut.syscall + ":signal=SIGKILL" + when});
  return detail::RunCut(programDir, cut, killed);
}

// Every point at which the update in programDir writes to the disk or
// flushes it, after the given report and up to the start of the new
// program: the cut points that kill it as each such call begins.
inline std::vector<CutPoint> WritingCallsAfter(const std::filesystem::path& programDir, const CutPoint& from,
                                               const std::filesystem::path& log) {
  CutPoint traced = from;
  traced.atStart = CutPoint::AtStart::BeforeReady;
  std::vector<CutPoint> out;
  if (!detail::RunCut(programDir, traced, {"-o", log.string(), "-e", std::string("trace=") + detail::kWritingCalls}))
    return out;
  std::ifstream in(log);
  std::map<std::string, int> seen;
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || paren == 0 || line[0] == '+' || line[0] == '-') continue;
    const std::string name = line.substr(0, paren);
    if (name == "sched_yield") continue;
    CutPoint c = from;
    c.syscall = name;
    c.syscallCall = ++seen[name];
    out.push_back(c);
  }
  return out;
}

}  // namespace testarchives

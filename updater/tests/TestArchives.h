#pragma once
// Writes release archives for the tests, good and malicious, with libzip, and
// cuts updates off in a child process.
#include <gtest/gtest.h>
#include <signal.h>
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
// the start of the new program (before or after it said that it runs).
struct CutPoint {
  long long progressCall = -1;
  enum class AtStart { No, BeforeReady, AfterReady } atStart = AtStart::No;
  bool movesOnly = false;  // progressCall counts the reports of the move only
};

// Runs the update in programDir in a child process that is killed (SIGKILL)
// at the cut point, as a user or a power loss would stop it. True when it
// was killed there.
inline bool CutUpdate(const std::filesystem::path& programDir, const CutPoint& cut) {
  const pid_t child = ::fork();
  if (child == 0) {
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
      if (calls++ == cut.progressCall) ::raise(SIGKILL);
    };
    updater::LoadRelease(programDir, starter, options);
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace testarchives

#include "FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

#include "PlainText.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

bool Fail(int* error, int code) {
  if (error) *error = code;
  return false;
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::Link;
  return EntryKind::Other;
}

std::string Reason(const std::string& what, const fs::path& p, int code) {
  return what + " " + p.string() + ": " + std::strerror(code);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int Close() {
    int r = 0;
    if (fd_ >= 0) r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

}  // namespace

bool KeepsNoModes(int code) { return code == EPERM || code == ENOSYS || code == EOPNOTSUPP; }

bool SetModeWhereKept(int fd, mode_t mode) {
  if (::fchmod(fd, mode) == 0) return true;
  return KeepsNoModes(errno);
}

bool SetModeWhereKept(const fs::path& path, mode_t mode) {
  if (::chmod(path.c_str(), mode) == 0) return true;
  return KeepsNoModes(errno);
}

bool SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  ::close(fd);
  return ok;
}

void SyncFileSystem(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

bool RenameNoReplace(const fs::path& from, const fs::path& to, int* error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int code = errno;
  if (code == EEXIST) {
    // Case-only rename of one file on a case-insensitive file system.
    struct stat a{}, b{};
    if (::lstat(from.c_str(), &a) == 0 && ::lstat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino && from.filename() != to.filename() &&
        SameTextIgnoringAsciiCase(from.filename().string(), to.filename().string())) {
      if (::rename(from.c_str(), to.c_str()) == 0) return true;
      return Fail(error, errno);
    }
    return Fail(error, EEXIST);
  }
  if (code != EINVAL && code != ENOSYS && code != EOPNOTSUPP) return Fail(error, code);
  // The file system cannot rename without replacing: link() refuses an existing name.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    code = errno;
    ::unlink(to.c_str());
    return Fail(error, code);
  }
  code = errno;
  if (code != EPERM && code != EOPNOTSUPP && code != ENOSYS) return Fail(error, code);
  // No hard links either (FAT): the narrowest check we have.
  struct stat st{};
  if (::lstat(to.c_str(), &st) == 0) return Fail(error, EEXIST);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  return Fail(error, errno);
}

bool ListFolder(const fs::path& folder, std::vector<FolderEntry>& entries, int* error) {
  entries.clear();
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return Fail(error, errno);
  DIR* dir = ::fdopendir(dfd);
  if (!dir) {
    int code = errno;
    ::close(dfd);
    return Fail(error, code);
  }
  errno = 0;
  while (dirent* d = ::readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    FolderEntry e;
    e.name = d->d_name;
    // The folder tells most kinds itself: one stat less per entry of a long walk.
    bool known = true;
    switch (d->d_type) {
      case DT_REG: e.kind = EntryKind::File; break;
      case DT_DIR: e.kind = EntryKind::Folder; break;
      case DT_LNK: e.kind = EntryKind::Link; break;
      case DT_UNKNOWN: known = false; break;
      default: e.kind = EntryKind::Other; break;
    }
    struct stat st{};
    if (!known && ::fstatat(dfd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) e.kind = KindOf(st.st_mode);
    if (e.kind == EntryKind::Link) {
      struct stat target{};
      if (::fstatat(dfd, d->d_name, &target, 0) == 0) e.target = KindOf(target.st_mode);
    }
    entries.push_back(std::move(e));
    errno = 0;
  }
  int code = errno;
  ::closedir(dir);
  if (code != 0) {
    entries.clear();
    return Fail(error, code);
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

namespace {

constexpr char kTempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempSuffixLength = 6;
constexpr int kTempAttempts = 100;
// One copy_file_range call moves at most this much, so a huge file is not one call.
constexpr size_t kKernelCopyChunk = size_t{1} << 30;

// A file opened with O_TMPFILE is named through its /proc entry (linkat with
// AT_EMPTY_PATH would need a privilege).
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The bytes of in into out. A failure: false with *code and *writing set.
bool CopyBytes(int in, int out, off_t size, const WriteStep& write, int* code, bool* writing) {
  bool kernel = !write && size > 0;
  while (kernel) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kKernelCopyChunk, 0);
    if (n > 0) continue;
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
      *code = errno;
      *writing = true;
      return false;
    }
    // Not between these file systems, or a fault: the plain loop goes on from
    // where the kernel stopped and names the step that fails.
    kernel = false;
  }
  std::unique_ptr<char[]> buffer(new char[kCopyBlockSize]);
  off_t total = 0;
  for (bool end = false; !end;) {
    const ssize_t n = ::read(in, buffer.get(), kCopyBlockSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      *code = errno;
      *writing = false;
      return false;
    }
    if (n == 0) break;
    total += n;
    // A short read that reaches the size the file had when opened is its end: no read more.
    end = static_cast<size_t>(n) < kCopyBlockSize && total >= size;
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      const ssize_t w = write ? write(out, buffer.get() + done, n - done) : ::write(out, buffer.get() + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        *code = w < 0 ? errno : ENOSPC;
        *writing = true;
        return false;
      }
      done += static_cast<size_t>(w);
    }
  }
  return true;
}

// Names the unnamed file fd as leaf in dir; false with errno set.
bool NameUnnamed(int fd, const fs::path& path) {
  return ::linkat(AT_FDCWD, ProcPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

std::string TempNameOf(const std::string& name) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kTempAlphabet) - 2);
  std::string leaf = "." + name + ".";
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) leaf += kTempAlphabet[pick(random)];
  return leaf;
}

bool IsTempNameOf(const std::string& leaf, const std::string& name) {
  const std::size_t n = leaf.size();
  if (name.empty() || n != name.size() + kTempSuffixLength + 2 || leaf[0] != '.' ||
      leaf[n - kTempSuffixLength - 1] != '.')
    return false;
  for (std::size_t i = n - kTempSuffixLength; i < n; ++i) {
    const char c = leaf[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return leaf.compare(1, name.size(), name) == 0;
}

int RemoveCopyLeftovers(const fs::path& dir, const std::vector<std::string>& names) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return 0;
  }
  auto named = [&](const std::string& n) { return std::binary_search(names.begin(), names.end(), n); };
  std::vector<std::string> leftovers;
  while (dirent* e = ::readdir(d)) {
    const std::string leaf = e->d_name;
    const std::size_t n = leaf.size();
    if (n < kTempSuffixLength + 3 || leaf[0] != '.' || named(leaf)) continue;
    const std::string name = leaf.substr(1, n - kTempSuffixLength - 2);
    if (named(name) && IsTempNameOf(leaf, name)) leftovers.push_back(leaf);
  }
  int removed = 0;
  for (const std::string& leaf : leftovers) {
    struct stat st{};
    // Only plain files this user made: never a link, a folder or another user's file.
    if (::fstatat(dfd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    if (::unlinkat(dfd, leaf.c_str(), 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

bool SetFileTimes(const fs::path& file, const timespec& access, const timespec& modified) {
  const timespec times[2] = {access, modified};
  return ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  Fd fa(::open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), fb(::open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat sa{}, sb{};
  if (fa.get() < 0 || fb.get() < 0 || ::fstat(fa.get(), &sa) != 0 || ::fstat(fb.get(), &sb) != 0 ||
      !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
    return false;
  std::unique_ptr<char[]> ba(new char[kCopyBlockSize]), bb(new char[kCopyBlockSize]);
  // Reads until a block of a comes short, each block of b filled to that length.
  auto fill = [](int fd, char* buffer, size_t want) -> ssize_t {
    size_t got = 0;
    while (got < want) {
      const ssize_t n = ::read(fd, buffer + got, want - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
  };
  for (;;) {
    const ssize_t na = fill(fa.get(), ba.get(), kCopyBlockSize), nb = fill(fb.get(), bb.get(), kCopyBlockSize);
    if (na < 0 || nb != na || std::memcmp(ba.get(), bb.get(), static_cast<size_t>(na)) != 0) return false;
    if (na == 0) return true;
  }
}

namespace {

// The unnamed file out under a fresh temporary name of to, beside it; false
// with *code set.
bool NameAsTemporary(const Fd& out, const fs::path& to, fs::path& tmp, int* code) {
  const fs::path dir = to.parent_path().empty() ? fs::path(".") : to.parent_path();
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    tmp = dir / TempNameOf(to.filename().string());
    if (NameUnnamed(out.get(), tmp)) return true;
    *code = errno;
    tmp.clear();
    if (*code != EEXIST) return false;
  }
  return false;
}

// Writes the copy of from whole (its bytes, its mode, with keepTimes its
// times, with sync flushed) into a new file in to's folder: unnamed where the
// file system allows (unnamed set), else under a temporary name of to (tmp).
// Failed: nothing is left.
CopyStatus WriteWholeCopy(const fs::path& from, const fs::path& to, const CopyOptions& options, Fd& out,
                          fs::path& tmp, bool& unnamed, std::string& error, timespec* times = nullptr) {
  // Not blocking: a FIFO would wait for a writer before the check below refuses it.
  Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) {
    error = Reason("Cannot open", from, errno);
    return CopyStatus::Failed;
  }
  struct stat srcStat{};
  if (::fstat(in.get(), &srcStat) != 0 || !S_ISREG(srcStat.st_mode)) {
    error = Reason("Cannot open", from, S_ISDIR(srcStat.st_mode) ? EISDIR : EINVAL);
    return CopyStatus::Failed;
  }
  // O_NONBLOCK stays: it changes nothing for a regular file.

  fs::path dir = to.parent_path();
  if (dir.empty()) dir = ".";
  // Unnamed where the file system can: a kill before the name is given leaves nothing.
  tmp.clear();
  out.Reset(CanNameUnnamedFiles() ? ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
  unnamed = out.get() >= 0;
  for (int attempt = 0; !unnamed && attempt < kTempAttempts; ++attempt) {
    tmp = dir / TempNameOf(to.filename().string());
    out.Reset(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() >= 0 || errno != EEXIST) break;
  }
  if (out.get() < 0) {
    tmp.clear();
    error = Reason("Cannot create", to, errno);
    return CopyStatus::Failed;
  }
  auto fail = [&](const std::string& what, const fs::path& p, int code) {
    out.Close();
    if (!tmp.empty()) ::unlink(tmp.c_str());
    tmp.clear();
    error = Reason(what, p, code);
    return CopyStatus::Failed;
  };

  int code = 0;
  bool writing = false;
  if (!CopyBytes(in.get(), out.get(), srcStat.st_size, options.write, &code, &writing))
    return writing ? fail("Cannot write", to, code) : fail("Cannot read", from, code);
  // Mode and times before the name: a file under its real name is complete and stamped.
  if (!SetModeWhereKept(out.get(), srcStat.st_mode & 07777 & ~S_ISUID & ~S_ISGID))
    return fail("Cannot write", to, errno);
  if (options.keepTimes) {
    const timespec kept[2] = {srcStat.st_atim, srcStat.st_mtim};
    ::futimens(out.get(), kept);
    if (times) {
      times[0] = kept[0];
      times[1] = kept[1];
    }
  }
  if (options.sync && ::fsync(out.get()) != 0) return fail("Cannot write", to, errno);
  return CopyStatus::Copied;
}

}  // namespace

CopyStatus CopyFileSafe(const fs::path& from, const fs::path& to, const CopyOptions& options,
                        std::string& error) {
  error.clear();
  struct stat st{};
  if (!options.overwrite && ::lstat(to.c_str(), &st) == 0) return CopyStatus::TargetExists;

  Fd out(-1);
  fs::path tmp;
  bool unnamed = false;
  timespec sourceTimes[2] = {};
  if (WriteWholeCopy(from, to, options, out, tmp, unnamed, error, sourceTimes) != CopyStatus::Copied)
    return CopyStatus::Failed;
  fs::path dir = to.parent_path();
  if (dir.empty()) dir = ".";
  auto fail = [&](const std::string& what, const fs::path& p, int code) {
    out.Close();
    if (!tmp.empty()) ::unlink(tmp.c_str());
    error = Reason(what, p, code);
    return CopyStatus::Failed;
  };

  // The new name, too, must reach the disk before the copy counts as made.
  auto placed = [&] {
    // Some file systems (FAT through FUSE) stamp a renamed file with the time
    // of the rename, and a stat just after it may still show the old time:
    // the times are set again whenever a rename gave the name.
    if (options.keepTimes && !tmp.empty()) SetFileTimes(to, sourceTimes[0], sourceTimes[1]);
    if (options.sync && !SyncFolder(dir)) {
      error = Reason("Cannot write", dir, errno);
      return CopyStatus::Failed;
    }
    return CopyStatus::Copied;
  };
  int code = 0;
  if (unnamed) {
    // A new target takes its name at once; linkat never replaces one.
    if (NameUnnamed(out.get(), to)) {
      if (out.Close() == 0) return placed();
      const int e = errno;
      ::unlink(to.c_str());  // the name made just now
      return fail("Cannot write", to, e);
    }
    if (errno != EEXIST) return fail("Cannot create", to, errno);
    if (!options.overwrite) return CopyStatus::TargetExists;
    // Over an old copy: named beside it for a moment, then renamed over it.
    if (!NameAsTemporary(out, to, tmp, &code)) return fail("Cannot create", to, code);
  }
  if (out.Close() != 0) return fail("Cannot write", to, errno);
  if (options.overwrite) {
    if (::rename(tmp.c_str(), to.c_str()) == 0) return placed();
    return fail("Cannot create", to, errno);
  }
  if (RenameNoReplace(tmp, to, &code)) return placed();
  ::unlink(tmp.c_str());
  if (code == EEXIST) return CopyStatus::TargetExists;
  error = Reason("Cannot create", to, code);
  return CopyStatus::Failed;
}

bool CopyToTemporary(const fs::path& from, const fs::path& to, const CopyOptions& options, fs::path& temporary,
                     std::string& error) {
  error.clear();
  temporary.clear();
  Fd out(-1);
  fs::path tmp;
  bool unnamed = false;
  if (WriteWholeCopy(from, to, options, out, tmp, unnamed, error) != CopyStatus::Copied) return false;
  int code = 0;
  if (unnamed && !NameAsTemporary(out, to, tmp, &code)) {
    error = Reason("Cannot create", to, code);
    return false;
  }
  if (out.Close() != 0) {
    code = errno;
    ::unlink(tmp.c_str());
    error = Reason("Cannot write", to, code);
    return false;
  }
  temporary = tmp;
  return true;
}

}  // namespace platform

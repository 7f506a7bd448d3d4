#include "FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

CopyStatus CopyFileSafe(const fs::path& from, const fs::path& to, const CopyOptions& options,
                            std::string& error) {
  error.clear();
  struct stat st{};
  if (!options.overwrite && ::lstat(to.c_str(), &st) == 0) return CopyStatus::TargetExists;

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
  std::string tmp = (dir / ("." + to.filename().string() + ".XXXXXX")).string();
  Fd out(::mkstemp(tmp.data()));
  if (out.get() < 0) {
    error = Reason("Cannot create", to, errno);
    return CopyStatus::Failed;
  }
  auto fail = [&](const std::string& what, const fs::path& p, int code) {
    out.Close();
    ::unlink(tmp.c_str());
    error = Reason(what, p, code);
    return CopyStatus::Failed;
  };

  char buffer[kCopyBlockSize];
  off_t total = 0;
  for (bool end = false; !end;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot read", from, errno);
    }
    if (n == 0) break;
    total += n;
    // A short read that reaches the size the file had when opened is its end: no read more.
    end = static_cast<size_t>(n) < sizeof buffer && total >= srcStat.st_size;
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      ssize_t w = options.write ? options.write(out.get(), buffer + done, n - done)
                                : ::write(out.get(), buffer + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return fail("Cannot write", to, errno);
      }
      if (w == 0) return fail("Cannot write", to, ENOSPC);
      done += static_cast<size_t>(w);
    }
  }
  ::fchmod(out.get(), srcStat.st_mode & 07777 & ~S_ISUID & ~S_ISGID);
  if (options.sync && ::fsync(out.get()) != 0) return fail("Cannot write", to, errno);
  if (out.Close() != 0) {
    int code = errno;
    ::unlink(tmp.c_str());
    error = Reason("Cannot write", to, code);
    return CopyStatus::Failed;
  }

  // The new name, too, must reach the disk before the copy counts as made.
  auto placed = [&] {
    if (options.sync && !SyncFolder(dir)) {
      error = Reason("Cannot write", dir, errno);
      return CopyStatus::Failed;
    }
    return CopyStatus::Copied;
  };
  if (options.overwrite) {
    if (::rename(tmp.c_str(), to.c_str()) == 0) return placed();
    int code = errno;
    ::unlink(tmp.c_str());
    error = Reason("Cannot create", to, code);
    return CopyStatus::Failed;
  }
  int code = 0;
  if (RenameNoReplace(tmp, to, &code)) return placed();
  ::unlink(tmp.c_str());
  if (code == EEXIST) return CopyStatus::TargetExists;
  error = Reason("Cannot create", to, code);
  return CopyStatus::Failed;
}

}  // namespace platform

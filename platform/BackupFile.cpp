#include "BackupFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "FileOps.h"
#include "TextFile.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

bool Rename(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Swaps two names in one step; false with errno set (EINVAL where the file
// system cannot).
bool Exchange(const fs::path& a, const fs::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// A second name for from: a fresh temporary name of file, beside it; a whole
// copy under such a name where the file system has no hard links (FAT).
// from keeps its own name throughout.
bool KeepUnderTemporary(const fs::path& from, const fs::path& file, fs::path& temporary) {
  int code = EEXIST;
  for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
    temporary = file.parent_path() / TempNameOf(file.filename().string());
    if (::link(from.c_str(), temporary.c_str()) == 0) return true;
    code = errno;
  }
  temporary.clear();
  if (code != EPERM && code != EOPNOTSUPP && code != ENOSYS && code != EMLINK) return false;
  std::string error;
  return CopyToTemporary(from, file, CopyOptions{}, temporary, error);
}

}  // namespace

fs::path BackupFileName(const fs::path& file) {
  std::string name = file.filename().string();
  std::size_t first = name.find('.');
  std::string stem = name.substr(0, first);
  std::string ext;
  if (first != std::string::npos) {
    std::size_t second = name.find('.', first + 1);
    ext = name.substr(first + 1,
                      second == std::string::npos ? std::string::npos : second - first - 1);
  }
  return file.parent_path() / (stem + ".~" + ext);
}

BackupTake::~BackupTake() {
  if (!taken_ || kept_) return;
  std::error_code ec;
  if (!previous_.empty()) Rename(previous_, backup_);
  else fs::remove(backup_, ec);
}

bool BackupTake::Take(const fs::path& file) {
  std::error_code ec;
  backup_ = BackupFileName(file);
  const auto backupStatus = fs::symlink_status(backup_, ec);
  const bool hadBackup = fs::exists(backupStatus);
  // A folder in the backup's place is refused, not swapped away.
  if (fs::is_directory(backupStatus)) return false;

  // Every temporary here is one of the file's own name (a save's), which the
  // start's cleanup knows; the copy has that name only once it is whole.
  fs::path staged;
  std::string error;
  if (!CopyToTemporary(file, file, CopyOptions{}, staged, error)) return false;
  if (!hadBackup) {
    if (!Rename(staged, backup_)) {
      fs::remove(staged, ec);
      return false;
    }
  } else if (Exchange(staged, backup_)) {
    previous_ = staged;  // a backup is there at every moment
  } else {
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      fs::remove(staged, ec);
      return false;
    }
    // No swapping here: the previous backup is kept under a second name and
    // the new one replaces it in one rename, so the backup's name is never
    // empty, not even for a moment.
    if (!KeepUnderTemporary(backup_, file, previous_)) {
      fs::remove(staged, ec);
      return false;
    }
    if (!Rename(staged, backup_)) {
      fs::remove(staged, ec);
      fs::remove(previous_, ec);
      previous_.clear();
      return false;
    }
  }
  taken_ = true;
  return true;
}

void BackupTake::Keep() {
  if (!taken_ || kept_) return;
  kept_ = true;
  std::error_code ec;
  if (!previous_.empty()) fs::remove(previous_, ec);
}

BackupSaveStatus SaveWithBackup(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return WriteBytesAtomic(file, bytes) ? BackupSaveStatus::Saved : BackupSaveStatus::WriteFailed;
  BackupTake backup;
  if (!backup.Take(file)) return BackupSaveStatus::BackupFailed;
  if (!WriteBytesAtomic(file, bytes)) return BackupSaveStatus::WriteFailed;
  backup.Keep();
  return BackupSaveStatus::Saved;
}

BackupRestoreStatus RestoreBackup(const fs::path& file) {
  const fs::path backup = BackupFileName(file);
  std::error_code ec;
  if (!fs::exists(backup, ec)) return BackupRestoreStatus::NoBackup;
  if (!fs::is_regular_file(backup, ec)) return BackupRestoreStatus::Failed;
  // A save goes through a link to its target; so must the undo, or the link
  // would be replaced and the target keep the content being undone.
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    std::string bytes;
    if (!ReadBytes(backup, bytes) || !WriteBytesAtomic(file, bytes)) return BackupRestoreStatus::Failed;
    fs::remove(backup, ec);
    return BackupRestoreStatus::Restored;
  }
  return Rename(backup, file) ? BackupRestoreStatus::Restored : BackupRestoreStatus::Failed;
}

bool RenameOver(const fs::path& from, const fs::path& to) { return Rename(from, to); }

bool RestoreFromCopy(const fs::path& source, const fs::path& file, const RenameStep& rename) {
  // Through a link the target is replaced, as a save does: the link stays.
  const fs::path inPlace = SaveTarget(file);
  if (inPlace.empty()) return false;
  // The source is copied before anything is moved, so it may well be the
  // one-step backup that the current file is about to replace. The copy
  // waits under a temporary name of the file's, which the cleanups know.
  fs::path incoming;
  std::string error;
  if (!CopyToTemporary(source, inPlace, CopyOptions{}, incoming, error)) return false;
  // The current file becomes the backup first: a restore cut off in between
  // leaves the current content in place, never only in a temporary.
  std::error_code ec;
  BackupTake backup;
  if ((fs::exists(file, ec) && !backup.Take(file)) || !rename(incoming, inPlace)) {
    fs::remove(incoming, ec);
    return false;
  }
  backup.Keep();
  return true;
}

BackupRestoreStatus SwapWithBackup(const fs::path& file) {
  const fs::path backup = BackupFileName(file);
  std::error_code ec;
  if (!fs::exists(backup, ec)) return BackupRestoreStatus::NoBackup;
  if (!fs::is_regular_file(backup, ec)) return BackupRestoreStatus::Failed;
  return RestoreFromCopy(backup, file) ? BackupRestoreStatus::Restored : BackupRestoreStatus::Failed;
}

}  // namespace platform

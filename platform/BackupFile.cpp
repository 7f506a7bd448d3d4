#include "BackupFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "TextFile.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// A fresh, unused name beside target (an empty file holds it).
fs::path ReserveName(const fs::path& target) {
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return {};
  ::close(fd);
  return tmpl;
}

bool Rename(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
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

BackupSaveStatus SaveWithBackup(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  const fs::path backup = BackupFileName(file);
  const bool hadFile = fs::exists(file, ec);
  const bool hadBackup = fs::exists(fs::symlink_status(backup, ec));
  fs::path oldBackup;  // the previous backup, moved aside until the new file is in place

  if (hadFile) {
    fs::path staged = ReserveName(backup);
    if (staged.empty()) return BackupSaveStatus::BackupFailed;
    if (!CopyFileSafe(file, staged, true)) {
      fs::remove(staged, ec);
      return BackupSaveStatus::BackupFailed;
    }
    if (hadBackup) {
      // A folder in the backup's place cannot be renamed over this file: refused.
      oldBackup = ReserveName(backup);
      if (oldBackup.empty() || !Rename(backup, oldBackup)) {
        if (!oldBackup.empty()) fs::remove(oldBackup, ec);
        fs::remove(staged, ec);
        return BackupSaveStatus::BackupFailed;
      }
    }
    if (!Rename(staged, backup)) {
      fs::remove(staged, ec);
      if (hadBackup) Rename(oldBackup, backup);
      return BackupSaveStatus::BackupFailed;
    }
  }

  if (!WriteBytesAtomic(file, bytes)) {
    if (hadFile) {
      if (hadBackup) Rename(oldBackup, backup);
      else fs::remove(backup, ec);
    }
    return BackupSaveStatus::WriteFailed;
  }
  if (!oldBackup.empty()) fs::remove(oldBackup, ec);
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

}  // namespace platform

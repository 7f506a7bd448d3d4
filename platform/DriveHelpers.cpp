#include "DriveHelpers.h"

#include <QStorageInfo>
#include <filesystem>

namespace platform {
namespace fs = std::filesystem;

namespace {
// The nearest existing folder at or above path.
QString ExistingAncestor(const std::string& path) {
  fs::path p = path.empty() ? fs::path("/") : fs::path(path);
  std::error_code ec;
  while (!p.empty() && !fs::exists(p, ec) && p != p.root_path()) p = p.parent_path();
  if (p.empty()) p = "/";
  return QString::fromStdString(p.string());
}
}  // namespace

bool DiskInDrive(const std::string& path) {
  QStorageInfo info(ExistingAncestor(path));
  return info.isValid() && info.isReady() && info.bytesTotal() >= 0;
}

bool DriveReady(const std::string& path, bool& NoDisk) {
  NoDisk = false;
  QStorageInfo info(ExistingAncestor(path));
  if (!info.isValid()) return false;
  bool ready = info.isReady();
  NoDisk = !ready;
  return ready;
}

int64_t FolderSizeKB(const std::string& Folder) {
  int64_t sum = 0;
  std::error_code ec;
  fs::directory_iterator it(Folder, ec), end;
  if (ec) return 0;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code e2;
    if (it->is_regular_file(e2)) {
      auto size = it->file_size(e2);
      if (!e2 && size > 0) sum += static_cast<int64_t>(size);
    }
  }
  return sum / 1000;
}

}  // namespace platform

#include "DriveHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const int dfd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  DIR* dir = ::fdopendir(dfd);
  if (!dir) {
    ::close(dfd);
    return 0;
  }
  int64_t sum = 0;
  while (dirent* e = ::readdir(dir)) {
    if (e->d_type == DT_DIR) continue;
    // Looked up by name in the open folder: a folder of many thousand files is summed at once.
    // A link counts with the size of its file.
    struct stat st{};
    if (::fstatat(dfd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) sum += st.st_size;
  }
  ::closedir(dir);
  return sum / 1000;
}

}  // namespace platform

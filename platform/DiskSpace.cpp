#include "DiskSpace.h"

#include <sys/statvfs.h>

namespace platform {

std::optional<std::uint64_t> AvailableBytes(const std::filesystem::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

}  // namespace platform

#include "DiskSpace.h"

#include <sys/statvfs.h>

namespace platform {

std::optional<std::uint64_t> AvailableBytes(const std::filesystem::path& folder) {
  const std::optional<FreeRoom> room = AvailableRoom(folder);
  if (!room) return std::nullopt;
  return room->bytes;
}

std::optional<FreeRoom> AvailableRoom(const std::filesystem::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  FreeRoom room;
  room.bytes = std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
  // Btrfs and others make files as they go and report no total.
  if (st.f_files != 0) room.files = std::uint64_t(st.f_favail);
  return room;
}

}  // namespace platform

/*
 * Judges from the archive's entries whether a release fits on the disk. RoomShortage checks the
 * bytes first and the file entries after them, each with a margin of a tenth plus a fixed part,
 * and returns the first shortage as text or nothing when both fit. Byte sums stop at the largest
 * value instead of wrapping, so an absurd size still reads as too big.
 */
#include "ReleaseRoom.h"

#include <set>
#include <string>

namespace updater {

namespace {

constexpr std::uint64_t kBlockSize = 4096;
constexpr std::uint64_t kFixedSpaceMargin = 1ull << 20;
constexpr std::uint64_t kFixedFileMargin = 64;
// The staging and kept-aside folders, the journal and the marker.
constexpr std::uint64_t kOwnFiles = 4;
constexpr std::uint64_t kMiB = 1ull << 20;

// Megabytes with one decimal: what is needed rounded up, what is free down.
std::string Megabytes(std::uint64_t bytes, bool up) {
  // A tenth is 104857 bytes here, so exactly 1 MiB leaves a remainder of 6: it reads 1.1 MB
  // rounded up and 1.0 MB rounded down.
  const std::uint64_t tenths = bytes / (kMiB / 10) + (up && bytes % (kMiB / 10) != 0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::uint64_t UnpackedSize(const std::vector<ReleaseEntry>& entries) {
  std::uint64_t sum = 0;
  for (const ReleaseEntry& e : entries) {
    // 4097 bytes take two blocks, an empty file none.
    const std::uint64_t blocks = e.directory ? 1 : e.size / kBlockSize + (e.size % kBlockSize != 0);
    sum = AddCapped(sum, blocks > UINT64_MAX / kBlockSize ? UINT64_MAX : blocks * kBlockSize);
  }
  return sum;
}

std::uint64_t SpaceMargin(std::uint64_t unpacked) { return AddCapped(unpacked / 10, kFixedSpaceMargin); }

std::uint64_t UnpackedFileCount(const std::vector<ReleaseEntry>& entries) {
  std::set<std::string> folders;
  std::uint64_t files = 0;
  for (const ReleaseEntry& e : entries) {
    if (e.directory) folders.insert(e.path);
    else ++files;
    // For a/b/c.txt this adds a and a/b; the set counts a folder once however many files imply it.
    for (std::size_t p = e.path.find('/'); p != std::string::npos; p = e.path.find('/', p + 1))
      folders.insert(e.path.substr(0, p));
  }
  return files + 2 * folders.size() + kOwnFiles;
}

std::uint64_t FileCountMargin(std::uint64_t files) { return AddCapped(files / 10, kFixedFileMargin); }

std::string RoomShortage(const std::vector<ReleaseEntry>& entries, const platform::FreeRoom& room) {
  const std::uint64_t bytes = UnpackedSize(entries), byteMargin = SpaceMargin(bytes);
  if (AddCapped(bytes, byteMargin) > room.bytes)
    return "Not enough free space for the new version: it needs " + Megabytes(bytes, true) + " and a margin of " +
           Megabytes(byteMargin, true) + ", " + Megabytes(room.bytes, false) + " are free";
  const std::uint64_t files = UnpackedFileCount(entries), fileMargin = FileCountMargin(files);
  // When room holds no file count, only the bytes decide.
  if (room.files && AddCapped(files, fileMargin) > *room.files)
    return "Not enough free file entries (inodes) for the new version: it needs " + std::to_string(files) +
           " and a margin of " + std::to_string(fileMargin) + ", " + std::to_string(*room.files) + " are free";
  return {};
}

}  // namespace updater

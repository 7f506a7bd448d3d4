#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// Bytes that this user may still write on the file system holding folder
// (what is reserved for root not counted); empty when it cannot be read.
std::optional<std::uint64_t> AvailableBytes(const std::filesystem::path& folder);

// What may still be written on a file system: bytes, and files (inodes);
// files is empty where the file system sets no fixed number of them.
struct FreeRoom {
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> files;
};
// As AvailableBytes, with the free files; empty when it cannot be read.
std::optional<FreeRoom> AvailableRoom(const std::filesystem::path& folder);

}  // namespace platform

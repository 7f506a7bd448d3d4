#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// Bytes that this user may still write on the file system holding folder
// (what is reserved for root not counted); empty when it cannot be read.
std::optional<std::uint64_t> AvailableBytes(const std::filesystem::path& folder);

}  // namespace platform

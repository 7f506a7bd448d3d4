#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "DiskSpace.h"
#include "ReleaseArchive.h"

namespace updater {

// a + b, or the largest value where the sum would not fit.
std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b);

// The room the unpacked files take: each file rounded up to whole 4 KiB
// blocks, and a block for each folder.
std::uint64_t UnpackedSize(const std::vector<ReleaseEntry>& entries);
// What must stay free beyond that: a tenth of it and 1 MiB.
std::uint64_t SpaceMargin(std::uint64_t unpacked);
// The files (inodes) the update makes while both releases are there: one
// for each file, two for each folder (staged and placed, named or implied),
// and the updater's own few.
std::uint64_t UnpackedFileCount(const std::vector<ReleaseEntry>& entries);
// The files that must stay free beyond that: a tenth of them and 64.
std::uint64_t FileCountMargin(std::uint64_t files);
// Why the release does not fit in room (what it needs, the margin and what
// is free); empty when it fits.
std::string RoomShortage(const std::vector<ReleaseEntry>& entries, const platform::FreeRoom& room);

}  // namespace updater

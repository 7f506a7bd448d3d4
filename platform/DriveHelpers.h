#pragma once
#include <cstdint>
#include <string>

namespace platform {

// This platform has mount points, not drive letters: each helper takes any
// path and asks about the file system that holds it.

// True when the size of the file system holding path can be read.
bool DiskInDrive(const std::string& path);
// Whether a folder on that file system can be used now; NoDisk is set when the
// file system exists but holds no readable medium.
bool DriveReady(const std::string& path, bool& NoDisk);
// Total size of the files directly in Folder, in thousands of bytes, truncated.
int64_t FolderSizeKB(const std::string& Folder);

}  // namespace platform

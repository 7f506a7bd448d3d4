#pragma once
// The folder trees and peer programs that the core and window benchmarks share.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

inline constexpr int kFilesPerFolder = 100;

// A fresh empty folder below the temporary folder.
std::filesystem::path MakeTempRoot(const std::string& hint);

// The copy tool's source: folders × 100 files of 100 to 793 bytes, in
// "folder N/subM" two levels deep.
void MakeCopyTree(const std::filesystem::path& src, int folders);

// The file utility's tree: folders × 100 files of three CR LF lines; every
// tenth file holds "NEEDLE", every fiftieth name holds "Needle".
void MakeSearchTree(const std::filesystem::path& root, int folders);

// One folder of files files as in MakeSearchTree ("file_N.txt", every
// tenth holding "NEEDLE"): the file utility's list mode.
void MakeFlatSearchFolder(const std::filesystem::path& folder, int files);

// files × 1 MB (1,048,576 bytes, no two alike), 100 to a folder "big N".
inline constexpr std::size_t kLargeFileBytes = 1 << 20;
void MakeLargeFileTree(const std::filesystem::path& src, int files);

// Runs a program with an argument list (no shell), its output thrown away;
// the seconds it took. ok becomes false unless it exits with 0.
double RunPeer(const std::vector<std::string>& args, bool& ok);

// Writes what earlier steps left in memory to the disk, so that no timed run
// pays for the one before it (the copy tool flushes its target once at the end).
void SyncDisks();

// CPU seconds (user + system) of this process and of its waited-for children.
struct CpuTimes {
  double self = 0, children = 0;
};
CpuTimes CpuNow();

template <class F>
double Seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench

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

// The file utility's tree: folders × 100 files of 1 to 8 KB of CR LF lines
// of words, some with Nordic letters, every second file in Windows-1252 and
// the others in UTF-8; every tenth file has the hit line (the search word in
// capitals), every fiftieth name holds "Needle".
void MakeSearchTree(const std::filesystem::path& root, int folders);
inline constexpr std::size_t kSearchFileMin = 1024, kSearchFileMax = 8192;
// The hit line as the windows list it, and as Windows-1252 bytes.
inline constexpr const char* kSearchHitUtf8 = "Hyv\xC3\xA4\xC3\xA4 p\xC3\xA4iv\xC3\xA4\xC3\xA4, NEEDLE here";
inline constexpr const char* kSearchHitCp1252 = "Hyv\xE4\xE4 p\xE4iv\xE4\xE4, NEEDLE here";
// The text of one file of that tree.
std::string SearchTreeText(int seed, bool hit, bool cp1252);

// One folder of files files of three CR LF lines ("file_N.txt", every tenth
// holding "NEEDLE"): the file utility's list mode.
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

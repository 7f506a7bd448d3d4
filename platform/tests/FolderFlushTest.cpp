/*
 * Runs five kinds of save and checks that the folder holding the target is flushed once the new
 * content stands under its name. An fsync defined here replaces the C library's for the whole
 * program; while Watch has it armed, each flush of a folder is recorded with what the target held
 * just then. The record lives in globals because fsync's fixed signature has no room for a
 * context. A copy with syncing turned off must leave that record empty.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BackupFile.h"
#include "FileOps.h"
#include "TempHome.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Every fsync of this test program passes through here (the definition below
// takes the place of the C library's); while a save is watched, each folder
// flush notes what the watched file held at that moment.
struct FolderFlush {
  fs::path folder;
  std::string fileThen;
};
bool g_watching = false;
fs::path g_watched;
std::vector<FolderFlush> g_flushes;

}  // namespace

extern "C" int fsync(int fd) {
  if (g_watching) {
    struct stat st{};
    // Only descriptors of folders are noted; flushes of the file's own data go on unrecorded.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      std::error_code ec;
      // The link /proc/self/fd/N names what the descriptor has open, with symlinks already
      // resolved, so the test compares it with the canonical folder.
      fs::path folder = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
      g_flushes.push_back({folder, ReadBytes(g_watched)});
    }
  }
  // The raw system call still does the real flush; calling fsync by name here would call this
  // function again without end.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

// Arms the recorder around one save only, so WriteBytes in the set-up and the checks afterwards
// add no records.
std::vector<FolderFlush> Watch(const fs::path& file, const std::function<bool()>& save) {
  g_flushes.clear();
  g_watched = file;
  g_watching = true;
  bool ok = save();
  g_watching = false;
  EXPECT_TRUE(ok) << file;
  return g_flushes;
}

}  // namespace

TEST(FolderFlush, EverySaveFlushesTheFolderAfterTheNameIsInPlace) {
  auto dir = MakeTempDir("flush");
  WriteBytes(dir / "src", "new content");
  const fs::path canonical = fs::canonical(dir);
  struct Case {
    const char* what;
    const char* target;
    bool targetExists;
    std::function<bool(const fs::path& to)> save;
  };
  const std::string bytes = "new content";
  const Case cases[] = {
      {"copy to a new name", "fresh", false,
       [&](const fs::path& to) { return platform::CopyFileSafe(dir / "src", to, false); }},
      {"copy over a file", "old", true,
       [&](const fs::path& to) { return platform::CopyFileSafe(dir / "src", to, true); }},
      {"copy with options", "opt", false,
       [&](const fs::path& to) {
         std::string error;
         return platform::CopyFileSafe(dir / "src", to, platform::CopyOptions{}, error) ==
                platform::CopyStatus::Copied;
       }},
      {"atomic write", "text", true,
       [&](const fs::path& to) { return platform::WriteBytesAtomic(to, bytes); }},
      {"save with backup", "kept.txt", true,
       [&](const fs::path& to) {
         return platform::SaveWithBackup(to, bytes) == platform::BackupSaveStatus::Saved;
       }},
  };
  for (const auto& c : cases) {
    const fs::path to = dir / c.target;
    if (c.targetExists) WriteBytes(to, "old content");
    auto flushes = Watch(to, [&] { return c.save(to); });
    if (flushes.empty()) {
      ADD_FAILURE() << c.what << ": the folder was never flushed";
      continue;
    }
    // Earlier flushes are allowed; only the last one counts. Over an existing file, a flush made
    // before the rename would have noted "old content".
    EXPECT_EQ(flushes.back().folder, canonical) << c.what;
    EXPECT_EQ(flushes.back().fileThen, bytes) << c.what << ": flushed before the rename";
  }

  // A bulk copy leaves every flush to its caller, who syncs once at the end.
  platform::CopyOptions bulk;
  bulk.sync = false;
  std::string error;
  auto flushes = Watch(dir / "bulk", [&] {
    return platform::CopyFileSafe(dir / "src", dir / "bulk", bulk, error) ==
           platform::CopyStatus::Copied;
  });
  EXPECT_TRUE(flushes.empty());
}

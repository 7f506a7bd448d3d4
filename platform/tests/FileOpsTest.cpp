/*
 * Tests renaming, folder listing and file copying against real files in temporary folders. Renames
 * must refuse a name that is taken, listings must tell links from what they point to, and copies
 * must match the source byte for byte or leave no trace. Copy failures are forced through the
 * replaceable write function in the options or by sources that are not regular files, and the
 * folder listing afterwards shows whether partial files remain.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "FatFolder.h"
#include "FileOps.h"
#include "TempHome.h"

using namespace platform;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {
// Sorted because the iterator's order is unspecified; the tests compare the whole list, so an
// unexpected extra name fails them.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(RenameNoReplace, NeverReplacesAndRenamesOtherwise) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "README", "upper");
  WriteBytes(dir / "readme", "lower");
  int err = 0;
  // The two names differ only in case and are separate files here. A plain rename would silently
  // replace "lower"; this one must fail with EEXIST and leave both.
  EXPECT_FALSE(RenameNoReplace(dir / "README", dir / "readme", &err));
  EXPECT_EQ(err, EEXIST);
  EXPECT_EQ(ReadBytes(dir / "readme"), "lower");
  EXPECT_EQ(ReadBytes(dir / "README"), "upper");

  // The error pointer may be left out.
  EXPECT_TRUE(RenameNoReplace(dir / "README", dir / "Other"));
  EXPECT_EQ(ReadBytes(dir / "Other"), "upper");
  EXPECT_FALSE(fs::exists(dir / "README"));

  EXPECT_FALSE(RenameNoReplace(dir / "missing", dir / "x", &err));
  EXPECT_EQ(err, ENOENT);
}

TEST(RenameNoReplace, MovesALinkItselfAndAFolder) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "target", "t");
  // The link's text is relative, so it still leads to target after being renamed within the same
  // folder.
  fs::create_symlink("target", dir / "link");
  fs::create_directory(dir / "sub");
  EXPECT_TRUE(RenameNoReplace(dir / "link", dir / "link2"));
  EXPECT_TRUE(fs::is_symlink(dir / "link2"));
  EXPECT_TRUE(RenameNoReplace(dir / "sub", dir / "sub2"));
  // A folder may not take the name of an existing file either.
  EXPECT_FALSE(RenameNoReplace(dir / "sub2", dir / "target"));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"link2", "sub2", "target"}));
}

TEST(ListFolder, ReadsWholeFolderWithKindsAndNativeNames) {
  auto dir = MakeTempDir();
  const std::string odd = "n\xE4me\nx";  // not UTF-8, with a line break
  // File names are plain bytes on Linux, so the listing must hand this one back unchanged for the
  // lookup below to find it.
  WriteBytes(dir / odd, "1");
  WriteBytes(dir / "b.txt", "2");
  fs::create_directory(dir / "sub");
  fs::create_symlink("b.txt", dir / "lf");
  fs::create_symlink("sub", dir / "ld");
  fs::create_symlink("nowhere", dir / "dangling");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

  std::vector<FolderEntry> e;
  ASSERT_TRUE(ListFolder(dir, e));
  ASSERT_EQ(e.size(), 7u);
  std::map<std::string, FolderEntry> by;
  for (auto& x : e) by[x.name] = x;
  EXPECT_EQ(by[odd].kind, EntryKind::File);
  EXPECT_TRUE(by[odd].IsFileLike());
  EXPECT_EQ(by["sub"].kind, EntryKind::Folder);
  // kind describes the entry itself and target what a link leads to. A link counts as file-like
  // when it leads to a file, so lf does and ld does not.
  EXPECT_EQ(by["lf"].kind, EntryKind::Link);
  EXPECT_TRUE(by["lf"].IsFileLike());
  EXPECT_EQ(by["ld"].target, EntryKind::Folder);
  EXPECT_FALSE(by["ld"].IsFileLike());
  // A link to nothing is still listed, with Other as its target.
  EXPECT_EQ(by["dangling"].target, EntryKind::Other);
  EXPECT_EQ(by["fifo"].kind, EntryKind::Other);
  EXPECT_FALSE(by["fifo"].IsFileLike());
  EXPECT_TRUE(std::is_sorted(e.begin(), e.end(),
                             [](auto& a, auto& b) { return a.name < b.name; }));

  int err = 0;
  // e still holds the seven entries from before; a failed listing must clear them so that a caller
  // does not take them for this folder's.
  EXPECT_FALSE(ListFolder(dir / "none", e, &err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_TRUE(e.empty());
}

TEST(CopyFileSafe, StreamsEverySizeByteForByte) {
  auto dir = MakeTempDir();
  // The sizes cover an empty file, both sides of the block boundary and several blocks with a
  // remainder, where a loop that copies by blocks is most likely to go wrong.
  for (size_t size : {size_t{0}, size_t{1}, kCopyBlockSize - 1, kCopyBlockSize, kCopyBlockSize + 1,
                      3 * kCopyBlockSize + 17}) {
    std::string bytes(size, '\0');
    // The step of 7 is odd, so the bytes run through all 256 values, zero and line breaks
    // included, before the pattern repeats.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    std::string name = "s" + std::to_string(size);
    WriteBytes(dir / name, bytes);
    std::string error;
    ASSERT_EQ(CopyFileSafe(dir / name, dir / (name + ".copy"), CopyOptions{}, error),
              CopyStatus::Copied)
        << error;
    EXPECT_EQ(ReadBytes(dir / (name + ".copy")), bytes) << size;
  }
}

// The kernel's copy and the buffer give the same bytes; the copy has the
// source's mode (and with keepTimes its times) under its name, and no other
// name is left in the folder.
TEST(CopyFileSafe, KernelCopyAndBufferKeepModeAndTimes) {
  auto dir = MakeTempDir();
  std::string bytes(3 * kCopyBlockSize + 17, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + 1);
  WriteBytes(dir / "src", bytes);
  ::chmod((dir / "src").c_str(), 0640);
  // Access time first, then modification time. The odd nanoseconds reveal a copy that keeps whole
  // seconds only.
  const timespec t[2] = {{1500000000, 250000000}, {1600000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src").c_str(), t, 0), 0);
  CopyOptions buffered;
  // Supplying a write function sends the data through the buffer; the default options leave the
  // copy to the kernel.
  buffered.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
  for (bool kernel : {true, false}) {
    for (bool keepTimes : {true, false}) {
      CopyOptions o = kernel ? CopyOptions{} : buffered;
      o.keepTimes = keepTimes;
      // dst remains from the round before, so every round after the first replaces it.
      o.overwrite = true;
      std::string error;
      ASSERT_EQ(CopyFileSafe(dir / "src", dir / "dst", o, error), CopyStatus::Copied) << error;
      EXPECT_EQ(ReadBytes(dir / "dst"), bytes);
      struct stat st{};
      ::stat((dir / "dst").c_str(), &st);
      // The mask removes the file type and leaves the permission bits, including set-id and
      // sticky.
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      // Checked both ways: without keepTimes the copy must not carry the source's time.
      EXPECT_EQ(st.st_mtim.tv_sec == 1600000000 && st.st_mtim.tv_nsec == 123456789, keepTimes);
      EXPECT_EQ(Names(dir), (std::vector<std::string>{"dst", "src"}));
    }
  }
}

// A FAT stick stamps a renamed file with the time of the rename: a copy that
// keeps times still has its source's, to FAT's two-second step, whether it
// is new or replaces an older copy.
TEST(CopyFileSafe, KeepsTimesOnAFatStickWhereARenameStampsTheFile) {
  testsupport::FatFolder fat;
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  const fs::path src = MakeTempDir() / "src";
  WriteBytes(src, std::string(3 * kCopyBlockSize + 5, 'x'));
  // Both times are odd, which FAT cannot store. 1733047203 becomes 1733047202 at best, and halving
  // both sides gives 866523601 for either.
  for (std::int64_t seconds : {1733047203, 1733400001}) {
    const timespec t[2] = {{seconds, 0}, {seconds, 750000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), t, 0), 0);
    for (bool overwrite : {false, true}) {
      CopyOptions o;
      o.keepTimes = true;
      o.overwrite = overwrite;
      std::string error;
      // The new name contains the seconds and is unused in each round. over.txt is created in the
      // first round and replaced in the second, so both cases are met.
      const fs::path dst = fat.path() / (overwrite ? "over.txt" : "new" + std::to_string(seconds) + ".txt");
      ASSERT_EQ(CopyFileSafe(src, dst, o, error), CopyStatus::Copied) << error;
      struct stat st{};
      ::stat(dst.c_str(), &st);
      EXPECT_EQ(st.st_mtim.tv_sec / 2, seconds / 2) << dst << ": " << st.st_mtim.tv_sec;
    }
  }
  EXPECT_EQ(Names(fat.path()), (std::vector<std::string>{"new1733047203.txt", "new1733400001.txt", "over.txt"}));
  EXPECT_TRUE(SameBytes(src, fat.path() / "over.txt"));
  // Has the same length as src and differs in the last byte only, so neither the size nor the
  // first blocks can settle the comparison.
  WriteBytes(fat.path() / "other.txt", std::string(3 * kCopyBlockSize + 4, 'x') + "y");
  EXPECT_FALSE(SameBytes(src, fat.path() / "other.txt"));
  EXPECT_FALSE(SameBytes(src, fat.path() / "missing.txt"));
}

TEST(CopyFileSafe, ExistingTargetStaysWithoutOverwrite) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "src", "new");
  WriteBytes(dir / "dst", "old");
  std::string error;
  EXPECT_EQ(CopyFileSafe(dir / "src", dir / "dst", CopyOptions{}, error), CopyStatus::TargetExists);
  EXPECT_EQ(ReadBytes(dir / "dst"), "old");
  // A link to nothing still occupies its name, though a check that follows links would call the
  // name free.
  fs::create_symlink("nowhere", dir / "dangling");
  EXPECT_EQ(CopyFileSafe(dir / "src", dir / "dangling", CopyOptions{}, error),
            CopyStatus::TargetExists);
  CopyOptions over;
  over.overwrite = true;
  EXPECT_EQ(CopyFileSafe(dir / "src", dir / "dst", over, error), CopyStatus::Copied);
  EXPECT_EQ(ReadBytes(dir / "dst"), "new");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"dangling", "dst", "src"}));
}

TEST(CopyFileSafe, FailedWriteOrReadLeavesNothing) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "src", std::string(3 * kCopyBlockSize, 'x'));
  CopyOptions failing;
  int calls = 0;
  // The first call really writes and the second reports a full disk, so the failure comes when
  // part of the copy already exists.
  failing.write = [&](int fd, const void* data, size_t size) -> ssize_t {
    if (++calls == 2) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, data, size);
  };
  std::string error;
  EXPECT_EQ(CopyFileSafe(dir / "src", dir / "dst", failing, error), CopyStatus::Failed);
  // The message has to name the target and give the system's reason, here the text for ENOSPC.
  EXPECT_NE(error.find((dir / "dst").string()), std::string::npos) << error;
  EXPECT_NE(error.find("space"), std::string::npos) << error;
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"src"}));

  // A folder as source cannot be read as a file.
  fs::create_directory(dir / "sub");
  EXPECT_EQ(CopyFileSafe(dir / "sub", dir / "dst", CopyOptions{}, error), CopyStatus::Failed);
  EXPECT_EQ(CopyFileSafe(dir / "missing", dir / "dst", CopyOptions{}, error), CopyStatus::Failed);
  // When the source is at fault, the message must name the source.
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "dst"));
  // A target folder that is not there.
  EXPECT_EQ(CopyFileSafe(dir / "src", dir / "none" / "dst", CopyOptions{}, error),
            CopyStatus::Failed);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"src", "sub"}));

  // A FIFO as source is refused at once: opening it must not wait for a writer.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // An open that waited would hang the test here instead of failing it.
  EXPECT_EQ(CopyFileSafe(dir / "pipe", dir / "dst", CopyOptions{}, error), CopyStatus::Failed);
  EXPECT_FALSE(fs::exists(dir / "dst"));
}

/*
 * Checks folder sizes in whole kilobytes and whether a path's drive can be used.
 */
#include <gtest/gtest.h>

#include "DriveHelpers.h"
#include "TempHome.h"

using namespace platform;

TEST(DriveHelpers, FolderSizeCountsFilesDirectlyInFolder) {
  auto dir = testsupport::MakeTempDir();
  testsupport::WriteBytes(dir / "a", std::string(1500, 'a'));
  testsupport::WriteBytes(dir / "b", std::string(600, 'b'));
  std::filesystem::create_directories(dir / "sub");
  testsupport::WriteBytes(dir / "sub" / "c", std::string(5000, 'c'));
  // Files a and b total 2100 bytes, giving 2; counting sub's 5000 as well would give 7. Missing
  // and empty folders give 0.
  EXPECT_EQ(FolderSizeKB(dir.string()), 2);
  EXPECT_EQ(FolderSizeKB((dir / "sub").string()), 5);
  EXPECT_EQ(FolderSizeKB((dir / "none").string()), 0);
  EXPECT_EQ(FolderSizeKB(testsupport::MakeTempDir().string()), 0);
}

TEST(DriveHelpers, ReadyForExistingFileSystem) {
  // Starts as true so that the false below proves the call sets it.
  bool noDisk = true;
  EXPECT_TRUE(DriveReady(testsupport::TemporaryHome().string(), noDisk));
  EXPECT_FALSE(noDisk);
  EXPECT_TRUE(DiskInDrive("/"));
  // A folder yet to be made lies on its parent's file system.
  EXPECT_TRUE(DriveReady((testsupport::TemporaryHome() / "not" / "yet").string(), noDisk));
}

#include <gtest/gtest.h>

#include <filesystem>

#include "Folders.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using namespace platform;

TEST(Folders, UserFoldersAreCreatedBelowXdgData) {
  auto prog = testsupport::MakeTempDir("prog");
  ASSERT_TRUE(ChooseFolders(prog.string(), "\\Tursoli\\Kaprol3\\"));
  auto home = testsupport::TemporaryHome();
  EXPECT_EQ(DataDir, (home / ".local/share/Tursoli/Kaprol3/").string());
  EXPECT_EQ(DocDir, (home / "Documents/Tursoli/Kaprol3/").string());
  EXPECT_EQ(FileToolDir, (home / ".local/share/Tursoli/Rivomat/").string());
  EXPECT_TRUE(fs::is_directory(DataDir));
  EXPECT_TRUE(fs::is_directory(DocDir));
}

TEST(Folders, PortableMarkerUsesProgramFolder) {
  auto prog = testsupport::MakeTempDir("portable");
  testsupport::WriteBytes(prog / "portable.ini", "");
  ASSERT_TRUE(ChooseFolders(prog.string(), "/Tursoli/Kaprol3/"));
  EXPECT_EQ(DataDir, prog.string() + "/");
  EXPECT_EQ(DocDir, prog.string() + "/");
  EXPECT_EQ(FileToolDir, prog.string() + "/");
}

TEST(Folders, ProgramDirIsExecutableFolder) {
  auto exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(ProgramDir(), exe.parent_path().string() + "/");
}

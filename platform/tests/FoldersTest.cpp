/*
 * Checks where the program's folders end up: below the user's home, or in the program folder
 * itself when portable.ini lies there. The later test adds a hold, standing for the lock on a data
 * folder: a move reserves the new folder with it first and changes DataDir only on commit.
 * DataDir, DocDir and FileToolDir are shared by the whole program, so each test calls
 * ChooseFolders or compares with values saved beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Folders.h"
#include "Notifier.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using namespace platform;

TEST(Folders, UserFoldersAreCreatedBelowXdgData) {
  auto prog = testsupport::MakeTempDir("prog");
  // The application path may come with backslashes; DataDir still ends in "Tursoli/Kaprol3/" with
  // forward slashes.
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
  // The marker is empty; that it exists is enough.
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

namespace {
// Stands for the running copy's lock: another copy may hold the folder asked for.
class FakeHold : public DataFolderHold {
 public:
  bool Reserve(const std::string& dir) override {
    // Requests are noted even when refused, so a test can see which folder was asked for.
    asked.push_back(dir);
    return !refuse;
  }
  void Commit() override { ++commits; }
  void Cancel() override { ++cancels; }
  bool refuse = false;
  std::vector<std::string> asked;
  int commits = 0, cancels = 0;
};
}  // namespace

// Once the program runs, a new data folder is taken only with its lock; where
// another copy holds it, every folder stays and the user is told.
TEST(Folders, ADataFolderChangeTakesTheLockAlong) {
  auto user = testsupport::MakeTempDir("prog-user");
  ASSERT_TRUE(ChooseFolders(user.string(), "/Tursoli/Kaprol3/"));
  const std::string data = DataDir, doc = DocDir;
  auto prog = testsupport::MakeTempDir("prog-shared");
  testsupport::WriteBytes(prog / "portable.ini", "");
  FakeHold hold;
  SetDataFolderHold(&hold);
  RecordingNotifier notes;

  hold.refuse = true;
  // A refused folder is no failure: the call returns true and both folders stay as they were.
  EXPECT_TRUE(ChooseFolders(prog.string(), "/Tursoli/Kaprol3/"));
  EXPECT_EQ(DataDir, data);
  EXPECT_EQ(DocDir, doc);
  {
    DataDirMove move;
    EXPECT_FALSE(move.Reserve(prog.string() + "/"));
    // Commit after a refused Reserve must change nothing, neither DataDir nor the hold's count of
    // commits.
    move.Commit();
  }
  EXPECT_EQ(DataDir, data);
  const std::string said =
      "Kaprol3 is already running in " + prog.string() + "/; this copy keeps the data folder " + data;
  // Two refusals came before, one in ChooseFolders and one in the move, yet the user is told once.
  EXPECT_EQ(notes.messages, std::vector<std::string>{said});
  EXPECT_EQ(hold.commits, 0);

  hold.refuse = false;
  {
    DataDirMove move;
    EXPECT_TRUE(move.Reserve(prog.string() + "/"));
    move.Commit();
  }
  EXPECT_EQ(DataDir, prog.string() + "/");
  EXPECT_EQ(hold.commits, 1);
  EXPECT_EQ(hold.asked.back(), prog.string() + "/");
  {
    DataDirMove move;
    ASSERT_TRUE(move.Reserve(data));
  }  // given up uncommitted
  // Leaving the scope without Commit cancels the reservation, and DataDir keeps the folder of the
  // move committed before.
  EXPECT_EQ(DataDir, prog.string() + "/");
  EXPECT_EQ(hold.cancels, 1);
  // The hold is a local of this test, so the pointer to it is withdrawn before it goes.
  SetDataFolderHold(nullptr);
}

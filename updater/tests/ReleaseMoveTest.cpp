#include "ReleaseMove.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramStarter.h"
#include "ReleaseUnpack.h"
#include "TempHome.h"
#include "TestArchives.h"

namespace fs = std::filesystem;
using namespace testarchives;
using updater::Recovery;

namespace {

// Two releases of a few thousand files: the old one in the folder, the new
// one in its archive, replacing half of the old files and adding as many in
// new folders.
class InterruptedUpdateTest : public ::testing::Test {
 protected:
  static constexpr const char* kOldProgram = "#!/bin/sh\necho old\n";
  static constexpr int kFolders = 20;
  static constexpr int kFilesPerFolder = 60;

  void SetUp() override {
    dir_ = testsupport::MakeTempDir("program");
    pristine_ = testsupport::MakeTempDir("pristine");
    WriteAll(pristine_ / "Kaprol3", kOldProgram);
    fs::permissions(pristine_ / "Kaprol3", fs::perms(0755));
    std::vector<Entry> release = {{"Kaprol3", kProgramScript, false, 0100755}};
    for (int d = 0; d < kFolders; ++d) {
      const std::string folder = "d" + std::to_string(d);
      fs::create_directories(pristine_ / folder);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        const std::string name = folder + "/f" + std::to_string(f) + ".txt";
        WriteAll(pristine_ / name, "old " + name + std::string(f * 7, 'o'));
        if (f % 2 == 0) release.push_back({name, "new " + name + std::string(f * 5, 'n')});
        release.push_back({"n" + std::to_string(d) + "/deep/g" + std::to_string(f) + ".txt", "added " + name});
      }
    }
    // A few larger files, so that the unpacking also stops inside a file.
    for (int i = 0; i < 3; ++i) {
      std::string big(600 * 1024, char('a' + i));
      for (std::size_t k = 0; k < big.size(); k += 997) big[k] = char(k % 251);
      release.push_back({"big" + std::to_string(i) + ".dat", big});
    }
    WriteZip(pristine_ / "Kaprol3.zip", release);
  }

  void Restore() {
    fs::remove_all(dir_);
    fs::copy(pristine_, dir_, fs::copy_options::recursive);
  }

  fs::path dir_, pristine_;
};

TEST_F(InterruptedUpdateTest, KilledAnywhereTheNextStartLeavesOneWholeRelease) {
  Restore();
  const std::string oldRelease = Manifest(dir_);

  // One whole run, to learn the new release and where the work reports.
  long long unpackCalls = 0, moveCalls = 0;
  {
    platform::RecordingStarter starter;
    starter.onStart = [&](const std::string&) { platform::SignalProgramReady(dir_.string()); };
    updater::LoadOptions options;
    options.progress = [&](const updater::LoadProgress& p) {
      ++(p.phase == updater::LoadProgress::Phase::Unpack ? unpackCalls : moveCalls);
    };
    ASSERT_EQ(updater::LoadRelease(dir_, starter, options).status, updater::LoadStatus::Started);
  }
  const std::string newRelease = Manifest(dir_);
  ASSERT_NE(oldRelease, newRelease);
  ASSERT_GT(unpackCalls, 1000);
  ASSERT_GT(moveCalls, 1000);

  struct Case {
    CutPoint cut;
    Recovery expected;
    bool oldProgram = true;  // the folder's program is still the old one, whose start settles it
  };
  std::vector<Case> cases;
  // Ten points spread over the unpacking and ten over the move: the old release comes back.
  for (int i = 0; i < 10; ++i) cases.push_back({{unpackCalls * i / 10 + unpackCalls / 20}, Recovery::RolledBack});
  for (int i = 0; i < 10; ++i)
    cases.push_back({{unpackCalls + moveCalls * i / 10 + moveCalls / 20}, Recovery::RolledBack});
  // Each write and flush of the program's placing, its long flush among
  // them, after the last report before it (the move's last reports are the
  // program's second name and its rename, then the wait's).
  ASSERT_TRUE(HaveStrace()) << "the kills inside the program's placing need strace";
  Restore();
  const CutPoint lastOther{moveCalls - 4, CutPoint::AtStart::No, true};
  const std::vector<CutPoint> placing = WritingCallsAfter(dir_, lastOther, testsupport::MakeTempDir("trace") / "log");
  ASSERT_FALSE(placing.empty());
  EXPECT_TRUE(std::any_of(placing.begin(), placing.end(), [](const CutPoint& c) { return c.syscall == "syncfs"; }));
  for (const CutPoint& c : placing) cases.push_back({c, Recovery::RolledBack});
  cases.push_back({{unpackCalls + moveCalls - 1}, Recovery::RolledBack, false});  // after the last rename
  // The new program started: kept only when it had said that it runs.
  cases.push_back({{-1, CutPoint::AtStart::BeforeReady}, Recovery::RolledBack, false});
  cases.push_back({{-1, CutPoint::AtStart::AfterReady}, Recovery::Finished, false});

  for (const Case& c : cases) {
    SCOPED_TRACE("call " + std::to_string(c.cut.progressCall) + " start " + std::to_string(int(c.cut.atStart)) +
                 " " + c.cut.syscall + " " + std::to_string(c.cut.syscallCall));
    Restore();
    ASSERT_TRUE(CutUpdate(dir_, c.cut));
    ASSERT_FALSE(WorkLeftovers(dir_).empty());
    if (c.oldProgram) {
      EXPECT_EQ(ReadAll(dir_ / "Kaprol3"), kOldProgram);
    }
    EXPECT_EQ(updater::RecoverInterruptedUpdate(dir_), c.expected);
    EXPECT_EQ(Manifest(dir_), c.expected == Recovery::Finished ? newRelease : oldRelease);
    EXPECT_TRUE(WorkLeftovers(dir_).empty());
    EXPECT_EQ(updater::RecoverInterruptedUpdate(dir_), Recovery::Nothing);
  }
}

TEST_F(InterruptedUpdateTest, TheNextUpdateFirstSettlesTheCutOneAndThenRuns) {
  Restore();
  ASSERT_TRUE(CutUpdate(dir_, {3000}));
  platform::RecordingStarter starter;
  starter.onStart = [&](const std::string&) { platform::SignalProgramReady(dir_.string()); };
  EXPECT_EQ(updater::LoadRelease(dir_, starter).status, updater::LoadStatus::Started);
  EXPECT_TRUE(WorkLeftovers(dir_).empty());
  EXPECT_EQ(ReadAll(dir_ / "Kaprol3"), kProgramScript);
}

TEST_F(InterruptedUpdateTest, NothingIsTouchedWhileAnUpdaterWorksInTheFolder) {
  Restore();
  ASSERT_TRUE(CutUpdate(dir_, {5000}));
  const std::string cut = Manifest(dir_);
  {
    updater::FolderLock working(dir_);
    ASSERT_TRUE(working.Held());
    EXPECT_EQ(updater::RecoverInterruptedUpdate(dir_), Recovery::Busy);
    platform::RecordingStarter starter;
    EXPECT_EQ(updater::LoadRelease(dir_, starter).status, updater::LoadStatus::Busy);
    EXPECT_EQ(Manifest(dir_), cut);
    EXPECT_TRUE(starter.started.empty());
  }
  EXPECT_EQ(updater::RecoverInterruptedUpdate(dir_), Recovery::RolledBack);
}

// An updater without a journal left its hidden folders for good.
TEST(UpdateLeftovers, HiddenFoldersWithoutAJournalAreRemoved) {
  const fs::path dir = testsupport::MakeTempDir("program");
  WriteAll(dir / "Kaprol3", "program");
  WriteAll(dir / ".hidden", "the user's");
  fs::create_directories(dir / ".KapUpd-old-Ab12Cd/sub");
  WriteAll(dir / ".KapUpd-old-Ab12Cd/sub/f", "kept copy");
  fs::create_directories(dir / ".KapUpd-new-Xy34Zw");
  WriteAll(dir / ".KapUpd-new-Xy34Zw/g", "staged");
  const Snapshot rest = [&] {
    Snapshot s = Snap(dir);
    std::erase_if(s, [](const auto& kv) { return kv.first.rfind(".KapUpd-", 0) == 0; });
    return s;
  }();
  EXPECT_EQ(updater::RecoverInterruptedUpdate(dir), Recovery::Nothing);
  EXPECT_TRUE(WorkLeftovers(dir).empty());
  EXPECT_EQ(Snap(dir), rest);
}

}  // namespace

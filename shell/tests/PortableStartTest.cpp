#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>

#include "Folders.h"
#include "ProgramTypeFixture.h"
#include "SettingsDialog.h"
#include "TempHome.h"

using namespace shell;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// A program folder shared by users, and this user's own data folder.
class PortableStartTest : public ProgramTypeTest {
 protected:
  // A marker as another user's copy left it: owned by that user.
  void MarkerOfAnotherUser() {
    WriteBytes(prog / "portable.ini", " \n");
    ASSERT_EQ(::chown((prog / "portable.ini").c_str(), 65534, 65534), 0);
  }
  static constexpr const char* kMine = kAlerts;
  static constexpr const char* kTheirs = "46097\t0700\tDaily\t1\tbird.wav\t\tB's alarm\n";
  void SetUp() override {
    ProgramTypeTest::SetUp();
    shared = prog.string() + "/";
  }
  std::string shared;
};

}  // namespace

// Without a choice of the user's: the user's own marker (a stick, "Change
// type") is used as it stands, and so is another user's over a data folder
// without alerts of the user's; another user's over the user's alerts is
// followed once by the settings dialog's rule.
TEST_F(PortableStartTest, AStartWithoutAChoiceFollowsTheMarkersOwnerAndTheUsersAlerts) {
  if (::geteuid() != 0) GTEST_SKIP() << "a marker of another owner needs root";
  const std::string seed = ReadBytes(KAPROL_SEED_ALERTS);
  ASSERT_FALSE(seed.empty());
  const struct {
    const char* what;
    std::optional<bool> markerOfOther;  // none: no marker
    std::optional<std::string> mine;   // the user's alert file; none: no file
    StartFolders expected;
  } cases[] = {
      {"no marker", std::nullopt, kMine, StartFolders::Normal},
      {"the user's own marker", false, kMine, StartFolders::Portable},
      {"another user's marker over the user's alerts", true, kMine, StartFolders::FollowOnce},
      {"another user's marker, only the shipped seed", true, seed, StartFolders::Portable},
      {"another user's marker, an empty alert file", true, std::string(" \n"), StartFolders::Portable},
      {"another user's marker, no alert file", true, std::nullopt, StartFolders::Portable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(prog / "portable.ini");
    if (c.markerOfOther == true) MarkerOfAnotherUser();
    if (c.markerOfOther == false) WriteBytes(prog / "portable.ini", " \n");
    fs::remove(fs::path(userData) / "Kaprol3.txt");
    if (c.mine) WriteBytes(fs::path(userData) / "Kaprol3.txt", *c.mine);
    EXPECT_EQ(StartFoldersFor(prog.string(), userData), c.expected);
  }
}

// The choice the settings dialog made for a marker (keep the data folder
// over other alerts, or follow) holds on later starts while that marker
// stays, whoever made it; a marker made again is another one.
TEST_F(PortableStartTest, TheDialogsChoiceHoldsOnLaterStartsWhileItsMarkerStays) {
  // Kept: another user's alerts in the program folder.
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", kTheirs);
  ASSERT_EQ(OpenProgramType(prog.string()).shown, ProgramType::Normal);
  EXPECT_EQ(StartFoldersFor(prog.string(), userData), StartFolders::KeepData);
  // The start itself: the user's folders, the marker there notwithstanding.
  platform::DataDir.clear();
  StartChoice start = ChooseStartFolders(prog.string());
  EXPECT_TRUE(start.ok);
  EXPECT_EQ(start.folders, StartFolders::KeepData);
  EXPECT_EQ(platform::DataDir, userData);
  EXPECT_NE(platform::DocDir, shared);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), kTheirs);

  // Made again (the other user switched back and forth): the choice ended with the old one.
  fs::remove(prog / "portable.ini");
  WriteBytes(prog / "portable.ini", " \n");
  EXPECT_EQ(StartFoldersFor(prog.string(), userData), StartFolders::Portable);

  // Followed: the program folder held no alerts. Once the user's alarm has
  // fired there, the data folder's older copy differs; the start still
  // goes where the user went, also for another user's marker.
  if (::geteuid() == 0) MarkerOfAnotherUser();
  fs::remove(prog / "Kaprol3.txt");
  ASSERT_EQ(OpenProgramType(prog.string()).shown, ProgramType::Portable);
  ASSERT_EQ(platform::DataDir, shared);
  WriteBytes(prog / "Kaprol3.txt", "46098\t0800\tDaily\t1\tbird.wav\t\tA's alarm\n");
  EXPECT_EQ(StartFoldersFor(prog.string(), userData), StartFolders::Portable);
  platform::DataDir.clear();
  start = ChooseStartFolders(prog.string());
  EXPECT_EQ(start.folders, StartFolders::Portable);
  EXPECT_EQ(platform::DataDir, shared);
  EXPECT_EQ(platform::DocDir, shared);
}

// "Change type" over a marker that was there already makes it the user's
// choice: a later start uses the program folder, as the switch did.
TEST_F(PortableStartTest, ChangeTypeOverAKeptMarkerIsTheNewChoice) {
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", kTheirs);
  ProgramTypeState state = OpenProgramType(prog.string());
  ASSERT_EQ(StartFoldersFor(prog.string(), userData), StartFolders::KeepData);
  ASSERT_TRUE(SwitchProgramType(state, prog.string()).changed);
  EXPECT_EQ(platform::DataDir, shared);
  EXPECT_EQ(StartFoldersFor(prog.string(), userData), StartFolders::Portable);
}

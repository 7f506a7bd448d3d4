#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "AlertFile.h"
#include "AlertPassTestSupport.h"
#include "AlertScheduler.h"
#include "AlmaSettings.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "MainSettings.h"
#include "PolavenSettings.h"
#include "ProgramTypeFixture.h"
#include "SettingsDialog.h"
#include "SingleInstance.h"
#include "TempHome.h"

using namespace shell;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

std::set<std::string> Keys(const platform::IniFile& ini) {
  std::set<std::string> keys;
  for (const auto& section : ini.ReadSections())
    for (const auto& key : ini.ReadSection(section)) keys.insert(section + "/" + key);
  return keys;
}

SettingsValues Typed() {
  SettingsValues v;
  v.latDeg = "59";
  v.latMin = "55.0";
  v.north = true;
  v.lonDeg = "010";
  v.lonMin = "45.0";
  v.west = false;
  v.dif = "-1";
  v.height = "12";
  v.place = "Oslo";
  v.temperature = "-5";
  v.pressure = "990";
  v.utc = true;
  v.memoScroll = true;
  v.calendarScroll = true;
  v.moonAz = true;
  v.backup = "/media/usb/";
  v.almaEvery = true;
  return v;
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("settings");
    ini = std::make_unique<platform::IniFile>(dir / "settings.ini");
  }
  fs::path dir;
  std::unique_ptr<platform::IniFile> ini;
};

TEST_F(SettingsDialogTest, FirstRunShowsTheDesignValuesAndStoresNoLocation) {
  SettingsValues v = ReadSettingsValues(*ini);
  EXPECT_FALSE(v.locationStored);
  EXPECT_EQ(v.latDeg, "");
  EXPECT_FALSE(v.north.has_value());
  EXPECT_FALSE(v.west.has_value());
  EXPECT_FALSE(v.utc || v.memoScroll || v.calendarScroll || v.moonAz || v.almaEvery);
  EXPECT_EQ(v.backup, "");
  EXPECT_FALSE(v.backupStored);

  ASSERT_TRUE(WriteSettingsValues(*ini, v));
  EXPECT_EQ(Keys(*ini), (std::set<std::string>{"MamForm/Utc", "MamForm/MemoScr", "MamForm/CalScr",
                                               "MamForm/MoonAz", "AlmForm/Every"}));
  // A location typed on a first run is stored.
  v.latDeg = "60";
  EXPECT_TRUE(WritesLocation(v));
}

// Without a stored place the dialog shows the observer in use; "&Ok" stores
// it only when one of its values, a hemisphere included, was changed.
TEST_F(SettingsDialogTest, FirstRunShowsTheObserverInUseAndStoresItOnlyWhenChanged) {
  nav::PolavenSettings inUse;  // the navigation window's first values
  inUse.Dif = "-2";
  const SettingsValues shown = WithLocationInUse(ReadSettingsValues(*ini), inUse);
  EXPECT_FALSE(shown.locationStored);
  EXPECT_EQ(shown.latDeg, "60");
  EXPECT_EQ(shown.latMin, "9.7");
  EXPECT_EQ(shown.north, std::optional<bool>(true));
  EXPECT_EQ(shown.lonMin, "57.3");
  EXPECT_EQ(shown.west, std::optional<bool>(false));
  EXPECT_EQ(shown.dif, "-2");
  EXPECT_EQ(shown.height, "0");
  EXPECT_EQ(shown.pressure, "1010");
  EXPECT_EQ(shown.temperature, "10");
  EXPECT_EQ(shown.place, "Helsinki");
  EXPECT_FALSE(WritesLocation(shown));
  ASSERT_TRUE(WriteSettingsValues(*ini, shown));
  EXPECT_FALSE(ini->ValueExists("PolavenForm", "LatDeg"));

  const std::pair<std::string SettingsValues::*, const char*> typed[] = {
      {&SettingsValues::latDeg, "61"}, {&SettingsValues::dif, "-3"}, {&SettingsValues::place, "Home"},
      {&SettingsValues::pressure, "990"}};
  for (const auto& [field, text] : typed) {
    SettingsValues v = shown;
    v.*field = text;
    EXPECT_TRUE(WritesLocation(v)) << text;
  }
  SettingsValues south = shown;
  south.north = false;
  EXPECT_TRUE(WritesLocation(south));

  // A stored place is shown as stored, whatever is in use.
  ini->WriteString("PolavenForm", "LatDeg", "59");
  const SettingsValues stored = WithLocationInUse(ReadSettingsValues(*ini), inUse);
  EXPECT_EQ(stored.latDeg, "59");
  EXPECT_EQ(stored.latMin, "");
  EXPECT_TRUE(WritesLocation(stored));
}

TEST_F(SettingsDialogTest, EveryWrittenValueReadsBackThroughItsReaders) {
  ini->WriteString("PolavenForm", "PcTime", "0");
  ini->WriteString("PolavenForm", "Delta", "69");
  ini->WriteString("MamForm", "fAm", "0,10,20,205");
  const auto before = Keys(*ini);
  ASSERT_TRUE(WriteSettingsValues(*ini, Typed()));
  auto after = Keys(*ini);
  for (const auto& k : before) after.erase(k);
  EXPECT_EQ(after.size(), 17u);
  EXPECT_EQ(ini->ReadString("PolavenForm", "PcTime", ""), "0");
  EXPECT_EQ(ini->ReadString("PolavenForm", "Delta", ""), "69");

  nav::PolavenSettings p = nav::ReadPolavenSettings(*ini);
  EXPECT_TRUE(p.Stored);
  EXPECT_EQ(p.LatDeg, "59");
  EXPECT_EQ(p.LatMin, "55.0");
  EXPECT_TRUE(p.North);
  EXPECT_EQ(p.LonDeg, "010");
  EXPECT_EQ(p.LonMin, "45.0");
  EXPECT_FALSE(p.West);
  EXPECT_EQ(p.Dif, "-1");
  EXPECT_EQ(p.Height, "12");
  EXPECT_EQ(p.Place, "Oslo");
  EXPECT_EQ(p.Temperature, "-5");
  EXPECT_EQ(p.Pressure, "990");
  MainSettings m = ReadMainSettings(*ini, ScreenInfo{}, 116, 205);
  EXPECT_TRUE(m.utc);
  EXPECT_TRUE(m.moonAz);
  EXPECT_TRUE(m.calendarScroll);
  EXPECT_EQ(ReadBackupFolder(*ini), "/media/usb/");
  EXPECT_TRUE(nav::ReadAlmaEvery(*ini));

  SettingsValues again = ReadSettingsValues(*ini);
  SettingsValues want = Typed();
  want.locationStored = true;
  want.backupStored = true;
  EXPECT_EQ(again.latDeg + again.latMin + again.lonDeg + again.lonMin + again.dif + again.height +
                again.place + again.temperature + again.pressure + again.backup,
            want.latDeg + want.latMin + want.lonDeg + want.lonMin + want.dif + want.height +
                want.place + want.temperature + want.pressure + want.backup);
  EXPECT_EQ(again.north, true);
  EXPECT_EQ(again.west, false);
  EXPECT_TRUE(again.utc && again.memoScroll && again.calendarScroll && again.moonAz && again.almaEvery);
}

TEST_F(SettingsDialogTest, DifShownWhateverTheTimeChoice) {
  ini->WriteString("PolavenForm", "LatDeg", "60");
  ini->WriteString("PolavenForm", "Dif", "-2");
  ini->WriteString("PolavenForm", "PcTime", "1");
  SettingsValues v = ReadSettingsValues(*ini);
  EXPECT_EQ(v.dif, "-2");
  EXPECT_EQ(v.north, false);  // stored without a letter: South
  EXPECT_EQ(v.latMin, "");
}

TEST_F(SettingsDialogTest, BackupFolderIsWrittenWhenTypedOrEmptied) {
  SettingsValues v = ReadSettingsValues(*ini);
  WriteSettingsValues(*ini, v);
  EXPECT_FALSE(ini->ValueExists("MamForm", "Backup"));
  v.backup = "/safe/";
  WriteSettingsValues(*ini, v);
  v = ReadSettingsValues(*ini);
  EXPECT_EQ(v.backup, "/safe/");
  v.backup.clear();
  WriteSettingsValues(*ini, v);
  EXPECT_TRUE(ini->ValueExists("MamForm", "Backup"));
  EXPECT_EQ(ReadBackupFolder(*ini), "");
}

TEST(SettingsDialogPlaces, PlaceValuesFillTheLocation) {
  SettingsValues v;
  v.dif = "3";
  ApplyPlaceValue("59_55.0_N,010_45.0_E,-1", v);
  EXPECT_EQ(v.latDeg, "59");
  EXPECT_EQ(v.latMin, "55.0");
  EXPECT_EQ(v.north, true);
  EXPECT_EQ(v.lonDeg, "010");
  EXPECT_EQ(v.lonMin, "45.0");
  EXPECT_EQ(v.west, false);
  EXPECT_EQ(v.dif, "-1");
  ApplyPlaceValue("-59_-55.01_S,-74_0.5_W", v);
  EXPECT_EQ(v.latDeg, "59");
  EXPECT_EQ(v.latMin, "55.01");
  EXPECT_EQ(v.north, false);
  EXPECT_EQ(v.lonDeg, "74");
  EXPECT_EQ(v.west, true);
  EXPECT_EQ(v.dif, "-1");  // no difference in the value: kept

  EXPECT_EQ(PlaceNameFromText("  Oslo , Norway"), "Oslo");
  EXPECT_EQ(PlaceNameFromText("Turku\t "), "Turku");
  EXPECT_EQ(PlaceNameFromText(""), "");
}

TEST(SettingsDialogHeight, EmptyOrBadHeightGivesThirty) {
  std::string t;
  EXPECT_EQ(ExpandedHeightFromText(t), 30);
  EXPECT_EQ(t, "30");
  t = "abc";
  EXPECT_EQ(ExpandedHeightFromText(t), 30);
  EXPECT_EQ(t, "abc");
  t = "640";
  EXPECT_EQ(ExpandedHeightFromText(t), 640);
}

TEST_F(ProgramTypeTest, ToPortableAndBack) {
  ProgramTypeState state = OpenProgramType(prog.string());
  EXPECT_EQ(state.shown, ProgramType::Normal);
  EXPECT_EQ(ProgramTypeText(state.shown), "Normal");
  EXPECT_FALSE(HelpPathChanged(state));

  ProgramTypeSwitch r = SwitchProgramType(state, prog.string());
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_EQ(ReadBytes(prog / "portable.ini"), " \n");
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), kAlerts);
  EXPECT_EQ(platform::DataDir, prog.string() + "/");
  EXPECT_EQ(state.shown, ProgramType::Portable);
  EXPECT_TRUE(HelpPathChanged(state));
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], "Make program \xC2\xB4portable.ini\xC2\xB4");
  EXPECT_EQ(r.lines[1], "Kaprol3.txt copied to directory " + prog.string() + "/");

  // The portable copy changes; going back keeps the user's file there.
  WriteBytes(prog / "Kaprol3.txt", "changed\n");
  r = SwitchProgramType(state, prog.string());
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_FALSE(fs::exists(prog / "portable.ini"));
  EXPECT_EQ(platform::DataDir, userData);
  EXPECT_EQ(ReadBytes(fs::path(userData) / "Kaprol3.txt"), kAlerts);
  EXPECT_EQ(state.shown, ProgramType::Normal);
  EXPECT_TRUE(HelpPathChanged(state));  // the type before the last change was Portable
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], "\xC2\xB4portable.ini\xC2\xB4  deleted and Kaprol3.txt kept as it was in directory ");
  EXPECT_EQ(r.lines[1], userData);

  // A marker made again beside the program: the program folder's alert file
  // is no longer the user's, so opening keeps the data folder and says so.
  WriteBytes(prog / "portable.ini", " \n");
  state = OpenProgramType(prog.string());
  EXPECT_EQ(state.shown, ProgramType::Normal);
  EXPECT_EQ(platform::DataDir, userData);
  EXPECT_EQ(state.message, "\xC2\xB4portable.ini\xC2\xB4 found in " + prog.string() + "/, but " + prog.string() +
                               "/Kaprol3.txt holds other alerts: this copy keeps the data folder " + userData +
                               ", and its alerts stay in " + userData + "Kaprol3.txt");
  // That choice holds for this marker, also once that file is gone: no follow, no box.
  fs::remove(prog / "Kaprol3.txt");
  state = OpenProgramType(prog.string());
  EXPECT_EQ(state.shown, ProgramType::Normal);
  EXPECT_EQ(platform::DataDir, userData);
  EXPECT_EQ(state.message, "");
  EXPECT_FALSE(fs::exists(prog / "Kaprol3.txt"));
  // A marker made again, without an alert file there: opening in portable
  // mode moves DataDir to the program folder and brings the user's alerts along.
  fs::remove(prog / "portable.ini");
  WriteBytes(prog / "portable.ini", " \n");
  state = OpenProgramType(prog.string());
  EXPECT_EQ(state.shown, ProgramType::Portable);
  EXPECT_EQ(platform::DataDir, prog.string() + "/");
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), kAlerts);
  EXPECT_EQ(state.message, "\xC2\xB4portable.ini\xC2\xB4 found in " + prog.string() +
                               "/: the data folder is now " + prog.string() + "/, and the alerts of " + userData +
                               "Kaprol3.txt were copied to " + prog.string() + "/Kaprol3.txt");
}

TEST_F(ProgramTypeTest, ToNormalCopiesIntoAnEmptyDataFolder) {
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", "portable alerts\n");
  fs::remove(fs::path(userData) / "Kaprol3.txt");
  platform::DataDir = prog.string() + "/";  // started in portable mode
  ProgramTypeState state = OpenProgramType(prog.string());
  ProgramTypeSwitch r = SwitchProgramType(state, prog.string());
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_EQ(ReadBytes(fs::path(userData) / "Kaprol3.txt"), "portable alerts\n");
  EXPECT_EQ(r.lines[0], "\xC2\xB4portable.ini\xC2\xB4  deleted and Kaprol3.txt copied to directory ");
}

TEST_F(ProgramTypeTest, TheSingleCopyLockFollowsTheDataFolder) {
  using Result = DataFolderLock::Result;
  DataFolderLock running(userData);
  ASSERT_EQ(running.Acquire(), Result::Acquired);
  SetRunningLock(&running);
  int shown = 0;
  QObject::connect(&running, &DataFolderLock::ShowRequested, [&] { ++shown; });
  ProgramTypeState state = OpenProgramType(prog.string());

  // Another copy runs on the program folder: the switch is refused and nothing moves.
  {
    DataFolderLock other(prog.string());
    ASSERT_EQ(other.Acquire(), Result::Acquired);
    ProgramTypeSwitch r = SwitchProgramType(state, prog.string());
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.message, "Kaprol3 is already running in " + prog.string() +
                             "/; the program type was not changed.");
    EXPECT_FALSE(fs::exists(prog / "portable.ini"));
    EXPECT_FALSE(fs::exists(prog / "Kaprol3.txt"));
    EXPECT_EQ(platform::DataDir, userData);
    EXPECT_EQ(state.shown, ProgramType::Normal);
  }
  EXPECT_EQ(DataFolderLock(userData).Acquire(), Result::HeldByOther);

  // Switched: a copy started on the new folder meets this one, the old folder is free.
  ASSERT_TRUE(SwitchProgramType(state, prog.string()).changed);
  DataFolderLock late(prog.string());
  EXPECT_EQ(late.Acquire(), Result::HeldByOther);
  ASSERT_TRUE(late.AskRunningToShow());
  QElapsedTimer waited;
  waited.start();
  while (shown == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(shown, 1);

  // Back to normal while another copy has started on the old folder: refused.
  DataFolderLock old(userData);
  ASSERT_EQ(old.Acquire(), Result::Acquired);
  const std::string docBefore = platform::DocDir;
  ProgramTypeSwitch r = SwitchProgramType(state, prog.string());
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.message, "Kaprol3 is already running in " + userData + "; the program type was not changed.");
  EXPECT_EQ(ReadBytes(prog / "portable.ini"), " \n");
  EXPECT_EQ(platform::DataDir, prog.string() + "/");
  EXPECT_EQ(platform::DocDir, docBefore);
  EXPECT_EQ(state.shown, ProgramType::Portable);
  EXPECT_EQ(DataFolderLock(prog.string()).Acquire(), Result::HeldByOther);
  SetRunningLock(nullptr);
}

// Two users start Kaprol3 from one program folder, both in normal mode. B
// switches to portable: B's copy holds the program folder. A only opens
// the settings: A's copy must not take B's alerts up (each alarm would fire
// twice) and must not leave its own (A's alarms would never fire).
TEST_F(ProgramTypeTest, TwoCopiesOfTwoUsersNeitherDoubleNorLoseAlarms) {
  using Result = DataFolderLock::Result;
  DataFolderLock a(userData);
  ASSERT_EQ(a.Acquire(), Result::Acquired);
  SetRunningLock(&a);
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", "46097\t0700\tDaily\t1\tbird.wav\t\tB's alarm\n");
  const std::string shared = prog.string() + "/";
  const std::string refused =
      "Kaprol3 is already running in " + shared + "; this copy keeps the data folder " + userData;
  {
    DataFolderLock b(shared);
    ASSERT_EQ(b.Acquire(), Result::Acquired);

    // A opens the dialog: refused, A stays on its own alerts and shows its own type.
    ProgramTypeState state = OpenProgramType(prog.string());
    EXPECT_EQ(state.message, refused);
    EXPECT_EQ(state.shown, ProgramType::Normal);
    EXPECT_EQ(platform::DataDir, userData);
    EXPECT_EQ(AlertFilePath(), fs::path(userData) / "Kaprol3.txt");
    EXPECT_EQ(DataFolderLock(userData).Acquire(), Result::HeldByOther);  // a start there meets A
    // "Change type" from there is refused as well, and B's marker stays.
    ProgramTypeSwitch r = SwitchProgramType(state, prog.string());
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.message, "Kaprol3 is already running in " + shared + "; the program type was not changed.");
    EXPECT_TRUE(fs::exists(prog / "portable.ini"));
    // The Alma window's creation follows the same rule.
    const MarkerFollow follow = FollowPortableMarker(prog.string());
    EXPECT_FALSE(follow.portable);
    EXPECT_EQ(follow.message, refused);
    EXPECT_EQ(platform::DataDir, userData);
  }

  // B has quit, its alerts still in the program folder: A keeps its own and
  // is told so, and a copy started on the program folder may run.
  ProgramTypeState state = OpenProgramType(prog.string());
  EXPECT_EQ(state.message, "\xC2\xB4portable.ini\xC2\xB4 found in " + shared + ", but " + shared +
                               "Kaprol3.txt holds other alerts: this copy keeps the data folder " + userData +
                               ", and its alerts stay in " + userData + "Kaprol3.txt");
  EXPECT_EQ(state.shown, ProgramType::Normal);
  EXPECT_EQ(platform::DataDir, userData);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), "46097\t0700\tDaily\t1\tbird.wav\t\tB's alarm\n");
  EXPECT_EQ(DataFolderLock(shared).Acquire(), Result::Acquired);

  // A kept its data folder for this marker: B's alerts gone, that still holds.
  fs::remove(prog / "Kaprol3.txt");
  state = OpenProgramType(prog.string());
  EXPECT_EQ(state.message, "");
  EXPECT_EQ(platform::DataDir, userData);

  // B makes the marker again, without alerts there: A's opening follows it
  // with its alerts and takes its lock along, so that a copy started on the
  // program folder meets A instead of running too.
  fs::remove(prog / "portable.ini");
  WriteBytes(prog / "portable.ini", " \n");
  state = OpenProgramType(prog.string());
  EXPECT_EQ(state.shown, ProgramType::Portable);
  EXPECT_EQ(platform::DataDir, shared);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), kAlerts);
  EXPECT_EQ(DataFolderLock(shared).Acquire(), Result::HeldByOther);
  DataFolderLock free(userData);
  EXPECT_EQ(free.Acquire(), Result::Acquired);
  SetRunningLock(nullptr);
}

// User B switched the shared program folder to portable and quit; A's copy,
// still on its own data folder, opens the settings. At A's alarm minute A's
// alarm fires once and none of B's fires in A, whatever the program folder
// holds; a box says where A's alerts are.
TEST_F(ProgramTypeTest, AMarkerLeftByASecondUserNeverStopsAnAlarm) {
  using namespace alert_test;
  platform::FixedLocale en{"d.M.yyyy"};
  const std::string mine = S(kMon) + "\t0133\tDaily\t1\tbird.wav\t\tA's alarm\n";
  const std::string theirs = S(kMon) + "\t0133\tDaily\t1\tbird.wav\t\tB's alarm\n";
  const std::string seed = ReadBytes(KAPROL_SEED_ALERTS);
  ASSERT_FALSE(seed.empty());
  const std::string shared = prog.string() + "/";
  const struct {
    const char* what;
    std::optional<std::string> there;  // the program folder's alert file
    bool follows;
  } cases[] = {{"B's alerts", theirs, false},
               {"the shipped seed", seed, true},
               {"no alert file", std::nullopt, true},
               {"A's own alerts", mine, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(prog);
    fs::create_directories(prog);
    WriteBytes(prog / "portable.ini", " \n");
    if (c.there) WriteBytes(prog / "Kaprol3.txt", *c.there);
    platform::DataDir = userData;
    WriteBytes(fs::path(userData) / "Kaprol3.txt", mine);

    const ProgramTypeState state = OpenProgramType(prog.string());
    EXPECT_EQ(platform::DataDir, c.follows ? shared : userData);
    EXPECT_EQ(state.shown, c.follows ? ProgramType::Portable : ProgramType::Normal);
    const std::string where = (c.follows ? shared : userData) + "Kaprol3.txt";
    EXPECT_EQ(state.message.substr(state.message.size() - std::min(state.message.size(), where.size())), where)
        << state.message;
    if (c.there == seed) {
      EXPECT_EQ(ReadBytes(prog / "Kaprol3.~txt"), seed);  // kept aside
    }
    if (!c.follows) {
      EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), theirs);  // B's stay B's
    }

    AlertPassState pass;
    EXPECT_EQ(Messages(AmCounter(AlertFilePath(), AtMon(1, 33), pass)), std::vector<std::string>{"A's alarm"});
    EXPECT_TRUE(Messages(AmCounter(AlertFilePath(), AtMon(1, 34), pass)).empty());
  }
}

// The alert file shipped beside the program is nobody's alerts: switching
// to portable brings the user's own along and keeps the seed aside.
TEST_F(ProgramTypeTest, TheShippedSeedGivesWayToTheUsersAlerts) {
  const std::string seed = ReadBytes(KAPROL_SEED_ALERTS);
  ASSERT_FALSE(seed.empty());
  WriteBytes(prog / "Kaprol3.txt", seed);
  ProgramTypeState state = OpenProgramType(prog.string());
  ProgramTypeSwitch r = SwitchProgramType(state, prog.string());
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), kAlerts);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.~txt"), seed);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[1], "Kaprol3.txt copied to directory " + prog.string() + "/");

  // Back to normal, where the data folder holds only the seed of a first start.
  WriteBytes(prog / "Kaprol3.txt", "portable alerts\n");
  WriteBytes(fs::path(userData) / "Kaprol3.txt", seed);
  WriteBytes(fs::path(userData) / "Kaprol3.~txt", "the user's backup\n");
  r = SwitchProgramType(state, prog.string());
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_EQ(ReadBytes(fs::path(userData) / "Kaprol3.txt"), "portable alerts\n");
  EXPECT_EQ(ReadBytes(fs::path(userData) / "Kaprol3.~txt"), "the user's backup\n");  // never over a backup
  EXPECT_EQ(r.lines[0], "\xC2\xB4portable.ini\xC2\xB4  deleted and Kaprol3.txt copied to directory ");

  // A seed the user changed is theirs: kept as it was.
  fs::remove(prog / "Kaprol3.~txt");
  WriteBytes(prog / "Kaprol3.txt", seed + "46097\t0900\tDaily\t1\tbird.wav\t\tMine\n");
  r = SwitchProgramType(state, prog.string());
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), seed + "46097\t0900\tDaily\t1\tbird.wav\t\tMine\n");
  EXPECT_FALSE(fs::exists(prog / "Kaprol3.~txt"));
  EXPECT_EQ(r.lines[1], "Kaprol3.txt already in directory " + prog.string() + "/, kept as it was");
}

// The shipped alarms ring from the first day, so the alert pass soon moves
// them on: they are still nobody's alerts. Back to normal, the portable
// alerts come over a data folder's first-start alarms; following a marker,
// the user's alerts come over a program folder's.
TEST_F(ProgramTypeTest, TheShippedAlarmsGiveWayAlsoOnceThePassMovedThemOn) {
  using namespace std::chrono;
  platform::FixedLocale locale("d.M.yyyy");
  const std::string seed = ReadBytes(KAPROL_SEED_ALERTS);
  ASSERT_FALSE(seed.empty());
  const auto movedOn = [&](const fs::path& file) {
    WriteBytes(file, seed);
    AlertPassState pass;
    for (int hour : {7, 12}) AmCounter(file, alert_test::At(2026y / December / 18, hour, 5), pass);
    const std::string moved = ReadBytes(file);
    EXPECT_NE(moved, seed);
    return moved;
  };
  const std::string shared = prog.string() + "/";

  // Started on a stick after a first start at home: back to normal.
  const std::string home = movedOn(fs::path(userData) / "Kaprol3.txt");
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", "portable alerts\n");
  platform::DataDir = shared;
  ProgramTypeState state = OpenProgramType(prog.string());
  ProgramTypeSwitch r = SwitchProgramType(state, prog.string());
  ASSERT_TRUE(r.changed) << r.message;
  EXPECT_EQ(ReadBytes(fs::path(userData) / "Kaprol3.txt"), "portable alerts\n");
  EXPECT_EQ(ReadBytes(fs::path(userData) / "Kaprol3.~txt"), home);
  EXPECT_EQ(r.lines[0], "\xC2\xB4portable.ini\xC2\xB4  deleted and Kaprol3.txt copied to directory ");

  // A program folder that ran its shipped alarms for a day; a marker there.
  fs::remove(fs::path(userData) / "Kaprol3.~txt");
  WriteBytes(fs::path(userData) / "Kaprol3.txt", kAlerts);
  const std::string there = movedOn(prog / "Kaprol3.txt");
  WriteBytes(prog / "portable.ini", " \n");
  state = OpenProgramType(prog.string());
  EXPECT_EQ(state.shown, ProgramType::Portable) << state.message;
  EXPECT_EQ(platform::DataDir, shared);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), kAlerts);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.~txt"), there);
}

TEST_F(ProgramTypeTest, FailuresChangeNothing) {
  // A program folder where the marker cannot be made.
  WriteBytes(prog / "file", "x");
  const fs::path badProg = prog / "file" / "sub";
  ProgramTypeState state = OpenProgramType(badProg.string());
  ProgramTypeSwitch r = SwitchProgramType(state, badProg.string());
  EXPECT_FALSE(r.changed);
  EXPECT_NE(r.message.find("could not be created"), std::string::npos) << r.message;
  EXPECT_EQ(platform::DataDir, userData);
  EXPECT_EQ(state.shown, ProgramType::Normal);
  EXPECT_FALSE(HelpPathChanged(state));

  // Back to normal where the data folder cannot be made: the marker stays.
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", "portable alerts\n");
  platform::DataDir = prog.string() + "/";  // started in portable mode
  state = OpenProgramType(prog.string());
  setenv("XDG_DATA_HOME", (prog / "Kaprol3.txt").c_str(), 1);
  const std::string docBefore = platform::DocDir;
  r = SwitchProgramType(state, prog.string());
  EXPECT_FALSE(r.changed);
  EXPECT_NE(r.message.find("could not be copied"), std::string::npos) << r.message;
  EXPECT_EQ(ReadBytes(prog / "portable.ini"), " \n");
  EXPECT_EQ(platform::DataDir, prog.string() + "/");
  EXPECT_EQ(platform::DocDir, docBefore);
  EXPECT_EQ(state.shown, ProgramType::Portable);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), "portable alerts\n");

  // Shown as portable but the marker is gone.
  fs::remove(prog / "portable.ini");
  r = SwitchProgramType(state, prog.string());
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.message, "\xC2\xB4portable.ini\xC2\xB4  not found");
}

}  // namespace

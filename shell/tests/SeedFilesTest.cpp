#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "AlertFile.h"
#include "AlertPassTestSupport.h"
#include "AlertScheduler.h"
#include "Folders.h"
#include "Locale.h"
#include "Notifier.h"
#include "SeedFiles.h"
#include "TempHome.h"

using namespace shell;
using namespace std::chrono;
using alert_test::At;
using alert_test::Messages;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// A program folder holding the seed files, and the data folder a start copies them into.
class SeedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedData = platform::DataDir;
    prog = MakeTempDir("prog");
    platform::SetProgramDir(prog.string());
    for (const std::string& f : SeedFileNames()) WriteBytes(prog / f, "seed " + f + "\n");
  }
  void TearDown() override {
    platform::SetProgramDir("");
    platform::DataDir = savedData;
  }
  fs::path NewDataFolder() {
    const fs::path data = MakeTempDir("data");
    platform::DataDir = data.string() + "/";
    return data;
  }
  fs::path prog;
  std::string savedData;
  platform::RecordingNotifier notes;
};

// The alarms shipped with the program, copied into a data folder.
class ShippedAlarmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seed = ReadBytes(KAPROL_SEED_ALERTS);
    ASSERT_FALSE(seed.empty());
    file = MakeTempDir("data") / "Kaprol3.txt";
    WriteBytes(file, seed);
  }
  platform::FixedLocale locale{"d.M.yyyy"};
  std::string seed;
  fs::path file;
};

LocalDateTime AtMinute(year_month_day d, int minuteOfDay) { return At(d, minuteOfDay / 60, minuteOfDay % 60); }

}  // namespace

// Every seed file missing in the data folder is copied at every start; a file
// there is never replaced. The alert file comes only into a folder that has
// had none: an emptied one stays empty, and one deleted beside its backup is
// not replaced by the shipped alarms.
TEST_F(SeedFilesTest, EveryMissingSeedFileIsCopiedAndNoneReplaced) {
  const std::vector<std::string> all = SeedFileNames();
  EXPECT_EQ(all, (std::vector<std::string>{"Kaprol3.txt", "Mstars.dat", "settings.ini", "kolvex.ini",
                                           "Positiot.txt", "License.txt"}));
  const struct {
    const char* what;
    std::map<std::string, std::string> there;  // the data folder before the start
    std::vector<std::string> copied;
  } cases[] = {
      {"a fresh data folder", {}, all},
      {"the user's alert file brought from another machine",
       {{"Kaprol3.txt", "mine\n"}},
       {"Mstars.dat", "settings.ini", "kolvex.ini", "Positiot.txt", "License.txt"}},
      {"files of the user's, some deleted",
       {{"Kaprol3.txt", "mine\n"}, {"settings.ini", "[MamForm]\nUtc=1\n"}, {"kolvex.ini", "[Kolvex]\n"}},
       {"Mstars.dat", "Positiot.txt", "License.txt"}},
      {"an emptied alert file", {{"Kaprol3.txt", ""}}, {"Mstars.dat", "settings.ini", "kolvex.ini", "Positiot.txt", "License.txt"}},
      {"the alert file deleted, its backup there",
       {{"Kaprol3.~txt", "mine\n"}},
       {"Mstars.dat", "settings.ini", "kolvex.ini", "Positiot.txt", "License.txt"}},
      {"nothing missing",
       {{"Kaprol3.txt", "a"}, {"Mstars.dat", "b"}, {"settings.ini", "c"}, {"kolvex.ini", "d"},
        {"Positiot.txt", "e"}, {"License.txt", "f"}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = NewDataFolder();
    for (const auto& [name, bytes] : c.there) WriteBytes(data / name, bytes);
    EXPECT_EQ(CopyMissingSeedFiles(), c.copied);
    for (const std::string& f : all) {
      SCOPED_TRACE(f);
      const auto kept = c.there.find(f);
      const bool copied = std::find(c.copied.begin(), c.copied.end(), f) != c.copied.end();
      if (kept != c.there.end()) {
        EXPECT_EQ(ReadBytes(data / f), kept->second);
      } else if (copied) {
        EXPECT_EQ(ReadBytes(data / f), "seed " + f + "\n");
      } else {
        EXPECT_FALSE(fs::exists(data / f));
      }
    }
    if (c.there.count("Kaprol3.~txt")) {
      EXPECT_EQ(ReadBytes(data / "Kaprol3.~txt"), "mine\n");
    }
    // A second start copies nothing more.
    EXPECT_TRUE(CopyMissingSeedFiles().empty());
  }
  EXPECT_TRUE(notes.messages.empty());
}

// A seed file missing beside the program is simply not copied; the others are.
TEST_F(SeedFilesTest, ASeedFileMissingBesideTheProgramIsPassedOver) {
  fs::remove(prog / "Mstars.dat");
  const fs::path data = NewDataFolder();
  EXPECT_EQ(CopyMissingSeedFiles(),
            (std::vector<std::string>{"Kaprol3.txt", "settings.ini", "kolvex.ini", "Positiot.txt", "License.txt"}));
  EXPECT_FALSE(fs::exists(data / "Mstars.dat"));
  // In portable mode the data folder is the program folder: nothing to copy.
  platform::DataDir = prog.string() + "/";
  EXPECT_TRUE(CopyMissingSeedFiles().empty());
}

// The shipped "Daily 07:00" and "Workdays 12:00" ring from the first start
// on, whatever its date: their past serial is moved on to their next day,
// and a line fires once at its time, not once for each day it lay behind.
// The dated examples wait for their day: a yearly one rolls on to its next
// date after a start past it; a one-time one past its date never fires.
TEST_F(ShippedAlarmsTest, TheShippedAlarmsRingFromTheFirstDayOnceADay) {
  const struct {
    const char* what;
    year_month_day first;  // the first start, at 06:30
    int days;              // days run minute by minute
  } cases[] = {
      {"a first start on a Friday before the dated examples", 2026y / December / 18, 4},
      {"a first start long after every serial of the file", 2028y / June / 9, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, seed);
    AlertPassState state;
    for (int d = 0; d < c.days; ++d) {
      const year_month_day day{sys_days(c.first) + days(d)};
      const bool workday = weekday{sys_days(day)}.iso_encoding() <= 5;
      std::map<std::string, int> fired;
      for (int m = d == 0 ? 6 * 60 + 30 : 0; m < 24 * 60; ++m)
        for (const std::string& text : Messages(AmCounter(file, AtMinute(day, m), state))) ++fired[text];
      SCOPED_TRACE(astro::ShortDateText(day));
      std::map<std::string, int> expected = {{"Good morning!", 1}};
      if (workday) expected["Lunch break"] = 1;
      EXPECT_EQ(fired, expected);
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadAlertLines(file, lines));
    const year_month_day after{sys_days(c.first) + days(c.days)};
    if (c.first.year() == 2026y) {
      EXPECT_NE(ReadBytes(file).find("46461\t0900\t15.3.2027\t"), std::string::npos);
      EXPECT_NE(ReadBytes(file).find("46539\t1800\t1.6.2027*\t"), std::string::npos);
    } else {
      EXPECT_NE(ReadBytes(file).find(std::to_string(DaySerial(2029y / March / 15)) + "\t0900\t15.3.2029\t"),
                std::string::npos);
      EXPECT_NE(ReadBytes(file).find("46539\t1800\t1.6.2027*\t"), std::string::npos);  // left for the user to see
    }
    EXPECT_NE(ReadBytes(file).find(std::to_string(DaySerial(after)) + "\t0700\tDaily\t"), std::string::npos);
    EXPECT_TRUE(HoldsOnlyShippedAlerts(file));
  }
}

// A first start at any minute of the day: a line due from 07:00 fires once
// when the start is within its minutes, else waits for the next day; a start
// after 12:00 on a Saturday moves "Workdays" to Monday.
TEST_F(ShippedAlarmsTest, AFirstStartFiresAPastSerialOnceAndMovesItOn) {
  const year_month_day fri = 2026y / December / 18, sat = 2026y / December / 19;
  const struct {
    year_month_day day;
    int hour, minute;
    std::vector<std::string> fires;
    std::string dailyNext, workdaysNext;  // serials the lines carry afterwards
  } cases[] = {
      {fri, 6, 0, {}, std::to_string(DaySerial(fri)), std::to_string(DaySerial(fri))},
      {fri, 7, 0, {"Good morning!"}, std::to_string(DaySerial(fri) + 1), std::to_string(DaySerial(fri))},
      {fri, 7, 19, {"Good morning!"}, std::to_string(DaySerial(fri) + 1), std::to_string(DaySerial(fri))},
      {fri, 7, 20, {}, std::to_string(DaySerial(fri)), std::to_string(DaySerial(fri))},
      {fri, 12, 5, {"Lunch break"}, std::to_string(DaySerial(fri)), std::to_string(DaySerial(fri) + 1)},
      {sat, 12, 0, {}, std::to_string(DaySerial(sat)), std::to_string(DaySerial(sat) + 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    WriteBytes(file, seed);
    AlertPassState state;
    EXPECT_EQ(Messages(AmCounter(file, At(c.day, c.hour, c.minute), state)), c.fires);
    const std::string now = ReadBytes(file);
    EXPECT_NE(now.find(c.dailyNext + "\t0700\tDaily\t"), std::string::npos) << now;
    EXPECT_NE(now.find(c.workdaysNext + "\t1200\tWorkdays\t"), std::string::npos) << now;
    // The same minute again, and the next one, fire nothing more.
    EXPECT_TRUE(Messages(AmCounter(file, At(c.day, c.hour, c.minute), state)).empty());
    EXPECT_TRUE(Messages(AmCounter(file, At(c.day, c.hour, c.minute + 1), state)).empty());
  }
}

// The alarms shipped with the program are nobody's alerts, as shipped and as
// the alert pass moves them on; a line of the user's, or a shipped line the
// user changed, makes the file the user's.
TEST_F(ShippedAlarmsTest, ShippedAlarmsAreKnownAsShippedAndAsMovedOn) {
  EXPECT_TRUE(HoldsOnlyShippedAlerts(file));
  // Moved on through a year of passes: days, the birthday's year, the meeting fired and gone.
  AlertPassState state;
  for (sys_days d = sys_days(2026y / December / 18); d < sys_days(2027y / December / 18); d += days(1))
    for (int h : {7, 9, 12, 18}) AmCounter(file, At(year_month_day{d}, h, 5), state);
  const std::string moved = ReadBytes(file);
  EXPECT_EQ(moved.find("Meeting"), std::string::npos);
  EXPECT_NE(moved.find("15.3.2028"), std::string::npos);
  EXPECT_TRUE(HoldsOnlyShippedAlerts(file)) << moved;
  // Written with CR LF, as an old editor keeps it.
  std::string crlf;
  for (char ch : seed) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  WriteBytes(file, crlf);
  EXPECT_TRUE(HoldsOnlyShippedAlerts(file));

  const struct {
    const char* what;
    std::string bytes;
  } notShipped[] = {
      {"an empty file", ""},
      {"blank lines", "\n \n"},
      {"a line of the user's added", seed + "46400\t0800\tDaily\t1\tbird.wav\t\tMine\t\t\n"},
      {"a shipped line's message changed", "46023\t0700\tDaily\t3\tbird.wav\t\tGood morning, Anna!\t\t\n"},
      {"a shipped line's time changed", "46023\t0730\tDaily\t3\tbird.wav\t\tGood morning!\t\t\n"},
      {"a shipped line's day changed", "46023\t0700\tMonday\t3\tbird.wav\t\tGood morning!\t\t\n"},
      {"the birthday on another day", "46461\t0900\t16.3.2027\t5\trooster.wav\t0930\tBirthday Anna \t1990\t\n"},
      {"the meeting made yearly", "46539\t1800\t1.6.2028\t2\tship.wav\t1830\tMeeting at the harbour\t\t\n"},
      {"a shipped line twice", "46023\t0700\tDaily\t3\tbird.wav\t\tGood morning!\t\t\n"
                               "46024\t0700\tDaily\t3\tbird.wav\t\tGood morning!\t\t\n"},
      {"no serial", "\t0700\tDaily\t3\tbird.wav\t\tGood morning!\t\t\n"},
  };
  for (const auto& c : notShipped) {
    WriteBytes(file, c.bytes);
    EXPECT_FALSE(HoldsOnlyShippedAlerts(file)) << c.what;
  }
  fs::remove(file);
  EXPECT_FALSE(HoldsOnlyShippedAlerts(file));
  fs::create_directories(file);
  EXPECT_FALSE(HoldsOnlyShippedAlerts(file));
}

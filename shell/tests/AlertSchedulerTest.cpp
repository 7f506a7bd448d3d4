#include <gtest/gtest.h>

#include <filesystem>

#include "AlertFile.h"
#include "AlertScheduler.h"
#include "Locale.h"
#include "TempHome.h"
#include "TextFile.h"

using namespace shell;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using K = AlertAction::Kind;

namespace {

// Monday 16 March 2026 and the days around it.
constexpr year_month_day kMon = 2026y / March / 16;

std::string S(year_month_day d, int plus = 0) { return std::to_string(DaySerial(d) + plus); }

LocalDateTime At(year_month_day d, int hour, int minute) {
  return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
          static_cast<int>(static_cast<unsigned>(d.day())), hour, minute};
}
LocalDateTime AtMon(int hour, int minute) { return At(kMon, hour, minute); }

std::vector<std::string> Messages(const AlertPassResult& r) {
  std::vector<std::string> m;
  for (const auto& a : r.actions)
    if (a.kind == K::ShowMessage) m.push_back(a.text);
  return m;
}

int Count(const AlertPassResult& r, K kind) {
  int n = 0;
  for (const auto& a : r.actions) n += a.kind == kind;
  return n;
}

class AlertPass : public ::testing::Test {
 protected:
  AlertPassResult Run(const std::vector<std::string>& lines, LocalDateTime now) {
    AlertPassState fresh;
    return RunAlertPass(lines, now, fresh);
  }
  platform::FixedLocale locale_{"d.M.yyyy"};
};

}  // namespace

TEST_F(AlertPass, DueOrNotByKindAndMinute) {
  struct Case {
    std::string line;
    LocalDateTime now;
    bool fires;
  };
  const std::string tail = "\t2\tbell.wav\t\tHello";
  const Case cases[] = {
      // Daily: from its minute for 20 hhmm units
      {S(kMon) + "\t0730\tDaily" + tail, AtMon(7, 29), false},
      {S(kMon) + "\t0730\tDaily" + tail, AtMon(7, 30), true},
      {S(kMon) + "\t07:30\tDaily" + tail, AtMon(7, 49), true},
      {S(kMon) + "\t0730\tDaily" + tail, AtMon(7, 50), false},
      // the bound is on hhmm numbers: 07:50 is due only to 07:59
      {S(kMon) + "\t0750\tDaily" + tail, AtMon(7, 59), true},
      {S(kMon) + "\t0750\tDaily" + tail, AtMon(8, 0), false},
      // no time never fires
      {S(kMon) + "\t\tDaily" + tail, AtMon(23, 59), false},
      // whole day: any time after its minute
      {S(kMon) + "\t0730\tDaily\xC2\xA4" + tail, AtMon(22, 0), true},
      // dated lines fire from their minute to midnight
      {S(kMon) + "\t0730\t16.3.2026" + tail, AtMon(23, 59), true},
      {S(kMon) + "\t0730\t16.3.2026*" + tail, AtMon(12, 0), true},
      {S(kMon) + "\t0730\t16.3.2026*" + tail, AtMon(7, 0), false},
      // a serial in the future waits
      {S(kMon, 1) + "\t0730\tDaily" + tail, AtMon(7, 30), false},
      // weekdays in English
      {S(kMon) + "\t0730\tMonday" + tail, AtMon(7, 30), true},
      {S(kMon) + "\t0730\tTuesday" + tail, AtMon(7, 30), false},
      // English weekday letters never occur in "ma ti ke to pe"
      {S(kMon) + "\t0730\tWorkdays" + tail, AtMon(7, 30), false},
  };
  for (const auto& c : cases) {
    auto r = Run({c.line}, c.now);
    EXPECT_EQ(r.fired.size(), c.fires ? 1u : 0u) << c.line << " at " << c.now.hour << ":" << c.now.minute;
  }
}

TEST_F(AlertPass, WorkdaysInAFinnishLocale) {
  locale_.Finnish();
  for (int d = 0; d < 7; ++d) {
    year_month_day day{sys_days(kMon) + days(d)};
    auto r = Run({S(day) + "\t0730\tWorkdays\t2\tbell.wav\t\tTy\xC3\xB6h\xC3\xB6n"}, At(day, 7, 31));
    EXPECT_EQ(r.fired.size(), d < 5 ? 1u : 0u) << "day " << d;
  }
}

TEST_F(AlertPass, FiredDayLinesMoveOnFromToday) {
  auto r = Run({S(kMon) + "\t0730\tDaily\t2\tbell.wav\t\tWake\t\t\tx\t",
                S(kMon) + "\t0730\tMonday\t2\tbell.wav\t\tGym"},
               AtMon(7, 30));
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 1) + "\t0730\tDaily\t2\tbell.wav\t\tWake\t\t\tx\t",
                                               S(kMon, 7) + "\t0730\tMonday\t2\tbell.wav\t\tGym"}));
}

TEST_F(AlertPass, WholeDayLineIsCaughtUpAfterItsDay) {
  std::string line = S(kMon, -1) + "\t0730\tDaily\xC2\xA4\t2\tbell.wav\t\tPills";
  EXPECT_TRUE(Run({line}, AtMon(7, 0)).fired.empty());
  auto r = Run({line}, AtMon(9, 15));
  ASSERT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 1) + "\t0730\tDaily\xC2\xA4\t2\tbell.wav\t\tPills"}));
}

TEST_F(AlertPass, YearlyMessageWithEventTimeAndAge) {
  auto r = Run({S(kMon) + "\t0800\t16.3.2026\t3\tbird.wav\t1200\tBirthday party\t1970\tmia@example.org"},
               AtMon(8, 0));
  ASSERT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(r.actions, (std::vector<AlertAction>{
                           {K::HideEmail, "", ""},
                           {K::SetSound, "bird.wav", "3"},
                           {K::ShowMessage, "12:00 Birthday party 56 v", ""},
                           {K::OfferEmail, "mia@example.org", ""},
                           {K::StartSound, "bird.wav", "3"},
                       }));
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         S(2027y / March / 16) + " \t0800\t16.3.2027     \t3\tbird.wav\t1200\tBirthday party\t1970\tmia@example.org"}));
}

TEST_F(AlertPass, OneTimeLineFiresOnceAndGoesWithoutSkippingTheNext) {
  auto r = Run({S(kMon) + "\t0700\t16.3.2026*\t1\ta.wav\t\tDentist",
                S(kMon) + "\t0700\tDaily\t1\tb.wav\t\tCoffee"},
               AtMon(7, 5));
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Dentist", "Coffee"}));
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 1) + "\t0700\tDaily\t1\tb.wav\t\tCoffee"}));
}

TEST_F(AlertPass, OneTimeDateWrittenInAnotherFormStillFires) {
  auto r = Run({S(kMon) + "\t0700\t16.03.2026*\t1\ta.wav\t\tDentist"}, AtMon(8, 0));
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Dentist"}));
}

TEST_F(AlertPass, PastYearlyLinesRollToTheirNextDate) {
  auto r = Run({"43905\t0900\t15.3.2020\t1\tb.wav\t\tOld",                  // 15 March: next 2027
                "45351\t0900\t29.2.2024\t1\tb.wav\t\tLeap",                 // 29 Feb counts as 1 March
                "45000\t0900\t15.3.2023*\t1\tb.wav\t\tMissed once"},        // one-time stays
               AtMon(10, 0));
  EXPECT_TRUE(r.fired.empty());
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "45000\t0900\t15.3.2023*\t1\tb.wav\t\tMissed once",
                         S(2027y / March / 1) + "\t0900\t1.3.2027\t1\tb.wav\t\tLeap",
                         S(2027y / March / 15) + "\t0900\t15.3.2027\t1\tb.wav\t\tOld"}));
}

TEST_F(AlertPass, PastYearlyLineWhoseDayIsTodayStillFiresToday) {
  // The program did not run for a year: the anniversary today is not skipped.
  auto r = Run({S(2025y / March / 16) + "\t0800\t16.3.2025\t1\tb.wav\t\tAnniversary"}, AtMon(8, 10));
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Anniversary"}));
  EXPECT_EQ(r.lines[0].substr(0, 6), S(2027y / March / 16) + " ");
}

TEST_F(AlertPass, YearlyOn29FebruaryMovesTo1March) {
  year_month_day leap = 2028y / February / 29;
  auto r = Run({S(leap) + "\t0800\t29.2.2028\t1\tb.wav\t\tLeap"}, At(leap, 8, 0));
  ASSERT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(2029y / March / 1) + " \t0800\t1.3.2029      \t1\tb.wav\t\tLeap"}));
}

TEST_F(AlertPass, MissedDayLinesMoveToTheirNextDay) {
  // A Daily line that was not run yesterday fires today in its window.
  auto r = Run({S(kMon, -3) + "\t0730\tDaily\t1\tb.wav\t\tWake"}, AtMon(7, 35));
  EXPECT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tWake"}));
  // Outside its window it waits for tomorrow instead of staying behind.
  r = Run({S(kMon, -3) + "\t0730\tDaily\t1\tb.wav\t\tWake"}, AtMon(9, 0));
  EXPECT_TRUE(r.fired.empty());
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake"}));
  // A weekday line goes to its next weekday.
  r = Run({S(kMon, -6) + "\t0730\tThursday\t1\tb.wav\t\tBins"}, AtMon(9, 0));
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 3) + "\t0730\tThursday\t1\tb.wav\t\tBins"}));
}

TEST_F(AlertPass, WorkdaysSurviveTheWeekend) {
  locale_.Finnish();
  year_month_day fri = 2026y / March / 20, sat = 2026y / March / 21, sun = 2026y / March / 22,
                 mon = 2026y / March / 23;
  std::vector<std::string> lines = {S(fri) + "\t0630\tWorkdays\t1\tb.wav\t\tTy\xC3\xB6"};
  AlertPassState state;
  auto r = RunAlertPass(lines, At(fri, 6, 30), state);
  EXPECT_EQ(r.fired.size(), 1u);
  r = RunAlertPass(r.lines, At(sat, 6, 30), state);
  EXPECT_TRUE(r.fired.empty());
  r = RunAlertPass(r.lines, At(sun, 6, 30), state);
  EXPECT_TRUE(r.fired.empty());
  EXPECT_EQ(r.lines[0].substr(0, 5), S(mon));
  r = RunAlertPass(r.lines, At(mon, 6, 30), state);
  EXPECT_EQ(r.fired.size(), 1u);
}

TEST_F(AlertPass, ClockJumps) {
  std::string line = S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake";
  AlertPassState state;
  // Forward past the window: not fired late.
  EXPECT_TRUE(RunAlertPass({line}, AtMon(7, 50), state).fired.empty());
  // Fired, then the clock goes back a few minutes: the saved line is tomorrow's.
  auto r = RunAlertPass({line}, AtMon(7, 35), state);
  EXPECT_EQ(r.fired.size(), 1u);
  state.firedUnsaved.clear();  // saved
  EXPECT_TRUE(RunAlertPass(r.lines, AtMon(7, 31), state).fired.empty());
}

TEST_F(AlertPass, AnUnsavedFiredLineDoesNotFireAgain) {
  std::string line = S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake";
  AlertPassState state;
  EXPECT_EQ(RunAlertPass({line}, AtMon(7, 30), state).fired.size(), 1u);
  // The file still holds the old line (its save failed): no second alert.
  auto again = RunAlertPass({line}, AtMon(7, 30), state);
  EXPECT_TRUE(again.fired.empty());
  EXPECT_EQ(Count(again, K::StartSound), 0);
  EXPECT_EQ(again.lines, (std::vector<std::string>{S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tWake"}));
}

TEST_F(AlertPass, UnreadableTimeIsReportedOnceAndSkipsOnlyItsLine) {
  std::vector<std::string> lines = {S(kMon) + "\t07x0\tDaily\t1\tb.wav\t\tBroken",
                                    S(kMon) + "\t0799\tDaily\t1\tb.wav\t\tBad minute",
                                    S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tGood"};
  AlertPassState state;
  auto r = RunAlertPass(lines, AtMon(7, 30), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Good"}));
  std::vector<std::string> reports;
  for (const auto& a : r.actions)
    if (a.kind == K::ReportError) reports.push_back(a.text);
  EXPECT_EQ(reports, (std::vector<std::string>{"Time error " + lines[0], "Time error " + lines[1]}));
  EXPECT_EQ(Count(r, K::AlertsOff), 0);
  // Both bad lines stay as they were (sorted ahead of the good one's new date).
  EXPECT_EQ(r.lines, (std::vector<std::string>{lines[1], lines[0], S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tGood"}));
  // The next minute: no second report.
  r = RunAlertPass(r.lines, AtMon(7, 31), state);
  EXPECT_EQ(Count(r, K::ReportError), 0);
}

TEST_F(AlertPass, PathsAreRunOrOpened) {
  auto dir = MakeTempDir("paths");
  auto script = dir / "backup.sh";
  WriteBytes(script, "#!/bin/sh\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  auto doc = dir / "notes.txt";
  WriteBytes(doc, "x");
  std::string head = S(kMon) + "\t0730\tDaily\t1\tb.wav\t";
  auto r = Run({head + "\t" + script.string(), head + "\t" + doc.string(),
                head + "\t" + (dir / "gone.sh").string(), head + "1200\t" + script.string()},
               AtMon(7, 30));
  std::vector<AlertAction> launches;
  for (const auto& a : r.actions)
    if (a.kind == K::RunProgram || a.kind == K::OpenDocument) launches.push_back(a);
  EXPECT_EQ(launches, (std::vector<AlertAction>{{K::RunProgram, script.string(), ""},
                                                {K::OpenDocument, doc.string(), ""}}));
  EXPECT_EQ(Messages(r), (std::vector<std::string>{script.string(), doc.string(),
                                                   (dir / "gone.sh").string() + " not found",
                                                   "12:00 " + script.string()}));
}

TEST_F(AlertPass, TimeSyncDecidesItsOwnSound) {
  auto r = Run({S(kMon) + "\t0300\tDaily\t2\tb.wav\t\tTime Sync",
                S(kMon) + "\t0300\tDaily\t1\tc.wav\t\tAfter"},
               AtMon(3, 0));
  EXPECT_EQ(r.actions, (std::vector<AlertAction>{
                           {K::HideEmail, "", ""},
                           {K::SetSound, "b.wav", "2"},
                           {K::ShowMessage, "Time Sync", ""},
                           {K::TimeSync, "b.wav", "2"},
                           {K::SetSound, "c.wav", "1"},
                           {K::ShowMessage, "After", ""},
                           {K::StartSound, "c.wav", "1"},
                       }));
}

TEST_F(AlertPass, DateFormatThatDoesNotReadBackStopsThePass) {
  platform::FixedLocale odd{"yyyy.MM.dd"};
  AlertPassState state;
  std::vector<std::string> lines = {S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake"};
  auto r = RunAlertPass(lines, AtMon(7, 30), state);
  EXPECT_FALSE(r.dateOk);
  EXPECT_EQ(r.lines, lines);
  EXPECT_EQ(r.actions, (std::vector<AlertAction>{{K::Beep, "", ""},
                                                 {K::AlertsOff, "", ""},
                                                 {K::ReportError, "Windows date setting error. UT timing stopped.", ""}}));
  EXPECT_EQ(Count(RunAlertPass(lines, AtMon(7, 31), state), K::ReportError), 0);
}

TEST(AlertPassHelpers, WeekdayTextAndIsoWeek) {
  platform::FixedLocale fi{"d.M.yyyy"};
  fi.Finnish();
  AlertToday t;
  ASSERT_TRUE(MakeAlertToday(AtMon(7, 5), t));
  EXPECT_EQ(t.weekdayText, "maanantai  12.wk");
  EXPECT_EQ(t.letters, "ma");
  EXPECT_EQ(t.nowHHMM, 705);
  EXPECT_EQ(t.nextYearText, "16.3.2027     ");
  EXPECT_EQ(IsoWeek(2026y / December / 31), 53);
  EXPECT_EQ(IsoWeek(2027y / January / 4), 1);
}

TEST(AmCounterFile, SavesSortedKeepsEncodingSafeAndFiresOncePerMinute) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc");
  auto file = dir / "Kaprol3.txt";
  // Windows-1252 bytes: "¤" and "ä" must come back as UTF-8, not as "?".
  WriteBytes(file, S(kMon, 30) + "\t0900\tDaily\xa4\t1\tb.wav\t\tLater\r\n" +
                       S(kMon) + "\t0730\tDaily\xa4\t1\tb.wav\t\tHyv\xe4\xe4 huomenta\r\n");
  AlertPassState state;
  auto r = AmCounter(file, AtMon(7, 30), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Hyv\xC3\xA4\xC3\xA4 huomenta"}));
  EXPECT_EQ(ReadBytes(file), S(kMon, 1) + "\t0730\tDaily\xC2\xA4\t1\tb.wav\t\tHyv\xC3\xA4\xC3\xA4 huomenta\n" +
                                 S(kMon, 30) + "\t0900\tDaily\xC2\xA4\t1\tb.wav\t\tLater\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "Kaprol3.~txt"));
  // The same minute again (the window shown from the tray): nothing fires twice.
  EXPECT_TRUE(AmCounter(file, AtMon(7, 30), state).fired.empty());
}

TEST(AmCounterFile, MissingOrUnreadableFileIsNeverWritten) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc2");
  AlertPassState state;
  auto r = AmCounter(dir / "Kaprol3.txt", AtMon(7, 30), state);
  EXPECT_TRUE(r.actions.empty());
  EXPECT_EQ(r.weekdayText, "Monday  12.wk");
  EXPECT_FALSE(std::filesystem::exists(dir / "Kaprol3.txt"));

  std::filesystem::create_directory(dir / "Kaprol3.txt");
  r = AmCounter(dir / "Kaprol3.txt", AtMon(7, 30), state);
  EXPECT_EQ(Count(r, K::ReportError), 1);
  EXPECT_EQ(Count(AmCounter(dir / "Kaprol3.txt", AtMon(7, 31), state), K::ReportError), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Kaprol3.txt"));
}

TEST(AmCounterFile, Utf8LinesComeBackByteForByte) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc3");
  auto file = dir / "Kaprol3.txt";
  std::string bytes = S(kMon, 2) + "\t0900\tDaily\xC2\xA4\t1\tb.wav\t\t\xC3\x85land \xC3\xB6\t\t\t\textra\t\n" +
                      S(kMon, 3) + "\t0900\t19.3.2026*\t1\tb.wav\t\tP\xC3\xA4iv\xC3\xA4\n";
  WriteBytes(file, bytes);
  AlertPassState state;
  AmCounter(file, AtMon(9, 0), state);
  EXPECT_EQ(ReadBytes(file), bytes);
}

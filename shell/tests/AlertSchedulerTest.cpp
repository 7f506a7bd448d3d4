#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>

#include "AlertFile.h"
#include "AlertScheduler.h"
#include "Clock.h"
#include "FileSizeLimit.h"
#include "Locale.h"
#include "TempHome.h"
#include "TextFile.h"
#include "TextUtil.h"
#include "ZoneGuard.h"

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
      // "Workdays" is Monday to Friday in an English locale too
      {S(kMon) + "\t0730\tWorkdays" + tail, AtMon(7, 30), true},
      // midnight: a 00:00 alarm has its window too, a late one runs to 23:59
      {S(kMon) + "\t0000\tDaily" + tail, AtMon(0, 0), true},
      {S(kMon) + "\t0000\tDaily" + tail, AtMon(0, 19), true},
      {S(kMon) + "\t0000\tDaily" + tail, AtMon(0, 20), false},
      {S(kMon) + "\t2350\tDaily" + tail, AtMon(23, 59), true},
      {S(kMon) + "\t2400\tDaily\xC2\xA4" + tail, AtMon(23, 59), false},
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
                "45351\t0900\t29.2.2024\t1\tb.wav\t\tLeap",                 // 1 March in a common year
                "45000\t0900\t15.3.2023*\t1\tb.wav\t\tMissed once"},        // one-time stays
               AtMon(10, 0));
  EXPECT_TRUE(r.fired.empty());
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "45000\t0900\t15.3.2023*\t1\tb.wav\t\tMissed once",
                         S(2027y / March / 1) + "\t0900\t29.2.2024\t1\tb.wav\t\tLeap",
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
  // Next due on 1 March; the date stays 29 February for the next leap year.
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(2029y / March / 1) + " \t0800\t29.2.2028     \t1\tb.wav\t\tLeap"}));
}

TEST_F(AlertPass, YearlyOn29FebruaryComesBackInLeapYears) {
  // Common years fire it on 1 March; the line keeps 29 February in field 3, so
  // every leap year fires it on 29 February again, however seldom the program runs.
  struct Case {
    const char* how;
    std::vector<year_month_day> passDays;  // one pass at 12:00 on each
    std::vector<year_month_day> fires;
  };
  std::vector<year_month_day> everyDay;
  for (sys_days d = sys_days(2028y / February / 28); d <= sys_days(2033y / March / 5); d += days(1))
    everyDay.push_back(d);
  const Case cases[] = {
      {"every day", everyDay,
       {2028y / February / 29, 2029y / March / 1, 2030y / March / 1, 2031y / March / 1,
        2032y / February / 29, 2033y / March / 1}},
      {"now and then",
       {2028y / February / 29, 2029y / June / 10, 2031y / February / 28, 2032y / February / 29,
        2032y / March / 1, 2033y / March / 1},
       {2028y / February / 29, 2032y / February / 29, 2033y / March / 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {S(2028y / February / 29) + "\t0800\t29.2.2028\t1\tb.wav\t\tLeap"};
    std::vector<year_month_day> fired;
    AlertPassState state;
    for (year_month_day d : c.passDays) {
      auto r = RunAlertPass(lines, At(d, 12, 0), state);
      if (!r.fired.empty()) fired.push_back(d);
      lines = r.lines;
      state.firedUnsaved.clear();
      ASSERT_EQ(lines.size(), 1u);
      auto f = SplitAlertFields(lines[0]);
      year_month_day kept{};
      ASSERT_TRUE(astro::DateFromText(TrimLine(f[2]), kept)) << lines[0];
      EXPECT_EQ(kept.month() / kept.day(), February / 29) << c.how << " " << lines[0];
      year_month_day next = SerialDate(std::stoi(f[0]));
      EXPECT_EQ(next.month() / next.day(), next.year().is_leap() ? February / 29 : March / 1)
          << c.how << " " << lines[0];
    }
    EXPECT_EQ(fired, c.fires) << c.how;
  }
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
  year_month_day fri = 2026y / March / 20, sat = 2026y / March / 21, sun = 2026y / March / 22,
                 mon = 2026y / March / 23;
  for (bool finnish : {true, false}) {
    platform::FixedLocale loc{"d.M.yyyy"};
    if (finnish) loc.Finnish();
    std::vector<std::string> lines = {S(fri) + "\t0630\tWorkdays\t1\tb.wav\t\tTy\xC3\xB6"};
    AlertPassState state;
    auto r = RunAlertPass(lines, At(fri, 6, 30), state);
    EXPECT_EQ(r.fired.size(), 1u) << finnish;
    r = RunAlertPass(r.lines, At(sat, 6, 30), state);
    EXPECT_TRUE(r.fired.empty()) << finnish;
    r = RunAlertPass(r.lines, At(sun, 6, 30), state);
    EXPECT_TRUE(r.fired.empty()) << finnish;
    EXPECT_EQ(r.lines[0].substr(0, 5), S(mon)) << finnish;
    r = RunAlertPass(r.lines, At(mon, 6, 30), state);
    EXPECT_EQ(r.fired.size(), 1u) << finnish;
  }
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

TEST_F(AlertPass, DayWordsFireOnTheirWeekdayInEveryLocale) {
  // One letter per day, Monday to Sunday: "X" fires at 07:30 that day.
  struct Case {
    const char* word;
    const char* english;
    const char* finnish;
  };
  const Case cases[] = {
      // the editor's words name their day in every locale
      {"Daily", "XXXXXXX", "XXXXXXX"},
      {"Monday", "X------", "X------"},
      {"Tuesday", "-X-----", "-X-----"},  // never the Finnish "to" (Thursday)
      {"Wednesday", "--X----", "--X----"},
      {"Thursday", "---X---", "---X---"},
      {"Friday", "----X--", "----X--"},
      {"Saturday", "-----X-", "-----X-"},
      {"Sunday", "------X", "------X"},
      {"Workdays", "XXXXX--", "XXXXX--"},
      {"Tuesday\xC2\xA4", "-X-----", "-X-----"},
      // other words go by the locale's weekday names
      {"maanantai", "-------", "X------"},
      {"tiistai", "-------", "-X-----"},
      {"keskiviikko", "-------", "--X----"},
      {"torstai", "-------", "---X---"},
      {"Torstai", "-------", "---X---"},
      {"perjantai", "-------", "----X--"},
      {"lauantai", "-------", "-----X-"},
      {"sunnuntai", "------X", "------X"},  // "su" is Sunday in both
      {"ma", "-------", "X------"},
      {"to", "-------", "---X---"},
      {"tuesday", "-X-----", "-------"},
      // Finnish workday words are Monday to Friday anywhere
      {"arkisin", "XXXXX--", "XXXXX--"},
      {"Arkip\xC3\xA4iv\xC3\xA4t", "XXXXX--", "XXXXX--"},
  };
  for (bool finnish : {false, true}) {
    platform::FixedLocale loc{"d.M.yyyy"};
    if (finnish) loc.Finnish();
    for (const Case& c : cases) {
      for (int d = 0; d < 7; ++d) {
        year_month_day day{sys_days(kMon) + days(d)};
        auto r = Run({S(day) + "\t0730\t" + c.word + "\t1\tb.wav\t\tX"}, At(day, 7, 30));
        bool fires = (finnish ? c.finnish : c.english)[d] == 'X';
        EXPECT_EQ(r.fired.size(), fires ? 1u : 0u)
            << c.word << (finnish ? " in Finnish" : " in English") << ", day " << d;
      }
    }
  }
}

TEST_F(AlertPass, FiredDayWordsComeBackTheNextDayOrAWeekLater) {
  locale_.Finnish();
  struct Case {
    const char* word;
    int next;
  };
  const Case cases[] = {{"Daily", 1},     {"Daily\xC2\xA4", 1}, {"Workdays", 1},  {"arkisin", 1},
                        {"Monday", 7},    {"Monday*", 7},       {"maanantai", 7}, {"ma", 7}};
  for (const Case& c : cases) {
    std::string rest = std::string("\t0730\t") + c.word + "\t2\tb.wav\t\tX\t\t\textra\t";
    auto r = Run({S(kMon) + rest}, AtMon(7, 30));
    EXPECT_EQ(r.fired.size(), 1u) << c.word;
    EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, c.next) + rest})) << c.word;
  }
}

TEST_F(AlertPass, DatedLinesInBothDateFormats) {
  struct Format {
    const char* pattern;
    bool finnish;
  };
  for (Format fmt : {Format{"d.M.yyyy", true}, Format{"M/d/yyyy", false}}) {
    platform::FixedLocale loc{fmt.pattern};
    if (fmt.finnish) loc.Finnish();
    auto text = [](year_month_day d) {
      return astro::ShortDateText(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                                  static_cast<int>(static_cast<unsigned>(d.day())));
    };
    auto padded = [&](year_month_day d) {
      std::string t = text(d);
      return t + std::string(14 - t.size(), ' ');
    };
    year_month_day leap = 2028y / February / 29, yesterday = 2026y / March / 15;
    struct Case {
      std::string line;
      LocalDateTime now;
      std::vector<std::string> fired;
      std::vector<std::string> after;
    };
    const std::string tail = "\t1\tb.wav\t\tX";
    const Case cases[] = {
        // yearly: fires from its minute to midnight, then next year's date
        {S(kMon) + "\t0800\t" + text(kMon) + tail, AtMon(7, 59), {}, {S(kMon) + "\t0800\t" + text(kMon) + tail}},
        {S(kMon) + "\t0800\t" + text(kMon) + tail, AtMon(23, 59), {"X"},
         {S(2027y / March / 16) + " \t0800\t" + padded(2027y / March / 16) + tail}},
        // one-time: fires and goes
        {S(kMon) + "\t0800\t" + text(kMon) + "*" + tail, AtMon(8, 0), {"X"}, {}},
        // 29 February comes back on 1 March and keeps its date for the next leap year
        {S(leap) + "\t0800\t" + text(leap) + tail, At(leap, 8, 0), {"X"},
         {S(2029y / March / 1) + " \t0800\t" + padded(leap) + tail}},
        // past midnight yesterday's yearly alert is not fired late but rolled on
        {S(yesterday) + "\t2350\t" + text(yesterday) + tail, AtMon(0, 1), {},
         {S(2027y / March / 15) + "\t2350\t" + text(2027y / March / 15) + tail}},
        // a missed one-time alert stays for the user to see
        {S(yesterday) + "\t2350\t" + text(yesterday) + "*" + tail, AtMon(0, 1), {},
         {S(yesterday) + "\t2350\t" + text(yesterday) + "*" + tail}},
    };
    for (const Case& c : cases) {
      auto r = Run({c.line}, c.now);
      EXPECT_EQ(Messages(r), c.fired) << fmt.pattern << " " << c.line;
      EXPECT_EQ(r.lines, c.after) << fmt.pattern << " " << c.line;
    }
  }
}

TEST_F(AlertPass, MessageTextAgeAndPaths) {
  namespace fs = std::filesystem;
  auto dir = MakeTempDir("messages");
  auto script = (dir / "backup.sh").string();
  WriteBytes(script, "#!/bin/sh\n");
  fs::permissions(script, fs::perms::owner_all);
  auto doc = (dir / "notes.txt").string();
  WriteBytes(doc, "x");
  fs::permissions(doc, fs::perms::owner_read | fs::perms::owner_write);
  auto folder = (dir / "folder").string();
  fs::create_directory(folder);
  auto gone = (dir / "gone.sh").string();
  const K none = K::Beep;  // no launch expected
  struct Case {
    std::string event, message, year;
    std::string shown;
    K launch;
  };
  const Case cases[] = {
      {"", "Party", "1970", "Party 56 v", none},
      {"1200", "Party", "", "12:00 Party", none},
      {"12:30", "Party", "", "12:30 Party", none},
      {":", "Party", "", "Party", none},
      {"", "Party", "19x0", "Party", none},
      {"", script, "", script, K::RunProgram},
      {"", " " + script + " ", "", script, K::RunProgram},
      {"", doc, "", doc, K::OpenDocument},
      {"", folder, "", folder + " not found", none},
      {"", gone, "", gone + " not found", none},
      // only a whole field 7 runs: with an age it is no longer the file's name
      {"", script, "1970", script + " 56 v not found", none},
      {"", "C:\\Kaprol\\alarm.exe", "", "C:\\Kaprol\\alarm.exe not found", none},
      {"", "backup.sh", "", "backup.sh", none},
      {"", script + std::string(1, '\0') + "x", "", script + std::string(1, '\0') + "x not found", none},
  };
  for (const Case& c : cases) {
    auto r = Run({S(kMon) + "\t0730\tDaily\t1\tb.wav\t" + c.event + "\t" + c.message + "\t" + c.year},
                 AtMon(7, 30));
    EXPECT_EQ(Messages(r), (std::vector<std::string>{c.shown})) << c.message;
    std::vector<AlertAction> launches;
    for (const auto& a : r.actions)
      if (a.kind == K::RunProgram || a.kind == K::OpenDocument) launches.push_back(a);
    if (c.launch == none)
      EXPECT_TRUE(launches.empty()) << c.message;
    else
      EXPECT_EQ(launches, (std::vector<AlertAction>{{c.launch, c.shown, ""}})) << c.message;
  }
}

namespace {

using testsupport::FileSizeLimit;

std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  platform::ReadTextLines(file, lines);
  return lines;
}

}  // namespace

TEST(AmCounterFile, AnIdlePassLeavesTheFileAsItWas) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("idle");
  auto file = dir / "Kaprol3.txt";
  // Windows-1252, CR LF and not sorted: a rewrite would show in every byte.
  const std::string bytes = S(kMon, 1) + "\t0730\tDaily\xa4\t1\tb.wav\t\tHyv\xe4\xe4\r\n" +
                            "muistiinpano\r\n" + S(kMon) + "\t0900\tMonday\t1\tb.wav\t\tLater\r\n";
  WriteBytes(file, bytes);
  auto stamp = std::filesystem::file_time_type::clock::now() - hours(48);
  std::filesystem::last_write_time(file, stamp);
  AlertPassState state;
  for (int minute : {30, 31, 59}) {
    auto r = AmCounter(file, AtMon(8, minute), state);
    EXPECT_TRUE(r.fired.empty());
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(Count(r, K::ReportError), 0);
  }
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
  EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"Kaprol3.txt"}));
}

TEST(AmCounterFile, AFailedSaveIsReportedAndTheFileStaysWhole) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("fullDisk");
  auto file = dir / "Kaprol3.txt";
  const std::string bytes = S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake\n" + S(kMon, 4) + "\t0800\tFriday\t1\tb.wav\t\tGym\n";
  WriteBytes(file, bytes);
  AlertPassState state;
  AlertPassResult first, second;
  std::string bytesAfterFirst, bytesAfterSecond;
  std::vector<std::string> entries;
  {
    // No assertion inside: its output could hit the limit too.
    FileSizeLimit limit(16);
    first = AmCounter(file, AtMon(7, 30), state);
    bytesAfterFirst = ReadBytes(file);
    entries = FolderEntries(dir);
    second = AmCounter(file, AtMon(7, 31), state);
    bytesAfterSecond = ReadBytes(file);
  }
  EXPECT_EQ(Messages(first), (std::vector<std::string>{"Wake"}));
  std::vector<AlertAction> reports;
  for (const auto& a : first.actions)
    if (a.kind == K::ReportError) reports.push_back(a);
  EXPECT_EQ(reports, (std::vector<AlertAction>{{K::ReportError, "File could not be saved: " + file.string(), ""}}));
  EXPECT_EQ(bytesAfterFirst, bytes);
  EXPECT_EQ(entries, (std::vector<std::string>{"Kaprol3.txt"}));
  // The next minute the alert does not come again and the failure is not repeated.
  EXPECT_TRUE(second.fired.empty());
  EXPECT_EQ(Count(second, K::ReportError), 0);
  EXPECT_EQ(bytesAfterSecond, bytes);
  // With room again the moved line is saved, still without a second alert.
  auto third = AmCounter(file, AtMon(7, 32), state);
  EXPECT_TRUE(third.fired.empty());
  EXPECT_EQ(ReadBytes(file), S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tWake\n" + S(kMon, 4) +
                                 "\t0800\tFriday\t1\tb.wav\t\tGym\n");
  EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"Kaprol3.txt"}));
}

TEST(AmCounterFile, AYearlyAlertMissedForAYearWaitsForItsMinuteToday) {
  // The showing runs the pass first and the start-up roll-forward after it.
  platform::FixedLocale fi{"d.M.yyyy"};
  fi.Finnish();
  auto dir = MakeTempDir("missedYear");
  auto file = dir / "Kaprol3.txt";
  WriteBytes(file, S(2025y / March / 16) + " \t0800\t16.3.2025     \t1\tb.wav\t\tVuosip\xc3\xa4iv\xc3\xa4\n");
  AlertPassState state;
  EXPECT_TRUE(AmCounter(file, AtMon(7, 0), state).fired.empty());
  EXPECT_TRUE(RollForwardYearlyAlerts(file, DaySerial(kMon)).ok);
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{S(kMon) + "\t0800\t16.3.2026\t1\tb.wav\t\tVuosip\xc3\xa4iv\xc3\xa4"}));
  auto r = AmCounter(file, AtMon(8, 0), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Vuosip\xc3\xa4iv\xc3\xa4"}));
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{S(2027y / March / 16) +
                                                       " \t0800\t16.3.2027     \t1\tb.wav\t\tVuosip\xc3\xa4iv\xc3\xa4"}));
}

TEST(AmCounterFile, AFixtureFileKeepsItsMeaningThroughReadPassAndSave) {
  platform::FixedLocale fi{"d.M.yyyy"};
  fi.Finnish();
  year_month_day party = 2026y / March / 20, harbour = 2026y / June / 1;
  // Windows-1252 with CR LF, as the earlier program wrote it.
  const std::string cp1252 =
      S(kMon) + "\t0730\tWorkdays\t3\tbird.wav\t\tHer\xe4\xe4!\t\t\r\n" +
      S(kMon) + "\t0900\tmaanantai\xa4\t1\tQtc.wav\t\tKahvi\r\n" +
      S(party) + " \t1200\t20.3.2026     \t5\trooster.wav\t0930\tSyntym\xe4p\xe4iv\xe4\t1990\tanna@example.org\r\n" +
      S(harbour) + "\t1800\t1.6.2026*\t2\tship.wav\t1830\tSatama\t\t\textra\t\r\n" +
      "muistiinpano \xb0 ilman p\xe4iv\xe4\xe4\r\n";
  std::string utf8 = platform::Cp1252ToUtf8(cp1252);
  utf8.erase(std::remove(utf8.begin(), utf8.end(), '\r'), utf8.end());
  const std::vector<std::string> expected = {
      S(kMon) + "\t0900\tmaanantai\xC2\xA4\t1\tQtc.wav\t\tKahvi",
      S(kMon, 1) + "\t0730\tWorkdays\t3\tbird.wav\t\tHer\xC3\xA4\xC3\xA4!\t\t",
      S(party) + " \t1200\t20.3.2026     \t5\trooster.wav\t0930\tSyntym\xC3\xA4p\xC3\xA4iv\xC3\xA4\t1990\tanna@example.org",
      S(harbour) + "\t1800\t1.6.2026*\t2\tship.wav\t1830\tSatama\t\t\textra\t",
      "muistiinpano \xC2\xB0 ilman p\xC3\xA4iv\xC3\xA4\xC3\xA4",
  };
  std::string saved[2];
  for (int i = 0; i < 2; ++i) {
    auto dir = MakeTempDir("fixture");
    auto file = dir / "Kaprol3.txt";
    WriteBytes(file, i == 0 ? cp1252 : utf8);
    AlertPassState state;
    auto r = AmCounter(file, AtMon(7, 30), state);
    EXPECT_EQ(Messages(r), (std::vector<std::string>{"Her\xC3\xA4\xC3\xA4!"})) << i;
    EXPECT_EQ(FileLines(file), expected) << i;
    saved[i] = ReadBytes(file);
    // Read back and passed again the next minute: nothing more to do.
    auto again = AmCounter(file, AtMon(7, 31), state);
    EXPECT_TRUE(again.fired.empty());
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(ReadBytes(file), saved[i]);
  }
  EXPECT_EQ(saved[0], saved[1]);
}

namespace {

// Alert lines for the fuzz tests: valid ones carry a tag "<idN>" in their
// message so that they can be found again.
class LineMaker {
 public:
  explicit LineMaker(unsigned seed) : rng_(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Int(0, 99) < percent; }

  // Fields of a valid line in the current order; once: it goes when it fires.
  // nowMinutes: minutes since midnight that alarm times cluster before.
  std::vector<std::string> Valid(year_month_day today, int id, bool& once, int nowMinutes = -1) {
    static const char* const kWords[] = {
        "Daily",    "Monday",         "Tuesday",         "Wednesday", "Thursday", "Friday",
        "Saturday", "Sunday",         "Workdays",        "Daily\xC2\xA4", "Friday\xC2\xA4",
        "Workdays\xC2\xA4", "maanantai", "torstai", "su",     "arkisin",  "Monday*"};
    once = false;
    year_month_day d{sys_days(today) + days(Chance(50) ? 0 : Int(-800, 400))};
    std::string serial = std::to_string(DaySerial(d));
    std::string when;
    switch (Int(0, 4)) {
      case 0: when = DateText(d); break;
      case 1: when = DateText(d) + std::string(Int(1, 4), ' '); break;
      case 2: when = DateText(d) + "*"; once = true; break;
      default:
        when = kWords[Int(0, std::size(kWords) - 1)];
        serial = std::to_string(DaySerial(today) + Int(-9, 9));
        break;
    }
    if (Chance(20)) serial += " ";
    std::string alarm = Time();
    if (nowMinutes >= 0 && Chance(60)) {
      int t = std::max(0, nowMinutes - Int(0, 25));
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d%02d", t / 60, t % 60);
      alarm = buf;
    }
    std::vector<std::string> f = {serial, alarm, when, std::to_string(Int(0, 9)), "bird.wav",
                                  Chance(30) ? Time() : "", "Alert \xC3\xA4 <id" + std::to_string(id) + ">",
                                  Chance(30) ? std::to_string(Int(1900, 2025)) : "",
                                  Chance(20) ? "a@example.org" : ""};
    for (int extra = Int(0, 3); extra > 0; --extra) f.push_back(Chance(50) ? "" : "x");
    return f;
  }

  std::string Time() {
    int h = Int(0, 23), m = Int(0, 59);
    char buf[16];
    switch (Int(0, 4)) {
      case 0: return "";
      case 1: std::snprintf(buf, sizeof buf, "%02d:%02d", h, m); return buf;
      default: std::snprintf(buf, sizeof buf, "%02d%02d", h, m); return buf;
    }
  }

  static std::string DateText(year_month_day d) {
    return astro::ShortDateText(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                                static_cast<int>(static_cast<unsigned>(d.day())));
  }

  // Bytes of every kind, TABs and the markers often, never a line end.
  std::string RandomBytes() {
    static const std::string kOften = "0123456789\t\t\t*:./ \xC2\xA4\xA4";
    std::string s;
    for (int n = Int(0, 80); n > 0; --n) {
      char c = Chance(50) ? kOften[Int(0, kOften.size() - 1)] : static_cast<char>(Int(0, 255));
      if (c != '\r' && c != '\n') s += c;
    }
    return s;
  }

  // Fields of odd kinds: long digit runs, blanks, impossible dates, markers.
  std::string OddFields(year_month_day today) {
    static const char* const kOdd[] = {"", " ", "99999999999999999999", "999999999", "2147483648",
                                       "000000000", "99999", "24:00", "2400", "7x30", ":", "31.2.2026",
                                       "0.0.0", "1.1.99999", "29.2.2027", "\xC2\xA4", "*", "Daily*\xC2\xA4",
                                       "Wo", "Da", "/", "C:\\", "-1", "+5"};
    std::string s = Chance(50) ? std::to_string(DaySerial(today) + Int(-3, 3)) : kOdd[Int(0, std::size(kOdd) - 1)];
    for (int n = Int(0, 12); n > 0; --n) s += std::string("\t") + kOdd[Int(0, std::size(kOdd) - 1)];
    return s;
  }

  std::string Cut(const std::string& line) { return line.substr(0, Int(0, line.size())); }

 private:
  std::mt19937 rng_;
};

bool IsPassAlert(const std::string& line) {
  int serial = 0;
  return ReadLineSerial(AlertField(SplitAlertFields(line), 1), serial);
}

std::map<std::string, int> CountOf(const std::vector<std::string>& lines, bool (*keep)(const std::string&)) {
  std::map<std::string, int> m;
  for (const auto& l : lines)
    if (keep(l)) ++m[l];
  return m;
}

// An alert whose field 2 holds a time: digits, or hh:mm.
bool LooksCurrent(const std::string& line) {
  auto f = SplitAlertFields(line);
  std::string f2 = TrimLine(AlertField(f, 2));
  bool time = astro::IsDigitsOnly(f2) ||
              (f2.size() == 5 && f2[2] == ':' && astro::IsDigitsOnly(f2.substr(0, 2) + f2.substr(3)));
  return astro::IsDigitsOnly(TrimLine(AlertField(f, 1))) && time;
}

}  // namespace

TEST(AlertFuzz, ThePassKeepsEveryLineAndFiresEachOnce) {
  struct Moment {
    LocalDateTime now;
    bool finnish;
  };
  const Moment moments[] = {
      {AtMon(0, 0), false},  {AtMon(7, 30), true},  {AtMon(12, 5), false},
      {AtMon(23, 59), true}, {At(2028y / February / 29, 8, 0), true},
      {At(2026y / December / 31, 23, 59), false},
  };
  LineMaker make(20260316);
  std::size_t firedTotal = 0, goneTotal = 0;
  for (const Moment& mo : moments) {
    platform::FixedLocale loc{"d.M.yyyy"};
    if (mo.finnish) loc.Finnish();
    year_month_day today = year{mo.now.year} / mo.now.month / mo.now.day;
    std::vector<std::string> lines;
    std::map<std::string, bool> once;  // tag -> goes when it fires
    std::map<std::string, std::vector<std::string>> tails;  // tag -> fields 4 on
    for (int i = 0; i < 600; ++i) {
      switch (make.Int(0, 4)) {
        case 0: {
          bool o = false;
          auto f = make.Valid(today, i, o, mo.now.hour * 60 + mo.now.minute);
          std::string tag = "<id" + std::to_string(i) + ">";
          once[tag] = o;
          tails[tag] = std::vector<std::string>(f.begin() + 3, f.end());
          lines.push_back(JoinAlertFields(f));
          break;
        }
        case 1: {
          bool o = false;
          auto f = make.Valid(today, i, o);
          f[6] = "cut";
          lines.push_back(make.Cut(JoinAlertFields(f)));
          break;
        }
        case 2: lines.push_back(make.RandomBytes()); break;
        default: lines.push_back(make.OddFields(today)); break;
      }
    }
    std::string at = std::to_string(mo.now.year) + "-" + std::to_string(mo.now.month) + "-" +
                     std::to_string(mo.now.day) + " " + std::to_string(mo.now.hour * 100 + mo.now.minute);

    AlertPassState state;
    AlertPassResult r;
    ASSERT_NO_THROW(r = RunAlertPass(lines, mo.now, state)) << at;
    // Lines that are not alerts come back as they were.
    auto notAlert = [](const std::string& l) { return !IsPassAlert(l); };
    EXPECT_EQ(CountOf(r.lines, notAlert), CountOf(lines, notAlert)) << at;
    // Every valid line is still there unless it fired as a one-time alert.
    for (const auto& [tag, goes] : once) {
      int kept = 0, fired = 0;
      std::vector<std::string> tail;
      for (const auto& l : r.lines)
        if (l.find(tag) != std::string::npos) {
          ++kept;
          auto f = SplitAlertFields(l);
          tail.assign(f.begin() + std::min<std::size_t>(3, f.size()), f.end());
        }
      for (const auto& l : r.fired) fired += l.find(tag) != std::string::npos;
      EXPECT_LE(fired, 1) << at << " " << tag;
      EXPECT_EQ(kept, fired && goes ? 0 : 1) << at << " " << tag;
      if (kept == 1) {
        EXPECT_EQ(tail, tails[tag]) << at << " " << tag;
      }
    }
    EXPECT_LE(lines.size() - r.lines.size(), r.fired.size()) << at;
    firedTotal += r.fired.size();
    goneTotal += lines.size() - r.lines.size();
    // The same minute again, even without the memory of the first pass: nothing
    // fires twice and nothing more changes.
    AlertPassState fresh;
    AlertPassResult again;
    ASSERT_NO_THROW(again = RunAlertPass(r.lines, mo.now, fresh)) << at;
    EXPECT_TRUE(again.fired.empty()) << at << " " << (again.fired.empty() ? "" : again.fired[0]);
    EXPECT_FALSE(again.changed) << at;
    EXPECT_EQ(again.lines, r.lines) << at;
  }
  // The mix is meant to fire alerts and delete one-time ones, not only skip lines.
  EXPECT_GT(firedTotal, 100u);
  EXPECT_GT(goneTotal, 10u);
}

TEST(AlertFuzz, CheckAlertFileConvertsOrLeavesEveryLine) {
  platform::FixedLocale fi{"d.M.yyyy"};
  fi.Finnish();
  LineMaker make(1631);
  auto dir = MakeTempDir("fuzzCheck");
  auto file = dir / "Kaprol3.txt";
  int converted = 0, unchanged = 0;
  for (int round = 0; round < 12; ++round) {
    bool oldOrder = round % 4 != 0;
    std::vector<std::string> lines;
    for (int i = 0; i < 250; ++i) {
      bool o = false;
      auto f = make.Valid(kMon, i, o);
      if (oldOrder) {
        std::swap(f[1], f[2]);
        if (f[2].empty()) f[2] = "0730";
      }
      std::string line;
      switch (make.Int(0, 4)) {
        case 0: case 1: line = JoinAlertFields(f); break;
        case 2: line = make.Cut(JoinAlertFields(f)); break;
        case 3: line = make.RandomBytes(); break;
        default: line = make.OddFields(kMon); break;
      }
      // In an old-order file one alert with a time in field 2 would mark the
      // whole file as current; such lines are left to the other rounds.
      if (oldOrder && LooksCurrent(line)) continue;
      lines.push_back(line);
    }
    std::string bytes;
    for (const auto& l : lines) bytes += l + (round % 2 ? "\r\n" : "\n");
    WriteBytes(file, bytes);
    std::filesystem::remove(dir / "Kaprol3.~txt");
    std::vector<std::string> in;
    ASSERT_TRUE(ReadAlertLines(file, in));

    CheckAlertFileResult res;
    ASSERT_NO_THROW(res = CheckAlertFile(file)) << round;
    ASSERT_NE(res.status, CheckAlertFileResult::Status::Failed) << round << res.message;
    if (res.status == CheckAlertFileResult::Status::Unchanged) {
      ++unchanged;
      EXPECT_EQ(ReadBytes(file), bytes) << round;
      EXPECT_NE(DetectAlertFileOrder(in), AlertFileOrder::Old) << round;
      continue;
    }
    ++converted;
    EXPECT_EQ(ReadBytes(dir / "Kaprol3.~txt"), bytes) << round;
    // Every alert has fields 2 and 3 exchanged; every other line that holds
    // anything is kept as it was; only lines of nothing but blanks go.
    std::vector<std::string> want;
    for (const auto& l : in) {
      if (TrimLine(l).empty()) continue;
      auto f = SplitAlertFields(l);
      if (!astro::IsDigitsOnly(TrimLine(AlertField(f, 1)))) {
        want.push_back(l);
        continue;
      }
      std::vector<std::string> n = {TrimLine(AlertField(f, 1)), TrimLine(AlertField(f, 3)),
                                    TrimLine(AlertField(f, 2))};
      for (std::size_t i = 3; i < f.size(); ++i) n.push_back(f[i]);
      want.push_back(JoinAlertFields(n));
    }
    std::vector<std::string> out;
    ASSERT_TRUE(ReadAlertLines(file, out));
    std::sort(want.begin(), want.end());
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, want) << round;
  }
  EXPECT_GT(converted, 0);
  EXPECT_GT(unchanged, 0);
}

namespace {

// Walks a fake clock minute by minute over [from, to] (UT), one pass a
// minute with every save succeeding; returns "hh:mm message" per alert and
// leaves the lines as the last pass wrote them.
std::vector<std::string> WalkMinutes(std::vector<std::string>& lines, sys_seconds from, sys_seconds to) {
  platform::FakeClock clock{system_clock::time_point(from)};
  AlertPassState state;
  std::vector<std::string> fired;
  for (auto t = from; t <= to; t += minutes(1)) {
    clock.Set(system_clock::time_point(t));
    LocalDateTime now = LocalNow();
    auto r = RunAlertPass(lines, now, state);
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", now.hour, now.minute);
    for (const auto& m : Messages(r)) fired.push_back(std::string(hhmm) + " " + m);
    lines = r.lines;
    state.firedUnsaved.clear();
  }
  return fired;
}

}  // namespace

TEST(AlertPassClockChange, SkippedTimesFireOnceWhenTheClockShowsAgain) {
  testsupport::ZoneGuard zone{"Europe/Helsinki"};
  platform::FixedLocale en{"d.M.yyyy"};
  auto daily = [](year_month_day d, const char* time) {
    return S(d) + "\t" + time + "\tDaily\t1\tb.wav\t\tat " + time;
  };
  // 28 March 2027: 02:59 is followed by 04:00 (00:59 and 01:00 UT).
  constexpr year_month_day spring = 2027y / March / 28;
  int from = 0, to = 0;
  EXPECT_TRUE(SkippedLocalTimes(spring, from, to));
  EXPECT_EQ(from, 300);
  EXPECT_EQ(to, 400);
  EXPECT_FALSE(SkippedLocalTimes(2027y / March / 27, from, to));
  EXPECT_FALSE(SkippedLocalTimes(2027y / October / 31, from, to));
  std::vector<std::string> lines = {daily(spring, "0259"), daily(spring, "0300"),
                                    daily(spring, "0330"), daily(spring, "0400")};
  auto fired = WalkMinutes(lines, sys_days(spring) + hours(0) + minutes(58),
                           sys_days(spring) + hours(1) + minutes(1));
  EXPECT_EQ(fired, (std::vector<std::string>{"02:59 at 0259", "04:00 at 0300", "04:00 at 0330",
                                             "04:00 at 0400"}));

  // 31 October 2027: 03:00-03:59 comes twice (04:00 summer time is 03:00 again).
  constexpr year_month_day autumn = 2027y / October / 31;
  lines = {daily(autumn, "0300"), daily(autumn, "0330")};
  fired = WalkMinutes(lines, sys_days(autumn) - hours(1) - minutes(2),
                      sys_days(autumn) + hours(2) + minutes(1));
  EXPECT_EQ(fired, (std::vector<std::string>{"03:00 at 0300", "03:30 at 0330"}));
}

TEST(AlertPassClockChange, SkippedTimesThatRunToMidnightFireAtTheNextDaysStart) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto line = [](year_month_day d, const char* time, const std::string& spec, const char* text) {
    return S(d) + "\t" + time + "\t" + spec + "\t1\tb.wav\t\t" + text;
  };
  struct Case {
    const char* zone;
    year_month_day day;  // its last local minute before the change
    int skippedFrom, skippedTo;
    sys_seconds from, to;  // UT
    std::vector<std::string> lines;
    std::vector<std::string> fired;  // sorted
  };
  // Nuuk, Saturday 27 March 2027: 22:59 is followed by Sunday 00:00.
  constexpr year_month_day nuuk = 2027y / March / 27;
  // Havana, Saturday 13 March 2027: 23:59 is followed by Sunday 01:00.
  constexpr year_month_day havana = 2027y / March / 13;
  constexpr year_month_day havanaNext = 2027y / March / 14;
  const Case cases[] = {
      {"America/Nuuk", nuuk, 2300, 2400,
       sys_days(2027y / March / 28) + minutes(55), sys_days(2027y / March / 28) + hours(1) + minutes(25),
       {line(nuuk, "2259", "Daily", "daily 2259"), line(nuuk, "2300", "Daily", "daily 2300"),
        line(nuuk, "2330", "Saturday", "saturday 2330"), line(nuuk, "2359", "Daily\xC2\xA4", "whole day 2359"),
        line(nuuk, "2330", "27.3.2027*", "once 2330"), line(nuuk, "2345", "27.3.2027", "yearly 2345")},
       {"00:00 daily 2300", "00:00 once 2330", "00:00 saturday 2330", "00:00 whole day 2359",
        "00:00 yearly 2345", "22:59 daily 2259"}},
      {"America/Havana", havanaNext, 0, 100,
       sys_days(havanaNext) + hours(4) + minutes(58), sys_days(havanaNext) + hours(5) + minutes(5),
       {line(havana, "2359", "Daily", "daily 2359"), line(havanaNext, "0000", "Daily", "daily 0000"),
        line(havanaNext, "0030", "14.3.2027*", "once 0030")},
       {"01:00 daily 0000", "01:00 once 0030", "23:59 daily 2359"}},
  };
  for (const Case& c : cases) {
    testsupport::ZoneGuard zone{c.zone};
    int from = 0, to = 0;
    EXPECT_TRUE(SkippedLocalTimes(c.day, from, to)) << c.zone;
    EXPECT_EQ(from, c.skippedFrom) << c.zone;
    EXPECT_EQ(to, c.skippedTo) << c.zone;
    std::vector<std::string> lines = c.lines;
    auto fired = WalkMinutes(lines, c.from, c.to);
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, c.fired) << c.zone;
  }
  // Fired for Saturday, each line is due again on its next day, not a day later.
  testsupport::ZoneGuard zone{"America/Nuuk"};
  std::vector<std::string> lines = cases[0].lines;
  WalkMinutes(lines, cases[0].from, cases[0].to);
  std::vector<std::string> serials;
  for (const auto& l : lines) serials.push_back(AlertField(SplitAlertFields(l), 1) + " " + AlertField(SplitAlertFields(l), 7));
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(serials, (std::vector<std::string>{S(nuuk, 1) + " daily 2259", S(nuuk, 1) + " daily 2300",
                                               S(nuuk, 1) + " whole day 2359", S(nuuk, 7) + " saturday 2330",
                                               S(2028y / March / 27) + "  yearly 2345"}));
}

TEST(AmCounterFile, OneOldLineLeavesTheOthersAsTheyWere) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc-mixed");
  std::filesystem::create_directories(dir / "synced");
  auto file = dir / "Kaprol3.txt";
  std::filesystem::create_symlink("synced/alerts.txt", file);
  const std::string utf8Line = S(kMon, 2) + "\t0900\t18.3.2026\t1\tb.wav\t\t\xC3\x84iti syntym\xC3\xA4p\xC3\xA4iv\xC3\xA4";
  const std::string oldLine = S(kMon, 3) + "\t0900\tDaily\t1\tb.wav\t\tHyv\xE4\xE4 y\xF6t\xE4";
  WriteBytes(dir / "synced/alerts.txt", S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tHer\xC3\xA4\xC3\xA4\n" +
                                            utf8Line + "\n" + oldLine + "\n");
  ::chmod((dir / "synced/alerts.txt").c_str(), 0600);
  AlertPassState state;
  auto r = AmCounter(file, AtMon(7, 30), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Her\xC3\xA4\xC3\xA4"}));
  EXPECT_EQ(ReadBytes(dir / "synced/alerts.txt"),
            S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tHer\xC3\xA4\xC3\xA4\n" + utf8Line + "\n" +
                platform::Cp1252ToUtf8(oldLine) + "\n");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  struct stat st{};
  ASSERT_EQ(::stat((dir / "synced/alerts.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

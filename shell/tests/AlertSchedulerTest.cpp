/*
 * Runs the alert pass over hand-written lines at fixed times and checks what fires, which actions
 * come out in which order, and how the lines are rewritten. A line is tab-separated: due day
 * serial, alarm time, day word or date, repeats, sound, event time, message, year, e-mail, then
 * anything extra. A fired line is moved to its next day or removed, and the returned lines are the
 * input of the next pass. Tests over several passes keep one AlertPassState, which remembers fired
 * lines not yet saved and errors already reported. Dates and weekday names come from the
 * FixedLocale in force, so it must be set up before the pass runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AlertFile.h"
#include "AlertPassTestSupport.h"
#include "AlertScheduler.h"
#include "Locale.h"
#include "TempHome.h"

using namespace shell;
using namespace std::chrono;
using namespace alert_test;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The fixture's locale holds for each test unless the test sets up a FixedLocale of its own, which
// then takes over.
class AlertPass : public ::testing::Test {
 protected:
  // The state is new on each call, so nothing remembered from an earlier pass can hold back an
  // alert or a report. Tests that need that memory call RunAlertPass with their own state.
  AlertPassResult Run(const std::vector<std::string>& lines, LocalDateTime now) {
    AlertPassState fresh;
    return RunAlertPass(lines, now, fresh);
  }
  platform::FixedLocale locale_{"d.M.yyyy"};
};

}  // namespace

// A Daily line is due for 20 minutes counting its own, so 07:30 fires up to 07:49 and not at
// 07:50. The sign \xC2\xA4 after the day word marks a whole-day line, which has no such end. The
// serial is today's except in the one case that waits, so otherwise time and day word decide.
TEST_F(AlertPass, DueOrNotByKindAndMinute) {
  struct Case {
    std::string line;
    LocalDateTime now;
    bool fires;
  };
  // Fields 4 to 7: repeats, sound, an empty event time and the message.
  const std::string tail = "\t2\tbell.wav\t\tHello";
  const Case cases[] = {
      // Daily: from its minute for 20 minutes
      {S(kMon) + "\t0730\tDaily" + tail, AtMon(7, 29), false},
      {S(kMon) + "\t0730\tDaily" + tail, AtMon(7, 30), true},
      {S(kMon) + "\t07:30\tDaily" + tail, AtMon(7, 49), true},
      {S(kMon) + "\t0730\tDaily" + tail, AtMon(7, 50), false},
      // counted in minutes across the hour: 07:50 is due to 08:09
      {S(kMon) + "\t0750\tDaily" + tail, AtMon(7, 59), true},
      {S(kMon) + "\t0750\tDaily" + tail, AtMon(8, 9), true},
      {S(kMon) + "\t0750\tDaily" + tail, AtMon(8, 10), false},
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

// Each line is dated to the day it runs on, so the word alone decides. Days 0 to 4 are Monday to
// Friday.
TEST_F(AlertPass, WorkdaysInAFinnishLocale) {
  locale_.Finnish();
  for (int d = 0; d < 7; ++d) {
    year_month_day day{sys_days(kMon) + days(d)};
    auto r = Run({S(day) + "\t0730\tWorkdays\t2\tbell.wav\t\tTy\xC3\xB6h\xC3\xB6n"}, At(day, 7, 31));
    EXPECT_EQ(r.fired.size(), d < 5 ? 1u : 0u) << "day " << d;
  }
}

// Daily goes on by one day and Monday by seven. The fields behind the message, with the extra "x"
// and the empty ones, must come back exactly as they were.
TEST_F(AlertPass, FiredDayLinesMoveOnFromToday) {
  auto r = Run({S(kMon) + "\t0730\tDaily\t2\tbell.wav\t\tWake\t\t\tx\t",
                S(kMon) + "\t0730\tMonday\t2\tbell.wav\t\tGym"},
               AtMon(7, 30));
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 1) + "\t0730\tDaily\t2\tbell.wav\t\tWake\t\t\tx\t",
                                               S(kMon, 7) + "\t0730\tMonday\t2\tbell.wav\t\tGym"}));
}

// The line is dated yesterday. At 07:00 today's 07:30 has not come yet, so it waits; at 09:15 it
// fires once, and the new serial counts from today, not from the missed day.
TEST_F(AlertPass, WholeDayLineIsCaughtUpAfterItsDay) {
  std::string line = S(kMon, -1) + "\t0730\tDaily\xC2\xA4\t2\tbell.wav\t\tPills";
  EXPECT_TRUE(Run({line}, AtMon(7, 0)).fired.empty());
  auto r = Run({line}, AtMon(9, 15));
  ASSERT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 1) + "\t0730\tDaily\xC2\xA4\t2\tbell.wav\t\tPills"}));
}

// The age is 2026 less 1970, so 56, and event 1200 is shown as 12:00 before the text. The sound is
// set before the message and started last, after the e-mail offer. A fired yearly line gets a
// blank after its serial and its date filled up with blanks to 14 characters.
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

// Removing the fired first line moves the second into its place. The pass must still look at that
// one, or Coffee would be left out.
TEST_F(AlertPass, OneTimeLineFiresOnceAndGoesWithoutSkippingTheNext) {
  auto r = Run({S(kMon) + "\t0700\t16.3.2026*\t1\ta.wav\t\tDentist",
                S(kMon) + "\t0700\tDaily\t1\tb.wav\t\tCoffee"},
               AtMon(7, 5));
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Dentist", "Coffee"}));
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(kMon, 1) + "\t0700\tDaily\t1\tb.wav\t\tCoffee"}));
}

// The field is read as a date rather than compared as text, so 16.03.2026 is the same day as
// 16.3.2026. At 08:00 it is an hour late, which a dated line allows on its own day.
TEST_F(AlertPass, OneTimeDateWrittenInAnotherFormStillFires) {
  auto r = Run({S(kMon) + "\t0700\t16.03.2026*\t1\ta.wav\t\tDentist"}, AtMon(8, 0));
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Dentist"}));
}

// 15 March has already passed on 16 March 2026, so that line goes to 2027. Lines rolled on without
// firing get no blanks after serial or date, unlike fired ones. The result is sorted, which puts
// the untouched one-time line first.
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

// The old serial first rolls to this year's date, which is today, so the line is still due at
// 08:10. Firing then takes it on to 2027.
TEST_F(AlertPass, PastYearlyLineWhoseDayIsTodayStillFiresToday) {
  // The program did not run for a year: the anniversary today is not skipped.
  auto r = Run({S(2025y / March / 16) + "\t0800\t16.3.2025\t1\tb.wav\t\tAnniversary"}, AtMon(8, 10));
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Anniversary"}));
  // Six characters are the five digits of the serial and the blank a fired yearly line gets.
  EXPECT_EQ(r.lines[0].substr(0, 6), S(2027y / March / 16) + " ");
}

// Only the serial shows the next due day here; the date in field 3 is filled up with blanks but
// keeps its year 2028.
TEST_F(AlertPass, YearlyOn29FebruaryMovesTo1March) {
  year_month_day leap = 2028y / February / 29;
  auto r = Run({S(leap) + "\t0800\t29.2.2028\t1\tb.wav\t\tLeap"}, At(leap, 8, 0));
  ASSERT_EQ(r.fired.size(), 1u);
  // Next due on 1 March; the date stays 29 February for the next leap year.
  EXPECT_EQ(r.lines, (std::vector<std::string>{S(2029y / March / 1) + " \t0800\t29.2.2028     \t1\tb.wav\t\tLeap"}));
}

// In the second case the passes of June 2029 and February 2031 only roll the line on. The pass on
// 29 February 2032 then fires it on the leap day itself, and the one on 1 March 2032 must not fire
// it a second time.
TEST_F(AlertPass, YearlyOn29FebruaryComesBackInLeapYears) {
  // Common years fire it on 1 March; the line keeps 29 February in field 3, so
  // every leap year fires it on 29 February again, however seldom the program runs.
  struct Case {
    const char* how;
    std::vector<year_month_day> passDays;  // one pass at 12:00 on each
    std::vector<year_month_day> fires;
  };
  std::vector<year_month_day> everyDay;
  // The loop counts in sys_days because a year_month_day cannot be stepped by days; this carries
  // it over month ends and leap days.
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
    // One state goes through all passes of a case, as in a program that keeps running.
    AlertPassState state;
    for (year_month_day d : c.passDays) {
      auto r = RunAlertPass(lines, At(d, 12, 0), state);
      if (!r.fired.empty()) fired.push_back(d);
      lines = r.lines;
      // Stands for a successful save: the rewritten lines are now the stored ones, so no fired
      // line has to be remembered.
      state.firedUnsaved.clear();
      // Stops the test here if the line was lost, since lines[0] is read next.
      ASSERT_EQ(lines.size(), 1u);
      auto f = SplitAlertFields(lines[0]);
      year_month_day kept{};
      // A fired line carries blanks after its date, so the field is trimmed before it is read.
      ASSERT_TRUE(astro::DateFromText(TrimLine(f[2]), kept)) << lines[0];
      EXPECT_EQ(kept.month() / kept.day(), February / 29) << c.how << " " << lines[0];
      // stoi stops at the blank a fired line has after its serial, so this field needs no
      // trimming.
      year_month_day next = SerialDate(std::stoi(f[0]));
      // After each pass the serial must lie on 29 February in a leap year and on 1 March in a
      // common one, whether the line fired or was only rolled on.
      EXPECT_EQ(next.month() / next.day(), next.year().is_leap() ? February / 29 : March / 1)
          << c.how << " " << lines[0];
    }
    EXPECT_EQ(fired, c.fires) << c.how;
  }
}

// Three missed days give one alert, not three. At 09:00 the serial moves to today, not tomorrow;
// today's window has closed, so the line cannot fire before the next day's. The Thursday line,
// dated last Tuesday, skips the Thursday already gone and lands three days ahead.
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

// Each pass works on the lines the one before returned. Saturday and Sunday must pass without
// firing, and after Sunday's pass the line must be dated Monday. The state is not cleared in
// between, yet Monday fires: the remembered Friday line had another serial.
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

// The first pass returns nothing fired and its lines are dropped, so the second sees the same line
// again with the clock set back into the window.
TEST_F(AlertPass, ClockJumps) {
  std::string line = S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake";
  AlertPassState state;
  // Forward past the window: not fired late.
  EXPECT_TRUE(RunAlertPass({line}, AtMon(7, 50), state).fired.empty());
  // Fired, then the clock goes back a few minutes: the saved line is tomorrow's.
  auto r = RunAlertPass({line}, AtMon(7, 35), state);
  EXPECT_EQ(r.fired.size(), 1u);
  // With the memory emptied, only tomorrow's serial in the returned line keeps the alert from
  // sounding again at 07:31.
  state.firedUnsaved.clear();  // saved
  EXPECT_TRUE(RunAlertPass(r.lines, AtMon(7, 31), state).fired.empty());
}

// The second pass gets the old line and the same state. It finds the line among the fired ones and
// stays silent, but moves the serial on again, so the caller has the right line for its next try
// at saving.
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

// 07x0 holds a letter and 0799 has minute 99, so neither is a time. The report quotes the whole
// line. In the sorted result 0799 comes before 07x0, because the character 9 sorts before x.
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
  // One bad line must not switch the alerts off; a wrong date format does that.
  EXPECT_EQ(Count(r, K::AlertsOff), 0);
  // Both bad lines stay as they were (sorted ahead of the good one's new date).
  EXPECT_EQ(r.lines, (std::vector<std::string>{lines[1], lines[0], S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tGood"}));
  // The next minute: no second report.
  r = RunAlertPass(r.lines, AtMon(7, 31), state);
  EXPECT_EQ(Count(r, K::ReportError), 0);
}

// The execute permission decides between running and opening a file. The missing file gives just a
// message, and so does the fourth line: with an event time before it, the same script is shown and
// not started.
TEST_F(AlertPass, PathsAreRunOrOpened) {
  auto dir = MakeTempDir("paths");
  auto script = dir / "backup.sh";
  WriteBytes(script, "#!/bin/sh\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  auto doc = dir / "notes.txt";
  WriteBytes(doc, "x");
  // The head ends before the event time, so adding a tab leaves that field empty and adding "1200"
  // and a tab fills it.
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

// A Time Sync line gets a TimeSync action with its sound and repeats in place of StartSound, so
// whoever carries it out decides about the sound. The line after it gets its StartSound as usual.
// HideEmail comes once for the pass, not once for each line.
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

// The check comes before any line is handled: the due line neither fires nor moves, and the caller
// gets its lines back as they were. The state remembers the report, so the next minute does not
// repeat it.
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

// 07:05 becomes the number 705, hour times 100 plus minute. By ISO rules a week belongs to the
// year of its Thursday: 31 December 2026 is a Thursday in week 53, and 4 January 2027 is the
// Monday that begins week 1.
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

// The editor's words are compared first and with their capital letter, so "Tuesday" holds in
// Finnish while "tuesday" does not. Other words go by their first two letters in either case,
// which is why "sunnuntai" also fires on an English Sunday.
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
        // Position d in the pattern is the day counted from Monday, so "-X-----" has its X at d =
        // 1, Tuesday.
        bool fires = (finnish ? c.finnish : c.english)[d] == 'X';
        EXPECT_EQ(r.fired.size(), fires ? 1u : 0u)
            << c.word << (finnish ? " in Finnish" : " in English") << ", day " << d;
      }
    }
  }
}

// The star makes a date one-time but not a day word: "Monday*" stays in the list and comes back in
// seven days. Apart from the serial, the whole line must be unchanged.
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

// The late cases turn on the same 20 minutes, counted across midnight: from 23:50 to 00:09 are 19
// minutes and the alert fires, at 00:10 it is 20 and it does not. An empty "after" means the line
// is gone.
TEST_F(AlertPass, DatedLinesInBothDateFormats) {
  struct Format {
    const char* pattern;
    bool finnish;
  };
  for (Format fmt : {Format{"d.M.yyyy", true}, Format{"M/d/yyyy", false}}) {
    // The cases are built inside the loop because their dates are written in the format of this
    // locale.
    platform::FixedLocale loc{fmt.pattern};
    if (fmt.finnish) loc.Finnish();
    auto text = [](year_month_day d) {
      return astro::ShortDateText(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                                  static_cast<int>(static_cast<unsigned>(d.day())));
    };
    // Fills the date up to the 14 characters a fired yearly line has; "3/16/2027" gets five
    // blanks.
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
        // past midnight yesterday's yearly alert fires late within 20 minutes,
        // for its own day, and is rolled on without firing after them
        {S(yesterday) + "\t2350\t" + text(yesterday) + tail, AtMon(0, 1), {"X"},
         {S(2027y / March / 15) + " \t2350\t" + padded(2027y / March / 15) + tail}},
        {S(yesterday) + "\t2350\t" + text(yesterday) + tail, AtMon(0, 10), {},
         {S(2027y / March / 15) + "\t2350\t" + text(2027y / March / 15) + tail}},
        // a one-time alert likewise; missed by more it stays for the user to see
        {S(yesterday) + "\t2350\t" + text(yesterday) + "*" + tail, AtMon(0, 9), {"X"}, {}},
        {S(yesterday) + "\t2350\t" + text(yesterday) + "*" + tail, AtMon(0, 10), {},
         {S(yesterday) + "\t2350\t" + text(yesterday) + "*" + tail}},
    };
    for (const Case& c : cases) {
      auto r = Run({c.line}, c.now);
      EXPECT_EQ(Messages(r), c.fired) << fmt.pattern << " " << c.line;
      EXPECT_EQ(r.lines, c.after) << fmt.pattern << " " << c.line;
    }
  }
}

// The folder exists but is no file, so it is reported as not found. A bare "backup.sh" has no
// directory and is plain text. The name with a zero byte must not be cut off there, or the real
// script in front of it would be started.
TEST_F(AlertPass, MessageTextAgeAndPaths) {
  namespace fs = std::filesystem;
  auto dir = MakeTempDir("messages");
  auto script = (dir / "backup.sh").string();
  WriteBytes(script, "#!/bin/sh\n");
  fs::permissions(script, fs::perms::owner_all);
  auto doc = (dir / "notes.txt").string();
  WriteBytes(doc, "x");
  // Without the execute permission the document is opened, not run.
  fs::permissions(doc, fs::perms::owner_read | fs::perms::owner_write);
  auto folder = (dir / "folder").string();
  fs::create_directory(folder);
  auto gone = (dir / "gone.sh").string();
  // Beep stands in for "no launch" because the filter below never collects it.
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
    // The message and year fields vary while the line is due at 07:30 each time, so exactly one
    // message must come out for each case.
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

/*
 * Builds tab-separated alert lines by hand and checks the text lists made from them: one day, one
 * week and the short memo of coming alerts. The lists are compared as whole vectors, so line
 * order, blank separators and spacing count as well as content. Dates are read and written in the
 * pattern of the fixed locale that is alive, so a test that uses dates as text sets one first. The
 * last test runs the alert pass minute by minute on a fake clock and holds the day lists against
 * what it fired.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "AlarmList.h"
#include "AlertFile.h"
#include "AlertScheduler.h"
#include "Clock.h"
#include "Locale.h"
#include "ZoneGuard.h"

using namespace shell;
using namespace std::chrono;

namespace {

// Gives the day serial as text, the form in which an alert line stores its date.
std::string S(year_month_day d) { return std::to_string(DaySerial(d)); }

// Joins nine fields with tabs. Counted from 1, the serial is field 1, the message field 7, the
// year field 8 and the email field 9; fields 4 and 5 are the same in each line. An empty argument
// still leaves its tab, so later fields keep their places.
std::string Line(year_month_day serial, const std::string& time, const std::string& field3,
                 const std::string& event, const std::string& message, const std::string& year = "",
                 const std::string& email = "") {
  return S(serial) + "\t" + time + "\t" + field3 + "\t1\tb.wav\t" + event + "\t" + message + "\t" +
         year + "\t" + email;
}

}  // namespace

TEST(AlarmList, DayAndWeekListsInBothLocales) {
  // The Finnish round changes the weekday names only; the week title is expected in English both
  // times.
  for (bool finnish : {false, true}) {
    platform::FixedLocale locale{"d.M.yyyy"};
    if (finnish) locale.Finnish();
    constexpr year_month_day day = 2026y / March / 15;
    const std::vector<std::string> lines = {
        Line(day, "1400", "15.3.2026*", "1400", "Meeting Smith"),
        Line(2026y / March / 15, "0800", "15.3.2026", "1200", "Birthday Anna", "1970", "anna@example.org"),
        Line(day, "0700", "Daily", "", "Wake up"),
        Line(2026y / March / 16, "0700", "16.3.2026", "", "Tomorrow"),
    };
    // Entries keep the order of the input, so 14:00 stands before 12:00. The birthday shows its
    // event time 1200, not its alarm time 0800, and its age is 2026 - 1970 = 56. The Daily line
    // and tomorrow's line are left out.
    auto list = ListDayAlerts(lines, day, day, true);
    std::string sunday = finnish ? "sunnuntai" : "Sunday";
    EXPECT_EQ(list, (std::vector<std::string>{std::string(51, '*'), "15.3.2026  " + sunday, "",
                                              "  14:00  Meeting Smith", "",
                                              "  12:00  Birthday Anna 56y  (1970)  anna@example.org", ""}))
        << finnish;
    // A year on, the birthday (stored for 2026) is listed with its new age; the one-time line is not.
    EXPECT_EQ(ListDayAlerts(lines, 2027y / March / 15, day, false),
              (std::vector<std::string>{"  12:00  Birthday Anna 57y  (1970)  anna@example.org", ""}));

    // 1 January 2027 is a Friday, so its week starts on Monday 28 December 2026 and is still week
    // 53 of the old year.
    auto week = ListWeekAlerts(lines, 2027y / January / 1, day);
    // Stops the test before the fixed indexes below could run past the end of a short list.
    ASSERT_GE(week.size(), 5u);
    EXPECT_EQ(week[0], (finnish ? "Week 53" : "Week 53"));
    EXPECT_EQ(week[1], "");
    EXPECT_EQ(week[2], std::string(51, '*'));
    EXPECT_EQ(week[3], "28.12.2026  " + std::string(finnish ? "maanantai" : "Monday"));
    EXPECT_EQ(week[week.size() - 1], std::string(51, '*'));
    EXPECT_NE(std::find(week.begin(), week.end(),
                        "3.1.2027  " + std::string(finnish ? "sunnuntai" : "Sunday")),
              week.end());
  }
}

// The Monday may lie in the month or the year before the given day.
TEST(AlarmList, WeeksStartOnTheirMonday) {
  struct Case {
    year_month_day day, monday;
  } cases[] = {
      {2021y / January / 1, 2020y / December / 28},  // Friday: the last week of 2020
      {2021y / January / 7, 2021y / January / 4},
      {2022y / January / 5, 2022y / January / 3},
      {2019y / January / 1, 2018y / December / 31},  // Tuesday
      {2027y / January / 1, 2026y / December / 28},
      {2026y / March / 15, 2026y / March / 9},  // a Sunday ends its week
  };
  for (const auto& c : cases) EXPECT_EQ(WeekMonday(c.day), c.monday) << S(c.day);
}

TEST(AlarmList, LabelClickClosesOnlyOnRealText) {
  using W = WeekLabelClick;
  std::vector<std::string> week = {"Week 12", "", std::string(51, '*'), "9.3.2026  Monday", ""};
  std::vector<std::string> emptyDay = {std::string(51, '*'), "15.3.2026  Sunday", ""};
  std::vector<std::string> day = {std::string(51, '*'), "15.3.2026  Sunday", "", "  14:00  Meeting Smith"};
  EXPECT_EQ(DecideWeekLabelClick(false, {}, "Monday  12.wk"), W::BuildWeek);
  // The same week list gives Close for a Monday label and Ignore for a Sunday one, so the label's
  // own text takes part in the choice.
  EXPECT_EQ(DecideWeekLabelClick(true, week, "Monday  12.wk"), W::Close);
  EXPECT_EQ(DecideWeekLabelClick(true, week, "Sunday  12.wk"), W::Ignore);
  // A day list leads to BuildWeek both with nothing under its heading and with an alert there.
  EXPECT_EQ(DecideWeekLabelClick(true, emptyDay, "Sunday  11.wk"), W::BuildWeek);
  EXPECT_EQ(DecideWeekLabelClick(true, day, "Sunday  11.wk"), W::BuildWeek);
}

TEST(AlarmList, UpcomingMemo) {
  platform::FixedLocale en{"d.M.yyyy"};
  constexpr year_month_day today = 2026y / March / 15;
  std::vector<std::string> lines;
  lines.push_back(Line(2026y / March / 14, "0800", "14.3.2026", "", "Yesterday"));
  lines.push_back(Line(today, "0800", "Daily", "", "Day word"));
  // Makes seven dated alerts, 15 to 21 March, two more than the memo may hold, so the limit of
  // five is put to use.
  for (int d = 15; d < 22; ++d)
    lines.push_back(Line(2026y / March / day{static_cast<unsigned>(d)}, "0800",
                         std::to_string(d) + ".3.2026", "", "Alert " + std::to_string(d)));
  // Yesterday's line and the Daily line take up none of the five places. The 19 is the greatest
  // width of a memo line.
  auto memo = UpcomingMemoLines(lines, DaySerial(today), 19, 5);
  EXPECT_EQ(memo, (std::vector<std::string>{"Su 15.3 Alert 15", "Mo 16.3 Alert 16", "Tu 17.3 Alert 17",
                                            "We 18.3 Alert 18", "Th 19.3 Alert 19"}));

  std::string birthday = Line(today, "0800", "15.3.2026", "1200", "Birthday Anna", "1970");
  std::string out;
  ASSERT_TRUE(FormatUpcomingLine(birthday, 19, out));
  EXPECT_EQ(out, "Su 15.3 12:00  56y");  // cut to 19 characters after the first six of "12:00 Anna"
  // In full, "Su 15.3 Birthday Anna" has 21 characters. That is over 19, so the category word
  // goes; with a width of 30 below, it stays.
  ASSERT_TRUE(FormatUpcomingLine(Line(today, "0800", "15.3.2026", "", "Birthday Anna"), 19, out));
  EXPECT_EQ(out, "Su 15.3 Anna");
  ASSERT_TRUE(FormatUpcomingLine(Line(today, "0800", "15.3.2026", "", "Birthday Anna"), 30, out));
  EXPECT_EQ(out, "Su 15.3 Birthday Anna");
  // Only a leading category word goes.
  ASSERT_TRUE(FormatUpcomingLine(Line(today, "0800", "15.3.2026*", "", "Call about Meeting notes"), 19, out));
  // The eight characters of "Su 15.3 " and eleven of the message make 19; the cut leaves the
  // trailing space in place.
  EXPECT_EQ(out, "Su 15.3 Call about ");
  // An unreadable date is passed over; the rest still fill.
  std::vector<std::string> bad = {Line(today, "0800", "31.2.2026", "", "Broken"),
                                  Line(today, "0800", "15.3.2026", "", "Fine")};
  // The broken line carries today's serial and is still dropped, so a good serial does not make up
  // for a date text that names no real day.
  EXPECT_EQ(UpcomingMemoLines(bad, DaySerial(today), 30, 5), (std::vector<std::string>{"Su 15.3 Fine"}));
}

// Each date pattern has its own block, so the first locale object is gone before the second is
// made.
TEST(AlarmList, DateWithoutYearAndAge) {
  {
    platform::FixedLocale dayFirst{"d.M.yyyy"};
    EXPECT_EQ(DateWithoutYear("05.03.2026"), "5.3");
    EXPECT_EQ(DateWithoutYear("15.3.2026"), "15.3");
    EXPECT_EQ(DateWithoutYear("x"), "");
  }
  {
    platform::FixedLocale monthFirst{"M/d/yyyy"};
    EXPECT_EQ(DateWithoutYear("3/5/2026"), "3/5");
  }
  // The age is the difference of the years, 2027 - 1970 = 57. A year still to come gives a
  // negative age, and text that is not a number gives none.
  EXPECT_EQ(AgeInYears("1970", 2027y / March / 15), "57");
  EXPECT_EQ(AgeInYears("2030", 2027y / March / 15), "-3");
  EXPECT_EQ(AgeInYears("19x0", 2027y / March / 15), "");
  // A year that cannot be read is still shown in brackets, only without an age before it. The
  // empty event field leaves out the time.
  EXPECT_EQ(DayListLine(Line(2027y / March / 15, "", "15.3.2027", "", "Born", "19x0"), 2027y / March / 15),
            "  Born  (19x0)");
}

// The day lists show what the alert pass fires on each day, and the dated
// lines that never fire for want of a readable alarm time.
TEST(AlarmList, DayListsMatchWhatThePassFires) {
  // The fake clock is set from UTC days and read back as local time; with the zone at UTC, both
  // start their days at the same minute.
  testsupport::ZoneGuard zone{"UTC"};
  platform::FixedLocale en{"d.M.yyyy"};
  constexpr year_month_day first = 2028y / February / 24;
  // Day 0 is Thursday 24 February 2028 and day 9 is 4 March, so the window crosses a leap day. The
  // line for 10 March lies outside it and must appear on neither side.
  const std::vector<std::string> fixture = {
      Line(2028y / February / 26, "0900", "26.2.2028", "", "dated"),
      Line(2026y / February / 27, "1000", "27.2.2026", "", "yearly from the past"),
      Line(2028y / March / 1, "0800", "1.3.2028*", "", "one-time"),
      Line(2028y / February / 29, "0700", "29.2.2028", "", "leap day"),
      Line(2024y / February / 29, "0600", "29.2.2024", "", "old leap day"),
      Line(first, "0700", "Daily", "", "daily"),
      Line(first, "0700", "Monday", "", "monday"),
      Line(first, "0700", "Workdays", "", "workdays"),
      Line(2028y / February / 20, "0700", "Daily\xC2\xA4", "", "whole day"),
      Line(2028y / March / 3, "", "3.3.2028", "", "no time"),
      Line(2028y / February / 25, "9x00", "25.2.2028", "", "bad time"),
      Line(2028y / March / 10, "0900", "10.3.2028", "", "later"),
  };
  auto message = [](const std::string& line) { return AlertField(SplitAlertFields(line), 7); };
  // These lines follow day words and ring in the pass, but the day lists leave them out, so they
  // are taken out of the fired side before the two are compared.
  const std::set<std::string> dayWords = {"daily", "monday", "workdays", "whole day"};
  // Multisets keep duplicates, so an alert listed or fired twice on one day makes the comparison
  // fail.
  std::map<int, std::multiset<std::string>> listed, fired;
  const year_month_day before{sys_days(first) - days(1)};
  for (int k = 0; k < 10; ++k)
    for (const auto& l : LinesOfDay(fixture, year_month_day{sys_days(first) + days(k)}, before))
      listed[k].insert(message(l));

  platform::FakeClock clock{system_clock::time_point(sys_days(first))};
  AlertPassState state;
  std::vector<std::string> lines = fixture;
  // One pass for each minute of ten days. Dividing by 1440 gives the day: minute 7740, 09:00 on 26
  // February, falls in day 5 - 3 = 2 of the window.
  for (int minute = 0; minute < 10 * 24 * 60; ++minute) {
    auto r = RunAlertPass(lines, LocalNow(), state);
    for (const auto& l : r.fired)
      if (!dayWords.count(message(l))) fired[minute / (24 * 60)].insert(message(l));
    // The lines a pass returns are the input of the next, so changes made when an alert fires
    // carry over to the later days.
    lines = r.lines;
    state.firedUnsaved.clear();
    clock.Advance(minutes(1));
  }
  // The two lines without a readable time never fire, yet the day lists show them, so they are
  // added by hand to the expected days.
  fired[8].insert("no time");  // 3 March
  fired[1].insert("bad time");  // 25 February
  for (int k = 0; k < 10; ++k) EXPECT_EQ(listed[k], fired[k]) << "day " << k;
  EXPECT_EQ(listed[2], (std::multiset<std::string>{"dated"}));
  EXPECT_EQ(listed[5], (std::multiset<std::string>{"leap day", "old leap day"}));
  // The week list replays the days before it once; its days read as the day lists do.
  std::vector<std::string> week = ListWeekAlerts(fixture, 2028y / March / 1, before);
  // The title is copied from the result, so this comparison checks only what follows it.
  std::vector<std::string> days7 = {week[0]};
  for (int k = 0; k < 7; ++k) {
    year_month_day d{sys_days(2028y / February / 28) + days(k)};
    // An empty set of alerts with the heading switched on yields the bare heading; the entries are
    // then fetched without one and put below it.
    auto heading = ListDayAlerts({}, d, before, true);
    days7.push_back("");
    days7.insert(days7.end(), heading.begin(), heading.end());
    auto list = ListDayAlerts(fixture, d, before, false);
    days7.insert(days7.end(), list.begin(), list.end());
  }
  days7.push_back("");
  days7.push_back(std::string(51, '*'));
  EXPECT_EQ(week, days7);
  EXPECT_EQ(listed[6], (std::multiset<std::string>{"one-time"}));
}

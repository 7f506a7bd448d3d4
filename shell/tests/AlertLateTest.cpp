#include <gtest/gtest.h>

#include <algorithm>

#include "AlertFile.h"
#include "AlertPassTestSupport.h"
#include "AlertScheduler.h"
#include "Locale.h"
#include "ZoneGuard.h"

// Alarms missed by a start, a sleep or a clock jump: late by less than 20
// minutes they fire once, counted in minutes across the hour and midnight.
using namespace shell;
using namespace std::chrono;
using namespace alert_test;

namespace {

std::string Date(year_month_day d) {
  return std::to_string(static_cast<unsigned>(d.day())) + "." + std::to_string(static_cast<unsigned>(d.month())) +
         "." + std::to_string(static_cast<int>(d.year()));
}

LocalDateTime AtMinute(year_month_day base, int minute) {
  year_month_day d{sys_days(base) + days(minute / (24 * 60))};
  minute %= 24 * 60;
  return At(d, minute / 60, minute % 60);
}

std::string HHMM(int minute) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d", minute / 60 % 24, minute % 60);
  return buf;
}

class AlertLate : public ::testing::Test {
 protected:
  testsupport::ZoneGuard zone_{"UTC"};
  platform::FixedLocale locale_{"d.M.yyyy"};
};

// Friday 20 and Saturday 21 March 2026.
constexpr year_month_day kFri = 2026y / March / 20, kSat = 2026y / March / 21;

}  // namespace

TEST_F(AlertLate, MissedAlarmsFireLateAcrossTheHourAndMidnight) {
  struct Case {
    const char* what;
    std::string line;
    LocalDateTime now;
    bool fires;
    std::string after;  // the line the file keeps
  };
  const std::string tail = "\t1\tb.wav\t\tWake";
  const Case cases[] = {
      // Started at 12:05: the grace counts minutes, not hhmm numbers.
      {"12:00, 5 late", S(kMon) + "\t1200\tDaily" + tail, AtMon(12, 5), true, S(kMon, 1) + "\t1200\tDaily" + tail},
      {"11:59, 6 late", S(kMon) + "\t1159\tDaily" + tail, AtMon(12, 5), true, S(kMon, 1) + "\t1159\tDaily" + tail},
      {"11:46, 19 late", S(kMon) + "\t1146\tDaily" + tail, AtMon(12, 5), true, S(kMon, 1) + "\t1146\tDaily" + tail},
      {"11:45, 20 late", S(kMon) + "\t1145\tDaily" + tail, AtMon(12, 5), false, S(kMon) + "\t1145\tDaily" + tail},
      // Started at 00:05 on Saturday: yesterday's alarms fire for yesterday.
      {"Daily 23:59", S(kFri) + "\t2359\tDaily" + tail, At(kSat, 0, 5), true, S(kSat) + "\t2359\tDaily" + tail},
      {"Friday 23:50", S(kFri) + "\t2350\tFriday" + tail, At(kSat, 0, 5), true,
       S(kFri, 7) + "\t2350\tFriday" + tail},
      {"yearly 23:55", S(kFri) + "\t2355\t20.3.2026" + tail, At(kSat, 0, 5), true,
       S(2027y / March / 20) + " \t2355\t20.3.2027     \t1\tb.wav\t\tWake"},
      {"one-time 23:55", S(kFri) + "\t2355\t20.3.2026*" + tail, At(kSat, 0, 5), true, ""},
      {"whole day 23:59", S(kFri) + "\t2359\tDaily\xC2\xA4" + tail, At(kSat, 0, 5), true,
       S(kSat) + "\t2359\tDaily\xC2\xA4" + tail},
      {"Workdays 23:59 on Friday", S(kFri) + "\t2359\tWorkdays" + tail, At(kSat, 0, 18), true,
       S(kSat) + "\t2359\tWorkdays" + tail},
      // Older ones move on as before, without a word.
      {"Daily 23:45, 20 late", S(kFri) + "\t2345\tDaily" + tail, At(kSat, 0, 5), false,
       S(kSat) + "\t2345\tDaily" + tail},
      {"Friday 23:40", S(kFri) + "\t2340\tFriday" + tail, At(kSat, 0, 5), false, S(kFri, 7) + "\t2340\tFriday" + tail},
      {"yearly 23:40", S(kFri) + "\t2340\t20.3.2026" + tail, At(kSat, 0, 5), false,
       S(2027y / March / 20) + "\t2340\t20.3.2027" + tail},
      {"one-time 23:40 stays", S(kFri) + "\t2340\t20.3.2026*" + tail, At(kSat, 0, 5), false,
       S(kFri) + "\t2340\t20.3.2026*" + tail},
      {"whole day of yesterday at 00:30", S(kFri) + "\t2359\tDaily\xC2\xA4" + tail, At(kSat, 0, 30), false,
       S(kFri) + "\t2359\tDaily\xC2\xA4" + tail},
      // No time never fires, not even after midnight.
      {"no time", S(kFri) + "\t\t20.3.2026" + tail, At(kSat, 0, 5), false,
       S(2027y / March / 20) + "\t\t20.3.2027" + tail},
      {"2400", S(kFri) + "\t2400\tDaily\xC2\xA4" + tail, At(kSat, 0, 5), false, S(kFri) + "\t2400\tDaily\xC2\xA4" + tail},
  };
  for (const Case& c : cases) {
    AlertPassState state;
    AlertPassResult r = RunAlertPass({c.line}, c.now, state);
    EXPECT_EQ(r.fired.size(), c.fires ? 1u : 0u) << c.what;
    std::vector<std::string> after;
    if (!c.after.empty()) after.push_back(c.after);
    EXPECT_EQ(r.lines, after) << c.what;
    if (c.fires) {
      EXPECT_EQ(Messages(r), std::vector<std::string>{"Wake"}) << c.what;
    }
    // The next minutes fire nothing more, remembered or not.
    for (int m = 1; m <= 3; ++m) {
      LocalDateTime later = c.now;
      later.minute += m;
      AlertPassState fresh;
      EXPECT_TRUE(RunAlertPass(r.lines, later, fresh).fired.empty()) << c.what << " +" << m;
    }
  }
}

TEST_F(AlertLate, YearlyAlarmOnNewYearsEveFiresAfterMidnightWithItsOwnYear) {
  const year_month_day eve = 2026y / December / 31;
  AlertPassState state;
  auto r = RunAlertPass({S(eve) + "\t2350\t31.12.2026\t1\tb.wav\t\tParty\t2000"}, At(2027y / January / 1, 0, 3), state);
  ASSERT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(Messages(r), std::vector<std::string>{"Party 26 v"});
  EXPECT_EQ(r.lines[0].substr(0, 6), S(2027y / December / 31) + " ");
}

// Every minute of an hour and the half hour around midnight, every kind, a
// start or a jump of 1 to 25 minutes: an alarm fires when and only when it
// was missed by less than 20 minutes (dated and whole-day lines: any time on
// their own day), exactly once, and a line that did not fire comes back on
// its next day.
TEST_F(AlertLate, StartOrClockJumpAtEveryMinute) {
  struct Kind {
    const char* name;
    bool allDay;  // fires late all of its own day
    std::string (*field3)(year_month_day day);
  };
  const Kind kinds[] = {
      {"Daily", false, [](year_month_day) { return std::string("Daily"); }},
      {"weekday", false, [](year_month_day d) { return astro::DayName(d); }},
      {"yearly", true, [](year_month_day d) { return Date(d); }},
      {"one-time", true, [](year_month_day d) { return Date(d) + "*"; }},
      {"whole day", true, [](year_month_day) { return std::string("Daily\xC2\xA4"); }},
  };
  const year_month_day base = kFri;
  std::vector<int> alarms;  // minutes from Friday 00:00
  for (int m = 11 * 60; m < 12 * 60; ++m) alarms.push_back(m);
  for (int m = 23 * 60 + 30; m < 24 * 60 + 6; ++m) alarms.push_back(m);

  int fired = 0, passes = 0;
  for (const Kind& k : kinds) {
    for (int alarm : alarms) {
      const year_month_day day{sys_days(base) + days(alarm / (24 * 60))};
      const std::string line = S(day) + "\t" + HHMM(alarm) + "\t" + k.field3(day) + "\t1\tb.wav\t\tGo";
      for (bool jump : {false, true}) {
        for (int d = 1; d <= 25; ++d) {
          const int before = alarm - 1, now = before + d, late = now - alarm;
          const bool sameDay = now / (24 * 60) == alarm / (24 * 60);
          const bool expect = late < 20 || (k.allDay && sameDay);
          const std::string at = std::string(k.name) + " " + HHMM(alarm) + (jump ? " jump " : " start ") +
                                 std::to_string(d);
          AlertPassState state;
          std::vector<std::string> lines = {line};
          if (jump) {
            // The last pass before the sleep: the alarm is not due yet.
            AlertPassResult r = RunAlertPass(lines, AtMinute(base, before), state);
            ASSERT_TRUE(r.fired.empty()) << at;
            lines = r.lines;
          }
          AlertPassResult r = RunAlertPass(lines, AtMinute(base, now), state);
          ++passes;
          ASSERT_EQ(r.fired.size(), expect ? 1u : 0u) << at;
          fired += expect;
          if (expect) {
            ASSERT_EQ(Messages(r), std::vector<std::string>{"Go"}) << at;
          }
          // The minutes after, with or without the memory of this pass.
          for (int m = 1; m <= 2; ++m) {
            AlertPassState fresh;
            ASSERT_TRUE(RunAlertPass(r.lines, AtMinute(base, now + m), fresh).fired.empty()) << at << " +" << m;
          }
          // A repeating line is there on its next day, at its minute, once.
          if (std::string(k.name) == "Daily" || std::string(k.name) == "whole day") {
            AlertPassState next;
            auto n = RunAlertPass(r.lines, AtMinute(base, alarm + 24 * 60), next);
            ASSERT_EQ(n.fired.size(), 1u) << at << " next day";
          }
        }
      }
    }
  }
  EXPECT_GT(passes, 20000);
  EXPECT_GT(fired, 10000);
}

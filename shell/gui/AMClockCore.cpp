/*
 * Turns a wall-clock instant into a local date and time, finds which parts changed since the last
 * reading, and computes where the clock hands lie. A reading from ReadLocalClock goes into
 * ChangeTracker::Update, the one place that keeps state, and an angle goes into HandGeometry.
 */
#include "AMClockCore.h"

#include <cmath>
#include <ctime>
#include <numbers>

namespace amclock {

LocalReading ReadLocalClock(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Whole seconds, cut downwards also before 1970.
  const auto secs = floor<seconds>(t);
  const std::time_t tt = static_cast<std::time_t>(secs.time_since_epoch().count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  LocalReading r;
  const year_month_day date{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                            day{static_cast<unsigned>(tm.tm_mday)}};
  // Counted from the local calendar date, so it steps at local midnight and not at midnight UTC.
  r.Day = static_cast<std::int32_t>(sys_days(date).time_since_epoch().count());
  r.Time.Hour = static_cast<std::uint16_t>(tm.tm_hour);
  r.Time.Minute = static_cast<std::uint16_t>(tm.tm_min);
  // A leap second shows as 59.
  r.Time.Second = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return r;
}

TimeOfDay LocalTimeOfDay(std::chrono::system_clock::time_point t) { return ReadLocalClock(t).Time; }

double HoursAngle(int hour, int minute) {
  // The minutes move the hour hand on: 3:30 gives 3.5 twelfths of a turn, or 105 degrees. Hours
  // from 12 up add a full turn and point the same way.
  return (hour + minute / 60.0) * 2 * std::numbers::pi / 12;
}
double MinutesAngle(int minute) { return minute * 2 * std::numbers::pi / 60; }
double SecondsAngle(int second) { return second * 2 * std::numbers::pi / 60; }

HandLine HandGeometry(double angle, int cx, int cy, int backRadius, int radius) {
  // Three quarters of a turn are added because cosine and sine count from the x axis. For angle 0,
  // centre y 50, radius 48 and back radius 10, the tip lands at y 2 and the tail at y 60.
  const double a = angle + 3 * std::numbers::pi / 2;
  const double c = std::cos(a), s = std::sin(a);
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  return HandLine{cx - round(c * backRadius), cy - round(s * backRadius), cx + round(c * radius),
                  cy + round(s * radius)};
}

Changes ChangeTracker::Update(LocalReading r) {
  Changes c;
  const bool newDay = r.Day != last_.Day;
  c.Second = r.Time.Second != last_.Time.Second;
  c.Hour = newDay || r.Time.Hour != last_.Time.Hour;
  // Not the minute of the hour alone: after exactly an hour away it is the same.
  c.Minute = c.Hour || r.Time.Minute != last_.Time.Minute;
  last_ = r;
  return c;
}

}  // namespace amclock

#include "AMClockCore.h"

#include <cmath>
#include <ctime>
#include <numbers>

namespace amclock {

TimeOfDay LocalTimeOfDay(std::chrono::system_clock::time_point t) {
  // Whole seconds, cut downwards also before 1970.
  const auto secs = std::chrono::floor<std::chrono::seconds>(t);
  const std::time_t tt = static_cast<std::time_t>(secs.time_since_epoch().count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  TimeOfDay r;
  r.Hour = static_cast<std::uint16_t>(tm.tm_hour);
  r.Minute = static_cast<std::uint16_t>(tm.tm_min);
  // A leap second shows as 59.
  r.Second = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return r;
}

double HoursAngle(int hour, int minute) {
  return (hour + minute / 60.0) * 2 * std::numbers::pi / 12;
}
double MinutesAngle(int minute) { return minute * 2 * std::numbers::pi / 60; }
double SecondsAngle(int second) { return second * 2 * std::numbers::pi / 60; }

HandLine HandGeometry(double angle, int cx, int cy, int backRadius, int radius) {
  const double a = angle + 3 * std::numbers::pi / 2;
  const double c = std::cos(a), s = std::sin(a);
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  return HandLine{cx - round(c * backRadius), cy - round(s * backRadius), cx + round(c * radius),
                  cy + round(s * radius)};
}

Changes ChangeTracker::Update(TimeOfDay t) {
  Changes c;
  if (t.Second != last_.Second) {
    c.Second = true;
    last_.Second = t.Second;
  }
  if (t.Minute != last_.Minute) {
    c.Minute = true;
    last_.Minute = t.Minute;
  }
  if (t.Hour != last_.Hour) {
    c.Hour = true;
    last_.Hour = t.Hour;
  }
  return c;
}

}  // namespace amclock

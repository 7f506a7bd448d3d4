/*
 * Every reading here goes through one replaceable global clock pointer, so installing another
 * clock changes the local date and time together.
 */
#include "Clock.h"

#include <ctime>

namespace platform {
namespace {
class SystemWallClock : public Clock {
 public:
  time_point Now() const override { return std::chrono::system_clock::now(); }
};
SystemWallClock g_system;
Clock* g_clock = &g_system;
}  // namespace

Clock& clock() { return *g_clock; }

LocalDateTime LocalNow() {
  const std::time_t t = std::chrono::system_clock::to_time_t(clock().Now());
  std::tm lt{};
  localtime_r(&t, &lt);
  return {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min};
}

std::chrono::year_month_day DateOf(const LocalDateTime& now) {
  return std::chrono::year{now.year} / std::chrono::month{static_cast<unsigned>(now.month)} /
         std::chrono::day{static_cast<unsigned>(now.day)};
}

std::chrono::year_month_day LocalToday() { return DateOf(LocalNow()); }

Clock* SetClock(Clock* c) {
  Clock* prev = g_clock;
  g_clock = c ? c : &g_system;
  // The built-in clock is reported as nullptr, and passing nullptr back installs it again, so a
  // caller can restore any result unchanged.
  return prev == &g_system ? nullptr : prev;
}

}  // namespace platform

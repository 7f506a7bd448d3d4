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

std::chrono::year_month_day LocalToday() {
  const std::time_t t = std::chrono::system_clock::to_time_t(clock().Now());
  std::tm lt{};
  localtime_r(&t, &lt);
  return std::chrono::year{lt.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(lt.tm_mon + 1)} /
         std::chrono::day{static_cast<unsigned>(lt.tm_mday)};
}

Clock* SetClock(Clock* c) {
  Clock* prev = g_clock;
  g_clock = c ? c : &g_system;
  return prev == &g_system ? nullptr : prev;
}

}  // namespace platform

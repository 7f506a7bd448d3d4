#include "Clock.h"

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

Clock* SetClock(Clock* c) {
  Clock* prev = g_clock;
  g_clock = c ? c : &g_system;
  return prev == &g_system ? nullptr : prev;
}

}  // namespace platform

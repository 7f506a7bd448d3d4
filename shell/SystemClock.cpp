/*
 * Sets the machine's real-time clock behind a replaceable global pointer, which starts at the
 * built-in implementation and returns to it when null is installed.
 */
#include "SystemClock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace shell {
namespace {

class RealSystemClock : public SystemClock {
 public:
  Result SetUtc(time_point utc, std::string& error) override {
    using namespace std::chrono;
    // Test processes run as root: they must never move this machine's clock.
    if (std::getenv("KAPROL_TEST_PROCESS")) {
      error = "not in a test process";
      return Result::NotPermitted;
    }
    const auto ns = duration_cast<nanoseconds>(utc.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    // The division truncates toward zero, so an instant before 1970 can leave a negative
    // remainder, which clock_settime rejects: -1.5 s gives -1 and -500000000, turned here into -2
    // and 500000000.
    if (ts.tv_nsec < 0) {
      ts.tv_nsec += 1000000000;
      --ts.tv_sec;
    }
    if (clock_settime(CLOCK_REALTIME, &ts) == 0) return Result::Set;
    const int e = errno;
    error = std::strerror(e);
    return e == EPERM ? Result::NotPermitted : Result::Failed;
  }
};

RealSystemClock g_real;
SystemClock* g_current = &g_real;

}  // namespace

SystemClock& systemClock() { return *g_current; }

SystemClock* SetSystemClock(SystemClock* c) {
  SystemClock* prev = g_current;
  g_current = c ? c : &g_real;
  // The built-in clock is reported as null, which a later call takes as the request to restore it.
  return prev == &g_real ? nullptr : prev;
}

}  // namespace shell

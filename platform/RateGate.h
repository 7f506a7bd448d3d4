#pragma once
#include <chrono>

#include "Clock.h"

namespace platform {

// How often a long run on the main thread lets the message loop run (so Cancel
// is answered within it) or moves its progress bar: about 20 times a second.
inline constexpr std::chrono::milliseconds kProgressInterval{50};

// Opens at most once per interval of the monotonic clock (clock().Monotonic(),
// so that a FakeClock drives it in tests; setting the wall clock never moves it).
class RateGate {
 public:
  explicit RateGate(std::chrono::milliseconds interval = kProgressInterval);

  // The first opening comes one interval from now: a step shorter than that shows nothing.
  void Start();
  // The next Due() opens at once.
  void OpenNow();
  // True when the gate is open; it then stays shut for one interval from now.
  bool Due();
  // Keeps the gate shut until at least wait from now.
  void ShutFor(std::chrono::nanoseconds wait);

 private:
  std::chrono::milliseconds interval_;
  Clock::monotonic_point opens_;
};

}  // namespace platform

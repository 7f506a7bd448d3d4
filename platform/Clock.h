#pragma once
#include <chrono>

namespace platform {

// The wall clock, as the core sees it; tests drive a FakeClock.
class Clock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  using monotonic_point = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point Now() const = 0;
  // For measuring spans: setting the wall clock never moves it.
  virtual monotonic_point Monotonic() const { return std::chrono::steady_clock::now(); }
};

Clock& clock();

// A wall-clock reading in the local time zone, to the minute.
struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};
// clock() in the local time zone.
LocalDateTime LocalNow();
// The date part.
std::chrono::year_month_day DateOf(const LocalDateTime& now);
// Today's date in the local time zone, by clock().
std::chrono::year_month_day LocalToday();
// Installs c (not owned) and returns the previous one; nullptr restores the system clock.
Clock* SetClock(Clock* c);

class FakeClock : public Clock {
 public:
  explicit FakeClock(time_point t = {}) : now_(t), previous_(SetClock(this)) {}
  ~FakeClock() override { SetClock(previous_); }
  time_point Now() const override { return now_; }
  monotonic_point Monotonic() const override { return monotonic_; }
  // Sets the wall clock only, as setting the system time would.
  void Set(time_point t) { now_ = t; }
  // Time passes: both clocks move.
  void Advance(std::chrono::milliseconds d) {
    now_ += d;
    monotonic_ += d;
  }

 private:
  time_point now_;
  monotonic_point monotonic_{};
  Clock* previous_;
};

// A clock whose monotonic time moves on by step each time it is read, as if
// every step of a long run took that long; the wall clock stands still.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::chrono::milliseconds step) : step_(step), previous_(SetClock(this)) {}
  ~SteppingClock() override { SetClock(previous_); }
  time_point Now() const override { return {}; }
  monotonic_point Monotonic() const override { return monotonic_ += step_; }

 private:
  std::chrono::milliseconds step_;
  mutable monotonic_point monotonic_{};
  Clock* previous_;
};

}  // namespace platform

#pragma once
#include <chrono>

namespace platform {

// The wall clock, as the core sees it; tests drive a FakeClock.
class Clock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point Now() const = 0;
};

Clock& clock();
// Today's date in the local time zone, by clock().
std::chrono::year_month_day LocalToday();
// Installs c (not owned) and returns the previous one; nullptr restores the system clock.
Clock* SetClock(Clock* c);

class FakeClock : public Clock {
 public:
  explicit FakeClock(time_point t = {}) : now_(t), previous_(SetClock(this)) {}
  ~FakeClock() override { SetClock(previous_); }
  time_point Now() const override { return now_; }
  void Set(time_point t) { now_ = t; }
  void Advance(std::chrono::milliseconds d) { now_ += d; }

 private:
  time_point now_;
  Clock* previous_;
};

}  // namespace platform

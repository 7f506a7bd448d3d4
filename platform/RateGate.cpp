/*
 * Holds one moment on the monotonic clock before which Due answers false.
 */
#include "RateGate.h"

#include <algorithm>

namespace platform {

RateGate::RateGate(std::chrono::milliseconds interval) : interval_(interval) { Start(); }

void RateGate::Start() { opens_ = clock().Monotonic() + interval_; }

void RateGate::OpenNow() { opens_ = Clock::monotonic_point::min(); }

bool RateGate::Due() {
  const Clock::monotonic_point now = clock().Monotonic();
  if (now < opens_) return false;
  // Counted from now, so a late call does not earn several openings in a row.
  opens_ = now + interval_;
  return true;
}

void RateGate::ShutFor(std::chrono::nanoseconds wait) {
  const Clock::monotonic_point until = clock().Monotonic() + wait;
  // With 40 ms left, ShutFor(10 ms) changes nothing.
  opens_ = std::max(opens_, until);
}

}  // namespace platform

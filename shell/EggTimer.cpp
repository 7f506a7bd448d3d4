/*
 * Counts whole seconds up or down from monotonic instants that the caller passes in. Start checks
 * the typed fields and sets the counters, Advance turns elapsed time into calls of Step, and Step
 * keeps the total and the shown texts in pace. A countdown stops itself at zero, after which
 * RestoreAfterAlarm can bring the typed values back.
 */
#include "EggTimer.h"

#include <chrono>
#include <limits>

#include "TextUtil.h"

namespace shell {

namespace {

constexpr int kSecondsPerMinute = 60, kMinutesPerHour = 60;

bool ReadField(const std::string& text, int& value) {
  value = 0;
  if (text.empty()) return true;
  return astro::IsDigitsOnly(text) && astro::ReadInt(text, value);
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

bool EggTimer::Start(Mode mode, const EggFields& fields, Instant now) {
  start_ = fields;
  int h = 0, m = 0, s = 0;
  // A refused start returns before the counters and run_ change, so a run already going carries
  // on.
  if (!ReadField(fields.hrs, h) || !ReadField(fields.min, m) || !ReadField(fields.sec, s)) return false;
  const long long seconds = s + (static_cast<long long>(h) * kMinutesPerHour + m) * kSecondsPerMinute;
  // Hours typed past the up-down's range must not wrap into a short countdown.
  if (seconds > std::numeric_limits<int>::max()) return false;
  const int total = static_cast<int>(seconds);
  if (mode == Mode::Countdown && total <= 0) return false;
  mode_ = mode;
  hrs_ = h;
  min_ = m;
  sec_ = s;
  total_ = total;
  shown_ = fields;
  applied_ = now;
  stopped_ = false;
  ++run_;
  return true;
}

void EggTimer::Step() {
  bool carried = false;
  if (mode_ == Mode::Countdown) {
    if (total_ == 1) {
      total_ = 0;
      shown_.sec = "00";
      stopped_ = true;
      return;
    }
    --total_;
    if (--sec_ < 0) {
      sec_ = kSecondsPerMinute - 1;
      carried = true;
      if (--min_ < 0) {
        min_ = kMinutesPerHour - 1;
        --hrs_;
      }
    }
  } else {
    ++total_;
    if (++sec_ >= kSecondsPerMinute) {
      sec_ = 0;
      carried = true;
      if (++min_ >= kMinutesPerHour) {
        min_ = 0;
        ++hrs_;
      }
    }
  }
  // Hour and minute texts stay as typed until a carry: a countdown from "05" minutes shows "4"
  // after the first borrow.
  if (carried) {
    shown_.min = std::to_string(min_);
    shown_.hrs = std::to_string(hrs_);
  }
  shown_.sec = TwoDigits(sec_);
}

EggTimer::Tick EggTimer::Advance(Instant now) {
  Tick t;
  if (stopped_) return t;
  while (now - applied_ >= std::chrono::seconds(1) && !stopped_) {
    // Moves by a whole second, not to now: after 2.7 s two steps are applied and the remaining 0.7
    // s counts towards the next.
    applied_ += std::chrono::seconds(1);
    Step();
    t.changed = true;
    if (stopped_) t.rang = true;  // only a countdown stops by itself
  }
  return t;
}

bool EggTimer::RestoreAfterAlarm(unsigned run) {
  if (run != run_ || !stopped_) return false;
  if (astro::IsDigitsOnly(start_.hrs)) shown_.hrs = start_.hrs;
  if (astro::IsDigitsOnly(start_.min)) shown_.min = start_.min;
  if (astro::IsDigitsOnly(start_.sec)) shown_.sec = start_.sec;
  return true;
}

}  // namespace shell

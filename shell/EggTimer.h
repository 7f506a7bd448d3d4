#pragma once
#include <string>

#include "Clock.h"

// The egg timer's arithmetic: a stopwatch or a countdown in hours, minutes
// and seconds. It counts from the monotonic clock, not from ticks: a tick
// applies one step for each whole second since the last step applied, so a
// main thread that was blocked catches up, and setting the wall clock never
// moves it.
namespace shell {

struct EggFields {
  std::string hrs = "0", min = "0", sec = "00";
  bool operator==(const EggFields&) const = default;
};

class EggTimer {
 public:
  enum class Mode { Stopwatch, Countdown };
  using Instant = platform::Clock::monotonic_point;

  // Starts from the fields when each holds digits only (empty counts as 0);
  // a countdown of zero length, or a time past what an int holds in seconds,
  // does not start. The fields are kept as the start values either way.
  bool Start(Mode mode, const EggFields& fields, Instant now);
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

  struct Tick {
    bool changed = false;  // some step was applied
    bool rang = false;     // the countdown reached zero: play the alarm
  };
  Tick Advance(Instant now);

  const EggFields& Shown() const { return shown_; }
  const EggFields& StartValues() const { return start_; }
  int Total() const { return total_; }
  Mode CurrentMode() const { return mode_; }

  // Each run has its own number: the delayed restore after an alarm leaves a
  // timer started again meanwhile alone.
  unsigned Run() const { return run_; }
  // The start values come back (each only when it holds digits only) unless
  // another run began since run; true when they did.
  bool RestoreAfterAlarm(unsigned run);

 private:
  void Step();

  Mode mode_ = Mode::Stopwatch;
  bool stopped_ = true;
  int total_ = 0, hrs_ = 0, min_ = 0, sec_ = 0;
  EggFields shown_, start_;
  Instant applied_{};
  unsigned run_ = 0;
};

}  // namespace shell

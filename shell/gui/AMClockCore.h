#pragma once
#include <chrono>
#include <cstdint>

// The analog clock's arithmetic, free of any window.
namespace amclock {

struct TimeOfDay {
  std::uint16_t Hour = 0;    // 0..23
  std::uint16_t Minute = 0;  // 0..59
  std::uint16_t Second = 0;  // 0..59
  bool operator==(const TimeOfDay&) const = default;
};

// Local time of day of a wall-clock instant.
TimeOfDay LocalTimeOfDay(std::chrono::system_clock::time_point t);

// A wall-clock instant read in local time: the date, as days from 1 January
// 1970, and the time of day.
struct LocalReading {
  std::int32_t Day = 0;
  TimeOfDay Time;
  bool operator==(const LocalReading&) const = default;
};
LocalReading ReadLocalClock(std::chrono::system_clock::time_point t);

// Hand angles in radians: 0 points up, growing clockwise.
double HoursAngle(int hour, int minute);
double MinutesAngle(int minute);
double SecondsAngle(int second);

// A hand as two lines from the centre: the tail behind it and the hand itself.
struct HandLine {
  int TailX, TailY;
  int TipX, TipY;
  bool operator==(const HandLine&) const = default;
};
// Screen coordinates (y down); halves round to the even neighbour.
HandLine HandGeometry(double angle, int cx, int cy, int backRadius, int radius);

// Which parts of the time changed since they were last reported.
struct Changes {
  bool Second = false;
  bool Minute = false;
  bool Hour = false;
};

// Remembers the last reported reading; each part is reported once per change,
// however many ticks were missed in between. The second is reported when it
// differs; the minute when the date, the hour or the minute differs, and the
// hour when the date or the hour does: a sleep or a clock jump of whole hours
// or whole days is a new minute too.
class ChangeTracker {
 public:
  void Reset(LocalReading r) { last_ = r; }
  Changes Update(LocalReading r);
  LocalReading Last() const { return last_; }

 private:
  LocalReading last_;
};

}  // namespace amclock

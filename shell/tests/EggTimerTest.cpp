/*
 * Checks the countdown and the stopwatch against a clock that moves only when told to. Pass moves
 * the fake clock and then hands its monotonic time to the timer, which works out the whole seconds
 * gone by. Start has to get its time from the same clock, since later ticks are measured from it.
 */
#include <gtest/gtest.h>

#include <random>

#include "Clock.h"
#include "EggTimer.h"

using namespace shell;
using namespace std::chrono;
using Mode = EggTimer::Mode;

namespace {

struct EggClock {
  platform::FakeClock clock{system_clock::time_point(sys_days(2026y / March / 15))};
  EggTimer egg;
  EggTimer::Tick Pass(milliseconds d) {
    clock.Advance(d);
    return egg.Advance(clock.Monotonic());
  }
};

}  // namespace

TEST(EggTimer, CountdownRingsAndComesBack) {
  EggClock c;
  ASSERT_TRUE(c.egg.Start(Mode::Countdown, {"0", "1", "05"}, c.clock.Monotonic()));
  c.Pass(seconds(1));
  EXPECT_EQ(c.egg.Shown(), (EggFields{"0", "1", "04"}));
  for (int i = 0; i < 5; ++i) c.Pass(seconds(1));
  EXPECT_EQ(c.egg.Shown(), (EggFields{"0", "0", "59"}));
  bool rang = false;
  // Six of the 65 seconds are gone, so 59 more passes reach zero. The cap of 100 ends the loop if
  // the ring never comes.
  int ticks = 6;
  while (!rang && ticks < 100) rang = c.Pass(seconds(1)).rang, ++ticks;
  EXPECT_EQ(ticks, 65);
  EXPECT_TRUE(c.egg.Stopped());
  EXPECT_EQ(c.egg.Shown().sec, "00");
  EXPECT_FALSE(c.Pass(seconds(1)).changed);
  EXPECT_TRUE(c.egg.RestoreAfterAlarm(c.egg.Run()));
  EXPECT_EQ(c.egg.Shown(), (EggFields{"0", "1", "05"}));
}

TEST(EggTimer, StopwatchCarriesAndCatchesUp) {
  EggClock c;
  ASSERT_TRUE(c.egg.Start(Mode::Stopwatch, {"0", "59", "59"}, c.clock.Monotonic()));
  c.Pass(seconds(1));
  EXPECT_EQ(c.egg.Shown(), (EggFields{"1", "0", "00"}));
  // A main thread blocked for ten seconds: one tick shows all of them.
  c.Pass(seconds(10));
  EXPECT_EQ(c.egg.Shown(), (EggFields{"1", "0", "10"}));
  EXPECT_EQ(c.egg.Total(), 3610);
  // Setting the wall clock back an hour changes nothing.
  c.clock.Set(c.clock.Now() - hours(1));
  EXPECT_FALSE(c.egg.Advance(c.clock.Monotonic()).changed);
  // Part seconds are kept between ticks: 999 ms leaves the total at 3610, and one more millisecond
  // makes it 3611.
  c.Pass(milliseconds(999));
  EXPECT_EQ(c.egg.Total(), 3610);
  c.Pass(milliseconds(1));
  EXPECT_EQ(c.egg.Total(), 3611);
}

TEST(EggTimer, IrregularTicksRingAtTheHourNeverBefore) {
  EggClock c;
  std::mt19937 random(26);
  std::uniform_int_distribution<int> gap(300, 1700);
  ASSERT_TRUE(c.egg.Start(Mode::Countdown, {"1", "0", "00"}, c.clock.Monotonic()));
  milliseconds elapsed{0};
  for (;;) {
    milliseconds d{gap(random)};
    elapsed += d;
    bool rang = c.Pass(d).rang;
    // The ring must come on the first pass at or beyond 3,600,000 ms. With gaps of up to 1700 ms
    // that pass can overshoot by 1699 ms, and the total must still be 0.
    ASSERT_EQ(rang, elapsed >= seconds(3600)) << elapsed.count();
    if (rang) break;
  }
  EXPECT_EQ(c.egg.Total(), 0);
  // Catching up past zero stops at zero.
  ASSERT_TRUE(c.egg.Start(Mode::Countdown, {"0", "0", "03"}, c.clock.Monotonic()));
  EXPECT_TRUE(c.Pass(seconds(10)).rang);
  EXPECT_EQ(c.egg.Total(), 0);
}

TEST(EggTimer, WhatDoesNotStartAndALateRestore) {
  EggClock c;
  // A negative part, a zero total, blanks and a non-number are refused. So are 1193047 hours: that
  // is 4,294,969,200 seconds, which would wrap to 1904 in 32 bits.
  const EggFields refused[] = {{"0", "-5", "00"}, {"0", "0", "00"}, {"", "", ""}, {"1", "x", "00"},
                               {"1193047", "0", "00"}};
  for (const auto& f : refused) EXPECT_FALSE(c.egg.Start(Mode::Countdown, f, c.clock.Monotonic())) << f.min;
  EXPECT_TRUE(c.egg.Stopped());
  EXPECT_TRUE(c.egg.Start(Mode::Stopwatch, {"", "", ""}, c.clock.Monotonic()));

  ASSERT_TRUE(c.egg.Start(Mode::Countdown, {"0", "0", "02"}, c.clock.Monotonic()));
  // The run number ties a delayed restore to the countdown that rang. The next Start makes this
  // one out of date, so the restore returns false and the new countdown goes on from 9 to 8.
  unsigned run = c.egg.Run();
  c.Pass(seconds(2));
  ASSERT_TRUE(c.egg.Stopped());
  // Started again within the pause: the restore of the old run leaves it alone.
  ASSERT_TRUE(c.egg.Start(Mode::Countdown, {"0", "0", "09"}, c.clock.Monotonic()));
  c.Pass(seconds(1));
  EXPECT_FALSE(c.egg.RestoreAfterAlarm(run));
  EXPECT_EQ(c.egg.Shown().sec, "08");
}

#include <gtest/gtest.h>

#include "RateGate.h"

using namespace std::chrono_literals;

TEST(RateGate, OpensAtMostOncePerIntervalOfTheMonotonicClock) {
  platform::FakeClock clock;
  platform::RateGate gate(50ms);  // started: the first opening one interval on
  struct Step {
    std::chrono::milliseconds advance;
    bool due;
  };
  const Step steps[] = {
      {0ms, false}, {49ms, false}, {1ms, true},   // 50 ms after the start
      {0ms, false}, {30ms, false}, {19ms, false}, {1ms, true},
      {500ms, true},                               // a long item: one opening, not ten
      {1ms, false}, {49ms, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    clock.Advance(s.advance);
    EXPECT_EQ(gate.Due(), s.due) << "step " << i++;
  }

  // Setting the wall clock back or forth moves nothing.
  clock.Set(clock.Now() - std::chrono::hours(5));
  EXPECT_FALSE(gate.Due());
  clock.Set(clock.Now() + std::chrono::hours(10));
  EXPECT_FALSE(gate.Due());

  gate.OpenNow();
  EXPECT_TRUE(gate.Due());
  EXPECT_FALSE(gate.Due());

  // Shut for longer than the interval when the last opening cost much; never shorter.
  clock.Advance(50ms);
  ASSERT_TRUE(gate.Due());
  gate.ShutFor(200ms);
  clock.Advance(199ms);
  EXPECT_FALSE(gate.Due());
  clock.Advance(1ms);
  EXPECT_TRUE(gate.Due());
  gate.ShutFor(10ms);
  clock.Advance(49ms);
  EXPECT_FALSE(gate.Due());
  clock.Advance(1ms);
  EXPECT_TRUE(gate.Due());
}

/*
 * Checks the analogue clock in two layers: the amclock functions for time, angles and change
 * tracking on plain values, then the TAMClock widget built on them. The widget tests put a
 * FakeClock in place before the widget is made, move it, and call ClockTick by hand instead of
 * waiting for the timer. EventLog turns the signals into short texts, so a test can compare both
 * their number and their order. The main rule under test is that a tick reports each changed part
 * of the time once, however far the time has jumped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <chrono>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

#include "AMClock.h"
#include "AMClockCore.h"
#include "Clock.h"

namespace {

using std::chrono::system_clock;
constexpr double kPi = std::numbers::pi;

// Builds a moment in January 2024 from local wall time, so the tests give the same readings in any
// zone. Passing day 16 gives the next day for the midnight cases.
system_clock::time_point LocalTime(int h, int m, int s, int day = 15) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = day;
  tm.tm_hour = h;
  tm.tm_min = m;
  tm.tm_sec = s;
  // A negative value lets mktime find out itself whether summer time applies.
  tm.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&tm));
}

// Records the clock's events in the order they come.
struct EventLog {
  // The connections hold this without a context object, so the log must live as long as the clock
  // can still raise events.
  explicit EventLog(TAMClock& c) {
    QObject::connect(&c, &TAMClock::OnSecond, [this](quint16 v) { Add("S", v); });
    QObject::connect(&c, &TAMClock::OnMinute, [this](quint16 v) { Add("M", v); });
    QObject::connect(&c, &TAMClock::OnHour, [this](quint16 v) { Add("H", v); });
    QObject::connect(&c, &TAMClock::OnTimer, [this] { events.push_back("T"); });
  }
  // Puts the letter in front of the value, so minute 51 becomes "M51"; the timer event has no
  // value and is just "T".
  void Add(const char* what, int v) { events.push_back(what + std::to_string(v)); }
  std::vector<std::string> events;
};

// Sends only the press, straight to the widget, which is enough because the clock acts on the
// press and not on the release.
void Click(QWidget& w, Qt::MouseButton button, QPoint pos) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), w.mapToGlobal(QPointF(pos)), button,
                    button, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

}  // namespace

// The 999 milliseconds must be dropped, not rounded up, or 23:59:58 would read as 23:59:59.
TEST(AMClockCore, LocalTimeOfDayDecodesTheLocalClock) {
  EXPECT_EQ(amclock::LocalTimeOfDay(LocalTime(23, 59, 58) + std::chrono::milliseconds(999)),
            (amclock::TimeOfDay{23, 59, 58}));
  EXPECT_EQ(amclock::LocalTimeOfDay(LocalTime(0, 0, 0)), (amclock::TimeOfDay{0, 0, 0}));
}

TEST(AMClockCore, HandAnglesGrowClockwiseFromUp) {
  EXPECT_DOUBLE_EQ(amclock::HoursAngle(3, 0), kPi / 2);
  EXPECT_DOUBLE_EQ(amclock::HoursAngle(15, 0), 5 * kPi / 2);  // 0..23: one turn further
  // Minutes move the hour hand too: 6:30 is 6.5 steps of 30 degrees, so 195 degrees.
  EXPECT_DOUBLE_EQ(amclock::HoursAngle(6, 30), 6.5 * kPi / 6);
  EXPECT_DOUBLE_EQ(amclock::MinutesAngle(45), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(amclock::SecondsAngle(15), kPi / 2);
}

TEST(AMClockCore, HandGeometryPointsWhereTheClockShows) {
  struct Case {
    double angle;
    amclock::HandLine expected;
  };
  // Centre (50, 50), tail 10, hand 48; y grows downwards.
  const Case cases[] = {
      {0, {50, 60, 50, 2}},                 // up, tail down
      {kPi / 2, {40, 50, 98, 50}},          // right
      {kPi, {50, 40, 50, 98}},              // down
      {3 * kPi / 2, {60, 50, 2, 50}},       // left
      {kPi / 6, {45, 59, 74, 8}},           // one o'clock: 48 sin 30° = 24, 48 cos 30° = 41.57
  };
  for (const Case& c : cases) {
    EXPECT_EQ(amclock::HandGeometry(c.angle, 50, 50, 10, 48), c.expected) << c.angle;
  }
}

TEST(AMClockCore, ReadLocalClockGivesTheLocalDateAndTime) {
  const amclock::LocalReading r = amclock::ReadLocalClock(LocalTime(23, 59, 58) + std::chrono::milliseconds(999));
  EXPECT_EQ(r.Time, (amclock::TimeOfDay{23, 59, 58}));
  // Midnight of the 16th must raise the day number by exactly one, since the change tracker tells
  // days apart by it.
  const amclock::LocalReading next = amclock::ReadLocalClock(LocalTime(0, 0, 0, 16));
  EXPECT_EQ(next.Time, (amclock::TimeOfDay{0, 0, 0}));
  EXPECT_EQ(next.Day, r.Day + 1);
  // 15 January 2024 is day 19737 from 1 January 1970, in any zone.
  EXPECT_EQ(amclock::ReadLocalClock(LocalTime(12, 0, 0)).Day, 19737);
}

// Each case sets a starting reading, feeds a later one and compares the three flags. The minute
// counts as changed when the hour or the day differs, even if its number is the same; the second
// is compared by its number alone, so a jump from 10:20:30 to 10:21:30 reports no second.
TEST(AMClockCore, ChangeTrackerReportsEachChangedPartOnce) {
  struct Case {
    amclock::TimeOfDay from, to;
    bool second, minute, hour;
    int days = 0;  // days between the two readings
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}, false, false, false},
      {{10, 20, 30}, {10, 20, 31}, true, false, false},
      {{10, 20, 59}, {10, 21, 0}, true, true, false},
      {{10, 59, 59}, {11, 0, 0}, true, true, true},
      {{23, 59, 59}, {0, 0, 0}, true, true, true, 1},
      {{10, 20, 30}, {10, 21, 30}, false, true, false},  // a whole minute missed
      {{10, 20, 30}, {10, 20, 45}, true, false, false},  // skipped seconds: one report
      // A sleep or a clock jump of whole hours: the minute of the hour is the
      // same, yet it is another minute.
      {{11, 50, 35}, {12, 50, 35}, false, true, true},
      {{11, 50, 35}, {14, 50, 35}, false, true, true},
      {{11, 50, 35}, {10, 50, 35}, false, true, true},  // set back an hour
      // Whole days: the same time of another day.
      {{11, 50, 35}, {11, 50, 35}, false, true, true, 1},
      {{11, 50, 35}, {11, 50, 35}, false, true, true, -7},
      {{23, 10, 35}, {0, 10, 35}, false, true, true, 1},
  };
  for (const Case& c : cases) {
    // Names the failing case in the test output, as several cases share the same flags.
    const std::string what = std::to_string(c.from.Hour) + ":" + std::to_string(c.from.Minute) + " +" +
                             std::to_string(c.days) + "d " + std::to_string(c.to.Hour) + ":" +
                             std::to_string(c.to.Minute);
    amclock::ChangeTracker t;
    // Reset sets the starting reading without reporting it, so Update has something to compare
    // with.
    t.Reset({19737, c.from});
    const amclock::LocalReading to{19737 + c.days, c.to};
    const amclock::Changes ch = t.Update(to);
    EXPECT_EQ(ch.Second, c.second) << what;
    EXPECT_EQ(ch.Minute, c.minute) << what;
    EXPECT_EQ(ch.Hour, c.hour) << what;
    EXPECT_EQ(t.Last(), to) << what;
    // The same reading a second time must report nothing, which shows that Update has stored it as
    // the last one.
    const amclock::Changes again = t.Update(to);
    EXPECT_FALSE(again.Second || again.Minute || again.Hour) << what;
  }
}

// Pins the values a new clock has before anything is set. The clock is made at noon so that it
// does not depend on the real time.
TEST(AMClock, StartsWithItsDefaults) {
  platform::FakeClock clock(LocalTime(12, 0, 0));
  TAMClock c;
  EXPECT_EQ(c.geometry(), QRect(0, 0, 100, 100));
  EXPECT_EQ(c.Interval(), 250);
  EXPECT_TRUE(c.TimerActive());
  EXPECT_TRUE(c.AutoCenter());
  EXPECT_FALSE(c.Interactive());
  EXPECT_TRUE(c.Transparent());
  EXPECT_EQ(c.TransparentColor(), QColor(0x80, 0x80, 0x00));
  EXPECT_EQ(c.Center().X(), 50);
  EXPECT_EQ(c.Center().Y(), 50);
  struct Hand {
    THand& hand;
    int back, radius, width;
    QColor color;
  };
  // Only the seconds hand has a tail behind the centre; the other two start at the centre itself.
  const Hand hands[] = {{c.SecondsHand(), 10, 48, 1, QColor(255, 0, 0)},
                        {c.MinutesHand(), 0, 43, 2, QColor(0, 0, 0)},
                        {c.HoursHand(), 0, 33, 2, QColor(0, 0, 0)}};
  for (const Hand& h : hands) {
    EXPECT_EQ(h.hand.BackRadius(), h.back);
    EXPECT_EQ(h.hand.Radius(), h.radius);
    EXPECT_EQ(h.hand.Width(), h.width);
    EXPECT_EQ(h.hand.Color(), h.color);
  }
  ASSERT_EQ(c.Picture().size(), QSize(100, 100));
  // The bottom left pixel of the built-in face carries the transparent colour, the same spot that
  // SetTransparent reads again later.
  EXPECT_EQ(c.Picture().pixelColor(0, 99), c.TransparentColor());
}

// Listeners can rely on this order: second, minute, hour, and last the timer event, which comes on
// every tick.
TEST(AMClock, OneTickAtTheFullHourRaisesSecondMinuteHourThenTimer) {
  struct Case {
    system_clock::time_point from, to;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {LocalTime(10, 59, 59), LocalTime(11, 0, 0), {"S0", "M0", "H11", "T"}},
      // midnight: the new day starts with each event once, in the same order
      {LocalTime(23, 59, 59, 15), LocalTime(0, 0, 0, 16), {"S0", "M0", "H0", "T"}},
  };
  for (const Case& c : cases) {
    // The fake time must be set before the widget is made, because the widget takes the time at
    // its creation as already reported.
    platform::FakeClock clock(c.from);
    TAMClock am;
    EventLog log(am);
    clock.Set(c.to);
    am.ClockTick();
    am.ClockTick();  // the next tick in the same second only times
    std::vector<std::string> want = c.events;
    want.push_back("T");
    EXPECT_EQ(log.events, want);
  }
}

// After a sleep the first tick reports the new minute, whatever the jump:
// whole hours and whole days too, and back; each event once, in order.
TEST(AMClock, AJumpOfAnyLengthRaisesTheMinuteEventAtOnce) {
  struct Case {
    system_clock::time_point from, to;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {LocalTime(11, 50, 35), LocalTime(11, 51, 35), {"M51", "T"}},
      {LocalTime(11, 50, 35), LocalTime(12, 50, 35), {"M50", "H12", "T"}},
      {LocalTime(11, 50, 35), LocalTime(14, 50, 35), {"M50", "H14", "T"}},
      {LocalTime(11, 50, 35), LocalTime(12, 31, 10), {"S10", "M31", "H12", "T"}},
      {LocalTime(11, 50, 35), LocalTime(11, 50, 35, 16), {"M50", "H11", "T"}},
      {LocalTime(23, 10, 35), LocalTime(0, 10, 35, 16), {"M10", "H0", "T"}},
      {LocalTime(12, 50, 35), LocalTime(11, 50, 35), {"M50", "H11", "T"}},
  };
  for (const Case& c : cases) {
    platform::FakeClock clock(c.from);
    TAMClock am;
    EventLog log(am);
    clock.Set(c.to);
    am.ClockTick();
    // The second tick must add only T, so the jump is not reported twice.
    am.ClockTick();
    std::vector<std::string> want = c.events;
    want.push_back("T");
    EXPECT_EQ(log.events, want);
  }
}

TEST(AMClock, EventsComeOnlyOnChange) {
  platform::FakeClock clock(LocalTime(8, 15, 10));
  TAMClock c;
  EventLog log(c);
  c.ClockTick();  // the time at creation counts as reported
  clock.Advance(std::chrono::milliseconds(250));
  c.ClockTick();
  EXPECT_EQ(log.events, (std::vector<std::string>{"T", "T"}));

  log.events.clear();
  clock.Set(LocalTime(8, 15, 11));
  c.ClockTick();
  c.ClockTick();
  EXPECT_EQ(log.events, (std::vector<std::string>{"S11", "T", "T"}));

  // A busy main thread: several seconds and a minute passed, reported once.
  log.events.clear();
  // From 8:15:11 to 8:17:04 two minute changes are passed but a single M17 comes, since only the
  // latest time is reported.
  clock.Set(LocalTime(8, 17, 4));
  c.ClockTick();
  EXPECT_EQ(log.events, (std::vector<std::string>{"S4", "M17", "T"}));
}

// Counts the paints a widget gets.
struct PaintCount : QObject {
  // The filter belongs to the widget only while this object lives, and Qt drops it by itself when
  // the object is destroyed.
  explicit PaintCount(QWidget& w) { w.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // False lets the event go on to the widget, so counting does not stop the painting.
    return false;
  }
  int paints = 0;
};

TEST(AMClock, RepaintsOnlyWhenTheShownSecondChangesAndStillRaisesEachEventOnce) {
  // A minute of quarter-second ticks across a minute's change: one paint and one
  // second event per new second, the minute event once.
  platform::FakeClock clock(LocalTime(8, 14, 30) + std::chrono::milliseconds(100));
  TAMClock c;
  c.show();
  // Lets the first paint after show() happen before the counter is attached, so it is not counted.
  QApplication::processEvents();
  PaintCount count(c);
  EventLog log(c);
  std::vector<std::string> want;
  for (int tick = 1; tick <= 240; ++tick) {
    clock.Advance(std::chrono::milliseconds(250));
    c.ClockTick();
    // Delivers a pending repaint now; without it Qt could merge the paints of several ticks into
    // one and the count would be too low.
    QApplication::processEvents();
    if (tick % 4 == 0) {
      // The start is at second 30, so tick 4 gives 31 and tick 120 gives (30 + 30) % 60 = 0, the
      // change to 8:15 and the only M15. Tick 240 ends at 8:15:30.
      const int second = (30 + tick / 4) % 60;
      want.push_back("S" + std::to_string(second));
      if (second == 0) want.push_back("M15");
    }
    want.push_back("T");
  }
  EXPECT_EQ(log.events, want);
  EXPECT_EQ(count.paints, 60);
  EXPECT_EQ(c.LastTime(), (amclock::TimeOfDay{8, 15, 30}));
}

TEST(AMClock, LoadedTakesTheCurrentTimeAsReported) {
  platform::FakeClock clock(LocalTime(8, 0, 0));
  TAMClock c;
  clock.Set(LocalTime(9, 30, 0));
  // Without this call the tick below would also report M30 and H9, because the widget was made at
  // 8:00:00.
  c.Loaded();
  EventLog log(c);
  c.ClockTick();
  EXPECT_EQ(log.events, (std::vector<std::string>{"T"}));
}

TEST(AMClock, AtThreeTheHourHandPointsRightAndTheOthersUp) {
  platform::FakeClock clock(LocalTime(3, 0, 0));
  TAMClock c;
  c.ClockTick();
  const auto lines = c.HandLines();
  // The ends follow from the centre 50 and the default lengths: 50 + 33 = 83 for hours, 50 - 43 =
  // 7 for minutes and 50 - 48 = 2 for seconds, whose tail ends at 50 + 10 = 60.
  EXPECT_EQ(lines[0], (amclock::HandLine{50, 50, 83, 50}));  // hours
  EXPECT_EQ(lines[1], (amclock::HandLine{50, 50, 50, 7}));   // minutes
  EXPECT_EQ(lines[2], (amclock::HandLine{50, 60, 50, 2}));   // seconds, with its tail
}

TEST(AMClock, PaintsTheFaceOnItsColourWithTheHands) {
  platform::FakeClock clock(LocalTime(3, 0, 0));
  TAMClock c;
  c.SetColor(QColor(0, 0, 255));
  c.ClockTick();
  const QImage img = c.grab().toImage();
  EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 255));     // transparent corner
  // At 3:00:00 the minutes hand lies here too, so red also shows that the seconds hand is painted
  // over it.
  EXPECT_EQ(img.pixelColor(50, 20), QColor(255, 0, 0));   // seconds hand, up
  EXPECT_EQ(img.pixelColor(75, 50), QColor(0, 0, 0));     // hours hand, right

  c.SetTransparent(false);
  EXPECT_EQ(c.grab().toImage().pixelColor(0, 0), QColor(0x80, 0x80, 0x00));
  // Switching it back takes the bottom-left pixel of the face.
  c.SetTransparent(true);
  EXPECT_EQ(c.TransparentColor(), QColor(0x80, 0x80, 0x00));
  EXPECT_EQ(c.grab().toImage().pixelColor(0, 0), QColor(0, 0, 255));
}

TEST(AMClock, CentreAndAutoCenter) {
  platform::FakeClock clock(LocalTime(12, 0, 0));
  TAMClock c;
  // Setting a coordinate by hand switches AutoCenter off, or the next centring would undo it.
  // Switching it on again centres at once, without waiting for a resize.
  c.Center().SetX(20);
  EXPECT_FALSE(c.AutoCenter());
  EXPECT_EQ(c.Center().X(), 20);
  c.SetAutoCenter(true);
  EXPECT_EQ(c.Center().X(), 50);
  EXPECT_EQ(c.Center().Y(), 50);

  // A new picture sizes the control; centring happens only while AutoCenter is on.
  QImage pic(80, 60, QImage::Format_RGB32);
  pic.fill(Qt::white);
  c.SetPicture(pic);
  EXPECT_EQ(c.size(), QSize(80, 60));
}

// The centre moves only when the clock is interactive and the left button is used; the first two
// clicks each lack one of these. The move also ends AutoCenter, as setting a coordinate does.
TEST(AMClock, InteractiveLeftClickMovesTheCentre) {
  platform::FakeClock clock(LocalTime(12, 0, 0));
  TAMClock c;
  Click(c, Qt::LeftButton, QPoint(30, 40));
  EXPECT_EQ(QPoint(c.Center().X(), c.Center().Y()), QPoint(50, 50));  // not interactive

  c.SetInteractive(true);
  Click(c, Qt::RightButton, QPoint(30, 40));
  EXPECT_EQ(QPoint(c.Center().X(), c.Center().Y()), QPoint(50, 50));
  Click(c, Qt::LeftButton, QPoint(30, 40));
  EXPECT_EQ(QPoint(c.Center().X(), c.Center().Y()), QPoint(30, 40));
  EXPECT_FALSE(c.AutoCenter());
}

// The timer runs only with an interval above zero and the widget enabled. Enabling it again
// restarts the ticks without a new SetInterval call.
TEST(AMClock, IntervalZeroOrDisabledStopsTheTicks) {
  platform::FakeClock clock(LocalTime(12, 0, 0));
  TAMClock c;
  c.SetInterval(0);
  EXPECT_FALSE(c.TimerActive());
  c.SetInterval(500);
  EXPECT_TRUE(c.TimerActive());
  c.setEnabled(false);
  EXPECT_FALSE(c.TimerActive());
  c.setEnabled(true);
  EXPECT_TRUE(c.TimerActive());
}

/*
 * Tests the core that fills the main window's clock, week and Moon fields, without any window. The
 * text functions are checked alone at their rounding limits, then UpdateMoonPosition is run for
 * given instants and places and its numbers and texts are compared with reference values. Time
 * enters either as a ready UtcReading from At or through a fake clock together with ZoneGuard. The
 * sink and the fixed inputs are not passed as arguments; they take effect by being alive during
 * the call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "AlertScheduler.h"
#include "Clock.h"
#include "Locale.h"
#include "MainDisplay.h"
#include "ResultSink.h"

using namespace std::chrono;
using namespace shell;

namespace {

const std::string kDeg = "\xC2\xB0";

// Helsinki as the navigation window's defaults hold it (60° 9.7' N, 24° 57.3' E).
MoonObserver Helsinki() {
  MoonObserver o;
  o.latitude = 60 + 9.7 / 60;
  // West counts as positive, so 24° 57.3' E is held as -24.955.
  o.longitude = -(24 + 57.3 / 60);
  return o;
}

// South and east are given as negative numbers: 33° 52' S, 151° 12.5' E is Place(-33.867,
// -151.208).
MoonObserver Place(double north, double west) {
  MoonObserver o;
  o.latitude = north;
  o.longitude = west;
  return o;
}

// The hours are decimal universal time, so 12.5 means 12:30.
UtcReading At(int y, int mo, int d, double hours) {
  UtcReading r;
  r.date.Year = y;
  r.date.Month = mo;
  r.date.Day = d;
  r.hours = hours;
  return r;
}

// Changes the time zone of the whole process for one scope. tzset makes the C library read TZ
// again, after setting and after removing it; without it local times could still follow the former
// zone.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneGuard() {
    unsetenv("TZ");
    tzset();
  }
};

}  // namespace

// A point keeps its upper limit: 67.5 is still NE and 67.51 is E. Past 337.5 the circle closes and
// the text is N again.
TEST(MoonDirection, CompassPointsTurnAtTwentyTwoPointFiftyOne) {
  struct Case {
    double az;
    const char* text;
  } cases[] = {
      {0, "N"},       {22.505, "N"},  {22.51, "NE"}, {67.5, "NE"},  {67.51, "E"},
      {112.5, "E"},   {112.51, "SE"}, {157.51, "S"}, {202.5, "S"},  {202.51, "SW"},
      {247.51, "W"},  {292.5, "W"},   {292.51, "NW"}, {337.5, "NW"}, {337.51, "N"},
      {337.6, "N"},   {359.999, "N"},
  };
  for (const Case& c : cases) EXPECT_EQ(MoonCompassText(c.az), c.text) << c.az;
}

// Cutting rather than rounding keeps 359.999 at 359, so 360 does not appear.
TEST(MoonDirection, DegreesAreCutToWholeDegrees) {
  EXPECT_EQ(MoonDegreesText(0), "0" + kDeg);
  EXPECT_EQ(MoonDegreesText(123.99), "123" + kDeg);
  EXPECT_EQ(MoonDegreesText(359.999), "359" + kDeg);
}

// 12.5 goes down to 12 and 13.5 up to 14, both even. -0.5 becomes 0 and is shown with a blank and
// no minus sign, while -1 takes the sign in the blank's place.
TEST(MoonHeight, RoundsHalvesToEvenWithBlankAboveMinusOne) {
  struct Case {
    double alt;
    std::string text;
  } cases[] = {
      {12.5, " 12" + kDeg}, {13.5, " 14" + kDeg}, {12, " 12" + kDeg}, {-0.4, " 0" + kDeg},
      {-0.5, " 0" + kDeg},  {-3.2, "-3" + kDeg},  {-1, "-1" + kDeg},  {89.6, " 90" + kDeg},
      {-45.5, "-46" + kDeg},
  };
  for (const Case& c : cases) EXPECT_EQ(MoonHeightText(c.alt), c.text) << c.alt;
}

TEST(DigitalTime, HoursAndMinutesWithLeadingZero) {
  EXPECT_EQ(ClockHHMM(7, 5), "07:05");
  EXPECT_EQ(ClockHHMM(0, 0), "00:00");
  EXPECT_EQ(ClockHHMM(23, 59), "23:59");
}

TEST(DigitalTime, UniversalOrLocalAndTheUtDateAtNight) {
  // In a TZ string the sign counts westward, so -3 lies east of Greenwich.
  ZoneGuard zone("XYZ-3");  // three hours east of Greenwich
  platform::FakeClock clock(sys_days{year{2027} / 3 / 15} + hours{23} + minutes{30} + seconds{36} +
                            milliseconds{900});
  EXPECT_EQ(ClockHHMMNow(true), "23:30");
  EXPECT_EQ(ClockHHMMNow(false), "02:30");

  // The local date is already the 16th; the Moon is computed for the UT date.
  UtcReading r = UtcNow();
  EXPECT_EQ(r.date.Year, 2027);
  EXPECT_EQ(r.date.Month, 3);
  EXPECT_EQ(r.date.Day, 15);
  // The clock's 900 milliseconds are dropped: 23:30:36 gives 23.51 hours.
  EXPECT_DOUBLE_EQ(r.hours, 23 + 30 / 60.0 + 36 / 3600.0);

  // Midnight shows as such, not as an empty time.
  clock.Set(sys_days{year{2027} / 3 / 16});
  EXPECT_EQ(ClockHHMMNow(true), "00:00");
  EXPECT_EQ(UtcNow().hours, 0);
}

// 3 January 2021 is a Sunday and still belongs to week 53 of 2020. 30 December 2024 is a Monday
// whose Thursday falls in 2025, so it opens week 1.
TEST(WeekLabel, IsoWeekAtTheTurnOfTheYearAndWeekdayText) {
  struct Case {
    year_month_day date;
    int week;
  } cases[] = {
      {2021y / January / 3, 53}, {2021y / January / 4, 1},   {2020y / December / 31, 53},
      {2024y / December / 30, 1}, {2025y / December / 28, 52}, {2026y / March / 16, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(IsoWeek(c.date), c.week) << sys_days(c.date).time_since_epoch().count();

  platform::FixedLocale locale("d.M.yyyy");
  AlertToday t;
  ASSERT_TRUE(MakeAlertToday({2021, 1, 3, 12, 0}, t));
  EXPECT_EQ(t.weekdayText, "Sunday  53.wk");
}

// Moon heights and directions from an independent modern ephemeris
// (astronomy-engine 2.1.19, topocentric, its normal refraction; below the
// horizon its geometric height, as refraction is not applied there).
TEST(MoonDisplayValues, MatchAnIndependentEphemeris) {
  struct Case {
    UtcReading at;
    MoonObserver where;
    double altitude, azimuth;
    const char* compass;
  };
  const Case cases[] = {
      {At(2024, 3, 15, 20), Helsinki(), 30.586, 268.337, "W"},
      {At(2024, 3, 15, 2), Helsinki(), -7.003, 352.548, "N"},
      {At(2025, 7, 1, 12.5), Place(-(33 + 52 / 60.0), -(151 + 12.5 / 60)), 4.470, 275.210, "W"},
      {At(2026, 1, 10, 5), Place(40.75, 73 + 59 / 60.0), 0.135, 101.794, "E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.date.Year) + "-" + std::to_string(c.at.date.Month) + "-" +
                 std::to_string(c.at.date.Day) + " " + std::to_string(c.at.hours));
    MoonDisplay d = UpdateMoonPosition(c.at, c.where, false);
    EXPECT_NEAR(d.altitude, c.altitude, 0.03);
    EXPECT_NEAR(d.azimuth, c.azimuth, 0.03);
    EXPECT_EQ(d.directionText, c.compass);
    // Ties the text to the computed number, which may differ from the reference by up to 0.03
    // degrees.
    EXPECT_EQ(d.heightText, MoonHeightText(d.altitude));
  }
  MoonDisplay d = UpdateMoonPosition(At(2024, 3, 15, 20), Helsinki(), false);
  // The same instant shows both rules: the height 30.586 is rounded to 31, the direction 268.337
  // is cut to 268. The last argument chooses degrees instead of a compass point.
  EXPECT_EQ(d.heightText, " 31" + kDeg);
  EXPECT_EQ(UpdateMoonPosition(At(2024, 3, 15, 20), Helsinki(), true).directionText, "268" + kDeg);
}

TEST(MoonDisplayValues, HandsPhaseToTheMainWindowSink) {
  // Has to exist before the call, as UpdateMoonPosition is not told of it.
  astro::RecordingSink sink;
  MoonDisplay d = UpdateMoonPosition(At(2024, 3, 15, 20), Helsinki(), false);
  ASSERT_EQ(sink.mainMoonCalls, 1);
  EXPECT_EQ(sink.moonPhaseCalls, 0);
  EXPECT_TRUE(sink.rows.empty());
  EXPECT_EQ(sink.mainMoon.first, d.litPercent);
  EXPECT_EQ(sink.mainMoon.second, d.elongation);
  // The ephemeris: 36.1 % lit, 73.7 degrees from the Sun, waxing.
  EXPECT_NEAR(std::stod(d.litPercent), 36.1, 0.3);
  EXPECT_EQ(d.elongation, "74");
}

TEST(MoonDisplayValues, WeatherAndTheBcChoice) {
  const UtcReading at = At(2024, 3, 15, 20);
  const double now = UpdateMoonPosition(at, Helsinki(), false).altitude;

  // Below -2 degrees no refraction; above it the weather counts.
  MoonObserver dense = Helsinki();
  // Denser, colder air bends the light more and lifts the Moon. The second instant has it near -7
  // degrees, where the same weather must change nothing.
  dense.pressure = 1050;
  dense.temperature = -30;
  EXPECT_GT(UpdateMoonPosition(at, dense, false).altitude, now);
  EXPECT_DOUBLE_EQ(UpdateMoonPosition(At(2024, 3, 15, 2), dense, false).altitude,
                   UpdateMoonPosition(At(2024, 3, 15, 2), Helsinki(), false).altitude);

  // A temperature at absolute zero gives no refraction rather than no number.
  MoonObserver frozen = Helsinki();
  frozen.temperature = -273;
  EXPECT_TRUE(std::isfinite(UpdateMoonPosition(at, frozen, false).altitude));

  // The navigation window's "B.C." choice does not move the present Moon.
  astro::FixedInputs bc;
  bc.bc = true;
  EXPECT_DOUBLE_EQ(UpdateMoonPosition(at, Helsinki(), false).altitude, now);
}

TEST(MoonDisplayValues, AnErrorOfTheLibraryGivesItsTextAndNoValue) {
  MoonObserver lost = Helsinki();
  // Not a number passes through the arithmetic until the library's tangent refuses it. The last
  // check shows that the error does not stick to the next call.
  lost.latitude = std::numeric_limits<double>::quiet_NaN();
  const MoonDisplay d = UpdateMoonPosition(At(2024, 3, 15, 20), lost, false);
  EXPECT_EQ(d.error, "Invalid argument to tan function");
  EXPECT_TRUE(d.heightText.empty());
  EXPECT_TRUE(d.directionText.empty());
  EXPECT_TRUE(UpdateMoonPosition(At(2024, 3, 15, 20), Helsinki(), false).error.empty());
}

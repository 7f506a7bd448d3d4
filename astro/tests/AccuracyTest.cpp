// Compares the library with a modern ephemeris (tests/data/reference.csv,
// written by tests/reference/gen.mjs from astronomy-engine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "JulianDay.h"
#include "MoonPhases.h"
#include "ReferenceCsv.h"
#include "ResultSink.h"
#include "RiseSet.h"
#include "SunMoon.h"
#include "SunMoonRiseSet.h"

using namespace astro;
using namespace astro_test;

namespace {

std::vector<CsvRow> ReadRows(const std::string& kind) {
  return RowsOfKind(ReadReferenceCsv("reference.csv"), kind);
}

// Brings a difference to the nearest turn, so values on both sides of zero compare as close:
// 359.99 with period 360 becomes -0.01.
double Wrap(double x, double period) {
  x = std::fmod(x, period);
  if (x > period / 2) x -= period;
  if (x < -period / 2) x += period;
  return x;
}

}  // namespace

TEST(Accuracy, SunAndMoonApparentPlaces) {
  const auto rows = ReadRows("pos");
  // Without a minimum row count, an empty or shortened reference file would pass with nothing
  // compared.
  ASSERT_GE(rows.size(), 100u);
  double sunWorst = 0, moonWorst = 0, moonSum = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r[1]);
    const double T = CenturiesJ2000(std::stod(r[1]));
    const TSunApparent sun = SunApparent(T, false);
    const TMoonPosition moon = MoonPosition(T, "A", false);
    // Right ascension jumps from 360 to 0 and needs Wrap; declination has no such jump.
    const double sRA = std::abs(Wrap(sun.RA - std::stod(r[2]), 360));
    const double sDec = std::abs(sun.Dec - std::stod(r[3]));
    const double mRA = std::abs(Wrap(moon.RA - std::stod(r[4]), 360));
    const double mDec = std::abs(moon.Dec - std::stod(r[5]));
    EXPECT_LT(sRA, 0.01);
    EXPECT_LT(sDec, 0.01);
    EXPECT_LT(mRA, 0.01);
    EXPECT_LT(mDec, 0.01);
    sunWorst = std::max({sunWorst, sRA, sDec});
    moonWorst = std::max({moonWorst, mRA, mDec});
    // A step in right ascension shrinks on the sky with the cosine of the declination: at 28
    // degrees, 0.010 counts as about 0.0088.
    moonSum += std::hypot(mRA * std::cos(moon.Dec * 3.14159265358979 / 180), mDec);
  }
  std::cout << "[ accuracy ] Sun worst " << sunWorst << " deg, Moon worst " << moonWorst
            << " deg, Moon mean separation " << moonSum / rows.size() << " deg\n";
}

TEST(Accuracy, ApparentSiderealTime) {
  const auto rows = ReadRows("gast");
  ASSERT_GE(rows.size(), 20u);
  double worst = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r[1]);
    const double jd = std::stod(r[1]);
    // Julian days begin at noon, so 0h UT falls on a half. For 2451545.25 this gives 2451544.5,
    // and ut becomes 18.
    const double JD0 = std::floor(jd - 0.5) + 0.5;
    const double ut = (jd - JD0) * 24;
    // The wrapped difference is in hours; the factor 3600 turns it into seconds of time.
    const double seconds = std::abs(Wrap(ApparentSiderealTime(ut, JD0).Apparent - std::stod(r[2]), 24)) * 3600;
    EXPECT_LT(seconds, 0.1);
    worst = std::max(worst, seconds);
  }
  std::cout << "[ accuracy ] apparent sidereal time worst " << worst << " s\n";
}

// Rise, transit and set as the Celestial Body window computes them: places at
// 0h dynamical time of the day before, the day and the day after. Each event
// is compared with the reference event of the same local date; a day without
// one must say so rather than give a neighbouring day's.
TEST(Accuracy, RiseTransitSetOfSunAndMoon) {
  const auto rows = ReadRows("rts");
  ASSERT_GE(rows.size(), 100u);
  // Indexed by the moon flag: 0 for the Sun, 1 for the Moon.
  double worst[2] = {0, 0};
  int checked = 0, none = 0;
  for (const auto& r : rows) {
    const std::string where = r[1] + " " + r[5] + " " + r[6] + " " + r[7];
    SCOPED_TRACE(where);
    const double lat = std::stod(r[2]);
    const double L = -std::stod(r[3]);  // west positive
    const double zone = std::stod(r[4]);
    FixedInputs inputs;
    inputs.utcMinusLocal = r[4];
    TDateRec date;
    date.Year = std::stoi(r[5].substr(0, 4));
    date.Month = std::stoi(r[5].substr(5, 2));
    date.Day = std::stoi(r[5].substr(8, 2));
    const double JD0 = JulianDayT(date, 0).JD0;
    const bool moon = r[6] == "Moon";
    const TRiseTransitSet rts = SunMoonRiseTransitSet(JD0, lat, L, moon);
    const bool rise = r[7] == "rise", set = r[7] == "set";
    const double m = rise ? rts.Rise : set ? rts.Set : rts.Transit;
    const TEventState state = rise ? rts.RiseState : set ? rts.SetState : rts.TransitState;
    // The first reference event of the local day, hours after 0h UT.
    std::optional<double> expected;
    std::stringstream ss(r[8]);
    std::string ev;
    while (std::getline(ss, ev, ';')) {
      const double h = std::stod(ev);
      // zone is universal minus local time, so the local day starts at UT hour zone: with -2 it
      // runs from -2 to below 22. Leaving out the upper end gives an event at midnight to one day
      // only.
      if (h >= zone && h < 24 + zone) {
        expected = h;
        break;
      }
    }
    if (!expected) {
      EXPECT_EQ(state, TEventState::NoneThisDay);
      ++none;
      continue;
    }
    // ASSERT ends the test here, because without a found event m is no time worth comparing.
    ASSERT_EQ(state, TEventState::Found);
    // m is a fraction of a day. Wrapping at 24 hours compares clock times, so 23.99 h against 0.01
    // h differs by 1.2 minutes.
    const double minutes = std::abs(Wrap(24 * m - *expected, 24)) * 60;
    EXPECT_LT(minutes, moon ? 2.0 : 1.0);
    worst[moon] = std::max(worst[moon], minutes);
    ++checked;
  }
  // Rows without an event skip the time comparison, so this makes sure that enough rows really
  // went through it.
  EXPECT_GE(checked, 200);
  std::cout << "[ accuracy ] rise/transit/set worst: Sun " << worst[0] << " min, Moon " << worst[1]
            << " min (" << checked << " checked, " << none << " days without the event)\n";
}

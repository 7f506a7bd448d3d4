#include <gtest/gtest.h>

#include <cmath>

#include "JulianDay.h"
#include "ResultSink.h"

namespace astro {
namespace {

TDateRec Date(int y, int m, int d) {
  TDateRec r;
  r.Year = y;
  r.Month = m;
  r.Day = d;
  return r;
}

TEST(JulianDayTest, CalendarDates) {
  struct Case {
    int y, m, d;
    double jd0;
  };
  const Case cases[] = {
      {2000, 1, 1, 2451544.5},
      {1957, 10, 4, 2436115.5},   // Sputnik
      {1582, 10, 15, 2299160.5},  // first Gregorian date
      {1582, 10, 4, 2299159.5},   // last Julian date
      {1987, 4, 10, 2446895.5},
      {1988, 1, 27, 2447187.5},
      {1900, 1, 1, 2415020.5},
      {1600, 12, 31, 2305812.5},
      {837, 4, 10, 2026871.5},
      {333, 1, 27, 1842712.5},
      {-1000, 7, 12, 1356000.5},
      {-1000, 2, 29, 1355866.5},
      {-1001, 8, 17, 1355670.5},
      {-4712, 1, 1, -0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_DOUBLE_EQ(JulianDay(Date(c.y, c.m, c.d), 0).JD0, c.jd0);
  }
}

TEST(JulianDayTest, InstantAndCenturies) {
  const TJulianDayT noon = JulianDayT(Date(2000, 1, 1), 12);
  EXPECT_DOUBLE_EQ(noon.JD0, 2451544.5);
  EXPECT_DOUBLE_EQ(noon.T2000, 0);

  // 1957 October 4.81 = JD 2436116.31.
  const TJulianDay j = JulianDay(Date(1957, 10, 4), 19.44);
  EXPECT_DOUBLE_EQ(j.JD0, 2436115.5);
  EXPECT_NEAR(j.T1900 * 36525 + 2415020, 2436116.31, 1e-8);
  EXPECT_DOUBLE_EQ(j.T2000, (2436115.5 - 2451545) / 36525);  // of JD0, not the instant
  EXPECT_NEAR(JulianDayT(Date(1957, 10, 4), 19.44).T2000 * 36525 + 2451545, 2436116.31, 1e-8);

  // 1992 October 13 at 0h: T = -0.072183436.
  EXPECT_NEAR(JulianDayT(Date(1992, 10, 13), 0).T2000, -0.072183436, 1e-9);
}

TEST(JulianDayTest, BeforeChrist) {
  FixedInputs inputs;
  inputs.bc = true;
  // 1 B.C. is year 0, a leap year of the Julian calendar.
  EXPECT_DOUBLE_EQ(JulianDay(Date(1, 3, 1), 0).JD0, 1721117.5);
  EXPECT_DOUBLE_EQ(JulianDay(Date(1, 2, 29), 0).JD0, 1721116.5);
  EXPECT_DOUBLE_EQ(JulianDayT(Date(1001, 7, 12), 0).JD0, 1356000.5);  // year -1000
  // Days run on without a gap across the turn of a B.C. year.
  EXPECT_DOUBLE_EQ(JulianDay(Date(2, 1, 1), 0).JD0 - JulianDay(Date(3, 12, 31), 0).JD0, 1);
  inputs.bc = false;
  EXPECT_DOUBLE_EQ(JulianDay(Date(1, 1, 1), 0).JD0, 1721423.5);
}

// Day by day through the last B.C. years into A.D. 1: the Julian day grows by
// exactly one a day. Cutting 365.25 Y towards zero for years below 0 would
// give 29 February and 1 March of 1 B.C. the same Julian day.
TEST(JulianDayTest, BeforeChristDaysRunOn) {
  FixedInputs inputs;
  inputs.bc = true;
  EXPECT_DOUBLE_EQ(JulianDay(Date(1, 1, 1), 0).JD0, 1721057.5);  // 1 January of 1 B.C.
  EXPECT_DOUBLE_EQ(JulianDay(Date(5, 1, 1), 0).JD0, 1719596.5);  // 1 January of 5 B.C.
  const int length[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double expected = 1719596.5;
  int days = 0;
  for (int typed = 5; typed >= 1; --typed) {
    const bool leap = (1 - typed) % 4 == 0;  // Julian calendar, astronomical year
    for (int month = 1; month <= 12; ++month) {
      const int n = length[month] + (month == 2 && leap ? 1 : 0);
      for (int day = 1; day <= n; ++day) {
        SCOPED_TRACE(testing::Message() << day << "." << month << "." << typed << " B.C.");
        ASSERT_DOUBLE_EQ(JulianDay(Date(typed, month, day), 0).JD0, expected);
        ASSERT_DOUBLE_EQ(JulianDayT(Date(typed, month, day), 0).JD0, expected);
        expected += 1;
        ++days;
      }
    }
  }
  EXPECT_EQ(days, 5 * 365 + 2);  // 5 B.C. and 1 B.C. are leap years
  inputs.bc = false;
  EXPECT_DOUBLE_EQ(JulianDay(Date(1, 1, 1), 0).JD0, expected);  // 1 January of A.D. 1
}

TEST(JulianDayTest, DeltaT) {
  auto at = [](double year) { return DeltaT((year - 2000) / 100); };
  EXPECT_NEAR(at(1620), 124.0, 1e-9);
  EXPECT_NEAR(at(1801), 13.4, 1e-9);
  EXPECT_NEAR(at(1991), 57.6, 1e-9);
  EXPECT_NEAR(at(2008), 65.4, 1e-9);
  EXPECT_NEAR(at(2010), 65.8, 1e-9);  // the last interval's line goes on
  EXPECT_NEAR(at(2200), 65.4 + 0.2 * 192, 1e-9);
  EXPECT_NEAR(at(2200.01), 64.8 + 123.5 * 2.0001 + 32.5 * 2.0001 * 2.0001, 1e-9);
  EXPECT_NEAR(at(2200.01), 441.8, 0.05);
  EXPECT_NEAR(at(1619.99), 119.0, 0.05);
  EXPECT_NEAR(at(948), 50.6 + 67.5 * -10.52 + 22.5 * 10.52 * 10.52, 1e-9);
  EXPECT_NEAR(at(947.99), 2715.6 + 573.36 * -10.5201 + 46.5 * 10.5201 * 10.5201, 1e-9);
  EXPECT_NEAR(at(1872), -1.0, 1e-9);
  // Not a number used to reach the table with an undefined index.
  EXPECT_TRUE(std::isnan(DeltaT(std::nan(""))));
}

TEST(JulianDayTest, MeanObliquity) {
  // 1987 April 10: 23° 26' 27.407''.
  EXPECT_NEAR(MeanObliquity(-0.127296372348) * 3600, 23 * 3600 + 26 * 60 + 27.407, 1e-3);
}

TEST(JulianDayTest, SiderealTime) {
  // 1987 April 10 at 0h UT: mean 13h 10m 46.3668s, apparent 13h 10m 46.1351s
  // with the full nutation series; the short series is good to about 0.03 s.
  const TSiderealTime st = ApparentSiderealTime(0, 2446895.5);
  EXPECT_NEAR(st.Mean * 3600, 13 * 3600 + 10 * 60 + 46.3668, 1e-3);
  EXPECT_NEAR(st.Apparent * 3600, 13 * 3600 + 10 * 60 + 46.1351, 0.03);

  // 1987 April 10 at 19h 21m 00s UT: 128.7378734 degrees.
  EXPECT_NEAR(ApparentSiderealTime(19.35, 2446895.5).Mean * 15, 128.7378734, 1e-6);

  // The mean-obliquity variant differs only in the nutation correction.
  const TSiderealTime s2 = SiderealTime(0, 2446895.5);
  EXPECT_DOUBLE_EQ(s2.Mean, st.Mean);
  EXPECT_NEAR(s2.Apparent, st.Apparent, 1e-7);
  EXPECT_NE(s2.Apparent, st.Apparent);
}

}  // namespace
}  // namespace astro

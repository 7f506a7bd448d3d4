/*
 * Checks the conversion of Julian days to dates, the small numeric helpers, the Moon phase times
 * and the searches for the next solar and lunar eclipse. Expected values are published worked
 * examples, known eclipses, or results of an independent formula. The eclipse searches take a
 * start day and return the time found, handing the remaining results back through reference
 * parameters. Several tests preset those to impossible values to see which ones a search leaves
 * alone.
 */
#include "MoonPhases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "AngleMath.h"

using namespace astro;

namespace {

// Julian day of a date on the proleptic Julian calendar, valid for negative
// days too (floor throughout).
double JulianCalendarJD(int Y, int M, double D) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. For -4712 January 1.5 this gives year -4713 and month 13, so 1095
  // + 428 + 1.5 - 1524.5 = 0.
  if (M <= 2) {
    Y -= 1;
    M += 12;
  }
  // For years below -4716 the first product is negative, and a cast to int would cut it towards
  // zero, one day too late whenever it has a fraction.
  return std::floor(365.25 * (Y + 4716)) + std::floor(30.6001 * (M + 1)) + D - 1524.5;
}

}  // namespace

TEST(JDToDate, MeeusExamplesAndCalendarReform) {
  struct Case {
    double JD;
    int Year, Month;
    double Day;
  };
  // The two days in October 1582 are neighbours in the day count although their dates are eleven
  // apart: the 4th is the last Julian date and the 15th the first Gregorian one.
  const Case cases[] = {
      {2436116.31, 1957, 10, 4.81},  {1507900.13, -584, 5, 28.63}, {2299160.5, 1582, 10, 15.0},
      {2299159.5, 1582, 10, 4.0},    {2451545.0, 2000, 1, 1.5},     {0.0, -4712, 1, 1.5},
      {2451603.5, 2000, 2, 29.0},    {2415079.5, 1900, 3, 1.0},  // 1900 is no leap year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.JD);
    const TJDDate d = JDToDate(c.JD);
    EXPECT_EQ(d.Year, c.Year);
    EXPECT_EQ(d.Month, c.Month);
    EXPECT_NEAR(d.Day, c.Day, 1e-6);
  }
}

TEST(JDToDate, NegativeJulianDaysStayOnTheJulianCalendar) {
  // The helper supplies the expected days below, so it is first checked at the zero point of the
  // count.
  EXPECT_NEAR(JulianCalendarJD(-4712, 1, 1.5), 0, 1e-9);
  struct Case {
    int Year, Month;
    double Day;
  };
  const Case cases[] = {{-4713, 12, 31.5}, {-4713, 1, 1.0}, {-4713, 3, 1.25}, {-4716, 2, 29.0},
                        {-5000, 7, 15.75}, {-10000, 12, 31.0}};
  for (const Case& c : cases) {
    const double jd = JulianCalendarJD(c.Year, c.Month, c.Day);
    SCOPED_TRACE(jd);
    // Guards the purpose of the table: a row with a positive day would not exercise the negative
    // branch.
    ASSERT_LT(jd, 0);
    const TJDDate d = JDToDate(jd);
    EXPECT_EQ(d.Year, c.Year);
    EXPECT_EQ(d.Month, c.Month);
    EXPECT_NEAR(d.Day, c.Day, 1e-6);
  }
}

TEST(JDToDate, NotANumberThrows) {
  EXPECT_THROW(JDToDate(std::numeric_limits<double>::quiet_NaN()), MathError);
  EXPECT_THROW(JDToDate(std::numeric_limits<double>::infinity()), MathError);
}

TEST(EventHelpers, PolynomialsAngleReductionAndMultiples) {
  const double c3[3] = {1, 2, 3};
  // Coefficients run from the constant term upwards, so the last one goes with the highest power.
  EXPECT_DOUBLE_EQ(Poly2(c3, 2), 1 + 2 * 2 + 3 * 4);
  const double c5[5] = {1, -2, 3, -4, 5};
  EXPECT_DOUBLE_EQ(Poly4(c5, 0.5), 1 - 1 + 0.75 - 0.5 + 0.3125);
  EXPECT_DOUBLE_EQ(CenturiesJ2000(2451545 + 36525), 1);

  EXPECT_NEAR(Mod2Pi(7), 7 - 2 * Pi, 1e-15);
  EXPECT_NEAR(Mod2Pi(-1), 2 * Pi - 1, 1e-15);
  // One added turn is not enough here: -13 needs three to reach the range from 0 to 2 Pi, at about
  // 5.85.
  EXPECT_NEAR(Mod2Pi(-13), 3 * 2 * Pi - 13, 1e-14);
  EXPECT_EQ(Mod2Pi(0), 0);

  // Multiples 0 to 5 are filled, so the arrays need one element more than the number passed.
  double s[6], c[6];
  SinCosMultiples(5, 0.7, s, c);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(c[0], 1);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_NEAR(s[j], std::sin(j * 0.7), 1e-14);
    EXPECT_NEAR(c[j], std::cos(j * 0.7), 1e-14);
  }
}

TEST(MoonPhaseJDE, MeeusExamples) {
  // 1977 February 18 new Moon; 2044 January 21 last quarter (the book's
  // .49186 comes from the 2nd edition's constants).
  EXPECT_NEAR(MoonPhaseJDE(-283, 0), 2443192.65118, 1e-4);
  EXPECT_NEAR(MoonPhaseJDE(544, 3), 2467636.49186, 1e-4);
}

TEST(MoonPhaseJDE, PhasesFollowInOrderAQuarterApart) {
  // Lunation numbers count from the epoch near 2000, and 1236.85 of them make a century, so 1300
  // reaches a little over a hundred years to each side.
  for (int k : {-1300, -1, 0, 1, 1300}) {
    double previous = MoonPhaseJDE(k, 0);
    for (int phase = 1; phase <= 4; ++phase) {
      // Phase 4 is not a valid argument. The quarter after the last one is the new Moon of the
      // next lunation.
      const double jde = phase == 4 ? MoonPhaseJDE(k + 1, 0) : MoonPhaseJDE(k, phase);
      // The mean step is about 7.38 days; the uneven motion of Moon and Earth makes real quarters
      // longer or shorter, hence the wide margin.
      EXPECT_NEAR(jde - previous, SynodicMonth / 4, 1.2) << k << " " << phase;
      previous = jde;
    }
  }
}

TEST(MoonPhaseJDE, OtherPhaseNumbersThrow) {
  EXPECT_THROW(MoonPhaseJDE(0, 4), std::out_of_range);
  EXPECT_THROW(MoonPhaseJDE(0, -1), std::out_of_range);
}

TEST(SolarEclipse, MeeusExample1993May21) {
  double magnitude = -1;
  int type = 0;
  EXPECT_NEAR(NextSolarEclipse(2449100.5, magnitude, type), 2449129.0978, 1e-4);
  EXPECT_EQ(type, EclipsePartial);
  EXPECT_NEAR(magnitude, 0.7395, 1e-4);
  const TSyzygy s = EclipseAtSyzygy(-82);
  EXPECT_NEAR(s.Gamma, 1.1348, 1e-4);
  EXPECT_NEAR(s.u, 0.0097, 1e-4);
}

TEST(SolarEclipse, TypesAndMagnitudeUntouchedUnlessPartial) {
  // JD before each eclipse, JDE of its greatest phase to 0.01 day, type.
  struct Case {
    double From, JDE;
    int Type;
  };
  const Case cases[] = {
      {2451391.0, 2451401.96, EclipseTotal},              // 1999 August 11
      {2455201.0, 2455211.80, EclipseAnnular},            // 2010 January 15
      {2453459.0, 2453469.36, EclipseAnnularTotal},       // 2005 April 8
      {2436124.0, 2436134.70, EclipseNonCentralTotal},    // 1957 October 23
      {2456766.0, 2456776.75, EclipseNonCentralAnnular},  // 2014 April 29, u = +0.0044
      {2449100.5, 2449129.10, EclipsePartial},            // 1993 May 21
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.JDE);
    // A value no search would produce: it must survive unless the eclipse is partial, since the
    // magnitude is written only then.
    double magnitude = -5;
    int type = 0;
    EXPECT_NEAR(NextSolarEclipse(c.From, magnitude, type), c.JDE, 0.01);
    EXPECT_EQ(type, c.Type);
    if (type == EclipsePartial)
      EXPECT_GT(magnitude, 0);
    else
      EXPECT_EQ(magnitude, -5);
  }
}

TEST(LunarEclipse, MeeusExample2001January9) {
  double magnitude = 0, partial = 0, total = -1;
  int type = 0;
  EXPECT_NEAR(NextLunarEclipse(2451909.5, magnitude, partial, total, type), 2451919.349, 2e-3);
  EXPECT_EQ(type, EclipseTotal);
  EXPECT_NEAR(magnitude, 1.186, 1e-3);
  EXPECT_NEAR(partial, 0.0677, 1e-4);
  EXPECT_NEAR(total, 0.0209, 1e-4);
}

TEST(LunarEclipse, PartialAndPenumbralLeaveTotalDurationUntouched) {
  struct Case {
    double From, JDE;
    int Type;
    double Magnitude;
  };
  const Case cases[] = {
      {2458317.0, 2458327.35, EclipseTotal, 1.61},      // 2018 July 27
      {2459527.0, 2459537.88, EclipsePartial, 0.97},    // 2021 November 19
      {2460384.0, 2460394.80, EclipsePenumbral, 0.95},  // 2024 March 25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.JDE);
    // The -1 shows whether `total` was written. The partial duration is filled in even for the
    // penumbral case, so only `total` can serve for this check.
    double magnitude = 0, partial = 0, total = -1;
    int type = 0;
    EXPECT_NEAR(NextLunarEclipse(c.From, magnitude, partial, total, type), c.JDE, 0.01);
    EXPECT_EQ(type, c.Type);
    EXPECT_NEAR(magnitude, c.Magnitude, 0.02);
    EXPECT_GT(partial, 0.03);
    if (type != EclipseTotal) {
      EXPECT_EQ(total, -1);
    }
  }
}

TEST(EclipseSearch, PassingAResultBackFindsTheNextEclipse) {
  double magnitude, partial, total;
  int type;
  double solar = NextSolarEclipse(2451544.5, magnitude, type);
  double lunar = NextLunarEclipse(2451544.5, magnitude, partial, total, type);
  for (int i = 0; i < 12; ++i) {
    // The search must go strictly past its start. Otherwise an eclipse passed back would be found
    // again and a caller stepping through them would not advance.
    const double s = NextSolarEclipse(solar, magnitude, type);
    const double l = NextLunarEclipse(lunar, magnitude, partial, total, type);
    // Eclipses of one kind lie at least a lunation and at most a year apart.
    EXPECT_GT(s - solar, 29) << i;
    EXPECT_LT(s - solar, 366) << i;
    EXPECT_GT(l - lunar, 29) << i;
    EXPECT_LT(l - lunar, 366) << i;
    solar = s;
    lunar = l;
  }
}

TEST(EclipseSearch, SyzygyFarFromANodeIsSkipped) {
  // The first new and full Moons after 2000 January with |sin F| >= 0.36.
  for (double k0 : {0.0, 0.5}) {
    double k = k0;
    while (std::abs(std::sin(EclipseArguments(CenturiesJ2000(EclipseAtSyzygy(k).JDE)).F)) < 0.36) k += 1;
    const TSyzygy s = EclipseAtSyzygy(k);
    // Too far from a node, the eclipse terms are not computed: Gamma is set to 2, too large for
    // any eclipse, and the time stays that of the mean syzygy, without periodic terms.
    EXPECT_EQ(s.Gamma, 2.0);
    EXPECT_EQ(s.u, 0.0);
    const double T = k / 1236.85;
    EXPECT_NEAR(s.JDE, MeanNewMoonEpoch + SynodicMonth * k + T * T * (0.0001337 - 0.00000015 * T), 1e-6);
    double magnitude, partial, total;
    int type;
    // The search starts two days before the skipped syzygy, so a result over 20 days after it
    // shows that it was passed over and not merely missed.
    const double from = s.JDE - 2;
    const double found = k0 == 0 ? NextSolarEclipse(from, magnitude, type)
                                 : NextLunarEclipse(from, magnitude, partial, total, type);
    EXPECT_GT(found, s.JDE + 20);
  }
}

TEST(EclipseSearch, NotANumberIsAFailure) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double magnitude, partial, total;
  int type;
  // A comparison with NaN is false, so a loop waiting for a later date might not end; an exception
  // is required instead of a result.
  EXPECT_THROW(NextSolarEclipse(nan, magnitude, type), MathError);
  EXPECT_THROW(NextLunarEclipse(nan, magnitude, partial, total, type), MathError);
  EXPECT_THROW(NextSolarEclipse(-std::numeric_limits<double>::infinity(), magnitude, type), MathError);
  // Far beyond any sensible date the series finds no eclipse: the search
  // gives up after a bounded number of lunations instead of looping.
  EXPECT_THROW(NextSolarEclipse(1e12, magnitude, type), MathError);
}

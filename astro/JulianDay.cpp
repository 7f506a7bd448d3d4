/*
 * Converts a calendar date and universal time into Julian days and centuries, and works out Delta
 * T, the obliquity and sidereal time. The sidereal time functions take the JD0 that JulianDay and
 * JulianDayT return. Only those two read the B.C. setting.
 */
#include "JulianDay.h"

#include <cmath>

#include "AngleMath.h"
#include "DeltaTTable.h"
#include "Positional.h"
#include "ResultSink.h"

namespace astro {

namespace {

constexpr double kFirstGregorianJD = 2299160.5;  // 1582 October 15

double JD0Of(const TDateRec& Date) {
  double Y = Date.Year;
  if (observerInputs().IsBC()) Y = 1 - Y;  // 1 B.C. is year 0
  return JulianDay0(Y, Date.Month, Date.Day);
}

}  // namespace

double JulianDay0(double Year, int Month, int Day) {
  double Y = Year;
  double M = Month;
  // January and February count as months 13 and 14 of the year before, so a leap day ends the
  // counted year. 2000 January 1 has Y = 1999, M = 13 and B = -13: 730134 + 428 + 1 + 1720994.5 -
  // 13 = 2451544.5.
  if (M < 3) {
    Y -= 1;
    M += 12;
  }
  const double A = std::trunc(Y / 100);
  const double B = std::trunc(A / 4) + 2 - A;
  // Floor, not the integer part: for years below 0 cutting towards zero
  // would give a Julian day one too large in three years of four.
  double jd = Floor(365.25 * Y) + std::trunc(30.6001 * (M + 1)) + Day + 1720994.5 + B;
  // The ten dates skipped in 1582 are read as Julian too: October 14 first gives 2299159.5, below
  // the limit, and becomes 2299169.5.
  if (jd < kFirstGregorianJD) jd -= B;  // Julian calendar
  return jd;
}

TJulianDay JulianDay(const TDateRec& Date, double UT) {
  TJulianDay r;
  r.JD0 = JD0Of(Date);
  r.T1900 = (UT / 24 + r.JD0 - 2415020) / 36525;
  r.T2000 = (r.JD0 - 2451545) / 36525;
  return r;
}

TJulianDayT JulianDayT(const TDateRec& Date, double UT) {
  TJulianDayT r;
  r.JD0 = JD0Of(Date);
  r.T2000 = (UT / 24 + r.JD0 - 2451545) / 36525;
  return r;
}

double DeltaT(double T) {
  const double y = 100 * T + 2000;
  if (std::isnan(y)) return y;  // no table row to read
  if (y > 2200) return 64.8 + 123.5 * T + 32.5 * T * T;
  if (y < 948) return 2715.6 + 573.36 * T + 46.5 * T * T;
  if (y < 1620) return 50.6 + 67.5 * T + 22.5 * T * T;
  // The table steps by two years. For late years f exceeds 1 and extrapolates.
  const double x = (y - DeltaTTableFirstYear) / 2;
  int i = static_cast<int>(std::trunc(x));
  if (i > 193) i = 193;  // beyond 2008 the last interval's line goes on
  const double f = x - i;
  return (DeltaTTenths[i] + (DeltaTTenths[i + 1] - DeltaTTenths[i]) * f) / 10;
}

double MeanObliquity(double T) {
  return (84381.448 - 46.815 * T - 0.00059 * T * T + 0.001813 * T * T * T) / 3600;
}

namespace {

TSiderealTime Sidereal(double UT, double JD0, bool TrueObliquity) {
  const double d = JD0 + UT / 24 - 2451545;
  const double T = d / 36525;
  const double theta =
      Mod360Pos(280.46061837 + 360.98564736629 * d + 0.000387933 * T * T - T * T * T / 38710000);
  const TNutation n = NutationLow(T, false);
  double eps = MeanObliquity(T);
  if (TrueObliquity) eps += n.DeltaEps / 3600;
  TSiderealTime r;
  r.Mean = theta / 15;
  // DeltaPsi is in arcseconds; 15 degrees of rotation make one hour. The sum can pass slightly
  // below 0 or above 24.
  r.Apparent = r.Mean + n.DeltaPsi * CosD(eps) / 15 / 3600;
  return r;
}

}  // namespace

TSiderealTime ApparentSiderealTime(double UT, double JD0) { return Sidereal(UT, JD0, true); }

TSiderealTime SiderealTime(double UT, double JD0) { return Sidereal(UT, JD0, false); }

}  // namespace astro

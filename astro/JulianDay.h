#pragma once
#include "TextUtil.h"

// Julian day, Delta T and sidereal time.
namespace astro {

struct TJulianDay {
  double JD0 = 0;    // Julian day of 0h UT of the date (ends in .5)
  double T1900 = 0;  // centuries from JD 2415020 of JD0 + UT/24
  double T2000 = 0;  // centuries from J2000.0 of JD0 itself (no UT)
};
// Julian day of 0h UT of a date whose year is already astronomical (0 is
// 1 B.C.); the "B.C." box is not read. Gregorian from 1582 October 15.
double JulianDay0(double Year, int Month, int Day);

// Date.Year as typed; ObserverInputs::IsBC makes it 1 - Year. UT in hours.
TJulianDay JulianDay(const TDateRec& Date, double UT);

struct TJulianDayT {
  double JD0 = 0;
  double T2000 = 0;  // centuries from J2000.0 of JD0 + UT/24
};
TJulianDayT JulianDayT(const TDateRec& Date, double UT);

// Dynamical time minus universal time in seconds; T in centuries from J2000.0.
double DeltaT(double T);

// Mean obliquity of the ecliptic in degrees; T from J2000.0.
double MeanObliquity(double T);

struct TSiderealTime {
  double Mean = 0;      // hours, 0..24
  double Apparent = 0;  // hours, not reduced again
};
// Greenwich sidereal time of JD0 + UT/24; nutation with the true obliquity.
TSiderealTime ApparentSiderealTime(double UT, double JD0);
// The same with the mean obliquity (topocentric correction).
TSiderealTime SiderealTime(double UT, double JD0);

}  // namespace astro

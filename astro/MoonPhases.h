#pragma once
#include <cstdint>

// Moon phases and eclipses, the calendar date of a Julian day, and the small
// numeric helpers of the event routines (Meeus, Astronomical Algorithms, 1st
// edition: Phases of the Moon, Eclipses, Julian Day). Angles are radians
// unless a name says degrees; every instant returned is a Julian Ephemeris
// Day (dynamical time).
namespace astro {

struct TJDDate {
  std::int32_t Year = 0;   // astronomical: 0 is 1 B.C.
  std::int32_t Month = 0;  // 1..12
  double Day = 0;          // with its fraction, 1.0 up to below 32.0
};

// Epoch of lunation 0 (the new Moon of 2000 January 6) and the mean synodic month.
inline constexpr double MeanNewMoonEpoch = 2451550.09765;
inline constexpr double SynodicMonth = 29.530588853;

// (JD - 2451545) / 36525.
double CenturiesJ2000(double JD);

// Gregorian from 1582 October 15, Julian before. Days before JD 0 follow the
// proleptic Julian calendar. Throws MathError for a non-finite JD or one
// whose year does not fit.
TJDDate JDToDate(double JD);

double Poly2(const double (&c)[3], double x);
// Horner: c0 + x (c1 + x (c2 + x (c3 + x c4))).
double Poly4(const double (&c)[5], double x);
// Reduces to [0, 2 pi).
double Mod2Pi(double x);

// Row 0 JDE of the mean phase (days), rows 1..4 M, M', F, Omega (degrees,
// not reduced) for lunation k (with the quarter) and T = k / 1236.85.
double PhaseArgument(int Row, double k, double T);

// Phase 0 new Moon, 1 first quarter, 2 full Moon, 3 last quarter of
// lunation k (0 the new Moon of 2000 January 6). Throws std::out_of_range
// for another Phase.
double MoonPhaseJDE(int k, int Phase);

struct TEclipseArguments {
  double Omega = 0, M = 0, Mp = 0, F = 0;  // radians, 0 to below 2 pi
  double E = 1;
};
// Tp in Julian centuries from J2000.0.
TEclipseArguments EclipseArguments(double Tp);

struct TSyzygy {
  double JDE = 0;
  double u = 0;      // radius of the umbral cone in the fundamental plane, Earth radii
  double Gamma = 0;  // least distance of the shadow axis from the Earth's centre, |gamma|
  double Mp = 0;     // the Moon's mean anomaly, radians
};
// k whole for a new Moon, whole + 0.5 for a full Moon. Without an eclipse
// (|sin F| >= 0.36) the mean JDE with u = 0 and Gamma = 2.
TSyzygy EclipseAtSyzygy(double k);

// Solar eclipse types.
inline constexpr int EclipseTotal = 1;
inline constexpr int EclipseAnnular = 2;
inline constexpr int EclipseAnnularTotal = 3;
inline constexpr int EclipseNonCentralTotal = 4;
inline constexpr int EclipseNonCentralAnnular = 5;
inline constexpr int EclipsePartial = 6;
// Lunar eclipse types: EclipseTotal, EclipsePartial or this.
inline constexpr int EclipsePenumbral = 7;

// The greatest eclipse of the first solar eclipse whose mean new Moon lies
// more than 0.03 lunation after JD, so that passing a result back in finds
// the next one. Magnitude is written only for a partial eclipse (type 6).
// Throws MathError for a non-finite JD or a search that finds nothing.
double NextSolarEclipse(double JD, double& Magnitude, int& Type);

// The same for the Moon. Magnitude is umbral for types 1 and 6, penumbral
// for type 7; the semi-durations are in days: SemiDurationPartial the
// partial (type 7: the penumbral) phase, SemiDurationTotal written only for
// a total eclipse.
double NextLunarEclipse(double JD, double& Magnitude, double& SemiDurationPartial,
                        double& SemiDurationTotal, int& Type);

}  // namespace astro

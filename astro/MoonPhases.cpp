/*
 * Computes the instants of the Moon's phases and searches for the next solar or lunar eclipse.
 * Both start from a mean instant that is a polynomial in the lunation number k, whole at new moon
 * and half at full moon, and add periodic terms. The eclipse searches step k by one through
 * EclipseAtSyzygy until its Gamma and u pass their test, then classify the hit. Nothing is kept
 * between calls; JDToDate separately turns a Julian day into a calendar date.
 */
#include "MoonPhases.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "AngleMath.h"
#include "EventTables.h"

namespace astro {

namespace {

constexpr double TwoPi = 2 * Pi;
constexpr double LunationsPerCentury = 1236.85;

// Highest multiples of M, M' and F in the phase series.
constexpr int MaxM = 3, MaxMp = 4, MaxF = 2;

// An eclipse occurs in every season; a dozen lunations always find one.
constexpr int MaxEclipseSteps = 24;

// The Moon's mean elements for the eclipses, degrees, in T' from J2000.0.
constexpr double EclipseOmega[5] = {125.044555, -1934.1361849, 0.0020762, 2.139449e-6, -1.64973e-8};
constexpr double EclipseM[5] = {357.5291092, 35999.0502909, -0.0001536, 4.083299e-8, 0};
constexpr double EclipseMp[5] = {134.9634114, 477198.8676313, 0.008997, 1.434741e-5, -6.79717e-8};
constexpr double EclipseF[5] = {93.2720993, 483202.0175273, -0.0034029, -2.836075e-7, 1.15833e-9};

// sin and cos of Multiplier times an angle whose multiples are tabulated.
void Multiple(int Multiplier, const double* Sines, const double* Cosines, double& s, double& c) {
  // The tables hold multiples from 0 up only. Sine is odd and cosine even, so a negative
  // multiplier flips just the sine. Its size must not exceed the table's highest multiple.
  const int j = Multiplier < 0 ? -Multiplier : Multiplier;
  s = Multiplier < 0 ? -Sines[j] : Sines[j];
  c = Cosines[j];
}

// Adds the angle (s2, c2) to the angle (s, c).
void AddAngle(double& s, double& c, double s2, double c2) {
  const double sn = s * c2 + c * s2;
  c = c * c2 - s * s2;
  s = sn;
}

// A NaN fails every comparison, so without this check a search would run to its step limit and
// report that no eclipse was found.
void CheckFinite(double x, const char* What) {
  if (!std::isfinite(x)) throw MathError(std::string(What) + ": the instant is not a number");
}

// The tolerance of 0.25 separates whole from half values: k = -283.5 gives 0 and is full, k = -283
// gives 0.5 and is not.
bool IsFullMoon(double k) { return std::abs(k - std::floor(k) - 0.5) < 0.25; }

}  // namespace

double CenturiesJ2000(double JD) { return (JD - 2451545) / 36525; }

TJDDate JDToDate(double JD) {
  // Beyond about 5.8 million years the year no longer fits 32 bits.
  if (!std::isfinite(JD) || std::abs(JD) > 2e9) throw MathError("JDToDate: Julian day out of range");
  // Floor equals the integer part for JD >= 0 and keeps the dates of
  // negative Julian days on the proleptic Julian calendar.
  const double Z = std::floor(JD + 0.5);
  const double F = (JD + 0.5) - Z;
  double A = Z;
  // From 1582 October 15 on, alpha counts the centuries and puts back the leap days the Gregorian
  // calendar drops, so the steps below can work in Julian years. JD 2451545 has alpha = 15, A =
  // 2451558, C = 6715 and E = 14, which is 2000 January 1.5.
  if (Z >= 2299161) {
    const double alpha = std::floor((Z - 1867216.25) / 36524.25);
    A = Z + 1 + alpha - std::floor(alpha / 4);
  }
  const double B = A + 1524;
  const double C = std::floor((B - 122.1) / 365.25);
  const double D = std::floor(365.25 * C);
  const double E = std::floor((B - D) / 30.6001);
  TJDDate r;
  r.Day = B - D - std::floor(30.6001 * E) + F;
  r.Month = static_cast<std::int32_t>(E < 14 ? E - 1 : E - 13);
  // The counted year begins in March, so January and February belong to the next calendar year.
  // Years are astronomical: 0 is 1 B.C.
  r.Year = static_cast<std::int32_t>(r.Month > 2 ? C - 4716 : C - 4715);
  return r;
}

double Poly2(const double (&c)[3], double x) { return c[0] + x * (c[1] + x * c[2]); }

double Poly4(const double (&c)[5], double x) {
  return c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4])));
}

double Mod2Pi(double x) {
  // Cutting towards zero keeps the sign of x, so negative angles need one more turn: -0.5 becomes
  // about 5.783.
  x -= std::trunc(x / TwoPi) * TwoPi;
  return x < 0 ? x + TwoPi : x;
}

double PhaseArgument(int Row, double k, double T) {
  const double* c = MoonPhasePolynomials[Row].c;
  // The linear term uses k itself, the higher powers use T. Row 0 gives days, rows 1 to 4 give
  // degrees.
  return c[0] + c[1] * k + T * T * (c[2] + T * (c[3] + T * c[4]));
}

double MoonPhaseJDE(int k, int Phase) {
  if (Phase < 0 || Phase > 3) throw std::out_of_range("MoonPhaseJDE: phase " + std::to_string(Phase));
  // Phases are quarters of a lunation: k = 10 with Phase 2 is the full moon at 10.5.
  const double kk = k + Phase / 4.0;
  const double T = kk / LunationsPerCentury;
  double JDE = PhaseArgument(0, kk, T);
  const double M = Mod2Pi(PhaseArgument(1, kk, T) * DegToRad);
  const double Mp = Mod2Pi(PhaseArgument(2, kk, T) * DegToRad);
  const double F = Mod2Pi(PhaseArgument(3, kk, T) * DegToRad);
  const double Omega = Mod2Pi(PhaseArgument(4, kk, T) * DegToRad);
  JDE -= 0.00017 * std::sin(Omega);

  // E scales the terms that contain M, as the eccentricity of the Earth's orbit slowly changes.
  const double E = 1 - T * (0.002516 + 0.0000074 * T);
  const double EPower[3] = {1, E, E * E};
  // New moon and full moon have their own coefficients; both quarters share the third column.
  const int column = Phase == 0 ? 0 : Phase == 2 ? 1 : 2;

  double sM[MaxM + 1], cM[MaxM + 1], sMp[MaxMp + 1], cMp[MaxMp + 1], sF[MaxF + 1], cF[MaxF + 1];
  SinCosMultiples(MaxM, M, sM, cM);
  SinCosMultiples(MaxMp, Mp, sMp, cMp);
  SinCosMultiples(MaxF, F, sF, cF);

  double sum = 0;
  for (const TPhaseTerm& t : MoonPhaseTerms) {
    // Each term starts as the angle 0 and gathers its multiples of M, M' and F by the addition
    // rule, so the loop makes no trigonometric calls. A multiplier of 0 would change nothing and
    // is skipped.
    double s = 0, c = 1, s2, c2;
    if (t.M != 0) {
      Multiple(t.M, sM, cM, s2, c2);
      AddAngle(s, c, s2, c2);
    }
    if (t.Mp != 0) {
      Multiple(t.Mp, sMp, cMp, s2, c2);
      AddAngle(s, c, s2, c2);
    }
    if (t.F != 0) {
      Multiple(t.F, sF, cF, s2, c2);
      AddAngle(s, c, s2, c2);
    }
    sum += t.Coef[column] * EPower[t.EPower[column]] * s;
  }
  JDE += sum;

  if (column == 2) {
    // cos(M' - M) and cos(M' + M) by the addition rule as well.
    const double cMpM = cMp[1] * cM[1] + sMp[1] * sM[1];
    const double cMpPlusM = cMp[1] * cM[1] - sMp[1] * sM[1];
    const double W = 0.00306 - 0.00038 * E * cM[1] + 0.00026 * cMp[1] - 0.00002 * cMpM +
                     0.00002 * cMpPlusM + 0.00002 * cF[2];
    // The quarters share one series and differ by the sign of W, whose main part of 0.00306 day is
    // about 4.4 minutes.
    JDE += Phase == 1 ? W : -W;
  }

  for (int i = 0; i < MoonPhaseAdditionalCount; ++i) {
    const TPhaseAdditional& a = MoonPhaseAdditional[i];
    double A = a.a + a.b * kk;
    if (i == 0) A -= 0.009173 * T * T;
    JDE += a.c * std::sin(A * DegToRad);
  }
  return JDE;
}

TEclipseArguments EclipseArguments(double Tp) {
  TEclipseArguments r;
  r.Omega = Mod2Pi(Poly4(EclipseOmega, Tp) * DegToRad);
  r.M = Mod2Pi(Poly4(EclipseM, Tp) * DegToRad);
  r.Mp = Mod2Pi(Poly4(EclipseMp, Tp) * DegToRad);
  r.F = Mod2Pi(Poly4(EclipseF, Tp) * DegToRad);
  r.E = 1 - Tp * (0.002516 + 0.0000074 * Tp);
  return r;
}

TSyzygy EclipseAtSyzygy(double k) {
  const double T = k / LunationsPerCentury;
  TSyzygy r;
  // This is the mean instant; the elements below are taken at its own time Tp, not at T.
  r.JDE = MeanNewMoonEpoch + SynodicMonth * k + T * T * (0.0001337 + T * (-0.00000015 + T * 0.00000000073));
  const double Tp = CenturiesJ2000(r.JDE);
  const TEclipseArguments a = EclipseArguments(Tp);
  const double Omega = a.Omega, M = a.M, Mp = a.Mp, F = a.F, E = a.E;
  r.Mp = Mp;
  // The Moon is more than about 21 degrees from a node. Gamma = 2.0 marks a miss, and JDE stays
  // the mean instant without periodic terms.
  if (std::abs(std::sin(F)) >= 0.36) {
    r.Gamma = 2.0;
    return r;
  }
  const double F1 = F - 0.02665 * DegToRad * std::sin(Omega);
  const double A1 = (299.77 + 0.107408 * k - 0.009173 * Tp * Tp) * DegToRad;

  // The first two terms differ for the Moon's eclipses.
  const bool lunar = IsFullMoon(k);
  const double cMp = lunar ? -0.4065 : -0.4075;
  const double cM = lunar ? 0.1727 : 0.1721;
  r.JDE += cMp * std::sin(Mp) + cM * E * std::sin(M) + 0.0161 * std::sin(2 * Mp) -
           0.0097 * std::sin(2 * F1) + 0.0073 * E * std::sin(Mp - M) - 0.0050 * E * std::sin(Mp + M) -
           0.0023 * std::sin(Mp - 2 * F1) + 0.0021 * E * std::sin(2 * M) + 0.0012 * std::sin(Mp + 2 * F1) +
           0.0006 * E * std::sin(2 * Mp + M) - 0.0004 * std::sin(3 * Mp) - 0.0003 * E * std::sin(M + 2 * F1) +
           0.0003 * std::sin(A1) - 0.0002 * E * std::sin(M - 2 * F1) - 0.0002 * E * std::sin(2 * Mp - M) -
           0.0002 * std::sin(Omega);

  const double P = 0.2070 * E * std::sin(M) + 0.0024 * E * std::sin(2 * M) - 0.0392 * std::sin(Mp) +
                   0.0116 * std::sin(2 * Mp) - 0.0073 * E * std::sin(Mp + M) + 0.0067 * E * std::sin(Mp - M) +
                   0.0118 * std::sin(2 * F1);
  const double Q = 5.2207 - 0.0048 * E * std::cos(M) + 0.0020 * E * std::cos(2 * M) - 0.3299 * std::cos(Mp) -
                   0.0060 * E * std::cos(Mp + M) + 0.0041 * E * std::cos(Mp - M);
  const double W = std::abs(std::cos(F1));
  // Gamma is the least distance from the shadow axis in Earth radii; the absolute value drops the
  // north or south side.
  r.Gamma = std::abs((P * std::cos(F1) + Q * std::sin(F1)) * (1 - 0.0048 * W));
  r.u = 0.0059 + 0.0046 * E * std::cos(M) - 0.0182 * std::cos(Mp) + 0.0004 * std::cos(2 * Mp) -
        0.0005 * std::cos(Mp + M);
  return r;
}

double NextSolarEclipse(double JD, double& Magnitude, int& Type) {
  CheckFinite(JD, "NextSolarEclipse");
  // Picks the first mean new moon more than 0.03 lunation after JD: 10.5 gives k = 11, 10.98 gives
  // 12. The periodic terms below stay under 0.65 day, or 0.022 lunation, so restarting from a
  // returned instant moves on to the next eclipse.
  double k = Floor((JD - MeanNewMoonEpoch) / SynodicMonth + 1.03);
  TSyzygy s;
  for (int step = 0;; ++step) {
    if (step == MaxEclipseSteps) throw MathError("NextSolarEclipse: no eclipse found");
    s = EclipseAtSyzygy(k);
    k += 1;
    CheckFinite(s.JDE + s.u + s.Gamma, "NextSolarEclipse");
    if (1.5433 + s.u > s.Gamma) break;
  }
  const double g = s.Gamma, u = s.u;
  if (g < 0.9972) {
    // Between the clear cases the limit depends on g: at g = 0.6 it is 0.0037, so u = 0.003 is
    // annular-total and u = 0.004 annular.
    if (u < 0)
      Type = EclipseTotal;
    else if (u > 0.0047)
      Type = EclipseAnnular;
    else
      Type = u < 0.00464 * std::sqrt(1 - g * g) ? EclipseAnnularTotal : EclipseAnnular;
  } else if (g < 0.9972 + std::abs(u)) {
    // Where the umbra only grazes the Earth the surface lies in the fundamental
    // plane: a negative u is total there, any positive u annular.
    Type = u < 0 ? EclipseNonCentralTotal : EclipseNonCentralAnnular;
  } else {
    Type = EclipsePartial;
    // Written for partial eclipses only; otherwise the caller's value stays. With u = 0.01 and g =
    // 1.2 it is 0.3533 / 0.5661, about 0.62.
    Magnitude = (1.5433 + u - g) / (0.5461 + 2 * u);
  }
  return s.JDE;
}

double NextLunarEclipse(double JD, double& Magnitude, double& SemiDurationPartial,
                        double& SemiDurationTotal, int& Type) {
  CheckFinite(JD, "NextLunarEclipse");
  // The same margin of 0.03 for half values of k: 10.2 gives 10.5, but 10.48 gives 11.5.
  double k = Floor((JD - MeanNewMoonEpoch) / SynodicMonth + 0.53) + 0.5;
  TSyzygy s;
  int type;
  double magnitude;
  for (int step = 0;; ++step) {
    if (step == MaxEclipseSteps) throw MathError("NextLunarEclipse: no eclipse found");
    s = EclipseAtSyzygy(k);
    k += 1;
    CheckFinite(s.JDE + s.u + s.Gamma, "NextLunarEclipse");
    type = EclipseTotal;
    magnitude = (1.0128 - s.u - s.Gamma) / 0.545;  // umbral
    // Outside the umbra the wider penumbra is tried: u = 0 and g = 1.1 give -0.16, then 0.84. Here
    // EclipseTotal only means that the umbra is reached.
    if (magnitude < 0) {
      type = EclipsePenumbral;
      magnitude = (1.5573 + s.u - s.Gamma) / 0.545;
    }
    if (magnitude > 0) break;
  }
  // The results are stored only after a hit, so a throw leaves the caller's variables unchanged.
  Type = type;
  Magnitude = magnitude;
  const double g = s.Gamma, u = s.u;
  // The hourly motion times 24 makes the semi-durations days. The positive magnitude keeps the
  // roots for p and h real.
  const double n = 24 * (0.5458 + 0.0400 * std::cos(s.Mp));
  if (Type == EclipseTotal) {
    const double p = 1.0128 - u, t = 0.4678 - u;
    if (g < t)
      SemiDurationTotal = std::sqrt(t * t - g * g) / n;
    else
      Type = EclipsePartial;
    SemiDurationPartial = std::sqrt(p * p - g * g) / n;
  } else {
    const double h = 1.5573 + u;
    // For a penumbral eclipse this holds the penumbral semi-duration, and SemiDurationTotal is not
    // written.
    SemiDurationPartial = std::sqrt(h * h - g * g) / n;
  }
  return s.JDE;
}

}  // namespace astro

#include "PlanetPairs.h"

#include <cmath>
#include <vector>

#include "AngleMath.h"
#include "JulianDay.h"
#include "PlanetBodies.h"
#include "Positional.h"
#include "SunMoon.h"

namespace nav {

namespace {

using astro::TPlanetPosition;

constexpr double kJD1900 = 2415020;  // the planet routines count from 1900 January 0.5
constexpr double kDaysPerCentury = 36525;
constexpr int kHoursPerDay = 24;
constexpr double kNever = 99.0;
// A leap year of the Julian calendar is the longest.
constexpr int kMaxYearDays = 366;

// Scan planet p (1..7) at universal Julian day JD, as the planet routines take it.
TPlanetPosition PlanetAt(int p, double JD) {
  return BodyOf(PairScanPlanet[p - 1]).Position((JD - kJD1900) / kDaysPerCentury, false);
}

// Splits a Julian day into 0h of its date and the hours past it.
void SplitDay(double JD, double& JD0, double& UT) {
  JD0 = std::floor(JD - 0.5) + 0.5;
  UT = (JD - JD0) * kHoursPerDay;
}

PairResult NoPairs() {
  PairResult r;
  r.Best.fill(kNever);
  r.Sample.fill(-1);
  return r;
}

void KeepBest(PairResult& r, const double (&Alt)[kPairPlanets], const double (&Az)[kPairPlanets], int n) {
  for (int k = 0; k < kPairs; ++k) {
    const int a = PairMembers[k][0] - 1, b = PairMembers[k][1] - 1;
    const double sep = std::abs(Alt[a] - Alt[b]) + AzimuthDifference(Az[a], Az[b]);
    // An equal later separation keeps the earlier hour.
    if (sep < kPairLimit && sep < r.Best[k]) {
      r.Best[k] = sep;
      r.Sample[k] = n;
    }
  }
}

// Four-point (cubic) interpolation at p in [0, 1) between y[1] and y[2].
double Cubic(const double* y, double p) {
  const double pm1 = p + 1, p1 = p - 1, p2 = p - 2;
  return -y[0] * p * p1 * p2 / 6 + y[1] * pm1 * p1 * p2 / 2 - y[2] * pm1 * p * p2 / 2 + y[3] * pm1 * p * p1 / 6;
}

}  // namespace

int PairSampleCount(double RangeStart, double RangeEnd) {
  const double days = RangeEnd - RangeStart;
  if (!(days >= 1 && days <= kMaxYearDays)) return 0;
  int n = 0;
  while (RangeStart + static_cast<double>(n) / kHoursPerDay < RangeEnd) ++n;
  return n;
}

double AzimuthDifference(double a, double b) {
  double d = std::abs(a - b);
  if (d >= 360) d = std::fmod(d, 360.0);
  return d > 180 ? 360 - d : d;
}

void PlanetHorizontal(int p, const PairObserver& o, double JD, double& Altitude, double& Azimuth) {
  double JD0, UT;
  SplitDay(JD, JD0, UT);
  TPlanetPosition pos = PlanetAt(p, JD);
  astro::TopocentricCorrection(pos.RA, pos.Dec, pos.Parallax, o.Longitude, o.Latitude, o.Height, UT, JD0);
  const double gha = astro::HourAngleDeg(astro::ApparentSiderealTime(UT, JD0).Apparent, pos.RA);
  astro::TObserverPos where;
  where.Latitude = o.Latitude;
  where.Longitude = o.Longitude;
  const astro::THorizontal h = astro::HorizontalCoords(where, gha, pos.Dec, o.Pressure, o.Temperature);
  Altitude = h.Altitude;
  Azimuth = h.Azimuth;
}

PairResult ScanPlanetPairsDirect(const PairObserver& o, double RangeStart, double RangeEnd) {
  PairResult r = NoPairs();
  const int samples = PairSampleCount(RangeStart, RangeEnd);
  for (int n = 0; n < samples; ++n) {
    double Alt[kPairPlanets], Az[kPairPlanets];
    for (int p = 1; p <= kPairPlanets; ++p)
      PlanetHorizontal(p, o, RangeStart + static_cast<double>(n) / kHoursPerDay, Alt[p - 1], Az[p - 1]);
    KeepBest(r, Alt, Az, n);
  }
  return r;
}

PairResult ScanPlanetPairs(const PairObserver& o, double RangeStart, double RangeEnd,
                           const std::function<void(int)>& DayDone) {
  using namespace astro;
  PairResult r = NoPairs();
  const int samples = PairSampleCount(RangeStart, RangeEnd);
  if (samples == 0) return r;
  const int days = (samples + kHoursPerDay - 1) / kHoursPerDay;

  // Daily places from the day before the first to two days past the last,
  // so that every hour has two nodes on each side. A place is kept as its
  // unit vector in the equator of date, which interpolates smoothly across
  // 0 h of right ascension, and the sine of its parallax.
  const int nodes = days + 3;
  std::vector<double> x(nodes * kPairPlanets), y(x.size()), z(x.size()), sinPar(x.size());
  for (int p = 0; p < kPairPlanets; ++p) {
    for (int j = 0; j < nodes; ++j) {
      const TPlanetPosition pos = PlanetAt(p + 1, RangeStart + (j - 1));
      const int i = p * nodes + j;
      x[i] = CosD(pos.Dec) * CosD(pos.RA);
      y[i] = CosD(pos.Dec) * SinD(pos.RA);
      z[i] = SinD(pos.Dec);
      sinPar[i] = SinD(pos.Parallax);
    }
  }

  const TGeocentricPlace g = ObserverGeocentric(o.Latitude, o.Height);
  const double sinPhi = SinD(o.Latitude), cosPhi = CosD(o.Latitude);
  for (int n = 0; n < samples; ++n) {
    const int day = n / kHoursPerDay;
    const double frac = static_cast<double>(n % kHoursPerDay) / kHoursPerDay;
    double JD0, UT;
    SplitDay(RangeStart + static_cast<double>(n) / kHoursPerDay, JD0, UT);
    // Local sidereal angle: the hour angle of a body is this less its RA.
    const double lst = (15 * ApparentSiderealTime(UT, JD0).Apparent - o.Longitude) * DegToRad;
    const double sinL = std::sin(lst), cosL = std::cos(lst);
    double Alt[kPairPlanets], Az[kPairPlanets];
    for (int p = 0; p < kPairPlanets; ++p) {
      const int i = p * nodes + day;  // nodes day-1 .. day+2 sit at i .. i+3
      const double sinPi = Cubic(&sinPar[i], frac);
      // The topocentric direction: the geocentric one less the observer's
      // place in Earth radii scaled by the parallax (Meeus 39 in vector form).
      const double vx = Cubic(&x[i], frac) - sinPi * g.RhoCosPhi * cosL;
      const double vy = Cubic(&y[i], frac) - sinPi * g.RhoCosPhi * sinL;
      const double vz = Cubic(&z[i], frac) - sinPi * g.RhoSinPhi;
      // Towards the meridian, towards the west, towards the pole.
      const double m = vx * cosL + vy * sinL, w = vx * sinL - vy * cosL;
      const double len = std::sqrt(vx * vx + vy * vy + vz * vz);
      Alt[p] = ArcSinD((sinPhi * vz + cosPhi * m) / len);
      double az = ArcTan2D(-w, vz * cosPhi - m * sinPhi);
      if (az >= 360) az -= 360;
      Az[p] = az;
    }
    KeepBest(r, Alt, Az, n);
    if (DayDone && (n + 1) % kHoursPerDay == 0) DayDone((n + 1) / kHoursPerDay);
  }
  if (DayDone && samples % kHoursPerDay != 0) DayDone(days);
  return r;
}

}  // namespace nav

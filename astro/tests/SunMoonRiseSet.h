#pragma once
// Rise, transit and set of the Sun or the Moon as the accuracy tests and the
// benchmark compute them: places at 0h dynamical time of the day before, the
// day and the day after, with Meeus's standard altitudes.
#include "JulianDay.h"
#include "MoonPhases.h"
#include "RiseSet.h"
#include "SunMoon.h"

namespace astro_test {

struct SunMoonPlace {
  double RA = 0, Dec = 0, Parallax = 0;
};

// The apparent place at T, as the position routines take it (no Delta T added).
inline SunMoonPlace PlaceOf(double T, bool Moon) {
  using namespace astro;
  if (Moon) {
    const TMoonPosition m = MoonPosition(T, "A", false);
    return {m.RA, m.Dec, m.Parallax};
  }
  const TSunApparent s = SunApparent(T, false);
  return {s.RA, s.Dec, 0};
}

// 0h dynamical time of the date whose 0h UT is JD0, as centuries: the
// position routines read their time as dynamical time.
inline double DynamicalMidnightT(double JD0) { return astro::CenturiesJ2000(JD0); }

inline double StandardAltitude(const SunMoonPlace& Day, bool Moon) {
  return Moon ? 0.7275 * Day.Parallax - 0.5667 : -0.8333;
}

// The place and standard altitude n days after 0h dynamical time of the day.
inline astro::TPlaceAt PlaceFunction(double JD0, bool Moon) {
  const double T = DynamicalMidnightT(JD0);
  return [T, Moon](double n) {
    const SunMoonPlace p = PlaceOf(T + n / 36525, Moon);
    return astro::TBodyPlace{p.RA, p.Dec, StandardAltitude(p, Moon)};
  };
}

// Places for the day before, the day and the day after; with Exact, the
// place function too.
inline astro::TRiseTransitSet SunMoonRiseTransitSet(double JD0, double Latitude, double L,
                                                    const SunMoonPlace (&p)[3], bool Moon,
                                                    bool Exact = true) {
  using namespace astro;
  const double dT = DeltaT(CenturiesJ2000(JD0));
  return RiseTransitSet(JD0, Latitude, L, dT, StandardAltitude(p[1], Moon), p[0].RA, p[1].RA,
                        p[2].RA, p[0].Dec, p[1].Dec, p[2].Dec,
                        Exact ? PlaceFunction(JD0, Moon) : TPlaceAt());
}

// Latitude north positive, L west positive.
inline astro::TRiseTransitSet SunMoonRiseTransitSet(double JD0, double Latitude, double L,
                                                    bool Moon) {
  SunMoonPlace p[3];
  for (int k = 0; k < 3; ++k) p[k] = PlaceOf(DynamicalMidnightT(JD0 + k - 1), Moon);
  return SunMoonRiseTransitSet(JD0, Latitude, L, p, Moon);
}

}  // namespace astro_test

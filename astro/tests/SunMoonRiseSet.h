#pragma once
// Rise, transit and set of the Sun or the Moon as the accuracy test and the
// benchmark compute them: places at 0h dynamical time of the day before, the
// day and the day after, with Meeus's standard altitudes.
#include "JulianDay.h"
#include "MoonPhases.h"
#include "RiseSet.h"
#include "SunMoon.h"

namespace astro_test {

// Latitude north positive, L west positive.
inline astro::TRiseTransitSet SunMoonRiseTransitSet(double JD0, double Latitude, double L,
                                                    bool Moon) {
  using namespace astro;
  double ra[3], dec[3], parallax = 0;
  for (int k = 0; k < 3; ++k) {
    const double T = CenturiesJ2000(JD0 + k - 1);
    if (Moon) {
      const TMoonPosition m = MoonPosition(T, "A", false);
      ra[k] = m.RA;
      dec[k] = m.Dec;
      if (k == 1) parallax = m.Parallax;
    } else {
      const TSunApparent s = SunApparent(T, false);
      ra[k] = s.RA;
      dec[k] = s.Dec;
    }
  }
  const double h0 = Moon ? 0.7275 * parallax - 0.5667 : -0.8333;
  return RiseTransitSet(JD0, Latitude, L, DeltaT(CenturiesJ2000(JD0)), h0, ra[0], ra[1], ra[2],
                        dec[0], dec[1], dec[2]);
}

}  // namespace astro_test

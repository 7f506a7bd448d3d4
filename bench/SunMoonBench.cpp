// Sun and Moon positions and a whole rising, transit and setting computation.
#include <benchmark/benchmark.h>

#include "JulianDay.h"
#include "ResultSink.h"
#include "RiseSet.h"
#include "SunMoon.h"

using namespace astro;

namespace {

constexpr double kJD0 = 2460000.5;  // 2023 February 24, 0h UT

double Centuries(double jd) { return (jd - 2451545.0) / 36525; }

void BM_SunApparent(benchmark::State& state) {
  double T = Centuries(kJD0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SunApparent(T, false));
    T += 1e-9;  // keeps the call from being hoisted
  }
}
BENCHMARK(BM_SunApparent);

void BM_MoonPosition(benchmark::State& state) {
  double T = Centuries(kJD0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MoonPosition(T, "A", false));
    T += 1e-9;
  }
}
BENCHMARK(BM_MoonPosition);

// As the Celestial Body window does it: the places at 0h of the day before,
// the day and the day after, then the refinement, at Helsinki.
void BM_RiseTransitSet(benchmark::State& state) {
  const bool moon = state.range(0) == 1;
  FixedInputs inputs;
  inputs.utcMinusLocal = "-2";
  const double lat = 60.17, L = -24.94;
  for (auto _ : state) {
    double ra[3], dec[3], parallax = 0;
    for (int k = 0; k < 3; ++k) {
      const double T = Centuries(kJD0 + k - 1);
      if (moon) {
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
    const double h0 = moon ? 0.7275 * parallax - 0.5667 : -0.8333;
    benchmark::DoNotOptimize(RiseTransitSet(kJD0, lat, L, DeltaT(Centuries(kJD0)), h0, ra[0], ra[1],
                                            ra[2], dec[0], dec[1], dec[2]));
  }
  state.SetLabel(moon ? "Moon" : "Sun");
}
BENCHMARK(BM_RiseTransitSet)->Arg(0)->Arg(1);

}  // namespace

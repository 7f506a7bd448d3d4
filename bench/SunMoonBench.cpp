// Sun and Moon positions and a whole rising, transit and setting computation.
#include <benchmark/benchmark.h>

#include "MoonPhases.h"
#include "ResultSink.h"
#include "SunMoon.h"
#include "SunMoonRiseSet.h"

using namespace astro;

namespace {

constexpr double kJD0 = 2460000.5;  // 2023 February 24, 0h UT

void BM_SunApparent(benchmark::State& state) {
  double T = CenturiesJ2000(kJD0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SunApparent(T, false));
    T += 1e-9;  // keeps the call from being hoisted
  }
}
BENCHMARK(BM_SunApparent);

void BM_MoonPosition(benchmark::State& state) {
  double T = CenturiesJ2000(kJD0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MoonPosition(T, "A", false));
    T += 1e-9;
  }
}
BENCHMARK(BM_MoonPosition);

// The places at 0h of the day before, the day and the day after, then the
// refinement, at Helsinki.
void BM_RiseTransitSet(benchmark::State& state) {
  const bool moon = state.range(0) == 1;
  FixedInputs inputs;
  inputs.utcMinusLocal = "-2";
  const double lat = 60.17, L = -24.94;
  for (auto _ : state)
    benchmark::DoNotOptimize(astro_test::SunMoonRiseTransitSet(kJD0, lat, L, moon));
  state.SetLabel(moon ? "Moon" : "Sun");
}
BENCHMARK(BM_RiseTransitSet)->Arg(0)->Arg(1);

// The rise, transit and set computation alone, places given. Ordinary days:
// the interpolating refinement settles every event. Search days: the local
// day is scanned, here the Moon at 78 N on 2006 August 11 (UT - local -10),
// which rises twice and sets once that day.
void BM_RiseTransitSetOnly(benchmark::State& state) {
  struct Case {
    const char* label;
    double JD0, lat, L;
    const char* zone;
    bool moon;
  };
  static const Case cases[] = {
      {"Sun, ordinary day", kJD0, 60.17, -24.94, "-2", false},
      {"Moon, ordinary day", kJD0, 60.17, -24.94, "-2", true},
      {"Moon, search day", 2453958.5, 78, -151.2, "-10", true},
  };
  const Case& c = cases[state.range(0)];
  FixedInputs inputs;
  inputs.utcMinusLocal = c.zone;
  RecordingSink sink;
  astro_test::SunMoonPlace p[3];
  for (int k = 0; k < 3; ++k)
    p[k] = astro_test::PlaceOf(astro_test::DynamicalMidnightT(c.JD0 + k - 1), c.moon);
  for (auto _ : state)
    benchmark::DoNotOptimize(astro_test::SunMoonRiseTransitSet(c.JD0, c.lat, c.L, p, c.moon));
  state.SetLabel(c.label);
}
BENCHMARK(BM_RiseTransitSetOnly)->DenseRange(0, 2);

}  // namespace

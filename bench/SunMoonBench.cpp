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

}  // namespace

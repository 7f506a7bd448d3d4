// Sun and Moon positions and a whole rising, transit and setting computation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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
// refinement, at Helsinki: the three places alone, then with the place
// function (an ordinary day: it is not called).
void BM_RiseTransitSet(benchmark::State& state) {
  const bool moon = state.range(0) % 2 == 1;
  const bool exact = state.range(0) >= 2;
  FixedInputs inputs;
  inputs.utcMinusLocal = "-2";
  const double lat = 60.17, L = -24.94;
  for (auto _ : state) {
    astro_test::SunMoonPlace p[3];
    for (int k = 0; k < 3; ++k)
      p[k] = astro_test::PlaceOf(astro_test::DynamicalMidnightT(kJD0 + k - 1), moon);
    benchmark::DoNotOptimize(astro_test::SunMoonRiseTransitSet(kJD0, lat, L, p, moon, exact));
  }
  state.SetLabel(std::string(moon ? "Moon" : "Sun") + (exact ? ", place function" : ""));
}
BENCHMARK(BM_RiseTransitSet)->DenseRange(0, 3);

// The rise, transit and set computation alone, three places given. Ordinary
// days: the interpolating refinement settles every event. Search days: the
// local day is scanned, here the Moon at 78 N on 2006 August 11 (UT - local
// -10), which rises twice and sets once that day. With the place function,
// the search samples it five times; and at Helsinki on 2023 March 2 the
// refinement's rise is moved onto the true places (8 s, two calls).
void BM_RiseTransitSetOnly(benchmark::State& state) {
  struct Case {
    const char* label;
    double JD0, lat, L;
    const char* zone;
    bool moon, exact;
  };
  static const Case cases[] = {
      {"Sun, ordinary day", kJD0, 60.17, -24.94, "-2", false, false},
      {"Moon, ordinary day", kJD0, 60.17, -24.94, "-2", true, false},
      {"Moon, search day", 2453958.5, 78, -151.2, "-10", true, false},
      {"Moon, ordinary day, place function", kJD0, 60.17, -24.94, "-2", true, true},
      {"Moon, search day, place function", 2453958.5, 78, -151.2, "-10", true, true},
      {"Moon, moved day, place function", 2460006.5, 60.17, -24.94, "-2", true, true},
  };
  const Case& c = cases[state.range(0)];
  FixedInputs inputs;
  inputs.utcMinusLocal = c.zone;
  RecordingSink sink;
  astro_test::SunMoonPlace p[3];
  for (int k = 0; k < 3; ++k)
    p[k] = astro_test::PlaceOf(astro_test::DynamicalMidnightT(c.JD0 + k - 1), c.moon);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        astro_test::SunMoonRiseTransitSet(c.JD0, c.lat, c.L, p, c.moon, c.exact));
  state.SetLabel(c.label);
}
BENCHMARK(BM_RiseTransitSetOnly)->DenseRange(0, 5);

// Every day of 2004 for the Moon, places included: the time per day, all
// kinds of day together, at Helsinki (UT - local -2) and at 70.7 N (UT -
// local 10, where the places are taken far past the third).
void BM_RiseTransitSetYear(benchmark::State& state) {
  const bool north = state.range(0) == 1, exact = state.range(1) == 1;
  FixedInputs inputs;
  inputs.utcMinusLocal = north ? "10" : "-2";
  const double lat = north ? 70.7 : 60.17, L = north ? 155 : -24.94;
  RecordingSink sink;
  constexpr double first = 2453005.5;  // 2004 January 1
  constexpr int days = 366;
  std::vector<astro_test::SunMoonPlace> p(days + 2);
  for (auto _ : state) {
    for (int k = 0; k < days + 2; ++k)
      p[k] = astro_test::PlaceOf(astro_test::DynamicalMidnightT(first + k - 1), true);
    for (int k = 0; k < days; ++k) {
      const astro_test::SunMoonPlace q[3] = {p[k], p[k + 1], p[k + 2]};
      benchmark::DoNotOptimize(
          astro_test::SunMoonRiseTransitSet(first + k, lat, L, q, true, exact));
    }
  }
  state.SetItemsProcessed(state.iterations() * days);
  state.SetLabel(std::string(north ? "70.7 N" : "Helsinki") +
                 (exact ? ", place function" : ", three places"));
}
BENCHMARK(BM_RiseTransitSetYear)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace

// The events of one year as the year event search collects them: seasons,
// eclipses, conjunctions and oppositions, greatest elongations, Moon phases.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AngleMath.h"
#include "MoonPhases.h"
#include "Phenomena.h"
#include "Seasons.h"

using namespace astro;

namespace {

constexpr int kYear = 2024;
// Julian days begin at noon, so a midnight ends in .5. The two limits are 366 days apart, 2024
// being a leap year.
constexpr double kStart = 2460310.5;  // 2024 January 1
constexpr double kEnd = 2460676.5;    // 2025 January 1

int YearEvents(double start, double end) {
  int count = 0;
  for (int event = 0; event < 4; ++event) {
    benchmark::DoNotOptimize(EquinoxSolsticeJDE(kYear, event));
    ++count;
  }
  double magnitude = 0, partial = 0, total = 0;
  int type = 0;
  // Starting a day early keeps an eclipse just after start from being missed, and the test below
  // drops one that falls before it. The loop relies on each result being later than the date
  // passed in.
  for (double x = start - 1; x <= end;) {
    x = NextSolarEclipse(x, magnitude, type);
    count += x > start && x < end;
  }
  for (double x = start - 1; x <= end;) {
    x = NextLunarEclipse(x, magnitude, partial, total, type);
    count += x > start && x < end;
  }
  for (int planet : {1, 2, 4, 5, 6, 7, 8}) {
    for (int event = 0; event < 2; ++event) {
      // Begins one k early in case the estimate is already past the year's first event; dates
      // outside the limits cost a call but are not counted.
      for (int k = PhenomenonK(kYear, planet, event) - 1;; ++k) {
        const double jde = PhenomenonJDE(planet, event, k);
        count += jde > start && jde < end;
        if (jde > end) break;
      }
    }
  }
  for (int planet : {1, 2}) {
    const int k0 = PhenomenonK(kYear, planet, 0) - 1;
    for (int side = 0; side < 2; ++side) {
      for (int k = k0;; ++k) {
        double elongation;
        const double jde = GreatestElongationJDE(planet, side, k, elongation);
        count += jde > start && jde < end;
        if (jde > end) break;
      }
    }
  }
  // q counts quarter phases from 2000, set about two back so that the first date falls before
  // start: for 2024, 1187.4 - 2.1 rounds down to 1185, giving k = 296 and phase = 1.
  const int q = static_cast<int>(Floor(4 * (kYear - 2000) * 12.3685 - 2.1));
  int k = static_cast<int>(Floor(q / 4.0)), phase = q - 4 * k;
  for (;;) {
    const double jde = MoonPhaseJDE(k, phase);
    count += jde > start && jde < end;
    if (jde > end) break;
    if (++phase == 4) {
      phase = 0;
      ++k;
    }
  }
  return count;
}

void BM_YearEvents(benchmark::State& state) {
  double shift = 0;
  int count = 0;
  for (auto _ : state) {
    count = YearEvents(kStart + shift, kEnd + shift);
    benchmark::DoNotOptimize(count);
    shift = shift == 0 ? 1e-7 : 0;  // keeps the work from being hoisted
  }
  state.counters["events"] = count;
}
BENCHMARK(BM_YearEvents);

void BM_MoonPhaseJDE(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MoonPhaseJDE(k, k & 3));
    // The mask wraps k from 1023 to 0. The phase is the lowest two bits of k, so k = 6 is timed
    // with phase 2.
    k = (k + 1) & 1023;
  }
}
BENCHMARK(BM_MoonPhaseJDE);

void BM_NextLunarEclipse(benchmark::State& state) {
  double jd = kStart, magnitude, partial, total;
  int type;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NextLunarEclipse(jd, magnitude, partial, total, type));
    // Ten-day steps from day 0 to day 370 give 38 starting dates, so the mean covers searches over
    // short and long gaps.
    jd = jd < kEnd ? jd + 10 : kStart;
  }
}
BENCHMARK(BM_NextLunarEclipse);

}  // namespace

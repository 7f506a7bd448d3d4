// The year event search of one year at Helsinki, the planet-pair scan
// included, and the scan alone against every planet computed at every hour.
#include <benchmark/benchmark.h>

#include "PlanetPairs.h"
#include "YearEvents.h"

using namespace nav;

namespace {

// Only Dif is set here; its -2 is the same two hours that kStart and kEnd take off.
YearObserver HelsinkiTexts() {
  YearObserver o;
  o.Dif = "-2";
  return o;
}

// The searcher is built before the timed loop, so its construction stays out of the figure, while
// the observer is built again in each pass and counts.
void BM_YearSearchWithPairs(benchmark::State& state) {
  TYearEventSearch s(PairTextSet::Almanac);
  for (auto _ : state) {
    s.Search(2024, HelsinkiTexts(), true);
    benchmark::DoNotOptimize(s.Table.Count);
  }
}
BENCHMARK(BM_YearSearchWithPairs)->Unit(benchmark::kMillisecond);

void BM_YearSearchWithoutPairs(benchmark::State& state) {
  TYearEventSearch s(PairTextSet::Almanac);
  for (auto _ : state) {
    s.Search(2024, HelsinkiTexts(), false);
    benchmark::DoNotOptimize(s.Table.Count);
  }
}
BENCHMARK(BM_YearSearchWithoutPairs)->Unit(benchmark::kMicrosecond);

// East longitude is negative here, as Helsinki lies about 24.955 degrees east.
const PairObserver kHelsinki{60.16167, -24.955, 0, 1010, 10};
// Taking off 2/24 of a day puts both ends at midnight two hours ahead of UT, so the scan spans one
// local year, 366 days for 2024.
const double kStart = JulianDayJan0(2024) + 1 - 2.0 / 24;
const double kEnd = JulianDayJan0(2025) + 1 - 2.0 / 24;

void BM_PlanetPairScan(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ScanPlanetPairs(kHelsinki, kStart, kEnd));
}
BENCHMARK(BM_PlanetPairScan)->Unit(benchmark::kMillisecond);

void BM_PlanetPairScanEveryPlanetEveryHour(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ScanPlanetPairsDirect(kHelsinki, kStart, kEnd));
}
BENCHMARK(BM_PlanetPairScanEveryPlanetEveryHour)->Unit(benchmark::kMillisecond);

}  // namespace

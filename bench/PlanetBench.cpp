// Cost of the planet routines: one planet, and the seven that star
// identification evaluates for every search.
#include <benchmark/benchmark.h>

#include "Planets.h"
#include "StarPlace.h"

using namespace astro;

namespace {

// Centuries of 36525 days since Julian day 2415020, noon of 1899 December 31: about 1.2452.
const double kT = (2460500.5 - 2415020) / 36525;  // 2024 July

void BM_JupiterPosition(benchmark::State& state) {
  double T = kT;
  for (auto _ : state) {
    benchmark::DoNotOptimize(JupiterPosition(T, false));
    // Each call gets a new T. A step of 1e-6 century is about 53 minutes, so a million iterations
    // move the date on by a whole century.
    T += 1e-6;
  }
}
BENCHMARK(BM_JupiterPosition);

void BM_SevenPlanets(benchmark::State& state) {
  double T = kT;
  for (auto _ : state) {
    benchmark::DoNotOptimize(JupiterPosition(T, false));
    benchmark::DoNotOptimize(MarsPosition(T, false));
    benchmark::DoNotOptimize(MercuryPosition(T, false));
    benchmark::DoNotOptimize(SaturnPosition(T, false));
    benchmark::DoNotOptimize(VenusPosition(T, false));
    benchmark::DoNotOptimize(NeptunePosition(T, false));
    benchmark::DoNotOptimize(UranusPosition(T, false));
    // Stepped only after all seven calls, so one iteration places the planets at the same instant.
    T += 1e-6;
  }
}
BENCHMARK(BM_SevenPlanets);

void BM_StarApparentPlace(benchmark::State& state) {
  // Built once outside the loop: only T changes between calls.
  const TStarCatalogue star{2.736663, 49.228467, 0.03425, -0.0895};
  double T = 0.2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StarApparentPlace(star, T, false));
    T += 1e-6;
  }
}
BENCHMARK(BM_StarApparentPlace);

}  // namespace

// Compares the planet routines with a modern ephemeris
// (tests/data/reference_planets.csv, written by tests/reference/gen_planets.mjs
// from astronomy-engine). The series take T as dynamical time, so the
// reference instants are TT and T is computed from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Planets.h"
#include "ReferenceCsv.h"
#include "ResultSink.h"

using namespace astro;

namespace {

// The numbers of every row after the header ("jde,...").
std::vector<std::vector<double>> ReadRows() {
  std::vector<std::vector<double>> rows;
  for (const astro_test::CsvRow& r : astro_test::ReadReferenceCsv("reference_planets.csv")) {
    if (r[0] == "jde") continue;
    std::vector<double> f;
    for (const std::string& field : r) f.push_back(std::stod(field));
    rows.push_back(f);
  }
  return rows;
}

// Great-circle separation in arc minutes.
double SeparationMinutes(double ra1, double dec1, double ra2, double dec2) {
  const double d = 3.14159265358979323846 / 180;
  const double s1 = std::sin((dec1 - dec2) * d / 2), s2 = std::sin((ra1 - ra2) * d / 2);
  // Haversine keeps small separations exact.
  const double h = s1 * s1 + std::cos(dec1 * d) * std::cos(dec2 * d) * s2 * s2;
  return 2 * std::asin(std::sqrt(h)) / d * 60;
}

struct TPlanetCase {
  const char* Name;
  TPlanetPosition (*Position)(double, bool);
  double LimitMinutes;
};

}  // namespace

TEST(PlanetAccuracy, ApparentPlacesAgainstModernEphemeris1900To2100) {
  const TPlanetCase planets[] = {
      {"Mercury", MercuryPosition, 1.5}, {"Venus", VenusPosition, 1.5},
      {"Mars", MarsPosition, 1.5},       {"Jupiter", JupiterPosition, 1.5},
      {"Saturn", SaturnPosition, 3.0},   {"Uranus", UranusPosition, 1.5},
      {"Neptune", NeptunePosition, 1.5},
  };
  const auto rows = ReadRows();
  ASSERT_GE(rows.size(), 300u);
  RecordingSink sink;  // keeps the magnitudes away from any window
  for (int p = 0; p < 7; ++p) {
    double worst = 0, sum = 0, worstJd = 0;
    for (const auto& r : rows) {
      const double T = (r[0] - 2415020) / 36525;
      const TPlanetPosition pos = planets[p].Position(T, false);
      const double sep = SeparationMinutes(pos.RA, pos.Dec, r[1 + 2 * p], r[2 + 2 * p]);
      EXPECT_LT(sep, planets[p].LimitMinutes) << planets[p].Name << " at JDE " << r[0];
      if (sep > worst) {
        worst = sep;
        worstJd = r[0];
      }
      sum += sep;
    }
    std::printf("[ accuracy ] %s worst %.1f\" (JDE %.1f), mean %.1f\"\n", planets[p].Name,
                worst * 60, worstJd, sum / rows.size() * 60);
  }
}

// Compares the event routines with a modern ephemeris over 1900-2100
// (tests/data/reference_events.csv, written by tests/reference/gen_events.mjs
// from astronomy-engine). Both sides are in dynamical time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "EventTables.h"
#include "MoonPhases.h"
#include "Phenomena.h"
#include "ReferenceCsv.h"
#include "Seasons.h"

using namespace astro;

namespace {

using Row = astro_test::CsvRow;

// The file is read once, on the first call, and shared by all tests; each call returns just the
// rows of the requested kind.
std::vector<Row> Rows(const std::string& kind) {
  static const std::vector<Row> all = astro_test::ReadReferenceCsv("reference_events.csv");
  return astro_test::RowsOfKind(all, kind);
}

// Julian days count in days, so this is one minute as a fraction of a day.
constexpr double Minute = 1.0 / 1440;
constexpr double FirstJD = 2415020.5;  // 1900 January 1
constexpr double EndJD = 2488434.5;    // 2101 January 1

// Writes the calendar date with the day's fraction cut off, not rounded, so 4.81 gives 04. The
// exception lists are matched against this exact text.
std::string DateText(double JD) {
  const TJDDate d = JDToDate(JD);
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", d.Year, d.Month, static_cast<int>(d.Day));
  return s;
}

struct TFound {
  double JDE;
  int Type;
};

// Walks the whole period by passing each result back as the next start. This ends only because
// `next` returns a strictly later instant every time; the first one past EndJD is dropped. The
// start lies a day early so that an eclipse at the very edge is not missed.
template <typename Next>
std::vector<TFound> AllEclipses(Next next) {
  std::vector<TFound> out;
  for (double jd = FirstJD - 1;;) {
    int type = 0;
    jd = next(jd, type);
    if (jd > EndJD) return out;
    out.push_back({jd, type});
  }
}

// Eclipses whose kind the series cannot settle: each lies within about 0.01
// of a magnitude limit (or 0.001 Earth radius of the central limit), below
// the precision of the method.
struct TException {
  const char* Date;
  const char* Why;
};

// Compares every reference eclipse with the one found within a day; `same`
// tells whether a reference kind agrees with a type code.
template <typename Same>
void CompareEclipses(const std::vector<TFound>& found, const std::vector<Row>& ref,
                     const std::vector<TException>& exceptions, Same same, const char* what) {
  // Without this, an empty or shortened reference would let the loop pass with nothing compared.
  ASSERT_GT(ref.size(), 400u);
  std::vector<bool> used(found.size());
  double worst = 0;
  int excepted = 0;
  for (const Row& r : ref) {
    const double jde = std::stod(r[1]);
    const std::string date = DateText(jde);
    SCOPED_TRACE(date + " " + r[2]);
    const bool exception = std::any_of(exceptions.begin(), exceptions.end(),
                                       [&](const TException& e) { return date == e.Date; });
    // Counts the reference rows that match an exception. The total is compared with the list's
    // length at the end, so a mistyped or outdated date fails the test instead of going unnoticed.
    excepted += exception;
    // Index 0 is only a starting guess. With an empty `found` the loop does not run, and the
    // empty() test below comes before any use of it.
    size_t best = 0;
    for (size_t i = 1; i < found.size(); ++i)
      if (std::abs(found[i].JDE - jde) < std::abs(found[best].JDE - jde)) best = i;
    // Only a listed exception may be missing. It then skips the remaining checks and marks nothing
    // as used.
    if (found.empty() || std::abs(found[best].JDE - jde) > 1) {
      EXPECT_TRUE(exception) << "not found";
      continue;
    }
    used[best] = true;
    const double dt = std::abs(found[best].JDE - jde);
    // An exception excuses the kind, not the time: once found, it must still agree within five
    // minutes.
    EXPECT_LT(dt, 5 * Minute);
    worst = std::max(worst, dt);
    if (!exception) {
      EXPECT_TRUE(same(r[2], found[best].Type)) << "type " << found[best].Type;
    }
  }
  // The opposite direction: an eclipse that no reference row claimed is a false find.
  for (size_t i = 0; i < found.size(); ++i)
    EXPECT_TRUE(used[i]) << DateText(found[i].JDE) << " found but not in the reference";
  EXPECT_EQ(excepted, static_cast<int>(exceptions.size()));
  std::cout << "[ accuracy ] " << what << ": " << ref.size() << " eclipses, worst " << worst / Minute
            << " min, " << exceptions.size() << " unresolved\n";
}

}  // namespace

TEST(EventAccuracy, MoonPhasesWithinAMinute) {
  const auto rows = Rows("phase");
  ASSERT_GT(rows.size(), 9900u);
  double worst = 0;
  for (const Row& r : rows) {
    const int phase = std::stoi(r[1]);
    const double jde = std::stod(r[2]);
    // Removing the phase's quarter leaves nearly a whole number of lunations. A full Moon (phase
    // 2) 10.49 months after the epoch gives 9.99, so k is 10. The true phase strays from the mean
    // one by far less than half a month, so rounding picks the right k.
    const int k = static_cast<int>(std::lround((jde - MeanNewMoonEpoch) / SynodicMonth - phase / 4.0));
    const double dt = std::abs(MoonPhaseJDE(k, phase) - jde);
    EXPECT_LT(dt, Minute) << r[2];
    worst = std::max(worst, dt);
  }
  std::cout << "[ accuracy ] Moon phases worst " << worst / Minute * 60 << " s\n";
}

TEST(EventAccuracy, EquinoxesAndSolsticesWithinAMinute) {
  const auto rows = Rows("season");
  // Four events in each of the 201 years from 1900 to 2100.
  ASSERT_EQ(rows.size(), 804u);
  double worst = 0;
  for (const Row& r : rows) {
    const double dt = std::abs(EquinoxSolsticeJDE(std::stoi(r[1]), std::stoi(r[2])) - std::stod(r[3]));
    EXPECT_LT(dt, Minute) << r[1] << " " << r[2];
    worst = std::max(worst, dt);
  }
  std::cout << "[ accuracy ] equinoxes and solstices worst " << worst / Minute * 60 << " s\n";
}

TEST(EventAccuracy, SolarEclipsesWithinFiveMinutes) {
  const auto found = AllEclipses([](double jd, int& type) {
    double magnitude;
    return NextSolarEclipse(jd, magnitude, type);
  });
  // The reference names the kind seen under the shadow axis and calls an
  // eclipse partial when the axis misses the Earth.
  const auto same = [](const std::string& kind, int type) {
    switch (type) {
      case EclipseTotal: return kind == "total";
      case EclipseAnnular: return kind == "annular";
      // Such an eclipse is total on one part of its track and annular on another, so either name
      // agrees.
      case EclipseAnnularTotal: return kind == "total" || kind == "annular";
      case EclipseNonCentralTotal:
      case EclipseNonCentralAnnular:
      case EclipsePartial: return kind == "partial";
      default: return false;
    }
  };
  // The first date has no eclipse in the series at all; the second is found but with a different
  // kind. CompareEclipses accepts both, through separate branches.
  const std::vector<TException> exceptions = {
      {"1935-01-05", "magnitude 0.001; the series gives -0.002 and finds no eclipse"},
      {"1957-04-30", "non-central annular; the series gives gamma 0.9966, just inside the central limit 0.9972"},
  };
  CompareEclipses(found, Rows("solar"), exceptions, same, "solar");
}

TEST(EventAccuracy, LunarEclipsesWithinFiveMinutes) {
  const auto found = AllEclipses([](double jd, int& type) {
    double magnitude, partial, total;
    return NextLunarEclipse(jd, magnitude, partial, total, type);
  });
  const auto same = [](const std::string& kind, int type) {
    return (type == EclipseTotal && kind == "total") || (type == EclipsePartial && kind == "partial") ||
           (type == EclipsePenumbral && kind == "penumbral");
  };
  // The two entries marked "not found" are absent from the search results. The other four are
  // found, but the series puts them on the other side of a limit.
  const std::vector<TException> exceptions = {
      {"1900-06-13", "partial; umbral magnitude -0.014 from the series"},
      {"1988-03-03", "partial; umbral magnitude -0.010 from the series"},
      {"2015-04-04", "total for minutes; the series misses totality by 0.002 Earth radius"},
      {"2027-07-18", "penumbral; penumbral magnitude -0.006 from the series, not found"},
      {"2042-09-29", "partial; umbral magnitude -0.010 from the series"},
      {"2096-06-06", "penumbral; penumbral magnitude -0.005 from the series, not found"},
  };
  CompareEclipses(found, Rows("lunar"), exceptions, same, "lunar");
}

TEST(EventAccuracy, ConjunctionsAndOppositions) {
  const auto rows = Rows("phen");
  ASSERT_GT(rows.size(), 3000u);
  // Days, by planet: the worst over 1900-2100 with a margin.
  const std::map<int, double> tolerance = {{1, 0.03}, {2, 0.05}, {4, 0.2}, {5, 0.25},
                                           {6, 0.1},  {7, 0.2},  {8, 0.1}};
  std::map<int, double> worst;
  for (const Row& r : rows) {
    const int planet = std::stoi(r[1]), event = std::stoi(r[2]);
    const double jde = std::stod(r[3]);
    // The table has no row for planet 3, so planets 1 and 2 use rows 0 and 1 while 4 to 8 use rows
    // 2 to 6.
    const TPhenomenonMean& m = PhenomenonMeans[planet > 2 ? planet - 2 : planet - 1];
    // A[event] + B * k is the mean time of the k-th event, so solving for k and rounding gives the
    // number that PhenomenonJDE expects.
    const int k = static_cast<int>(std::lround((jde - m.A[event]) / m.B));
    const double dt = std::abs(PhenomenonJDE(planet, event, k) - jde);
    // at() throws for a planet without a tolerance, so an unexpected row fails the test.
    EXPECT_LT(dt, tolerance.at(planet)) << planet << " " << event << " " << DateText(jde);
    worst[planet] = std::max(worst[planet], dt);
  }
  std::cout << "[ accuracy ] conjunctions and oppositions worst (days):";
  for (const auto& [planet, w] : worst) std::cout << " " << planet << ": " << w;
  std::cout << "\n";
}

TEST(EventAccuracy, GreatestElongations) {
  const auto rows = Rows("elong");
  ASSERT_GT(rows.size(), 1500u);
  // Indexed by planet number, so entry 0 is unused.
  const double timeTolerance[3] = {0, 0.025, 0.1};  // days, Mercury, Venus
  double worstTime[3] = {}, worstAngle = 0;
  for (const Row& r : rows) {
    const int planet = std::stoi(r[1]), side = std::stoi(r[2]);
    const double jde = std::stod(r[3]), angle = std::stod(r[4]);
    const TPhenomenonMean& m = PhenomenonMeans[planet - 1];
    // A[0] is the mean time of a conjunction, while an elongation lies to one side of it. The
    // rounded number can thus be one off, and the neighbours on both sides are tried too.
    const int k0 = static_cast<int>(std::lround((jde - m.A[0]) / m.B));
    // The large start value lets the first candidate win. The angle error is taken from whichever
    // candidate is nearest in time, so the two belong to the same event.
    double dt = 1e9, dAngle = 0;
    for (int k = k0 - 1; k <= k0 + 1; ++k) {
      double elongation;
      const double t = GreatestElongationJDE(planet, side, k, elongation);
      if (std::abs(t - jde) < dt) {
        dt = std::abs(t - jde);
        dAngle = std::abs(elongation - angle);
      }
    }
    EXPECT_LT(dt, timeTolerance[planet]) << planet << " " << side << " " << DateText(jde);
    EXPECT_LT(dAngle, 0.015) << planet << " " << side << " " << DateText(jde);
    worstTime[planet] = std::max(worstTime[planet], dt);
    worstAngle = std::max(worstAngle, dAngle);
  }
  std::cout << "[ accuracy ] greatest elongations worst: Mercury " << worstTime[1] << " d, Venus "
            << worstTime[2] << " d, angle " << worstAngle << " deg\n";
}

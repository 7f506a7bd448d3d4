/*
 * Checks predicted conjunctions, oppositions and greatest elongations of the planets against known
 * dates, and the guards on the arguments. An event is addressed by planet, event code and a count
 * k: PhenomenonK estimates k from a year, PhenomenonJDE or GreatestElongationJDE turns k into a
 * Julian ephemeris day, and DateHour makes that comparable with a calendar date. PhenomenonMean
 * numbers the planets without the Earth, so Mars is 3 there and 4 in the other calls.
 */
#include "Phenomena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "MoonPhases.h"

using namespace astro;

namespace {

// Calendar date and hour (dynamical time) of a JDE.
struct TDateHour {
  int Year, Month, Day;
  double Hour;
};
// The day carries the time as its fraction: 8.37 gives day 8 and 0.37 * 24 = 8.88 hours. The cast
// cuts, so an instant just before midnight keeps its old date.
TDateHour DateHour(double JDE) {
  const TJDDate d = JDToDate(JDE);
  const int day = static_cast<int>(d.Day);
  return {d.Year, d.Month, day, (d.Day - day) * 24};
}

}  // namespace

TEST(PhenomenonJDE, ConjunctionsAndOppositionsOfMeeusAndOf2000) {
  struct Case {
    int Planet, Event, k;
    int Year, Month, Day;
    double Hour;  // < 0: not checked
  };
  const Case cases[] = {
      {2, 0, 2, 2004, 6, 8, 8 + 52 / 60.0},   // Venus, inferior conjunction
      {2, 0, 7, 2012, 6, 6, 1 + 18 / 60.0},   //
      {4, 0, 1, 2003, 8, 28, 15 + 45 / 60.0},  // Mars, opposition
      {5, 0, 0, 2000, 11, 28, -1},             // Jupiter
      {6, 0, 0, 2000, 11, 19, -1},             // Saturn
      {7, 0, 0, 2000, 8, 11, -1},              // Uranus
      {8, 0, 0, 2000, 7, 27, -1},              // Neptune
  };
  for (const Case& c : cases) {
    // Labels a failure by planet and count: Venus at k = 7 shows as 207.
    SCOPED_TRACE(c.Planet * 100 + c.k);
    const TDateHour d = DateHour(PhenomenonJDE(c.Planet, c.Event, c.k));
    EXPECT_EQ(d.Year, c.Year);
    EXPECT_EQ(d.Month, c.Month);
    EXPECT_EQ(d.Day, c.Day);
    if (c.Hour >= 0) {
      EXPECT_NEAR(d.Hour, c.Hour, 2 / 60.0);
    }
  }
  // The first case again, now on the day number itself: .8698 is 0.3698 day after midnight, or
  // about 8 h 52 m. The tolerance of 1e-4 day is about 9 seconds, much tighter than the two
  // minutes above.
  EXPECT_NEAR(PhenomenonJDE(2, 0, 2), 2453164.8698, 1e-4);
}

TEST(GreatestElongationJDE, MercuryIn2000) {
  struct Case {
    int Side, Month, Day;
    double Elongation, Tolerance;
  };
  // 18.2 and 24.1 are printed one tenth high; the series and a modern
  // ephemeris both give 18.149 and 24.049.
  const Case cases[] = {
      {ElongationEast, 2, 15, 18.2, 0.1},  {ElongationEast, 6, 9, 24.1, 0.1},
      {ElongationEast, 10, 6, 25.5, 0.05}, {ElongationWest, 3, 28, 27.8, 0.05},
      {ElongationWest, 7, 27, 19.8, 0.05}, {ElongationWest, 11, 15, 19.3, 0.05},
  };
  // PhenomenonK cuts its quotient and may land after the first event of the year, hence the start
  // one count lower.
  const int k0 = PhenomenonK(2000, 1, 0) - 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Month * 100 + c.Day);
    bool found = false;
    // Mercury's synodic period is about 116 days, so six counts span nearly two years and reach
    // past the end of 2000.
    for (int k = k0; k < k0 + 6 && !found; ++k) {
      double elongation = 0;
      const TDateHour d = DateHour(GreatestElongationJDE(1, c.Side, k, elongation));
      if (d.Year == 2000 && d.Month == c.Month && d.Day == c.Day) {
        found = true;
        EXPECT_NEAR(elongation, c.Elongation, c.Tolerance);
      }
    }
    // The elongation is compared only when a date matches, so without this check a case whose date
    // never turned up would pass.
    EXPECT_TRUE(found);
  }
}

// All three calls share k = 2, which ties both elongations to the conjunction of 2004 June 8: the
// eastern one comes before it, the western one after it. March 29 to June 8 is 71 days, June 8 to
// August 17 is 70.
TEST(GreatestElongationJDE, VenusLiesAboutTenWeeksFromTheInferiorConjunction) {
  double east = 0, west = 0;
  const double conjunction = PhenomenonJDE(2, 0, 2);
  const double e = GreatestElongationJDE(2, ElongationEast, 2, east);
  const double w = GreatestElongationJDE(2, ElongationWest, 2, west);
  EXPECT_NEAR(conjunction - e, 71, 2);
  EXPECT_NEAR(w - conjunction, 71, 2);
  EXPECT_NEAR(east, 45.9, 0.5);  // 2004 March 29
  EXPECT_NEAR(west, 45.8, 0.5);  // 2004 August 17
}

TEST(PhenomenonK, CutsTowardsZeroAndOneCountLowerCoversTheYear) {
  // Jupiter's opposition k = 0 falls in November 2000, k = -1 in 1999: the
  // quotient for 2000 is -0.82 and cuts to 0, for 1990 -9.97 to -9.
  EXPECT_EQ(PhenomenonK(2000, 5, 0), 0);
  EXPECT_EQ(PhenomenonK(1990, 5, 0), -9);
  // Ten years hold about 9.16 of Jupiter's synodic periods, so the quotient is near -0.82 + 9.16 =
  // 8.34.
  EXPECT_EQ(PhenomenonK(2010, 5, 0), 8);
  // A count beyond the int range is refused, not converted.
  EXPECT_THROW(PhenomenonK(2147483647, 1, 0), std::out_of_range);
  EXPECT_THROW(PhenomenonK(-2147483647, 1, 1), std::out_of_range);
  EXPECT_GT(PhenomenonK(2147483647, 8, 0), 0);  // Neptune's count still fits

  // Starting one count lower never misses the first event of a year.
  for (int planet : {1, 2, 4, 5, 6, 7, 8}) {
    for (int event : {0, 1}) {
      for (int year : {-500, 1, 1899, 1990, 2000, 2100}) {
        // Approximate Julian day of January 1; for 2000 it gives 2451545, half a day after 0h.
        const double jan1 = 365.2425 * year + 1721060;
        EXPECT_LT(PhenomenonJDE(planet, event, PhenomenonK(year, planet, event) - 1), jan1)
            << planet << " " << event << " " << year;
      }
    }
  }
}

TEST(PhenomenonMean, LinearInK) {
  const TMeanPhenomenon m = PhenomenonMean(3, 1, 2);  // Mars, conjunction
  EXPECT_DOUBLE_EQ(m.JDE0, 2451707.414 + 2 * 779.936104);
  // M is in radians: 157.6047 + 97.410488 = 255.015188 degrees before the conversion.
  EXPECT_NEAR(m.M, (157.6047 + 2 * 48.705244) * 3.14159265358979323846 / 180, 1e-12);
}

TEST(Phenomena, InvalidPlanetEventOrSideThrows) {
  // Needed only as the output argument; its value is never read here.
  double e;
  EXPECT_THROW(PhenomenonJDE(3, 0, 0), std::out_of_range);
  EXPECT_THROW(PhenomenonJDE(9, 0, 0), std::out_of_range);
  EXPECT_THROW(PhenomenonJDE(0, 0, 0), std::out_of_range);
  EXPECT_THROW(PhenomenonJDE(4, 2, 0), std::out_of_range);
  EXPECT_THROW(PhenomenonK(2000, 3, 0), std::out_of_range);
  EXPECT_THROW(PhenomenonMean(8, 0, 0), std::out_of_range);
  EXPECT_THROW(GreatestElongationJDE(4, 0, 0, e), std::out_of_range);
  EXPECT_THROW(GreatestElongationJDE(1, 2, 0, e), std::out_of_range);
}

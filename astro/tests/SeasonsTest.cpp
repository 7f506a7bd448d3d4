/*
 * Pins the computed instants of equinoxes and solstices to known values and checks that they stay
 * evenly spaced where the formula changes or is stretched. Results are Julian days in dynamical
 * time, taken for a year and an event number from 0 to 3, in calendar order from March.
 */
#include "Seasons.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "MoonPhases.h"

using namespace astro;

TEST(EquinoxSolsticeJDE, MeeusExamples) {
  struct Case {
    int Year, Event;
    double JDE;
  };
  const Case cases[] = {
      {1962, JuneSolstice, 2437837.39245},      // 21:25:07 TD
      {2000, MarchEquinox, 2451623.81699},     {2000, JuneSolstice, 2451716.57555},
      {2000, SeptemberEquinox, 2451810.22841}, {2000, DecemberSolstice, 2451900.06857},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Year * 10 + c.Event);
    // A tolerance of 1e-5 day is about 0.9 s.
    EXPECT_NEAR(EquinoxSolsticeJDE(c.Year, c.Event), c.JDE, 1e-5);
  }
  const TJDDate d = JDToDate(EquinoxSolsticeJDE(1962, JuneSolstice));
  EXPECT_EQ(d.Month, 6);
  // Day carries the time as a fraction, so Day - 21 times 86400 is seconds after midnight:
  // 21:25:07 is 77107.
  EXPECT_NEAR((d.Day - 21) * 86400, (21 * 60 + 25) * 60 + 7, 1);
}

TEST(EquinoxSolsticeJDE, TablesMeetAtTheYear1000) {
  // 999 takes the table of -1000..1000, 1000 the later one; they join
  // without a step.
  for (int event = 0; event < 4; ++event) {
    const double before = EquinoxSolsticeJDE(1000, event) - EquinoxSolsticeJDE(999, event);
    const double after = EquinoxSolsticeJDE(1001, event) - EquinoxSolsticeJDE(1000, event);
    EXPECT_NEAR(before, 365.2422, 0.03) << event;
    EXPECT_NEAR(after, 365.2422, 0.03) << event;
  }
}

TEST(EquinoxSolsticeJDE, EventsInOrderOutsideTheTablesToo) {
  for (int year : {-2000, -1000, 0, 999, 1000, 2000, 3000, 4000}) {
    // Starting from the previous December lets the March event be checked against a neighbour too.
    double previous = EquinoxSolsticeJDE(year - 1, DecemberSolstice);
    for (int event = 0; event < 4; ++event) {
      const double jde = EquinoxSolsticeJDE(year, event);
      EXPECT_GT(jde - previous, 85) << year << " " << event;
      EXPECT_LT(jde - previous, 97) << year << " " << event;
      previous = jde;
    }
  }
  EXPECT_THROW(EquinoxSolsticeJDE(2000, 4), std::out_of_range);
  EXPECT_THROW(EquinoxSolsticeJDE(2000, -1), std::out_of_range);
}

/*
 * Checks the table that ties planet names to their position routines: looking up by name and by
 * enum value must lead to the same entry, and its routine must give the same coordinates as the
 * library function called directly. A lookup can also be limited to the planets one computation
 * knows.
 */
#include <gtest/gtest.h>

#include "PlanetAlert.h"
#include "PlanetBodies.h"
#include "ResultSink.h"

using namespace nav;

TEST(PlanetBodies, EachNameReachesItsOwnRoutine) {
  const struct {
    Planet planet;
    const char* name;
    astro::TPlanetPosition (*routine)(double, bool);
  } rows[] = {
      {Planet::Mercury, "MERCURY", astro::MercuryPosition}, {Planet::Venus, "VENUS", astro::VenusPosition},
      {Planet::Mars, "MARS", astro::MarsPosition},          {Planet::Jupiter, "JUPITER", astro::JupiterPosition},
      {Planet::Saturn, "SATURN", astro::SaturnPosition},    {Planet::Uranus, "URANUS", astro::UranusPosition},
      {Planet::Neptune, "NEPTUNE", astro::NeptunePosition},
  };
  astro::QuietSink quiet;
  // T counts centuries from 1900.
  const double T = 1.2;  // 2020
  for (const auto& r : rows) {
    const PlanetBody* body = PlanetNamed(r.name);
    ASSERT_NE(body, nullptr) << r.name;
    // Addresses are compared, so both lookups must return the one table entry, not equal copies.
    EXPECT_EQ(body, &BodyOf(r.planet)) << r.name;
    EXPECT_EQ(body->Position(T, false).RA, r.routine(T, false).RA) << r.name;
    EXPECT_EQ(body->Position(T, false).Dec, r.routine(T, false).Dec) << r.name;
  }
  for (const char* other : {"SUN", "MOON", "STAR", "EARTH", "Jupiter", ""})
    EXPECT_EQ(PlanetNamed(other), nullptr) << other;
}

TEST(PlanetBodies, AComputationFindsOnlyItsOwnPlanets) {
  // The evening alert takes any name outside its four planets for the Moon.
  EXPECT_EQ(PlanetNamed("SATURN", kAlertPlanets), &BodyOf(Planet::Saturn));
  // Mercury is in the full table, so only the limiting list can make this null.
  EXPECT_EQ(PlanetNamed("MERCURY", kAlertPlanets), nullptr);
  EXPECT_EQ(PlanetNamed("URANUS", kAlertPlanets), nullptr);
}

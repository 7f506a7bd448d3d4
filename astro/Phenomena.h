#pragma once

// Conjunctions with the Sun, oppositions and greatest elongations of the
// planets (Meeus, Astronomical Algorithms, 1st edition, Planetary Phenomena).
// Planets 1 Mercury, 2 Venus, 4 Mars .. 8 Neptune; results are Julian
// Ephemeris Days.
namespace astro {

// Event 0: inferior conjunction (Mercury, Venus) or opposition;
// event 1: superior conjunction or conjunction.
inline constexpr int PhenomenonInferiorOrOpposition = 0;
inline constexpr int PhenomenonSuperiorOrConjunction = 1;
// Sides of a greatest elongation.
inline constexpr int ElongationEast = 0;  // evening
inline constexpr int ElongationWest = 1;  // morning

// An invalid planet (3 or outside 1..8), event or side throws std::out_of_range,
// as does a year whose count k does not fit an int.

// Count k of the event near the start of Year (cut towards zero).
int PhenomenonK(int Year, int Planet, int Event);

struct TMeanPhenomenon {
  double JDE0 = 0;
  double M = 0;  // the Sun's mean anomaly, radians, not reduced
};
// Row 1 Mercury .. 7 Neptune.
TMeanPhenomenon PhenomenonMean(int Row, int Event, int k);

double PhenomenonJDE(int Planet, int Event, int k);

// Planet 1 or 2; Side 0 east, 1 west; k counts the inferior conjunctions.
// Elongation in degrees.
double GreatestElongationJDE(int Planet, int Side, int k, double& Elongation);

}  // namespace astro

#pragma once
#include <string>

// Apparent geocentric places of the planets after Meeus, Astronomical Formulae
// for Calculators (mean elements, perturbations, Kepler's equation).
//
// T is in Julian centuries from 1900 January 0.5 of the instant, as
// JulianDay().T1900 gives it; the series treat it as dynamical time. Right
// ascension and declination are apparent (nutation and annual aberration, no
// light time, no parallax), in degrees.
//
// Every call shows the magnitude through ResultSink::ShowMagnitude (Saturn:
// HideMagnitude); with Show it also adds the print-out rows.
namespace astro {

struct TPlanetPosition {
  double RA = 0;        // degrees, not reduced after the corrections
  double Dec = 0;
  double Parallax = 0;  // equatorial horizontal parallax, degrees
  bool HasMagnitude = false;  // false for Saturn
  double Magnitude = 0;       // rounded to 0.1, as shown
  std::string MagnitudeText;  // "-4.2"; empty for Saturn
  double Delta = 0;        // distance from the Earth, AU
  double R = 0;            // Earth-Sun distance, AU
  double r = 0;            // radius vector, AU
  double l = 0, b = 0;     // heliocentric longitude and latitude
  double PhaseAngle = 0;   // degrees
  double Illuminated = 0;  // fraction k
};

TPlanetPosition MercuryPosition(double T, bool Show);
TPlanetPosition VenusPosition(double T, bool Show);
TPlanetPosition MarsPosition(double T, bool Show);
TPlanetPosition JupiterPosition(double T, bool Show);
TPlanetPosition SaturnPosition(double T, bool Show);
TPlanetPosition UranusPosition(double T, bool Show);
TPlanetPosition NeptunePosition(double T, bool Show);

}  // namespace astro

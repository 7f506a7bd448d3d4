#pragma once
#include "JulianDay.h"

// Nutation, refraction, horizontal coordinates, parallax, semidiameters.
// Angles in degrees, T in centuries from J2000.0, heights in metres,
// pressure in millibars, temperature in degrees Celsius.
namespace astro {

struct TObserverPos {
  double Spare = 0;      // not used by the library
  double Latitude = 0;   // north positive
  double Longitude = 0;  // west positive
};

struct TNutation {
  double SunTrueLongitude = 0;  // degrees, not reduced
  double DeltaPsi = 0;          // arc seconds
  double DeltaEps = 0;          // arc seconds
};
// With Show, the ShowNutation rows.
TNutation NutationLow(double T, bool Show);

// Refraction in arc minutes at altitude h (degrees); 0 below -2 degrees.
double Refraction(double h, double Pressure, double Temperature);

struct THorizontal {
  double Altitude = 0;    // geometric
  double Azimuth = 0;     // from north through east, 0..360 (defined at poles)
  double HourAngle = 0;   // local, 0..360
  double Refraction = 0;  // degrees
};
// GHA and Dec in degrees.
THorizontal HorizontalCoords(const TObserverPos& Observer, double GHA, double Dec,
                             double Pressure, double Temperature);

struct TGeocentricPlace {
  double RhoSinPhi = 0;  // rho sin phi'
  double RhoCosPhi = 0;  // rho cos phi'
};
TGeocentricPlace ObserverGeocentric(double Latitude, double Height);

// Equatorial horizontal parallax in degrees of a body at Delta AU.
double ParallaxFromDistance(double Delta);

// Replaces RA and Dec (degrees) by their topocentric values. Parallax in
// degrees, L the west longitude, UT in hours.
void TopocentricCorrection(double& RA, double& Dec, double Parallax, double L, double Latitude,
                           double Height, double UT, double JD0);

// s0/Delta rounded to 0.1 arc second (s0 in arc seconds at 1 AU).
double SemidiameterAt(double Delta, double s0);

// Topocentric semidiameter in arc seconds of the Moon at DistanceKm and
// Altitude (degrees); adds the row "Semidiameter of Moon:".
double ShowMoonSemidiameter(double DistanceKm, double Altitude);

struct TJupiterSemidiameters {
  double Equatorial = 0;  // arc seconds
  double Polar = 0;
};
// Adds the "Equatorial semidiameter:" and "Polar semidiameter:" rows.
TJupiterSemidiameters ShowJupiterSemidiameters(double Delta);
// Adds the "Equatorial semidiameter:" row; returns it in arc seconds.
double ShowSaturnSemidiameter(double Delta);

}  // namespace astro

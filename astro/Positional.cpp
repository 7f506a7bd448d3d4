/*
 * Computes the small corrections around a body's place: nutation, refraction, altitude and
 * azimuth, parallax and semidiameters. The functions keep no state of their own and hand results
 * back by value, except that TopocentricCorrection overwrites the coordinates passed to it.
 * HorizontalCoords feeds the altitude it finds to Refraction, and TopocentricCorrection builds on
 * ObserverGeocentric. The functions that show something add their rows to the current result sink.
 */
#include "Positional.h"

#include <cmath>

#include "AngleMath.h"
#include "AngleText.h"
#include "ResultSink.h"

namespace astro {

namespace {
constexpr double kEarthRadius = 6378140;       // metres
constexpr double kAxisRatio = 0.9966471868;    // b/a
constexpr double kSolarParallax = 8.794;       // arc seconds at 1 AU

std::string ArcSecText(double s) { return FixedText(s, 2) + "''"; }

// Semidiameters of the giant planets: two decimals cut to 7 characters.
std::string PlanetSemidiameterText(double s) { return FixedText(s, 2).substr(0, 7) + "''"; }
}  // namespace

TNutation NutationLow(double T, bool Show) {
  const double L = Mod360Pos(280.4665 + 36000.7698 * T);
  const double Lm = Mod360Pos(218.3165 + 481267.8813 * T);
  const double Om = Mod360Pos(125.04452 - 1934.136261 * T);
  const double M =
      Mod360Pos(357.5291 + 35999.0503 * T - 0.0001559 * T * T - 0.00000048 * T * T * T);
  const double C = (1.9146 - 0.004817 * T - 0.000014 * T * T) * SinD(M) +
                   (0.019993 - 0.000101 * T) * SinD(2 * M) + 0.00029 * SinD(3 * M);
  TNutation r;
  r.SunTrueLongitude = L + C;
  // The first term dominates: at T = 0, Om is 125.04 degrees and gives -14.08, and the other three
  // bring the sum to about -14.03 arc seconds.
  r.DeltaPsi = -17.20 * SinD(Om) - 1.32 * SinD(2 * L) - 0.23 * SinD(2 * Lm) + 0.21 * SinD(2 * Om);
  r.DeltaEps = 9.20 * CosD(Om) + 0.57 * CosD(2 * L) + 0.10 * CosD(2 * Lm) - 0.09 * CosD(2 * Om);
  if (Show) ShowNutation(r.DeltaPsi, r.DeltaEps);
  return r;
}

double Refraction(double h, double Pressure, double Temperature) {
  // Far below the horizon refraction means nothing, and the formula has a pole
  // at h = -5.11: give none below -2 degrees (and none at -273 degrees Celsius).
  if (h < -2) return 0;
  // At the horizon in 1010 millibars and 10 degrees both weather factors are 1, leaving 1.02 /
  // tan(2.016 degrees), about 29 arc minutes.
  const double R = (Pressure / 1010) * (283 / (273 + Temperature)) * 1.02 /
                   TanD(h + 10.3 / (h + 5.11));
  return std::isfinite(R) ? R : 0;
}

THorizontal HorizontalCoords(const TObserverPos& Observer, double GHA, double Dec,
                             double Pressure, double Temperature) {
  const double phi = Observer.Latitude;
  THorizontal r;
  r.HourAngle = Mod360(GHA - Observer.Longitude);
  // Longitude counts west, so GHA 10 at longitude 30 is -20, which becomes 340.
  if (r.HourAngle < 0) r.HourAngle += 360;
  r.Altitude = ArcSinD(SinD(phi) * SinD(Dec) + CosD(phi) * CosD(Dec) * CosD(r.HourAngle));
  // The arccosine of a quotient by cos(latitude)·cos(altitude) is 0/0 at a pole
  // and in the zenith; the quadrant form needs no division and stays defined.
  const double y = -CosD(Dec) * SinD(r.HourAngle);
  const double x = SinD(Dec) * CosD(phi) - CosD(Dec) * CosD(r.HourAngle) * SinD(phi);
  // y points east and x north: a body on the equator at hour angle 90 has y = -1, x = 0 and
  // azimuth 270, due west.
  r.Azimuth = ArcTan2D(y, x);
  if (r.Azimuth >= 360) r.Azimuth -= 360;  // a tiny negative angle rounds up to 360
  r.Refraction = Refraction(r.Altitude, Pressure, Temperature) / 60;
  return r;
}

TGeocentricPlace ObserverGeocentric(double Latitude, double Height) {
  const double u = ArcTanD(kAxisRatio * TanD(Latitude));
  TGeocentricPlace r;
  // Both products are in equatorial radii. The height acts along the local vertical, so it takes
  // the geographic latitude, not u. At latitude 45 and height 0 the pair is about 0.7036 and
  // 0.7083.
  r.RhoSinPhi = kAxisRatio * SinD(u) + (Height / kEarthRadius) * SinD(Latitude);
  r.RhoCosPhi = CosD(u) + (Height / kEarthRadius) * CosD(Latitude);
  return r;
}

double ParallaxFromDistance(double Delta) {
  return ArcSinD(SinD(kSolarParallax / 3600) / Delta);
}

void TopocentricCorrection(double& RA, double& Dec, double Parallax, double L, double Latitude,
                           double Height, double UT, double JD0) {
  const double theta = SiderealTime(UT, JD0).Apparent;
  // Sidereal time is in hours, hence the 15. H must be taken from the geocentric RA, before the
  // shift is added below.
  const double H = 15 * theta - L - RA;
  const TGeocentricPlace g = ObserverGeocentric(Latitude, Height);
  const double sinPi = SinD(Parallax);
  const double den = CosD(Dec) - g.RhoCosPhi * sinPi * CosD(H);
  const double dRA = ArcTanD(-g.RhoCosPhi * sinPi * SinD(H) / den);
  // Shares den with the RA shift and needs dRA first; RA and Dec are overwritten only once both
  // results exist.
  const double dec = ArcTanD((SinD(Dec) - g.RhoSinPhi * sinPi) * CosD(dRA) / den);
  RA += dRA;
  Dec = dec;
}

double SemidiameterAt(double Delta, double s0) { return std::nearbyint(10 * s0 / Delta) / 10; }

double ShowMoonSemidiameter(double DistanceKm, double Altitude) {
  const double s = 358473400 / DistanceKm;
  const double sinPi = 6378.14 / DistanceKm;
  // The bracket allows for the observer being nearer to a high Moon: at 384400 km, 932.6 on the
  // horizon grows to 948.0 in the zenith.
  const double value = std::nearbyint(10 * s * (1 + sinPi * SinD(Altitude))) / 10;
  resultSink().AddRow("Semidiameter of Moon:", ArcSecText(value));
  return value;
}

TJupiterSemidiameters ShowJupiterSemidiameters(double Delta) {
  TJupiterSemidiameters r;
  // The factor 10 for rounding to tenths is already in the constant: Delta 5 gives 196.88, then
  // 197, then 19.7.
  r.Equatorial = std::nearbyint(984.4 / Delta) / 10;
  r.Polar = std::nearbyint(920.6 / Delta) / 10;
  resultSink().AddRow("Equatorial semidiameter:", PlanetSemidiameterText(r.Equatorial));
  resultSink().AddRow("Polar semidiameter:", PlanetSemidiameterText(r.Polar));
  return r;
}

double ShowSaturnSemidiameter(double Delta) {
  const double s = std::nearbyint(827.3 / Delta) / 10;
  resultSink().AddRow("Equatorial semidiameter:", PlanetSemidiameterText(s));
  return s;
}

}  // namespace astro

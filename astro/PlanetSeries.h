#pragma once

// Building blocks of the planets' apparent places after Meeus, Astronomical
// Formulae for Calculators. T is in Julian centuries from 1900 January 0.5
// (JD 2415020); angles are degrees (right ascension too), distances AU.
namespace astro {

struct TMeanArgumentsAFC {
  double L = 0;      // Sun's mean longitude
  double M = 0;      // Sun's mean anomaly
  double Lp = 0;     // Moon's mean longitude
  double Mp = 0;     // Moon's mean anomaly
  double Omega = 0;  // Moon's ascending node
};
// Not reduced.
TMeanArgumentsAFC MeanArgumentsAFC(double T);

// Nutation in longitude and in obliquity, arc seconds.
double NutationLongitudeAFC(double T);
double NutationObliquityAFC(double T);

// Corrections to right ascension and declination, degrees.
struct TRaDecCorrection {
  double RA = 0;
  double Dec = 0;
};
TRaDecCorrection NutationRaDec(double RA, double Dec, double Eps, double T);
// Sun the Sun's true longitude.
TRaDecCorrection AberrationRaDec(double RA, double Dec, double Sun, double Eps);

struct TSunPerturbationArgs {
  double A = 0, B = 0, C = 0, D = 0, E = 0, H = 0;  // all but E reduced
};
TSunPerturbationArgs SunPerturbationArgs(double T);
double SunLongitudePerturbation(double T);  // degrees
double SunRadiusPerturbation(double T);     // AU

struct TSunAFC {
  double TrueLongitude = 0;  // geometric, L + C
  double R = 0;              // Earth-Sun distance
  double M = 0;              // mean anomaly, reduced
};
TSunAFC SunAFC(double T);

// Reduced mean anomalies of Mercury (M1), Venus, Mars, Jupiter, Saturn.
struct TPlanetMeanAnomalies {
  double M1 = 0, M2 = 0, M4 = 0, M5 = 0, M6 = 0;
};
TPlanetMeanAnomalies PlanetMeanAnomalies(double T);

struct TJupiterSaturnArgs {
  double Nu = 0;  // T/5 + 0.1
  double P = 0, Q = 0, S = 0, V = 0, W = 0;  // reduced
  double Zeta = 0;  // Q - P
  double Psi = 0;   // S - Q
};
TJupiterSaturnArgs JupiterSaturnArgs(double T);

struct TUranusNeptuneArgs {
  TJupiterSaturnArgs JS;
  double G = 0;
  double H = 0;  // 2G - S
  double UranusZeta = 0, UranusEta = 0;    // S - P, S - Q
  double NeptuneZeta = 0, NeptuneEta = 0;  // G - P, G - Q
  double Theta = 0;                        // G - S
};
TUranusNeptuneArgs UranusNeptuneArgs(double T);

struct TPhase {
  double Angle = 0;        // phase angle i, degrees
  double Illuminated = 0;  // k = (1 + cos i) / 2
};
// Delta planet-Earth, R Earth-Sun, r planet-Sun.
TPhase PhaseAngle(double Delta, double R, double r);

double ObliquityNewcomb(double T);

struct TKeplerSolution {
  double v = 0;  // true anomaly, 0 to below 360
  double r = 0;  // radius vector
};
// M mean anomaly in degrees (need not be reduced), e eccentricity, a semi-major axis.
TKeplerSolution SolveKepler(double M, double e, double a);

struct THelioLongLat {
  double l = 0;
  double b = 0;
};
// L mean longitude, M mean anomaly, v true anomaly, Omega node, i inclination.
THelioLongLat HeliocentricLongLat(double L, double M, double v, double Omega, double i);

struct TGeocentricApparent {
  double RA = 0;   // apparent, not reduced after the corrections
  double Dec = 0;
  double Delta = 0;  // planet-Earth
  double R = 0;      // Earth-Sun
  double l = 0, b = 0;            // heliocentric, b with its latitude term
  double Lambda = 0, Beta = 0;    // geocentric ecliptic
  double Elongation = 0;          // psi from the Sun
  double SunLongitude = 0;
};
// With Show, the ShowEclipticGeocentric rows.
TGeocentricApparent GeocentricApparent(double L, double M, double v, double r, double Omega,
                                       double i, double DeltaB, double T, bool Show);
TGeocentricApparent GeocentricApparentFromHelio(double l, double b, double r, double T, bool Show);

// Perturbation series.
struct TGiantPerturbations {
  double A = 0;         // mean longitude, degrees
  double E = 0;         // eccentricity
  double B = 0;         // degrees; the mean anomaly gains A - B/e
  double Axis = 0;      // semi-major axis, AU
  double Latitude = 0;  // heliocentric latitude, degrees (Saturn only)
};
TGiantPerturbations JupiterPerturbations(double T);
TGiantPerturbations SaturnPerturbations(double T);

struct TInnerPerturbations {
  double Longitude = 0;  // degrees
  double Radius = 0;     // AU
};
// M the Sun's mean anomaly of SunAFC.
TInnerPerturbations MarsPerturbations(double M, double T);
TInnerPerturbations VenusPerturbations(double M, double T);
TInnerPerturbations MercuryPerturbations(double T);

struct THelioPerturbations {
  double Longitude = 0;  // degrees
  double Latitude = 0;   // degrees
  double Radius = 0;     // AU
};
THelioPerturbations UranusPerturbations(double T);
THelioPerturbations NeptunePerturbations(double T);

// Corrections of the orbital elements of Uranus and Neptune (A, B, E, Axis).
TGiantPerturbations UranusElementCorrections(double T);
TGiantPerturbations NeptuneElementCorrections(double T);

}  // namespace astro

/*
 * Computes a planet's apparent place, distance, magnitude and semidiameter for a time T. Each
 * position function reads the mean elements, applies that planet's perturbations, solves Kepler's
 * equation, passes the orbit on for the geocentric place and ends in Finish, which fills the
 * result and writes to the result sink. What differs between planets is which corrections go in
 * before Kepler's equation and which after, together with the constants held in TFinish. With
 * Show, the ecliptic rows are requested before those of Finish.
 */
#include "Planets.h"

#include <cmath>

#include "AngleMath.h"
#include "AngleText.h"
#include "PlanetSeries.h"
#include "PlanetTables.h"
#include "Positional.h"
#include "ResultSink.h"

namespace astro {

namespace {

// Elements fills this by position, so the order of the members must match its initializer.
struct TOrbit {
  double L, a, e, i, Omega, M;
};

TOrbit Elements(AfcPlanet p, double T) {
  const TAfcElements& el = AfcPlanetElements[p];
  return {el.L.At(T), el.a.At(T), el.e.At(T), el.i.At(T), el.Omega.At(T), el.M.At(T)};
}

// Mean longitude and mean anomaly of Jupiter to Neptune gain A and A - B/e,
// with e before its own correction.
void ApplyGiantCorrections(TOrbit& o, const TGiantPerturbations& p) {
  o.L += p.A;
  // With A = 0.3, B = 0.01 and e = 0.05, M gains 0.3 - 0.2 = 0.1 while L gains 0.3, so the
  // perihelion L - M moves by B/e = 0.2. This line has to run before e changes.
  o.M += p.A - p.B / o.e;
  o.e += p.E;
  o.a += p.Axis;
}

// Own uses the label and s0 of TFinish; the other two call a display function of their own and
// leave both fields unread.
enum class TSemidiameterRow { Own, Jupiter, Saturn };

struct TFinish {
  double MagnitudeBase = 0;  // m at 1 AU and phase 0
  double c1 = 0, c2 = 0, c3 = 0;  // phase terms
  bool HasMagnitude = true;
  TSemidiameterRow Semidiameter = TSemidiameterRow::Own;
  const char* SemidiameterLabel = "";
  double s0 = 0;  // arc seconds at 1 AU
};

// Steps common to every planet once the geocentric place is known.
TPlanetPosition Finish(const TGeocentricApparent& g, double r, const TFinish& f, bool Show) {
  TPlanetPosition p;
  p.RA = g.RA;
  p.Dec = g.Dec;
  p.Delta = g.Delta;
  p.R = g.R;
  p.r = r;
  p.l = g.l;
  p.b = g.b;
  p.Parallax = ParallaxFromDistance(g.Delta);
  const TPhase ph = PhaseAngle(g.Delta, g.R, r);
  p.PhaseAngle = ph.Angle;
  p.Illuminated = ph.Illuminated;

  ResultSink& sink = resultSink();
  // The magnitude goes to the sink whether or not Show is set. Without one it is hidden
  // explicitly, so that the value of a planet computed earlier does not stay on display.
  if (f.HasMagnitude) {
    const double i = ph.Angle;
    // For Mars at r = 1.5, Delta = 0.5 and phase 0 this is -1.52 + 5 log 0.75 = -2.14, rounded
    // below to -2.1.
    const double m = f.MagnitudeBase + 5 * Log10(r * g.Delta) + i * (f.c1 + i * (f.c2 + i * f.c3));
    p.HasMagnitude = true;
    p.Magnitude = std::nearbyint(m * 10) / 10;
    p.MagnitudeText = FixedText(p.Magnitude, 1);
    sink.ShowMagnitude(p.MagnitudeText);
  } else {
    sink.HideMagnitude();
  }

  if (Show) {
    sink.AddRow("Horizontal parallax:", FixedText(p.Parallax, 5) + DegreeSign);
    switch (f.Semidiameter) {
      case TSemidiameterRow::Jupiter:
        ShowJupiterSemidiameters(g.Delta);
        break;
      case TSemidiameterRow::Saturn:
        ShowSaturnSemidiameter(g.Delta);
        break;
      case TSemidiameterRow::Own:
        sink.AddRow(f.SemidiameterLabel, FixedText(SemidiameterAt(g.Delta, f.s0), 2) + "''");
        break;
    }
    sink.AddRow("Illuminated fraction:", FixedText(p.Illuminated, 3));
    ShowApparentPlace(p.RA, p.Dec);
  }
  return p;
}

// Venus and Mars: a long-period term dL moves the mean longitude and the mean
// anomaly before Kepler's equation, the perturbations p the heliocentric
// longitude and the radius vector after it.
TPlanetPosition InnerPosition(AfcPlanet planet, double dL, const TInnerPerturbations& p,
                              const TFinish& f, double T, bool Show) {
  TOrbit o = Elements(planet, T);
  // L and M move together, so the perihelion stays where it is and only the planet advances along
  // its orbit.
  o.L = Mod360(o.L + dL);
  o.M = Mod360(o.M + dL);
  const TKeplerSolution k = SolveKepler(o.M, o.e, o.a);
  // M is left alone this time, so the longitude shifts by this amount without touching the anomaly
  // already used for v and r.
  o.L += p.Longitude;
  const double r = k.r + p.Radius;
  const TGeocentricApparent g = GeocentricApparent(o.L, o.M, k.v, r, o.Omega, o.i, 0, T, Show);
  return Finish(g, r, f, Show);
}

// Uranus and Neptune: element corrections, then heliocentric ones.
TPlanetPosition OuterPosition(AfcPlanet planet, const TGiantPerturbations& corr,
                              const THelioPerturbations& helio, const TFinish& f, double T,
                              bool Show) {
  TOrbit o = Elements(planet, T);
  ApplyGiantCorrections(o, corr);
  const TKeplerSolution k = SolveKepler(o.M, o.e, o.a);
  // Reducing after SolveKepler is fine, since it accepts any M and only whole turns are removed.
  o.L = Mod360(o.L);
  o.M = Mod360(o.M);
  const THelioLongLat h = HeliocentricLongLat(o.L, o.M, k.v, o.Omega, o.i);
  const double r = k.r + helio.Radius;
  // These corrections belong to the finished heliocentric place, so they follow the projection and
  // cannot go through GeocentricApparent, which takes elements.
  const TGeocentricApparent g = GeocentricApparentFromHelio(
      h.l + helio.Longitude, h.b + helio.Latitude, r, T, Show);
  return Finish(g, r, f, Show);
}

}  // namespace

TPlanetPosition MercuryPosition(double T, bool Show) {
  TOrbit o = Elements(AfcMercury, T);
  const TInnerPerturbations p = MercuryPerturbations(T);
  o.M = Mod360(o.M);
  // Adding the perturbation before Kepler's equation has the same effect as adding it afterwards,
  // because SolveKepler sees only M.
  o.L = Mod360(o.L + p.Longitude);
  const TKeplerSolution k = SolveKepler(o.M, o.e, o.a);
  const double r = k.r + p.Radius;
  const TGeocentricApparent g = GeocentricApparent(o.L, o.M, k.v, r, o.Omega, o.i, 0, T, Show);
  TFinish f;
  f.MagnitudeBase = -0.42;
  f.c1 = 0.0380;
  f.c2 = -0.000273;
  f.c3 = 0.000002;
  f.SemidiameterLabel = "Semidiameter of Mercury";
  f.s0 = 3.36;
  return Finish(g, r, f, Show);
}

TPlanetPosition VenusPosition(double T, bool Show) {
  // A slow term: 150.27 degrees a century makes one cycle in about 240 years.
  const double dL = 0.00077 * SinD(237.24 + 150.27 * T);
  TFinish f;
  f.MagnitudeBase = -4.40;
  f.c1 = 0.0009;
  f.c2 = 0.000239;
  f.c3 = -0.00000065;
  f.SemidiameterLabel = "Semidiameter of Venus";
  f.s0 = 8.34;
  return InnerPosition(AfcVenus, dL, VenusPerturbations(SunAFC(T).M, T), f, T, Show);
}

TPlanetPosition MarsPosition(double T, bool Show) {
  const double sunM = SunAFC(T).M;
  const TPlanetMeanAnomalies pm = PlanetMeanAnomalies(T);
  // Whole multiples again, so the reduced anomalies give the same sines and cosines as unreduced
  // ones. The two terms below together reach at most about 0.0147 degrees.
  const double X = 3 * pm.M5 - 8 * pm.M4 + 4 * sunM;
  const double dL = -0.01133 * SinD(X) - 0.00933 * CosD(X);
  TFinish f;
  f.MagnitudeBase = -1.52;
  f.c1 = 0.016;
  f.SemidiameterLabel = "Semidiameter of Mars";
  f.s0 = 4.68;
  return InnerPosition(AfcMars, dL, MarsPerturbations(sunM, T), f, T, Show);
}

TPlanetPosition JupiterPosition(double T, bool Show) {
  TOrbit o = Elements(AfcJupiter, T);
  // Must come before SolveKepler, which needs the corrected M, e and a. Nothing is added to the
  // radius afterwards.
  ApplyGiantCorrections(o, JupiterPerturbations(T));
  o.L = Mod360(o.L);
  o.M = Mod360(o.M);
  const TKeplerSolution k = SolveKepler(o.M, o.e, o.a);
  const TGeocentricApparent g = GeocentricApparent(o.L, o.M, k.v, k.r, o.Omega, o.i, 0, T, Show);
  TFinish f;
  f.MagnitudeBase = -9.40;
  f.c1 = 0.005;
  f.Semidiameter = TSemidiameterRow::Jupiter;
  return Finish(g, k.r, f, Show);
}

TPlanetPosition SaturnPosition(double T, bool Show) {
  TOrbit o = Elements(AfcSaturn, T);
  const TGiantPerturbations p = SaturnPerturbations(T);
  ApplyGiantCorrections(o, p);
  o.L = Mod360(o.L);
  o.M = Mod360(o.M);
  const TKeplerSolution k = SolveKepler(o.M, o.e, o.a);
  const TGeocentricApparent g =
      GeocentricApparent(o.L, o.M, k.v, k.r, o.Omega, o.i, p.Latitude, T, Show);
  TFinish f;
  f.HasMagnitude = false;
  f.Semidiameter = TSemidiameterRow::Saturn;
  return Finish(g, k.r, f, Show);
}

TPlanetPosition UranusPosition(double T, bool Show) {
  TFinish f;
  // With no phase terms only the distances count: r = 19 and Delta = 18 give -7.19 + 12.67 = 5.48,
  // shown as 5.5.
  f.MagnitudeBase = -7.19;
  f.SemidiameterLabel = "Semidiameter of Uranus";
  f.s0 = 35.02;
  return OuterPosition(AfcUranus, UranusElementCorrections(T), UranusPerturbations(T), f, T,
                       Show);
}

TPlanetPosition NeptunePosition(double T, bool Show) {
  TFinish f;
  f.MagnitudeBase = -6.87;
  f.SemidiameterLabel = "Semidiameter of Neptune";
  f.s0 = 33.5;
  return OuterPosition(AfcNeptune, NeptuneElementCorrections(T), NeptunePerturbations(T), f, T,
                       Show);
}

}  // namespace astro

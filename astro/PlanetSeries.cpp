/*
 * Turns a time T into the quantities a planet's apparent place is built from: mean arguments,
 * perturbation sums, the Sun's place, a solution of Kepler's equation and the step from
 * heliocentric to geocentric coordinates. The perturbation functions first derive their angles
 * from T, then run one summing template over each coefficient table. A place goes from SolveKepler
 * through HeliocentricLongLat to GeocentricApparentFromHelio, which calls SunAFC and adds nutation
 * and aberration. Nothing is kept between calls, so each result depends on the arguments alone;
 * the one side effect is the display call made when Show is set.
 */
#include "PlanetSeries.h"

#include <cmath>
#include <iterator>

#include "AngleMath.h"
#include "PlanetTables.h"
#include "ResultSink.h"

namespace astro {

namespace {

double Trig(TrigFn f, double x) {
  switch (f) {
    case TrigFn::Sin:
      return SinD(x);
    case TrigFn::Cos:
      return CosD(x);
    case TrigFn::One:
      // One makes a factor drop out of a product, so a table row can hold a single sine or cosine.
      break;
  }
  return 1;
}

template <std::size_t N>
double NutationSum(const TAfcNutationTerm (&terms)[N], const TMeanArgumentsAFC& a, double T,
                   bool Sine) {
  double sum = 0;
  for (const TAfcNutationTerm& t : terms) {
    const double x = t.kL * a.L + t.kLp * a.Lp + t.kM * a.M + t.kMp * a.Mp + t.kOmega * a.Omega;
    // The amplitude drifts linearly with T. The same angle serves both series: longitude takes its
    // sine, obliquity its cosine.
    sum += (t.c0 + t.c1 * T) * (Sine ? SinD(x) : CosD(x));
  }
  return sum;
}

template <std::size_t N>
double InnerSum(const TAfcInnerTerm (&terms)[N], double M, const TPlanetMeanAnomalies& p) {
  double sum = 0;
  for (const TAfcInnerTerm& t : terms)
    sum += t.Amplitude * CosD(t.kM * M + t.kM1 * p.M1 + t.kM2 * p.M2 + t.kM4 * p.M4 +
                              t.kM5 * p.M5 + t.Phase);
  return sum;
}

// Sines and cosines of the multiples of V, W, zeta, psi and Q that the Jupiter
// and Saturn series use, by the addition theorem: a full evaluation then needs
// a dozen trigonometric calls instead of several hundred.
class TGiantTrig {
 public:
  // Highest multiple kept in the tables. A larger one in a series still works, because Of then
  // evaluates it directly, only more slowly.
  static constexpr int kMax = 6;
  explicit TGiantTrig(const TJupiterSaturnArgs& a) {
    const double base[5] = {a.V, a.W, a.Zeta, a.Psi, a.Q};
    for (int b = 0; b < 5; ++b) {
      // The base stays in degrees for the direct path through Trig, while the multiples are built
      // from radians.
      base_[b] = base[b];
      SinCosMultiples(kMax, base[b] * DegToRad, sin_[b], cos_[b]);
    }
  }
  // f of k times base b.
  double Of(TrigFn f, int b, int k) const {
    if (f == TrigFn::One) return 1;
    // Tables hold non-negative multiples only. Cosine is even and sine odd, so k = -2 reads entry
    // 2 and flips the sign for a sine alone.
    const int n = k < 0 ? -k : k;
    if (n > kMax) return Trig(f, k * base_[b]);
    if (f == TrigFn::Cos) return cos_[b][n];
    return k < 0 ? -sin_[b][n] : sin_[b][n];
  }
  double Of(TrigFn f, const TAfcJupiterSaturnTerm& t) const {
    // Q is left out here because GiantSum gives it a factor of its own. A row with kV = 2 and the
    // rest 0 reads the table for V at 2; a row mixing two or more angles is evaluated directly
    // from the summed degrees.
    const int k[4] = {t.kV, t.kW, t.kZeta, t.kPsi};
    int used = -1, count = 0;
    for (int b = 0; b < 4; ++b)
      if (k[b] != 0) {
        used = b;
        ++count;
      }
    // With no angle at all the factor is sin 0 = 0 or cos 0 = 1, or 1 for One.
    if (count == 0) return Trig(f, 0);
    if (count == 1) return Of(f, used, k[used]);
    return Trig(f, t.kV * base_[0] + t.kW * base_[1] + t.kZeta * base_[2] + t.kPsi * base_[3]);
  }

 private:
  double base_[5];
  double sin_[5][kMax + 1];
  double cos_[5][kMax + 1];
};

template <std::size_t N>
double GiantSum(const TAfcJupiterSaturnTerm (&terms)[N], double nu, const TGiantTrig& trig) {
  // Each term is an amplitude quadratic in nu, times f1 of the V, W, zeta, psi combination, times
  // f2 of a multiple of Q. The 4 is the position of Q in the base array of TGiantTrig, so the two
  // must change together.
  double sum = 0;
  for (const TAfcJupiterSaturnTerm& t : terms)
    sum += (t.c0 + nu * (t.c1 + nu * t.c2)) * trig.Of(t.f1, t) * trig.Of(t.f2, 4, t.kQ);
  return sum;
}

// Arguments S, G, zeta, eta, theta, H, W in the tables' order.
struct TOuterArgs {
  double Nu = 0;
  double v[7] = {};
};

TOuterArgs OuterArgs(const TUranusNeptuneArgs& a, bool Neptune) {
  TOuterArgs r;
  // The slots must follow the column order of a and b in the term rows. Only zeta and eta differ
  // between the two planets; the other five are shared.
  r.Nu = a.JS.Nu;
  r.v[0] = a.JS.S;
  r.v[1] = a.G;
  r.v[2] = Neptune ? a.NeptuneZeta : a.UranusZeta;
  r.v[3] = Neptune ? a.NeptuneEta : a.UranusEta;
  r.v[4] = a.Theta;
  r.v[5] = a.H;
  r.v[6] = a.JS.W;
  return r;
}

template <std::size_t N>
double OuterSum(const TAfcUranusNeptuneTerm (&terms)[N], const TOuterArgs& a) {
  double sum = 0;
  for (const TAfcUranusNeptuneTerm& t : terms) {
    // Every term is a product of two trigonometric factors, each with its own whole set of seven
    // multipliers.
    double x = 0, y = 0;
    for (int k = 0; k < 7; ++k) {
      x += t.a[k] * a.v[k];
      y += t.b[k] * a.v[k];
    }
    sum += (t.c0 + a.Nu * (t.c1 + a.Nu * t.c2)) * Trig(t.f1, x) * Trig(t.f2, y);
  }
  return sum;
}

}  // namespace

TMeanArgumentsAFC MeanArgumentsAFC(double T) {
  const double T2 = T * T;
  TMeanArgumentsAFC a;
  a.L = 279.6967 + 36000.7689 * T + 0.000303 * T2;
  a.M = 358.4758 + 35999.0498 * T - 0.000150 * T2;
  a.Lp = 270.4342 + 481267.8831 * T - 0.001133 * T2;
  a.Mp = 296.1046 + 477198.8491 * T + 0.009192 * T2;
  a.Omega = 259.1833 - 1934.1420 * T + 0.002078 * T2;
  return a;
}

double NutationLongitudeAFC(double T) {
  return NutationSum(AfcNutationPsiTerms, MeanArgumentsAFC(T), T, true);
}

double NutationObliquityAFC(double T) {
  return NutationSum(AfcNutationEpsTerms, MeanArgumentsAFC(T), T, false);
}

TRaDecCorrection NutationRaDec(double RA, double Dec, double Eps, double T) {
  // The arguments are computed once and shared by both sums, which NutationLongitudeAFC and
  // NutationObliquityAFC would each work out again.
  const TMeanArgumentsAFC a = MeanArgumentsAFC(T);
  const double dPsi = NutationSum(AfcNutationPsiTerms, a, T, true);
  const double dEps = NutationSum(AfcNutationEpsTerms, a, T, false);
  const double tanDec = TanD(Dec);
  TRaDecCorrection c;
  c.RA = ((CosD(Eps) + SinD(Eps) * SinD(RA) * tanDec) * dPsi - CosD(RA) * tanDec * dEps) / 3600;
  c.Dec = (SinD(Eps) * CosD(RA) * dPsi + SinD(RA) * dEps) / 3600;
  return c;
}

TRaDecCorrection AberrationRaDec(double RA, double Dec, double Sun, double Eps) {
  const double cosA = CosD(RA), sinA = SinD(RA);
  const double cosS = CosD(Sun), sinS = SinD(Sun);
  const double cosE = CosD(Eps);
  TRaDecCorrection c;
  // The constant is in arc seconds, and 3600 turns it into degrees: 20.49 / 3600 is about 0.0057.
  // Dividing by cos Dec converts a shift on the sky into one of right ascension, so Dec must stay
  // away from the poles.
  c.RA = -20.49 * (cosA * cosS * cosE + sinA * sinS) / CosD(Dec) / 3600;
  c.Dec = -20.49 *
          (cosS * cosE * (TanD(Eps) * CosD(Dec) - sinA * SinD(Dec)) + cosA * SinD(Dec) * sinS) /
          3600;
  return c;
}

TSunPerturbationArgs SunPerturbationArgs(double T) {
  TSunPerturbationArgs a;
  a.A = Mod360(153.23 + 22518.7541 * T);
  a.B = Mod360(216.57 + 45037.5082 * T);
  a.C = Mod360(312.69 + 32964.3577 * T);
  a.D = Mod360(350.74 + 445267.1142 * T - 0.00144 * T * T);
  // Grows by only 20.20 degrees a century, from 231.19 at T = 0 to 251.39 at T = 1.
  a.E = 231.19 + 20.20 * T;
  a.H = Mod360(353.40 + 65928.7155 * T);
  return a;
}

double SunLongitudePerturbation(double T) {
  const TSunPerturbationArgs a = SunPerturbationArgs(T);
  return 0.00134 * CosD(a.A) + 0.00154 * CosD(a.B) + 0.00200 * CosD(a.C) + 0.00179 * SinD(a.D) +
         0.00178 * SinD(a.E);
}

double SunRadiusPerturbation(double T) {
  const TSunPerturbationArgs a = SunPerturbationArgs(T);
  return 0.00000543 * SinD(a.A) + 0.00001575 * SinD(a.B) + 0.00001627 * SinD(a.C) +
         0.00003076 * CosD(a.D) + 0.00000927 * SinD(a.H);
}

TSunAFC SunAFC(double T) {
  const double T2 = T * T;
  const double L =
      Mod360(279.69668 + 36000.76892 * T + 0.0003025 * T2 + SunLongitudePerturbation(T));
  const double M = Mod360(358.47583 + 35999.04975 * T - 0.000150 * T2 - 0.0000033 * T2 * T);
  // Equation of the centre: true minus mean anomaly as a series in M, so that M + C below is the
  // true anomaly without solving Kepler's equation.
  const double C = (1.919460 - 0.004789 * T - 0.000014 * T2) * SinD(M) +
                   (0.020094 - 0.000100 * T) * SinD(2 * M) + 0.000293 * SinD(3 * M);
  const double e = 0.01675104 - 0.0000418 * T - 0.000000126 * T2;
  TSunAFC s;
  // Not reduced again after C is added, so it can fall slightly outside the range of L; the users
  // here only take sines, cosines or a later Mod360 of it.
  s.TrueLongitude = L + C;
  // Conic equation of the orbit. With M = 0 and e = 0.01675104 it gives 1.0000002 (1 - e), about
  // 0.98325, before the perturbation is added.
  s.R = 1.0000002 * (1 - e * e) / (1 + e * CosD(M + C)) + SunRadiusPerturbation(T);
  s.M = M;
  return s;
}

TPlanetMeanAnomalies PlanetMeanAnomalies(double T) {
  TPlanetMeanAnomalies p;
  p.M1 = Mod360(AfcPlanetElements[AfcMercury].M.At(T));
  p.M2 = Mod360(AfcPlanetElements[AfcVenus].M.At(T));
  p.M4 = Mod360(AfcPlanetElements[AfcMars].M.At(T));
  p.M5 = Mod360(AfcPlanetElements[AfcJupiter].M.At(T));
  p.M6 = Mod360(AfcPlanetElements[AfcSaturn].M.At(T));
  return p;
}

TJupiterSaturnArgs JupiterSaturnArgs(double T) {
  TJupiterSaturnArgs a;
  a.Nu = T / 5 + 0.1;
  a.P = Mod360(237.47555 + 3034.9061 * T);
  a.Q = Mod360(265.91650 + 1222.1139 * T);
  a.S = Mod360(243.51721 + 428.4677 * T);
  // Whole multipliers make it harmless that P, Q and S are already reduced, since lost turns stay
  // whole turns. At T = 0 this is 1329.5825 - 474.9511 = 854.6314, or 134.6314 less two turns.
  a.V = Mod360(5 * a.Q - 2 * a.P);
  a.W = Mod360(2 * a.P - 6 * a.Q + 3 * a.S);
  // Differences of reduced angles, so they may be negative: at T = 0 zeta is 28.44095 and psi
  // -22.39929.
  a.Zeta = a.Q - a.P;
  a.Psi = a.S - a.Q;
  return a;
}

TUranusNeptuneArgs UranusNeptuneArgs(double T) {
  TUranusNeptuneArgs a;
  a.JS = JupiterSaturnArgs(T);
  a.G = 83.76922 + 218.4901 * T;
  a.H = 2 * a.G - a.JS.S;
  a.UranusZeta = a.JS.S - a.JS.P;
  a.UranusEta = a.JS.S - a.JS.Q;
  a.NeptuneZeta = a.G - a.JS.P;
  a.NeptuneEta = a.G - a.JS.Q;
  a.Theta = a.G - a.JS.S;
  return a;
}

TPhase PhaseAngle(double Delta, double R, double r) {
  // Law of cosines for the angle at the planet between Sun and Earth; r and Delta must not be 0.
  // At opposition with r = 1.5, R = 1 and Delta = 0.5 it is (2.25 + 0.25 - 1) / 1.5 = 1: angle 0,
  // fully lit.
  const double cosI = (r * r + Delta * Delta - R * R) / (2 * r * Delta);
  TPhase p;
  p.Angle = ArcCosD(cosI);
  p.Illuminated = (1 + cosI) / 2;
  return p;
}

double ObliquityNewcomb(double T) {
  return 23.452294 - 0.0130125 * T - 0.00000164 * T * T + 0.000000503 * T * T * T;
}

TKeplerSolution SolveKepler(double M, double e, double a) {
  // E and M are in degrees, so the e sin E term needs e in degrees too, while the derivative below
  // uses the plain ratio.
  const double eDeg = e * RadToDeg;
  double E = M;
  // Newton's method converges in a few steps for planetary orbits; the cap
  // keeps a non-finite or huge M (whose steps never fall below the
  // tolerance) from looping forever.
  for (int n = 0; n < 100; ++n) {
    // The divisor is at least 1 - e, so it stays positive for an ellipse; e must be below 1 here
    // and in the square root below.
    const double next = E + (M + eDeg * SinD(E) - E) / (1 - e * CosD(E));
    const bool done = std::fabs(next - E) < 1e-9;
    E = next;
    if (done) break;
  }
  TKeplerSolution k;
  // The arc tangent puts v between -180 and 180, and the added turn makes it positive before
  // reduction. With e = 0 and E = 270, tan 135 = -1 gives -90, hence 270.
  k.v = Mod360Pos(2 * ArcTanD(std::sqrt((1 + e) / (1 - e)) * TanD(E / 2)) + 360);
  k.r = a * (1 - e * CosD(E));
  return k;
}

THelioLongLat HeliocentricLongLat(double L, double M, double v, double Omega, double i) {
  // L - M is the longitude of the perihelion, so u is the angle from the node along the orbit. L =
  // 100, M = 20, v = 22 and Omega = 50 give 52. Shifting L and M by the same amount leaves the
  // perihelion in place.
  const double u = Mod360(L + v - M - Omega);
  THelioLongLat h;
  // The two-argument form keeps the quadrant of u; a plain arc tangent would lose it.
  h.l = Mod360(Omega + ArcTan2D(SinD(u) * CosD(i), CosD(u)));
  h.b = ArcSinD(SinD(u) * SinD(i));
  return h;
}

TGeocentricApparent GeocentricApparentFromHelio(double l, double b, double r, double T,
                                                bool Show) {
  TGeocentricApparent g;
  g.l = l;
  g.b = b;
  const TSunAFC sun = SunAFC(T);
  const double S = sun.TrueLongitude;
  g.SunLongitude = S;
  g.R = sun.R;

  const double cosB = CosD(b);
  // Adds the Sun's geocentric vector to the planet's heliocentric one, in axes turned so that D
  // points to the Sun. At opposition with b = 0, r = 1.5 and R = 1, N is 0 and D is -0.5: Delta is
  // 0.5 and Lambda is S + 180.
  const double N = r * cosB * SinD(l - S);
  const double D = r * cosB * CosD(l - S) + sun.R;
  const double sinB = SinD(b);
  g.Lambda = Mod360(ArcTan2D(N, D) + S);
  g.Delta = std::sqrt(N * N + D * D + r * r * sinB * sinB);
  g.Beta = ArcSinD(r * sinB / g.Delta);
  g.Elongation = ArcCosD(CosD(g.Beta) * CosD(g.Lambda - S));

  const double eps = ObliquityNewcomb(T);
  const double sinL = SinD(g.Lambda);
  g.RA = ArcTan2D(sinL * CosD(eps) - TanD(g.Beta) * SinD(eps), CosD(g.Lambda));
  g.Dec = ArcSinD(SinD(g.Beta) * CosD(eps) + CosD(g.Beta) * SinD(eps) * sinL);

  // Nutation goes in first, and aberration is then taken at the shifted place. Lambda, Beta and
  // Elongation keep their values from before both corrections.
  const TRaDecCorrection n = NutationRaDec(g.RA, g.Dec, eps, T);
  g.RA += n.RA;
  g.Dec += n.Dec;
  const TRaDecCorrection ab = AberrationRaDec(g.RA, g.Dec, S, eps);
  g.RA += ab.RA;
  g.Dec += ab.Dec;

  if (Show) ShowEclipticGeocentric(g.l, g.b, g.Lambda, g.Beta, g.Delta);
  return g;
}

TGeocentricApparent GeocentricApparent(double L, double M, double v, double r, double Omega,
                                       double i, double DeltaB, double T, bool Show) {
  const THelioLongLat h = HeliocentricLongLat(L, M, v, Omega, i);
  // DeltaB is added after the projection from the orbit, so it changes the latitude but not the
  // longitude.
  return GeocentricApparentFromHelio(h.l, h.b + DeltaB, r, T, Show);
}

TGiantPerturbations JupiterPerturbations(double T) {
  const TJupiterSaturnArgs a = JupiterSaturnArgs(T);
  // One table of multiples serves every series below, so its cost is paid once for each T.
  const TGiantTrig trig(a);
  TGiantPerturbations p;
  p.A = GiantSum(JupiterATerms, a.Nu, trig);
  p.E = GiantSum(JupiterETerms, a.Nu, trig);
  p.B = GiantSum(JupiterBTerms, a.Nu, trig);
  p.Axis = GiantSum(JupiterAxisTerms, a.Nu, trig);
  return p;
}

TGiantPerturbations SaturnPerturbations(double T) {
  const TJupiterSaturnArgs a = JupiterSaturnArgs(T);
  const TGiantTrig trig(a);
  TGiantPerturbations p;
  p.A = GiantSum(SaturnATerms, a.Nu, trig);
  p.E = GiantSum(SaturnETerms, a.Nu, trig);
  p.B = GiantSum(SaturnBTerms, a.Nu, trig);
  p.Axis = GiantSum(SaturnAxisTerms, a.Nu, trig);
  p.Latitude = GiantSum(SaturnLatitudeTerms, a.Nu, trig);
  return p;
}

TInnerPerturbations MarsPerturbations(double M, double T) {
  const TPlanetMeanAnomalies p = PlanetMeanAnomalies(T);
  return {InnerSum(MarsLongitudeTerms, M, p), InnerSum(MarsRadiusTerms, M, p)};
}

TInnerPerturbations VenusPerturbations(double M, double T) {
  const TPlanetMeanAnomalies p = PlanetMeanAnomalies(T);
  return {InnerSum(VenusLongitudeTerms, M, p), InnerSum(VenusRadiusTerms, M, p)};
}

TInnerPerturbations MercuryPerturbations(double T) {
  const TPlanetMeanAnomalies p = PlanetMeanAnomalies(T);
  // Mercury's series get 0 for the Sun's mean anomaly, so a kM multiplier in these rows would have
  // no effect.
  return {InnerSum(MercuryLongitudeTerms, 0, p), InnerSum(MercuryRadiusTerms, 0, p)};
}

THelioPerturbations UranusPerturbations(double T) {
  const TOuterArgs a = OuterArgs(UranusNeptuneArgs(T), false);
  // Filled by position: longitude, latitude, radius, in the order THelioPerturbations declares
  // them.
  return {OuterSum(UranusLongitudeTerms, a), OuterSum(UranusLatitudeTerms, a),
          OuterSum(UranusRadiusTerms, a)};
}

THelioPerturbations NeptunePerturbations(double T) {
  const TOuterArgs a = OuterArgs(UranusNeptuneArgs(T), true);
  return {OuterSum(NeptuneLongitudeTerms, a), OuterSum(NeptuneLatitudeTerms, a),
          OuterSum(NeptuneRadiusTerms, a)};
}

TGiantPerturbations UranusElementCorrections(double T) {
  // Uses the same arguments as UranusPerturbations, but these sums change the orbit before
  // Kepler's equation is solved, whereas those are added to the heliocentric place.
  const TOuterArgs a = OuterArgs(UranusNeptuneArgs(T), false);
  TGiantPerturbations p;
  p.A = OuterSum(UranusATerms, a);
  p.B = OuterSum(UranusBTerms, a);
  p.E = OuterSum(UranusETerms, a);
  p.Axis = OuterSum(UranusAxisTerms, a);
  return p;
}

TGiantPerturbations NeptuneElementCorrections(double T) {
  const TOuterArgs a = OuterArgs(UranusNeptuneArgs(T), true);
  TGiantPerturbations p;
  p.A = OuterSum(NeptuneATerms, a);
  p.B = OuterSum(NeptuneBTerms, a);
  p.E = OuterSum(NeptuneETerms, a);
  p.Axis = OuterSum(NeptuneAxisTerms, a);
  return p;
}

}  // namespace astro

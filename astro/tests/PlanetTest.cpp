/*
 * Checks the planet positions from the bottom up: nutation, aberration, the Sun, Kepler's equation
 * and the phase angle first, then the complete routine of each planet. Time is passed as T, in
 * Julian centuries of 36525 days from JDE 2415020. A planet routine returns its result and also
 * reports to the sink installed at that moment, so a test that inspects the output must create its
 * RecordingSink before the call. The bool argument switches the printed rows; the magnitude is
 * reported either way, except for Saturn, which hides it.
 */
#include "Planets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AngleMath.h"
#include "PlanetSeries.h"
#include "Positional.h"
#include "ResultSink.h"

using namespace astro;

namespace {

// 1992 December 20, 0h: T from the Julian day, not the rounded 0.929678.
const double kVenusT = (2448976.5 - 2415020) / 36525;

// Julian day to T: 2446895.5 gives 31875.5 / 36525, about 0.87270.
double T1900(double jd) { return (jd - 2415020) / 36525; }

}  // namespace

TEST(PlanetSeries, MeeusNutationExample1987Apr10) {
  const double T = T1900(2446895.5);
  // Both nutation values are in arc seconds, unlike the corrections in the next test.
  EXPECT_NEAR(NutationLongitudeAFC(T), -3.788, 0.05);
  EXPECT_NEAR(NutationObliquityAFC(T), 9.443, 0.05);
}

TEST(PlanetSeries, CorrectionsAreDegrees) {
  const double T = T1900(2446895.5);
  const double eps = ObliquityNewcomb(T);
  const TRaDecCorrection n = NutationRaDec(41.0, 49.0, eps, T);
  const TRaDecCorrection a = AberrationRaDec(41.0, 49.0, 231.3, eps);
  for (double d : {n.RA, n.Dec, a.RA, a.Dec}) {
    // 0.02 degree is 72 arc seconds. Nutation and aberration stay well below that at this
    // declination, so a correction left in arc seconds would break the upper bound, and one that
    // came out as zero would break the lower.
    EXPECT_LT(std::fabs(d), 0.02);
    EXPECT_GT(std::fabs(d), 1e-6);
  }
}

TEST(PlanetSeries, SunAgreesWithMeeusExample1992Oct13) {
  // Geometric longitude and distance of the full theory: 199.907347, 0.99760775.
  const TSunAFC s = SunAFC(T1900(2448908.5));
  EXPECT_NEAR(s.TrueLongitude, 199.907347, 0.002);
  EXPECT_NEAR(s.R, 0.99760775, 2e-5);
  // The mean anomaly must come back reduced to one turn, 360 itself excluded.
  EXPECT_GE(s.M, 0);
  EXPECT_LT(s.M, 360);
}

// At T = 0 the terms in T vanish and only the constant remains.
TEST(PlanetSeries, ObliquityAtEpoch) { EXPECT_DOUBLE_EQ(ObliquityNewcomb(0), 23.452294); }

// With e = 0 the true anomaly equals the mean anomaly and the radius stays at the semi-major axis.
// Inputs outside one turn check the reduction as well: 400 stands for 40 and -30 for 330.
TEST(SolveKepler, CircularOrbitGivesMeanAnomaly) {
  for (double M : {0.0, 45.0, 359.5, 400.0, -30.0}) {
    const TKeplerSolution k = SolveKepler(M, 0, 2.5);
    EXPECT_NEAR(k.v, Mod360Pos(M), 1e-9) << M;
    EXPECT_DOUBLE_EQ(k.r, 2.5);
  }
}

TEST(SolveKepler, MeeusExampleEccentricAnomaly) {
  // M = 5, e = 0.1: E = 5.554589 degrees.
  const TKeplerSolution k = SolveKepler(5, 0.1, 1);
  // The solution does not return E, so it is recovered from r = a(1 - e cos E) with a = 1. The
  // arccosine yields only 0 to 180 degrees, which is enough for M = 5.
  const double E = std::acos((1 - k.r) / 0.1) * RadToDeg;
  EXPECT_NEAR(E, 5.554589, 1e-6);
  // tan(v/2) = sqrt((1 + e) / (1 - e)) tan(E/2); with e = 0.1 the ratio is 1.1 / 0.9.
  EXPECT_NEAR(k.v, 2 * std::atan(std::sqrt(1.1 / 0.9) * std::tan(E / 2 * DegToRad)) * RadToDeg,
              1e-9);
}

TEST(SolveKepler, HugeOrNonFiniteAnomalyDoesNotHang) {
  // Steps of a huge M never fall below the tolerance; the cap ends the loop.
  const TKeplerSolution k = SolveKepler(1e12, 0.2, 1);
  // Doubles near 1e12 lie about 1e-4 apart, so no exact angle is expected. What must still hold is
  // that the radius lies between perihelion and aphelion, 1 - 0.2 and 1 + 0.2.
  EXPECT_GE(k.r, 0.8 - 1e-9);
  EXPECT_LE(k.r, 1.2 + 1e-9);
  // A NaN must end in an exception, not in a NaN result.
  EXPECT_THROW(SolveKepler(std::numeric_limits<double>::quiet_NaN(), 0.2, 1), MathError);
}

// The three distances form the triangle Sun, Earth, planet, and the angle is the one at the
// planet. In the first two cases the triangle is flat (0.28 = 1 - 0.72, 1.72 = 1 + 0.72), so its
// cosine is -1 or 1 and rounding could push it just out of the arccosine's range. The illuminated
// part is (1 + cos angle) / 2, which gives 0.854 for 45 degrees.
TEST(PhaseAngle, Cases) {
  struct Case {
    double Delta, R, r, Angle, k;
  } cases[] = {
      {0.28, 1.0, 0.72, 180, 0},       // inferior conjunction on the Sun-Earth line
      {1.72, 1.0, 0.72, 0, 1},         // superior conjunction
      {std::sqrt(2.0), 1, 1, 45, (1 + std::sqrt(0.5)) / 2},
  };
  for (const Case& c : cases) {
    const TPhase p = PhaseAngle(c.Delta, c.R, c.r);
    EXPECT_NEAR(p.Angle, c.Angle, 1e-6) << c.Delta;
    EXPECT_NEAR(p.Illuminated, c.k, 1e-12) << c.Delta;
  }
}

// The generated tables against the element corrections as printed for the two
// outer planets.
TEST(PlanetSeries, OuterElementCorrectionsMatchPrintedFormulas) {
  for (double T : {-1.3, 0.0, 0.929678, 2.0}) {
    const TUranusNeptuneArgs a = UranusNeptuneArgs(T);
    // H and W come from the same UranusNeptuneArgs that this test does not check: an error in them
    // could go unnoticed here, since only the correction terms are compared. For T = 0.929678, nu
    // is 0.2859356.
    const double nu = T / 5 + 0.1, H = a.H, W = a.JS.W;
    const TGiantPerturbations u = UranusElementCorrections(T);
    EXPECT_NEAR(u.A,
                (0.864319 - 0.001583 * nu) * SinD(H) + (0.082222 - 0.006833 * nu) * CosD(H) +
                    0.036017 * SinD(2 * H) - 0.003019 * CosD(2 * H) + 0.008122 * SinD(W),
                1e-12);
    EXPECT_NEAR(u.B,
                0.120303 * SinD(H) + (0.019472 - 0.000947 * nu) * CosD(H) + 0.006197 * SinD(2 * H),
                1e-12);
    // The terms of E and Axis are below 0.01, while those of A reach 0.86, hence the tighter
    // absolute tolerance.
    EXPECT_NEAR(u.E,
                (-0.0003349 + 0.0000163 * nu) * SinD(H) + 0.0020981 * CosD(H) +
                    0.0001311 * CosD(2 * H),
                1e-14);
    EXPECT_NEAR(u.Axis, -0.003825 * CosD(H), 1e-14);
    const TGiantPerturbations n = NeptuneElementCorrections(T);
    EXPECT_NEAR(n.A,
                (-0.589833 + 0.001089 * nu) * SinD(H) + (-0.056094 + 0.004658 * nu) * CosD(H) -
                    0.024286 * SinD(2 * H),
                1e-12);
    EXPECT_NEAR(n.B,
                0.024039 * SinD(H) - 0.025303 * CosD(H) + 0.006206 * SinD(2 * H) -
                    0.005992 * CosD(2 * H),
                1e-12);
    EXPECT_NEAR(n.E,
                0.0004389 * SinD(H) + 0.0001129 * SinD(2 * H) + 0.0004262 * CosD(H) +
                    0.0001089 * CosD(2 * H),
                1e-14);
    EXPECT_NEAR(n.Axis, -0.000817 * SinD(H) + 0.008189 * CosD(H) + 0.000781 * CosD(2 * H),
                1e-14);
  }
}

TEST(VenusPosition, MeeusExample1992Dec20) {
  RecordingSink sink;
  const TPlanetPosition p = VenusPosition(kVenusT, false);
  // The tolerances are half a unit of the last digit given: 5e-5 for four decimals, 5e-7 for six.
  EXPECT_NEAR(p.l, 26.1141, 5e-5);
  EXPECT_NEAR(p.b, -2.6207, 5e-5);
  EXPECT_NEAR(p.r, 0.724604, 5e-7);
  EXPECT_NEAR(p.RA, 316.1754, 5e-5);
  EXPECT_NEAR(p.Dec, -18.8871, 5e-5);
  EXPECT_NEAR(p.Delta, 0.910844, 5e-7);
  EXPECT_NEAR(p.PhaseAngle, 72.96, 5e-3);
  EXPECT_NEAR(p.Parallax, ParallaxFromDistance(p.Delta), 1e-15);
  EXPECT_TRUE(p.HasMagnitude);
  // The magnitude is already rounded to tenths in the result, so number and text agree exactly.
  EXPECT_DOUBLE_EQ(p.Magnitude, -4.2);
  EXPECT_EQ(p.MagnitudeText, "-4.2");
  EXPECT_EQ(sink.magnitude, "-4.2");
  EXPECT_EQ(sink.magnitudeCalls, 1);
  // With the flag false no row is written, though the magnitude was reported once.
  EXPECT_TRUE(sink.rows.empty());
}

TEST(VenusPosition, PrintOutRows) {
  RecordingSink sink;
  VenusPosition(kVenusT, true);
  const std::vector<std::string> labels = {
      "Ecliptical longitude:", "Ecliptical latitude:", "Geocentric longitude:",
      "Geocentric latitude:",  "Distance to Earth:",   "Horizontal parallax:",
      "Semidiameter of Venus", "Illuminated fraction:", "Apparent Right Ascension:",
      "",                      "Apparent Declination:"};
  // The order of the rows is part of the contract. The empty label belongs to a second line of the
  // row before it: the right ascension again, in hours.
  EXPECT_EQ(sink.labels(), labels);
  const std::vector<std::string> values = sink.values();
  // Stops the test on a wrong count, because the fixed indexes below would read past the end.
  ASSERT_EQ(values.size(), labels.size());
  EXPECT_EQ(values[4], "0.9108  AU");
  EXPECT_EQ(values[5], "0.00268\xC2\xB0");
  // 8.34 / 0.910844 = 9.156 is rounded to 9.2 first and then printed with two decimals.
  EXPECT_EQ(values[6], "9.20''");  // 8.34''/0.910844 to 0.1
  EXPECT_EQ(values[7], "0.647");
  EXPECT_EQ(values[8], "316.17539\xC2\xB0");
  // 316.17539 / 15 = 21.07836 hours, which is 21 h 04 m 42 s.
  EXPECT_EQ(values[9], "21 h 04 m 42 s");
}

// Every routine: the place, the magnitude through the sink, and the rows of
// its own semidiameter.
TEST(PlanetPositions, MagnitudeAndSemidiameterRows) {
  struct Case {
    const char* Name;
    TPlanetPosition (*Position)(double, bool);
    std::vector<std::string> SemidiameterLabels;
  } cases[] = {
      {"Mercury", MercuryPosition, {"Semidiameter of Mercury"}},
      {"Venus", VenusPosition, {"Semidiameter of Venus"}},
      {"Mars", MarsPosition, {"Semidiameter of Mars"}},
      {"Jupiter", JupiterPosition, {"Equatorial semidiameter:", "Polar semidiameter:"}},
      {"Saturn", SaturnPosition, {"Equatorial semidiameter:"}},
      {"Uranus", UranusPosition, {"Semidiameter of Uranus"}},
      {"Neptune", NeptunePosition, {"Semidiameter of Neptune"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RecordingSink sink;
    // A marker text: if it survives the call, the routine did not write a magnitude.
    sink.magnitude = "before";
    const TPlanetPosition p = c.Position(kVenusT, true);
    const bool saturn = std::string(c.Name) == "Saturn";
    EXPECT_EQ(p.HasMagnitude, !saturn);
    EXPECT_EQ(sink.magnitudeHidden, saturn);
    EXPECT_EQ(sink.magnitudeCalls, saturn ? 0 : 1);
    EXPECT_EQ(sink.magnitude, saturn ? "before" : p.MagnitudeText);
    const std::vector<std::string> labels = sink.labels();
    // Six rows precede the semidiameter and four follow it, so most planets give 11 rows and
    // Jupiter, with two semidiameters, gives 12.
    ASSERT_EQ(labels.size(), 10 + c.SemidiameterLabels.size());
    EXPECT_EQ(labels[5], "Horizontal parallax:");
    for (std::size_t k = 0; k < c.SemidiameterLabels.size(); ++k)
      EXPECT_EQ(labels[6 + k], c.SemidiameterLabels[k]);
    EXPECT_EQ(labels[6 + c.SemidiameterLabels.size()], "Illuminated fraction:");
    // The planets keep close to the ecliptic, which is tilted by about 23.4 degrees, so a
    // declination beyond 30 would be wrong.
    EXPECT_GE(p.Dec, -30);
    EXPECT_LE(p.Dec, 30);
    EXPECT_GT(p.Delta, 0);
  }
}

TEST(PlanetPositions, WithoutShowOnlyTheMagnitude) {
  RecordingSink sink;
  const TPlanetPosition j = JupiterPosition(kVenusT, false);
  EXPECT_EQ(sink.magnitude, j.MagnitudeText);
  // Saturn must follow Jupiter directly: only then does the unchanged text prove that hiding the
  // magnitude does not erase it.
  SaturnPosition(kVenusT, false);
  EXPECT_TRUE(sink.magnitudeHidden);
  EXPECT_EQ(sink.magnitude, j.MagnitudeText);  // Saturn leaves the text
  MercuryPosition(kVenusT, false);
  MarsPosition(kVenusT, false);
  UranusPosition(kVenusT, false);
  NeptunePosition(kVenusT, false);
  // Jupiter, Mercury, Mars, Uranus and Neptune report one magnitude each; Saturn adds no call.
  EXPECT_EQ(sink.magnitudeCalls, 5);
  EXPECT_TRUE(sink.rows.empty());
}

TEST(PlanetPositions, MagnitudesOfTheOuterPlanets) {
  RecordingSink sink;
  const TPlanetPosition u = UranusPosition(kVenusT, false);
  // The returned magnitude is rounded to tenths and may differ from the formula by up to 0.05; the
  // extra 1e-9 absorbs floating-point error at a tie.
  EXPECT_NEAR(u.Magnitude, -7.19 + 5 * std::log10(u.r * u.Delta), 0.05 + 1e-9);
  const TPlanetPosition n = NeptunePosition(kVenusT, false);
  EXPECT_NEAR(n.Magnitude, -6.87 + 5 * std::log10(n.r * n.Delta), 0.05 + 1e-9);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AngleMath.h"
#include "AngleText.h"
#include "Positional.h"
#include "ResultSink.h"

namespace astro {
namespace {

TEST(PositionalTest, NutationOf1987April10) {
  // Full series: -3.788'' and +9.443''; the short one is good to 0.5'' and 0.1''.
  RecordingSink sink;
  const TNutation n = NutationLow(-0.127296372348, false);
  EXPECT_NEAR(n.DeltaPsi, -3.788, 0.5);
  EXPECT_NEAR(n.DeltaEps, 9.443, 0.1);
  EXPECT_TRUE(sink.rows.empty());
}

TEST(PositionalTest, NutationGivesTheSunsTrueLongitude) {
  // 1992 October 13 at 0h TD: 199.90988 degrees.
  EXPECT_NEAR(NutationLow(-0.072183436, false).SunTrueLongitude, 199.90988, 1e-4);
}

TEST(PositionalTest, NutationRowsWithShow) {
  RecordingSink sink;
  const TNutation n = NutationLow(-0.127296372348, true);
  ASSERT_EQ(sink.rows.size(), 2u);
  EXPECT_EQ(sink.rows[0].first, "Nutation in longitude:");
  EXPECT_EQ(sink.rows[0].second, FixedText(n.DeltaPsi, 4) + "''");
  EXPECT_EQ(sink.rows[1].first, "Nutation in obliquity:");
  EXPECT_EQ(sink.rows[1].second, FixedText(n.DeltaEps, 4) + "''");
}

TEST(PositionalTest, Refraction) {
  EXPECT_NEAR(Refraction(0, 1010, 10), 28.98, 0.005);
  EXPECT_NEAR(Refraction(90, 1010, 10), -0.0019, 0.00005);
  // At 1010 mb and 10 degrees the weather factor is exactly 1.
  EXPECT_DOUBLE_EQ(Refraction(5, 1010, 10), 1.02 / TanD(5 + 10.3 / (5 + 5.11)));
  EXPECT_NEAR(Refraction(5, 2020, 10), 2 * Refraction(5, 1010, 10), 1e-12);
  // The singular points give no refraction instead of a math error.
  EXPECT_NO_THROW(EXPECT_EQ(Refraction(-5.11, 1010, 10), 0));
  EXPECT_EQ(Refraction(10, 1010, -273), 0);
}

// Below -2 degrees no refraction: the formula's pole at -5.11 and its
// meaningless values far below the horizon are never reached.
TEST(PositionalTest, NoRefractionFarBelowTheHorizon) {
  struct Case {
    double h;
    bool zero;
  };
  const Case cases[] = {
      {-2.0001, true}, {-3, true},   {-5.11, true},  {-5.1100001, true}, {-5.10999, true},
      {-8, true},      {-90, true},  {-2, false},    {-1, false},        {-0.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    double R = -1;
    EXPECT_NO_THROW(R = Refraction(c.h, 1010, 10));
    if (c.zero) {
      EXPECT_EQ(R, 0);
    } else {
      EXPECT_DOUBLE_EQ(R, 1.02 / TanD(c.h + 10.3 / (c.h + 5.11)));
      EXPECT_GT(R, 28.98);  // more than at the horizon, and finite
      EXPECT_LT(R, 60);
    }
  }
}

TEST(PositionalTest, HorizontalCoordinates) {
  struct Case {
    double lat, lon, gha, dec;
    double alt, az, ha;
  };
  const Case cases[] = {
      {60, 25, 25, 0, 30, 180, 0},        // on the meridian
      {60, 0, 270, 0, 0, 90, 270},        // due east
      {60, 0, 90, 0, 0, 270, 90},         // due west
      {-30, -20, -20, 10, 50, 0, 0},      // southern observer, north of the zenith
      // Venus at the US Naval Observatory, 1987 April 10 19:21 UT (azimuth
      // 68.0337 from the south).
      {38.921389, 77.065556, 64.352133 + 77.065556, -6.719892, 15.1249, 248.0337, 64.352133},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.gha << " " << c.dec);
    const THorizontal h = HorizontalCoords({0, c.lat, c.lon}, c.gha, c.dec, 1010, 10);
    EXPECT_NEAR(h.Altitude, c.alt, 1e-4);
    EXPECT_NEAR(h.Azimuth, c.az, 1e-4);
    EXPECT_NEAR(h.HourAngle, c.ha, 1e-9);
    EXPECT_DOUBLE_EQ(h.Refraction, Refraction(h.Altitude, 1010, 10) / 60);
  }
}

TEST(PositionalTest, HorizontalCoordinatesStayAnglesAtThePoleAndZenith) {
  for (double lat : {90.0, -90.0}) {
    const THorizontal h = HorizontalCoords({0, lat, 0}, 123, 20, 1010, 10);
    EXPECT_NEAR(h.Altitude, lat > 0 ? 20 : -20, 1e-9);
    EXPECT_GE(h.Azimuth, 0);
    EXPECT_LE(h.Azimuth, 360);
  }
  const THorizontal z = HorizontalCoords({0, 45, 10}, 10, 45, 1010, 10);
  EXPECT_NEAR(z.Altitude, 90, 1e-6);
  EXPECT_GE(z.Azimuth, 0);
  EXPECT_LE(z.Azimuth, 360);
}

// At a pole the azimuth is the limit of the azimuths just beside the pole on
// the Greenwich meridian: every direction from the North Pole is south.
TEST(PositionalTest, AzimuthAtThePoleIsTheLimitBesideIt) {
  struct Case {
    double lat, gha, dec;
  };
  const Case cases[] = {
      {90, 123, 20}, {90, 0, 45},   {90, 270, -10}, {90, 45, 80},
      {-90, 123, 20}, {-90, 200, -30}, {-90, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.gha << " " << c.dec);
    const THorizontal at = HorizontalCoords({0, c.lat, 0}, c.gha, c.dec, 1010, 10);
    const double beside = c.lat > 0 ? c.lat - 1e-6 : c.lat + 1e-6;
    const THorizontal near = HorizontalCoords({0, beside, 0}, c.gha, c.dec, 1010, 10);
    double diff = std::fmod(at.Azimuth - near.Azimuth + 540, 360) - 180;
    EXPECT_NEAR(diff, 0, 1e-3);
    EXPECT_GE(at.Azimuth, 0);
    EXPECT_LT(at.Azimuth, 360);
  }
}

// Away from the poles and the zenith the azimuth is the book's arccosine form.
TEST(PositionalTest, AzimuthMatchesTheArcCosineForm) {
  const double rad = 3.14159265358979323846 / 180;
  int compared = 0;
  for (double lat : {-70.0, -33.0, 0.0, 12.5, 51.0, 78.0}) {
    for (double dec : {-60.0, -23.4, 0.0, 8.0, 41.0, 75.0}) {
      for (double H = 0; H < 360; H += 17.5) {
        SCOPED_TRACE(testing::Message() << lat << " " << dec << " " << H);
        const THorizontal h = HorizontalCoords({0, lat, 0}, H, dec, 1010, 10);
        const double sa = std::sin(lat * rad) * std::sin(dec * rad) +
                          std::cos(lat * rad) * std::cos(dec * rad) * std::cos(H * rad);
        if (std::abs(sa) > 0.999) continue;  // near the zenith or nadir
        const double ca = std::sqrt(1 - sa * sa);
        const double c = (std::sin(dec * rad) - sa * std::sin(lat * rad)) / (std::cos(lat * rad) * ca);
        double A = std::acos(std::clamp(c, -1.0, 1.0)) / rad;
        if (std::sin(H * rad) > 0) A = 360 - A;
        double diff = std::fmod(h.Azimuth - A + 540, 360) - 180;
        EXPECT_NEAR(diff, 0, 1e-5);  // the arccosine loses digits near 0 and 180
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 600);
}

TEST(PositionalTest, ObserverOnTheSpheroid) {
  // Palomar: 33 21' 22'' N, 1706 m.
  const TGeocentricPlace g = ObserverGeocentric(33.356111, 1706);
  EXPECT_NEAR(g.RhoSinPhi, 0.546861, 1e-6);
  EXPECT_NEAR(g.RhoCosPhi, 0.836339, 1e-6);
  const TGeocentricPlace s = ObserverGeocentric(-33.356111, 1706);
  EXPECT_NEAR(s.RhoSinPhi, -0.546861, 1e-6);
  const TGeocentricPlace eq = ObserverGeocentric(0, 0);
  EXPECT_NEAR(eq.RhoSinPhi, 0, 1e-15);
  EXPECT_NEAR(eq.RhoCosPhi, 1, 1e-15);
}

TEST(PositionalTest, ParallaxFromDistance) {
  EXPECT_NEAR(ParallaxFromDistance(1), 8.794 / 3600, 1e-12);
  EXPECT_NEAR(ParallaxFromDistance(0.5), 2 * 8.794 / 3600, 1e-10);
}

TEST(PositionalTest, TopocentricPlaceOfMars) {
  // Mars from Palomar, 2003 August 28 at 3h 17m UT: 22h 38m 07.25s, -15 46' 15.9''
  // becomes 22h 38m 08.54s, -15 46' 30.0''.
  double ra = 339.530208, dec = -15.771083;
  TopocentricCorrection(ra, dec, 23.592 / 3600, 116.8625, 33.356111, 1706, 3 + 17 / 60.0,
                        2452879.5);
  EXPECT_NEAR(ra, (22 + 38 / 60.0 + 8.54 / 3600) * 15, 1e-4);
  EXPECT_NEAR(dec, -(15 + 46 / 60.0 + 30.0 / 3600), 3e-5);
}

TEST(PositionalTest, Semidiameters) {
  EXPECT_DOUBLE_EQ(SemidiameterAt(1.5, 959.63), 639.8);
  EXPECT_DOUBLE_EQ(SemidiameterAt(1, 959.63), 959.6);
  EXPECT_DOUBLE_EQ(SemidiameterAt(2, 0.25), 0.1);  // 1.25 tenths

  RecordingSink sink;
  EXPECT_DOUBLE_EQ(ShowMoonSemidiameter(368409.7, 0), 973.0);
  EXPECT_DOUBLE_EQ(ShowMoonSemidiameter(368409.7, 90), 989.9);
  ASSERT_EQ(sink.rows.size(), 2u);
  EXPECT_EQ(sink.rows[0].first, "Semidiameter of Moon:");
  EXPECT_EQ(sink.rows[0].second, "973.00''");
  EXPECT_EQ(sink.rows[1].second, "989.90''");
}

TEST(PositionalTest, GiantPlanetSemidiameters) {
  RecordingSink sink;
  const TJupiterSemidiameters j = ShowJupiterSemidiameters(4.2);
  EXPECT_DOUBLE_EQ(j.Equatorial, 23.4);
  EXPECT_DOUBLE_EQ(j.Polar, 21.9);
  EXPECT_DOUBLE_EQ(ShowSaturnSemidiameter(9), 9.2);
  ShowSaturnSemidiameter(0.001);  // absurdly close: the text is cut to 7 characters
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Equatorial semidiameter:", "23.40''"},
      {"Polar semidiameter:", "21.90''"},
      {"Equatorial semidiameter:", "9.20''"},
      {"Equatorial semidiameter:", "82730.0''"},
  };
  EXPECT_EQ(sink.rows, expected);
}

}  // namespace
}  // namespace astro

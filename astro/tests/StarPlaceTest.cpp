/*
 * Follows a star from its J2000.0 catalogue place to the apparent place of date: proper motion,
 * then precession, then nutation and aberration. Catalogue right ascension is in hours and results
 * are in degrees, hence the factors of 15, while corrections are in arc seconds. With the last
 * argument true the steps are also written as rows, which a RecordingSink created before the call
 * collects.
 */
#include "StarPlace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ResultSink.h"

using namespace astro;

namespace {

// Theta Persei, J2000.0 mean place and proper motions.
const TStarCatalogue kThetaPersei{2 + 44 / 60.0 + 11.986 / 3600, 49 + 13 / 60.0 + 42.48 / 3600,
                                  0.03425, -0.0895};
// 2028 November 13.19 TD.
const double kThetaPerseiT = (2462088.69 - 2451545) / 36525;

}  // namespace

TEST(StarApparentPlace, MeeusThetaPerseiExample) {
  const TStarPlace p = StarApparentPlace(kThetaPersei, kThetaPerseiT, false);
  // 2h46m14.39s, +49 21' 07.5''; the short nutation and aberration keep it within 2''.
  const double ra = (2 + 46 / 60.0 + 14.39 / 3600) * 15;
  const double dec = 49 + 21 / 60.0 + 7.5 / 3600;
  EXPECT_NEAR(p.RA, ra, 2.0 / 3600);
  EXPECT_NEAR(p.Dec, dec, 2.0 / 3600);
}

TEST(StarApparentPlace, PrintOutOrder) {
  RecordingSink sink;
  StarApparentPlace(kThetaPersei, kThetaPerseiT, true);
  // The order is part of the contract, including the row with an empty label between the two
  // apparent coordinates.
  const std::vector<std::string> labels = {
      "Mean Right Ascension:",  "Mean Declination:",  "Nutation in longitude:",
      "Nutation in obliquity:", "True longitude of sun:", "Eccentricity of Earths orbit:",
      "Nutation to RAs:",       "Nutation to Dec:",   "Aberration to RAs:",
      "Aberration to Dec:",     "Apparent Right Ascension:", "",
      "Apparent Declination:"};
  EXPECT_EQ(sink.labels(), labels);
  const std::vector<std::string> values = sink.values();
  // Stops here on a short list, because the indices below reach 12.
  ASSERT_EQ(values.size(), labels.size());
  // The mean place already carries 28.87 years of proper motion.
  EXPECT_EQ(values[0], "2 h 44 m 13 s");
  // The declination loses 0.0895'' a year: 42.48 - 28.87 * 0.0895 = 39.90. The escaped bytes are
  // the degree sign in UTF-8.
  EXPECT_EQ(values[1], "49\xC2\xB0 13' 39.90''");
  EXPECT_EQ(values[5], "0.01670");
  EXPECT_EQ(values[8].substr(values[8].size() - 2), "''");
  EXPECT_EQ(values[12], "49\xC2\xB0 21' 07.48''");
  EXPECT_EQ(sink.magnitudeCalls, 0);
}

TEST(StarApparentPlace, AtEpochOnlyNutationAndAberration) {
  const TStarCatalogue star{6.75, -16.7, 0, 0};
  const TStarPlace p = StarApparentPlace(star, 0, false);
  // At T = 0 neither precession nor proper motion has any effect, so the correction alone, divided
  // by 3600, must explain the whole shift.
  const TStarCorrection c = StarNutationAberration(6.75 * 15, -16.7, 0, false);
  EXPECT_NEAR(p.RA, 6.75 * 15 + c.RA / 3600, 1e-12);
  EXPECT_NEAR(p.Dec, -16.7 + c.Dec / 3600, 1e-12);
  EXPECT_EQ(c.RA, c.NutationRA + c.AberrationRA);
  EXPECT_EQ(c.Dec, c.NutationDec + c.AberrationDec);
  EXPECT_LT(std::fabs(c.RA), 60);  // arc seconds
  EXPECT_LT(std::fabs(c.Dec), 60);
}

TEST(StarApparentPlace, ProperMotionBeforePrecession) {
  // 10 years of 2 s/yr and 2''/yr: the mean place moves by 20 s and 20''.
  RecordingSink sink;
  StarApparentPlace({1.0, 20.0, 2.0, 2.0}, 0.1, true);
  EXPECT_EQ(sink.values()[0], "1 h 00 m 20 s");
  EXPECT_EQ(sink.values()[1], "20\xC2\xB0 00' 20.00''");
}

TEST(StarApparentPlace, BeforeEpochSmallRightAscensionTurnsNegative) {
  // One second of right ascension is 15'', but fifty years of precession take away roughly 0.6
  // degrees. The result is left below zero and is not brought into 0..360.
  const TStarPlace p = StarApparentPlace({1.0 / 3600, 10.0, 0, 0}, -0.5, false);
  EXPECT_LT(p.RA, 0);
  EXPECT_GT(p.RA, -1);
}

// The Galilean satellites and their drawing, against the book's example and
// the reference generator (astro/tests/reference/gen_sights.mjs).
#include "GalileanSatellites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "../../astro/tests/ReferenceCsv.h"
#include "JulianDay.h"

using namespace nav;

// The second argument is hours after 0h: 0.01632 h is 58.75 s, the book's Delta T, since the
// satellites run on dynamical time. The tolerance 5e-5 is half a unit of the fourth decimal the
// values are given to. The texts come from the computed X, not from the four digits in the table.
TEST(GalileanSatellites, BookExample) {
  // 1992 December 16, 0h UT (Delta T 59 s).
  const SatelliteCoords c = GalileanSatellites(2448972.5, 0.01632);
  const double X[] = {-3.4453, 7.4450, 1.2403, 7.0859}, Y[] = {0.2102, 0.2502, 0.6514, 1.0993};
  const char* texts[] = {"-3.45", "7.45", "1.24", "7.09"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR(c.X[i], X[i], 5e-5);
    EXPECT_NEAR(c.Y[i], Y[i], 5e-5);
    EXPECT_EQ(CoordinateText(c.X[i]), texts[i]);
  }
}

TEST(GalileanSatellites, AgainstTheReference) {
  const auto rows = astro_test::RowsOfKind(astro_test::ReadReferenceCsv("reference_sights.csv"), "moons");
  // An exact count, so that a short or empty list cannot let the loop below pass without comparing
  // anything.
  ASSERT_EQ(rows.size(), 301u);
  double worst = 0;
  for (const auto& row : rows) {
    const double jde = std::stod(row[1]);
    // Julian days begin at noon, so midnight has the fraction .5. For jde 2448972.75 the floor of
    // 2448972.25 gives jd0 2448972.5, and the rest is 6 hours.
    const double jd0 = std::floor(jde - 0.5) + 0.5;
    const SatelliteCoords c = GalileanSatellites(jd0, (jde - jd0) * 24);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(row[1] + " satellite " + std::to_string(i + 1));
      // After the instant in column 1 the columns go in X, Y pairs: satellite 1 in 2 and 3,
      // satellite 4 in 8 and 9.
      const double dx = std::abs(c.X[i] - std::stod(row[2 + 2 * i]));
      const double dy = std::abs(c.Y[i] - std::stod(row[3 + 2 * i]));
      EXPECT_LT(dx, 0.25);
      EXPECT_LT(dy, 0.25);
      worst = std::max({worst, dx, dy});
    }
  }
  std::cout << "[ accuracy ] Galilean satellites worst " << worst << " radii\n";
}

TEST(GalileanSatellites, InstantOfTheSatellitesButton) {
  const astro::TDateRec date = astro::SetDateRec(std::chrono::year{1992} / 12 / 16);
  // JD0 stays at the date's midnight and Hours carries the clock time plus Delta T. At 00:00:00
  // that is Delta T alone; at 23:59:30, with Delta T near 59 s, it is about 24 h and 29 s.
  const SatelliteInstant s = SatelliteInstantOf(date, "00:00:00");
  EXPECT_DOUBLE_EQ(s.JD0, 2448972.5);
  EXPECT_NEAR(s.Hours * 3600, astro::DeltaT(astro::JulianDayT(date, 0).T2000), 1e-9);
  const SatelliteInstant t = SatelliteInstantOf(date, "23:59:30");
  EXPECT_DOUBLE_EQ(t.JD0, 2448972.5);  // past midnight in dynamical time, same date
  EXPECT_GT(t.Hours, 24);
}

TEST(GalileanSatellites, TextsAndClamp) {
  EXPECT_EQ(CoordinateText(26.4), "26.40");
  EXPECT_EQ(CoordinateText(-26.4), "-26.40");
  // 0.125 and 0.375 are exact in binary, so both are true ties.
  EXPECT_EQ(CoordinateText(0.125), "0.12");  // halves to even
  EXPECT_EQ(CoordinateText(0.375), "0.38");
  EXPECT_EQ(CoordinateText(-0.001), "0.00");
  EXPECT_EQ(ClampX(26.4), 25);
  EXPECT_EQ(ClampX(-30), -25);
  EXPECT_EQ(ClampX(25), 25);
  EXPECT_EQ(ClampX(-7.5), -7.5);
}

TEST(GalileanSatellites, DrawingGeometry) {
  const SatelliteDrawing d(345);
  EXPECT_EQ(d.u, 3);
  EXPECT_EQ(d.Left(), 156);
  EXPECT_EQ(d.Top(), 90);
  EXPECT_EQ(d.Right(), 186);
  EXPECT_EQ(d.Bottom(), 120);
  // Zero counts with the positive side: 5u, half the disc, is taken to the left in X and downwards
  // in Y.
  EXPECT_EQ(d.PixelX(0), 156);
  EXPECT_EQ(d.PixelY(0), 120);
  EXPECT_EQ(d.PixelX(25), 6);    // 57u - 50u - 5u
  EXPECT_EQ(d.PixelX(-25), 336);  // 57u + 50u + 5u
  EXPECT_EQ(d.PixelY(-1), 84);   // 35u - 2u - 5u
  EXPECT_EQ(d.PixelX(0.25), 154);  // 154.5 to the even neighbour

  // Callisto at 26.4 radii: 26.40 in its edit, drawn as if at 25.
  SatelliteCoords c;
  c.X = {-3.4453, 7.4450, 1.2403, 26.4};
  c.Y = {0.2102, 0.2502, 0.6514, 1.0993};
  const auto inverted = DrawnCoords(c, true);
  EXPECT_EQ(d.PixelX(inverted[3].first), 6);
  const auto turned = DrawnCoords(c, false);
  for (int i = 0; i < 4; ++i) {
    // The sums hold because the 5u offset changes side with the sign. A coordinate of exactly 0
    // would not mirror: 156 + 156 is not 342.
    SCOPED_TRACE(i + 1);
    // Mirrored through the disc's centre (171, 105).
    EXPECT_EQ(d.PixelX(inverted[i].first) + d.PixelX(turned[i].first), 2 * d.CentreX());
    EXPECT_EQ(d.PixelY(inverted[i].second) + d.PixelY(turned[i].second), 2 * d.CentreY());
  }
  EXPECT_STREQ(LettersOfView(true).Above, "S");
  EXPECT_STREQ(LettersOfView(true).Left, "W");
  EXPECT_STREQ(LettersOfView(false).Above, "N");
  EXPECT_STREQ(LettersOfView(false).Right, "W");
}

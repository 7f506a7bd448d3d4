#include "SunMoon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AngleMath.h"
#include "AngleText.h"
#include "ResultSink.h"

using namespace astro;

namespace {

// Meeus's examples, instants in dynamical time.
constexpr double kSunT = -0.072183436;        // 1992 October 13, 0h TD
constexpr double kMoonT = -0.077221081451;    // 1992 April 12, 0h TD

}  // namespace

TEST(SunLow, MeeusExample1992Oct13) {
  const TSunLow s = SunLow(kSunT, false);
  EXPECT_NEAR(s.TrueLongitude, 199.90988, 5e-5);
  EXPECT_NEAR(s.MeanLongitude, 201.80720, 5e-5);
  EXPECT_NEAR(s.R, 0.99766, 5e-6);
}

TEST(SunApparent, MeeusExample1992Oct13) {
  const TSunApparent s = SunApparent(kSunT, false);
  EXPECT_NEAR(s.RA, 198.3808, 1e-4);
  EXPECT_NEAR(s.Dec, -7.7851, 1e-4);
  EXPECT_NEAR(s.ApparentLongitude, 199.90895, 5e-5);
  EXPECT_NEAR(s.Parallax, 8.794 / 3600 / s.R, 1e-12);
}

TEST(SunApparent, ShowAddsElevenRowsInOrder) {
  RecordingSink sink;
  SunApparent(kSunT, true);
  const std::vector<std::string> expected = {
      "Geom mean long of Sun:", "True longitude of Sun:", "", "Radius vector of Sun:",
      "Semidiameter of Sun:", "Omega:", "Obliquity of ecliptic:", "Apparent longitude of Sun:",
      "", "Apparent Right Ascension:", "Apparent Declination:"};
  EXPECT_EQ(sink.labels(), expected);
  EXPECT_EQ(sink.values()[1], "199.90987°");
  EXPECT_EQ(sink.values()[3], "0.997662  AU");
  EXPECT_EQ(sink.values()[4], "961.90''");  // 959.63/R rounded to 0.1
  EXPECT_EQ(sink.moonPhaseCalls + sink.mainMoonCalls, 0);
}

TEST(SunLow, NoRowsWithoutShow) {
  RecordingSink sink;
  SunLow(kSunT, false);
  SunApparent(kSunT, false);
  EXPECT_TRUE(sink.rows.empty());
}

TEST(HourAngleDeg, Cases) {
  EXPECT_DOUBLE_EQ(HourAngleDeg(1, 30), 345);
  EXPECT_NEAR(HourAngleDeg(0, 350), 10, 1e-12);  // negative hours gain a day
  EXPECT_NEAR(HourAngleDeg(23.5, 0), 352.5, 1e-12);
}

TEST(MoonPosition, MeeusExample1992Apr12) {
  const TMoonPosition m = MoonPosition(kMoonT, "A", false);
  EXPECT_NEAR(m.Longitude, 133.162660, 1e-6);
  EXPECT_NEAR(m.Latitude, -3.229127, 1e-6);
  EXPECT_NEAR(m.Distance, 368409.68, 0.01);
  EXPECT_NEAR(m.Parallax, 0.991990, 1e-6);
  EXPECT_NEAR(m.MeanLongitude, 134.290186, 1e-6);
  // The short nutation series moves the apparent place a little.
  EXPECT_NEAR(m.RA, 134.68847, 2e-4);
  EXPECT_NEAR(m.Dec, 13.76837, 2e-4);
  EXPECT_GE(m.Illuminated, 0);
  EXPECT_LE(m.Illuminated, 1);
}

TEST(MoonPosition, ModeMWithShowDrawsPhaseThenTwelveRows) {
  RecordingSink sink;
  const TMoonPosition m = MoonPosition(kMoonT, "M", true);
  const std::vector<std::string> expected = {
      "Nutation in longitude:", "Nutation in obliquity:", "Keskilongitudi:",
      "Geosentrinen longitudi:", "Geosentrinen latitudi:", "Etäisyys maahan:",
      "Horisontaaliparallaksi:", "Longitudiero:", "Näennäislongitudi",
      "Apparent Right Ascension:", "", "Apparent Declination:"};
  EXPECT_EQ(sink.labels(), expected);
  EXPECT_EQ(sink.values()[5], "368409.7 km");
  EXPECT_EQ(sink.values()[3], "133° 09' 45.58''");
  EXPECT_EQ(sink.values()[7], FixedText(m.LongitudeDifference, 1) + "°");
  EXPECT_EQ(sink.moonPhaseCalls, 1);
  EXPECT_EQ(sink.moonPhase.first, m.LitPercentText);
  EXPECT_EQ(sink.moonPhase.second, m.ElongationText);
  EXPECT_EQ(sink.mainMoonCalls, 0);
}

TEST(MoonPosition, LabelsAndRowsByModeAndShow) {
  struct Case {
    const char* mode;
    bool show;
    std::size_t rows;
    int phaseCalls;
    int mainCalls;
  };
  const Case cases[] = {
      {"M", true, 12, 1, 0},  {"M", false, 0, 0, 0}, {"V", true, 5, 0, 1},
      {"V", false, 0, 0, 1},  {"A", true, 5, 0, 0},  {"A", false, 0, 0, 0},
      {"", true, 5, 0, 0},    {"m", true, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode '") + c.mode + "' show " + (c.show ? "true" : "false"));
    RecordingSink sink;
    const TMoonPosition m = MoonPosition(kMoonT, c.mode, c.show);
    EXPECT_EQ(sink.rows.size(), c.rows);
    EXPECT_EQ(sink.moonPhaseCalls, c.phaseCalls);
    EXPECT_EQ(sink.mainMoonCalls, c.mainCalls);
    if (c.mainCalls) {
      EXPECT_EQ(sink.mainMoon.first, m.LitPercentText);
      EXPECT_EQ(sink.mainMoon.second, m.ElongationText);
    }
  }
}

TEST(MoonPosition, PhaseTextsOfTheExample) {
  const TMoonPosition m = MoonPosition(kMoonT, "A", false);
  // 1992 April 12: a waxing gibbous Moon; the short phase-angle formula gives
  // k = 0.6801 (the book's exact method 0.6786).
  EXPECT_EQ(m.LitPercentText, "68.0");
  EXPECT_NEAR(m.LongitudeDifference, m.Longitude - m.SunLongitude, 1e-9);
  EXPECT_EQ(m.ElongationText, std::to_string(static_cast<int>(std::nearbyint(m.LongitudeDifference))));
}

TEST(MoonPhaseTexts, RoundingAndRange) {
  EXPECT_EQ(LitPercentText(0), "0.0");
  EXPECT_EQ(LitPercentText(1), "100.0");
  EXPECT_EQ(LitPercentText(0.0625), "6.2");   // 62.5 tenths go to the even neighbour
  EXPECT_EQ(LitPercentText(0.1875), "18.8");
  EXPECT_EQ(LitPercentText(0.45312), "45.3");
  EXPECT_EQ(ElongationText(0.4), "0");
  EXPECT_EQ(ElongationText(179.5), "180");
  EXPECT_EQ(ElongationText(359.7), "360");
  EXPECT_EQ(ElongationText(-0.4), "0");
  EXPECT_EQ(ElongationText(std::nan("")), "nan");
  EXPECT_EQ(ElongationText(HUGE_VAL), "inf");
  EXPECT_EQ(ElongationText(1e20), "100000000000000000000");
}

// A NaN instant used to turn the elongation into an integer (undefined
// behaviour) before the tangent of the latitude raised its math error.
TEST(MoonPosition, NaNInstantGivesNaNTextsThenAMathError) {
  RecordingSink sink;
  EXPECT_THROW(MoonPosition(std::nan(""), "V", false), MathError);
  EXPECT_EQ(sink.mainMoon.first, "nan");
  EXPECT_EQ(sink.mainMoon.second, "nan");
}

// Neither longitude is reduced after its series, so near a new Moon the Moon's
// may lie just below 0 while the Sun's is near 360. The difference must still
// read 0..360: these instants lie a few degrees before a new Moon (waning).
TEST(MoonPosition, ElongationOfAWrappedLongitude) {
  const double instants[] = {2419480.22, 2422403.64, 2432266.72, 2439206.40};
  for (double jde : instants) {
    SCOPED_TRACE(jde);
    const TMoonPosition m = MoonPosition((jde - 2451545.0) / 36525, "A", false);
    ASSERT_LT(m.Longitude, 0);  // the case itself
    EXPECT_GE(m.LongitudeDifference, 350);
    EXPECT_LT(m.LongitudeDifference, 360);
    const int e = std::stoi(m.ElongationText);
    EXPECT_GE(e, 350);
    EXPECT_LE(e, 360);
    EXPECT_LT(m.Illuminated, 0.01);
  }
}

// ---------------------------------------------------------------------------
// The phase picture.

TEST(MoonPhaseGeometry, Layout) {
  const TMoonPhaseGeometry g = MoonPhaseGeometry("25.0", "90", 86, 84);
  EXPECT_EQ(g.Centre.X, 43);
  EXPECT_EQ(g.Centre.Y, 42);
  EXPECT_EQ(g.Radius, 40);
  EXPECT_EQ(g.Disc.Left, 3);
  EXPECT_EQ(g.Disc.Top, 2);
  EXPECT_EQ(g.Disc.Right, 83);
  EXPECT_EQ(g.Disc.Bottom, 82);
  EXPECT_TRUE(g.Waxing);
  EXPECT_EQ(g.HalfWidth, 20);  // abs(0.25 - 0.5) * 2r
  EXPECT_FALSE(g.StraightTerminator);
  EXPECT_EQ(g.TerminatorBox.Left, 43 - 20);
  EXPECT_EQ(g.TerminatorBox.Right, 43 + 20);
}

TEST(MoonPhaseGeometry, Cases) {
  struct Case {
    const char* percent;
    const char* elongation;
    bool waxing;
    int halfWidth;
    bool straight;
    bool fill;
    int fillX;
    int arcStartY;  // 1 top, 83 bottom (height 84)
  };
  const Case cases[] = {
      // Waxing crescent: the right half of the terminator, dark from the left.
      {"25.0", "90", true, 20, false, true, 4, 83},
      // Waxing gibbous: the left half, dark from the left.
      {"75.0", "120", true, 20, false, true, 4, 1},
      // Half Moon: a straight terminator.
      {"50.0", "90", true, 0, true, true, 4, 1},
      // Waning gibbous: the right half, dark from the right.
      {"75.0", "240", false, 20, false, true, 81, 83},
      // Waning crescent: the left half, dark from the right.
      {"25.0", "300", false, 20, false, true, 81, 1},
      // 180 is waning: the fill starts at the right edge.
      {"99.5", "180", false, 39, false, false, 81, 83},
      {"100.0", "10", true, 40, false, false, 4, 1},
      {"98.9", "170", true, 39, false, true, 4, 1},
      // "60.0" kept in single precision: 0.6f - 0.5 is just above 0.1, so t is 8, not 7.
      {"60.0", "100", true, 8, false, true, 4, 1},
      // t of 1 is still drawn as a line.
      {"51.5", "100", true, 1, true, true, 4, 1},
      // Text read as far as it is a number.
      {"25.0", "179.98", true, 20, false, true, 4, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.percent) + " / " + c.elongation);
    const TMoonPhaseGeometry g = MoonPhaseGeometry(c.percent, c.elongation, 86, 84);
    EXPECT_EQ(g.Waxing, c.waxing);
    EXPECT_EQ(g.HalfWidth, c.halfWidth);
    EXPECT_EQ(g.StraightTerminator, c.straight);
    EXPECT_EQ(g.Fill, c.fill);
    EXPECT_EQ(g.FillStart.X, c.fillX);
    EXPECT_EQ(g.FillStart.Y, 42);
    if (!c.straight) {
      EXPECT_EQ(g.ArcStart.Y, c.arcStartY);
      EXPECT_EQ(g.ArcEnd.Y, c.arcStartY == 1 ? 83 : 1);
      EXPECT_EQ(g.ArcStart.X, 43);
    }
  }
}

namespace {

constexpr std::uint32_t kBackground = 0x808080;

TPixelCanvas Draw(const char* percent, const char* elongation, int w = 86, int h = 84) {
  TPixelCanvas c(w, h, kBackground);
  DrawMoonPhase(percent, elongation, w, h, c);
  return c;
}

int CountColour(const TPixelCanvas& c, std::uint32_t colour) {
  int n = 0;
  for (std::uint32_t p : c.Pixels) n += p == colour;
  return n;
}

// Dark pixels along the middle row, from left to right.
std::string MiddleRow(const TPixelCanvas& c) {
  std::string s;
  for (int x = 0; x < c.Width; ++x) {
    const std::uint32_t p = c.At(x, c.Height / 2);
    s += p == MoonDarkColour ? '#' : p == MoonLitColour ? '.' : p == MoonOutlineColour ? '|' : ' ';
  }
  return s;
}

}  // namespace

TEST(DrawMoonPhase, FullMoonHasNoDarkPart) {
  const TPixelCanvas c = Draw("100.0", "180");
  EXPECT_EQ(CountColour(c, MoonDarkColour), 0);
  EXPECT_GT(CountColour(c, MoonLitColour), 4000);
  EXPECT_EQ(c.At(0, 0), kBackground);
}

TEST(DrawMoonPhase, NewMoonIsDarkAndTheFillStaysInTheDisc) {
  const TPixelCanvas c = Draw("0.0", "0");
  EXPECT_EQ(CountColour(c, MoonLitColour), 0);
  EXPECT_GT(CountColour(c, MoonDarkColour), 4000);
  // Every pixel outside the disc's box keeps the background.
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x)
      if (x < 3 || x >= 83 || y < 2 || y >= 82) {
        ASSERT_EQ(c.At(x, y), kBackground) << x << "," << y;
      }
}

TEST(DrawMoonPhase, SidesOfTheLitPart) {
  struct Case {
    const char* percent;
    const char* elongation;
    bool litRight;  // the lit part touches the right limb
    bool litLeft;
  };
  const Case cases[] = {
      {"25.0", "60", true, false},    // waxing crescent
      {"75.0", "120", true, false},   // waxing gibbous
      {"50.0", "90", true, false},    // first quarter
      {"75.0", "240", false, true},   // waning gibbous
      {"25.0", "300", false, true},   // waning crescent
      {"50.0", "270", false, true},   // last quarter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.percent) + " / " + c.elongation);
    const TPixelCanvas pic = Draw(c.percent, c.elongation);
    const std::string row = MiddleRow(pic);
    SCOPED_TRACE(row);
    EXPECT_EQ(pic.At(4, 42) == MoonLitColour, c.litLeft);
    EXPECT_EQ(pic.At(81, 42) == MoonLitColour, c.litRight);
    EXPECT_EQ(pic.At(4, 42) == MoonDarkColour, !c.litLeft);
    EXPECT_EQ(pic.At(81, 42) == MoonDarkColour, !c.litRight);
    EXPECT_EQ(pic.At(1, 1), kBackground);
  }
}

TEST(DrawMoonPhase, LitAreaFollowsThePercent) {
  // The lit share of the disc's inside grows with the percent, close to it.
  for (const char* p : {"10.0", "30.0", "50.0", "70.0", "90.0"}) {
    SCOPED_TRACE(p);
    const TPixelCanvas c = Draw(p, "100", 202, 202);
    const double lit = CountColour(c, MoonLitColour);
    const double dark = CountColour(c, MoonDarkColour);
    EXPECT_NEAR(lit / (lit + dark), std::stod(p) / 100, 0.04);
  }
}

// A percent text far outside 0..100, even beyond the float range, keeps the
// terminator within the picture's own size instead of overflowing an int.
TEST(MoonPhaseGeometry, AbsurdPercentStaysDefined) {
  for (const char* p : {"1e30", "-1e30", "1e39", "1e300"}) {
    SCOPED_TRACE(p);
    const TMoonPhaseGeometry g = MoonPhaseGeometry(p, "90", 86, 84);
    EXPECT_EQ(g.HalfWidth, 89);
    TPixelCanvas c(86, 84, kBackground);
    DrawMoonPhase(p, "90", 86, 84, c);
  }
  // A zero radius times an infinite fraction is not a number: no terminator width.
  EXPECT_EQ(MoonPhaseGeometry("1e39", "90", 6, 6).HalfWidth, 0);
  EXPECT_EQ(MoonPhaseGeometry("150.0", "90", 86, 84).HalfWidth, 80);  // finite: as before
}

TEST(DrawMoonPhase, TinyPictureDoesNotFail) {
  for (int w : {0, 1, 3, 7}) {
    TPixelCanvas c(w, w, kBackground);
    DrawMoonPhase("30.0", "40", w, w, c);
    SUCCEED();
  }
}

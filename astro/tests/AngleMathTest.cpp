/*
 * Checks the degree-based trigonometry, the angle reductions and the conversions between degrees,
 * minutes and texts. The tests share no state and can run in any order. Most compare with
 * hand-worked values, and the tolerances allow only for rounding in double. The edge cases matter
 * most: arguments outside the usual domain, tiny negative angles, and a minus sign on zero
 * degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AngleMath.h"

namespace astro {
namespace {

TEST(AngleMathTest, DegreeTrigonometry) {
  EXPECT_NEAR(SinD(30), 0.5, 1e-15);
  EXPECT_NEAR(CosD(60), 0.5, 1e-15);
  EXPECT_NEAR(TanD(45), 1.0, 1e-15);
  EXPECT_NEAR(TanD(-135), 1.0, 1e-14);
  EXPECT_NEAR(ArcTanD(1), 45, 1e-13);
  EXPECT_NEAR(ArcTanD(-1e300), -90, 1e-13);
}

TEST(AngleMathTest, TanFaultIsAMathError) {
  EXPECT_THROW(TanD(std::numeric_limits<double>::infinity()), MathError);
  EXPECT_THROW(TanD(std::numeric_limits<double>::quiet_NaN()), MathError);
  // EXPECT_THROW checks only the type, so the message needs its own catch. If nothing were thrown
  // this block would pass silently; the checks above cover that.
  try {
    TanD(std::numeric_limits<double>::infinity());
  } catch (const MathError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to tan function");
  }
  // 90 degrees is not exactly pi/2 in binary: a huge but finite value.
  EXPECT_GT(std::fabs(TanD(90)), 1e15);
}

// Outside -1..1 the expected arc sine is 90 times x, so 1.2 gives 108. The arc cosine stays 90
// minus the arc sine, here -18.
TEST(AngleMathTest, ArcSineAndCosineNeverFail) {
  struct Case {
    double x, asin, acos;
  };
  const Case cases[] = {
      {0.5, 30, 60}, {-0.5, -30, 120}, {1, 90, 0}, {-1, -90, 180}, {1.2, 108, -18}, {-2, -180, 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(ArcSinD(c.x), c.asin, 1e-12);
    EXPECT_NEAR(ArcCosD(c.x), c.acos, 1e-12);
    EXPECT_NEAR(ArcSinRad(c.x), c.asin * DegToRad, 1e-14);
  }
}

// Arguments are y, then x, and negative angles are raised by a full turn. For y = -1e-300 the
// angle is so small that adding 360 rounds to 360 itself.
TEST(AngleMathTest, ArcTan2CoversTheFullCircle) {
  struct Case {
    double y, x, deg;
  };
  const Case cases[] = {
      {0, 1, 0},     {1, 1, 45},   {1, -1, 135}, {0, -1, 180}, {-1, -1, 225},
      {-1, 1, 315},  {1, 0, 90},   {-1, 0, 270}, {-1e-300, 1, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << ", " << c.x);
    EXPECT_NEAR(ArcTan2D(c.y, c.x), c.deg, 1e-12);
  }
}

TEST(AngleMathTest, FloorAndLog10) {
  // Rounds towards minus infinity, where a plain cast would give -2 here.
  EXPECT_EQ(Floor(-2.5), -3);
  EXPECT_EQ(Floor(-2), -2);
  EXPECT_EQ(Floor(2.7), 2);
  EXPECT_EQ(Floor(-0.1), -1);
  EXPECT_NEAR(Log10(1000), 3, 1e-15);
}

TEST(AngleMathTest, AngleReduction) {
  // Mod360 keeps the sign of its argument; Mod360Pos moves the result into 0 to below 360.
  EXPECT_DOUBLE_EQ(Mod360(-370.5), -10.5);
  EXPECT_DOUBLE_EQ(Mod360(725), 5);
  EXPECT_DOUBLE_EQ(Mod360(360), 0);
  EXPECT_DOUBLE_EQ(Mod360Pos(-10.5), 349.5);
  EXPECT_DOUBLE_EQ(Mod360Pos(-720), 0);
  // 1e20 is too large for a 64-bit integer, so a reduction through an integer quotient would fail
  // here.
  EXPECT_DOUBLE_EQ(Mod360Pos(1e20), std::fmod(1e20, 360.0));
  // A tiny negative angle must not come out as 360.
  EXPECT_LT(Mod360Pos(-1e-20), 360);
  EXPECT_GE(Mod360Pos(-1e-20), 0);
  // Both -180 and 180 are left as they are, so the two ends of the range stay distinct.
  EXPECT_DOUBLE_EQ(Normalize180(-540), -180);
  EXPECT_DOUBLE_EQ(Normalize180(400), 40);
  EXPECT_DOUBLE_EQ(Normalize180(180), 180);
  EXPECT_DOUBLE_EQ(Normalize180(-181), 179);
}

TEST(AngleMathTest, DegreesAndMinutes) {
  // The sign stays with the degrees and the minutes come out positive.
  const TDegMin s = SplitDegMin(-12.5);
  EXPECT_EQ(s.Degrees, -12);
  EXPECT_DOUBLE_EQ(s.Minutes, 30);
  EXPECT_EQ(SplitDegMin(-2147483647.5).Degrees, -2147483647);
  // Degrees with no 32-bit value are a math error, not an undefined conversion.
  for (double bad : {std::nan(""), HUGE_VAL, 2147483648.0, -1e10})
    EXPECT_THROW(SplitDegMin(bad), MathError) << bad;
  // The minutes follow the sign of the degrees. An integer 0 cannot carry a minus, so the extra
  // flag supplies it.
  EXPECT_DOUBLE_EQ(DegMinToDeg(-24, 30), -24.5);
  EXPECT_DOUBLE_EQ(DegMinToDeg(24, 30), 24.5);
  EXPECT_DOUBLE_EQ(DegMinToDeg(0, 30), 0.5);
  EXPECT_DOUBLE_EQ(DegMinToDeg(0, 30, true), -0.5);
  EXPECT_DOUBLE_EQ(DegMinSecToDeg(-12, 5, 3.12), -(12 + 5 / 60.0 + 3.12 / 3600));
  EXPECT_DOUBLE_EQ(DegMinSecToDeg(0, 30, 36), 0.51);
  EXPECT_DOUBLE_EQ(DegMinSecToDeg(0, 30, 36, true), -0.51);
}

// Faulty minutes give -999, while empty minutes count as 0. Faulty degrees are not refused: the
// digits before the fault are used.
TEST(AngleMathTest, DegreeAndMinuteTexts) {
  struct Case {
    const char* deg;
    const char* min;
    double value;
  };
  const Case cases[] = {
      {"60", "9.7", 60 + 9.7 / 60},
      {"-24", "30", -24.5},
      {"12", "", 12},
      {"12", "x", -999},
      {"12", "30x", -999},
      {"0", "30", 0.5},    // 0° 30' north
      {"-0", "30", -0.5},  // a "-00" declination just south of the equator
      {"-00", "30", -0.5},
      {" -0", "30", -0.5},  // leading blanks before the sign
      {"+0", "30", 0.5},
      {"9.7", "0", 9},  // digits read before the error still count
      {"", "30", 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.deg << "' '" << c.min << "'");
    EXPECT_NEAR(DegMinTextToDeg(c.deg, c.min), c.value, 1e-12);
  }
  EXPECT_NEAR(DegMinTextToDeg("60", "9.7"), 60.161667, 1e-6);
}

}  // namespace
}  // namespace astro

/*
 * Checks the dip for eye height, the refraction factor for air pressure and temperature, and the
 * refraction itself. The functions for dip and factor take no arguments: they read the texts held
 * by a live FixedInputs, so each test creates one and sets its fields before calling. Bad input
 * comes back through the result, the shared ValidationOk flag and the notifier together.
 */
#include "Sextant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AngleText.h"
#include "Notifier.h"
#include "ResultSink.h"

using namespace astro;

TEST(Sextant, DipForEyeHeight) {
  FixedInputs inputs;
  inputs.height = "0";
  EXPECT_EQ(DipMinutes(), 0);
  inputs.height = "10";
  EXPECT_NEAR(DipMinutes(), 5.556, 5e-4);
  const TDipAndFactor d = DipAndRefractionFactor();
  EXPECT_TRUE(d.Ok);
  // The same dip as above, now in degrees and negative: -5.556 / 60 = -0.0926.
  EXPECT_NEAR(d.Dip, -0.0926, 5e-5);
}

TEST(Sextant, RefractionFactor) {
  struct Case {
    const char* Temperature;
    const char* Pressure;
    double Factor;
  } cases[] = {
      {"10", "1010", 1.0},  // exactly, not 0.99929
      {"10", "1011", 0.28 * 1011 / 283},
      {"-20", "990", 0.28 * 990 / 253},
      {"10.0", "1010.0", 1.0},
  };
  FixedInputs inputs;
  for (const Case& c : cases) {
    inputs.temperature = c.Temperature;
    inputs.pressure = c.Pressure;
    const TDipAndFactor d = DipAndRefractionFactor();
    EXPECT_TRUE(d.Ok);
    // The factor is 0.28 * pressure / (273 + temperature), so -20 degrees divides by 253. The pair
    // 10 and 1010 is the exception and must give exactly 1, also when written with decimals.
    EXPECT_DOUBLE_EQ(d.Factor, c.Factor) << c.Temperature << " " << c.Pressure;
  }
  inputs.pressure = "1011";
  EXPECT_NEAR(DipAndRefractionFactor().Factor, 1.00028, 5e-6);
}

TEST(Sextant, BennettRefraction) {
  EXPECT_NEAR(SextantRefraction(0, 1), 0.5758, 5e-5);
  EXPECT_NEAR(SextantRefraction(0, 2), 2 * 0.5758, 1e-4);
  // Past 90 degrees the tangent's argument, 90 + 7.31 / 94.4, turns the result slightly negative
  // at the zenith.
  EXPECT_NEAR(SextantRefraction(90, 1), -0.0000226, 5e-8);
  EXPECT_NEAR(SextantRefraction(30, 1), 0.0167 / std::tan((30 + 7.31 / 34.4) * 3.14159265358979 / 180),
              1e-12);
  EXPECT_EQ(SextantRefraction(-4.4, 1), 0);  // the singular altitude
}

TEST(Sextant, ImpossibleInputsAreReported) {
  struct Case {
    const char* Height;
    const char* Pressure;
    const char* Temperature;
    const char* Message;
  } cases[] = {
      {"-1", "1010", "10", "Give the eye height in metres, 0 or more"},
      {"abc", "1010", "10", "Give the eye height in metres, 0 or more"},
      {"", "1010", "10", "Give the eye height in metres, 0 or more"},
      {"2", "-5", "10", "Give the air pressure in millibars, 0 or more"},
      {"2", "10x", "10", "Give the air pressure in millibars, 0 or more"},
      {"2", "1010", "-273", "Give the temperature in degrees Celsius, above -273"},
      {"2", "1010", "-300", "Give the temperature in degrees Celsius, above -273"},
      {"2", "1010", "", "Give the temperature in degrees Celsius, above -273"},
  };
  // Each row spoils one input only, so one message is due. A temperature of -273 is refused as
  // well, since it would make the factor's divisor zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Height) + "/" + c.Pressure + "/" + c.Temperature);
    FixedInputs inputs;
    inputs.height = c.Height;
    inputs.pressure = c.Pressure;
    inputs.temperature = c.Temperature;
    platform::RecordingNotifier notifier;
    // Set beforehand, so that a false afterwards can only come from the call.
    ValidationOk = true;
    const TDipAndFactor d = DipAndRefractionFactor();
    EXPECT_FALSE(d.Ok);
    EXPECT_FALSE(ValidationOk);
    // A refused input still leaves neutral values: no dip and a factor of 1.
    EXPECT_EQ(d.Dip, 0);
    EXPECT_EQ(d.Factor, 1);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0], c.Message);
    EXPECT_EQ(notifier.beeps, 1);
  }
}

TEST(Sextant, NegativeEyeHeightGivesNoDip) {
  FixedInputs inputs;
  inputs.height = "-3";
  platform::RecordingNotifier notifier;
  const double dip = DipMinutes();
  EXPECT_EQ(dip, 0);
  EXPECT_FALSE(std::isnan(dip));
  EXPECT_EQ(notifier.messages.size(), 1u);
}

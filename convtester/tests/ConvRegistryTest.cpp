/*
 * Checks the rounding rule, the Euro family and the standard families through the public registry
 * calls. Types are looked up by description at each use, so the tests depend on no fixed ids. The
 * fixture registers the Euro family anew for each test and removes it afterwards, while the
 * floating rates are globals that a test must put back itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ConvRegistry.h"
#include "EuroConv.h"

using namespace conv;

namespace {

TConvType TypeNamed(TConvFamily family, const std::string& description) {
  for (TConvType t : GetConvTypes(family))
    if (ConvTypeToDescription(t) == description) return t;
  // A misspelt name fails the test here, but the test runs on with an illegal id.
  ADD_FAILURE() << description;
  return CIllegalConvType;
}

TConvFamily FamilyNamed(const std::string& description) {
  for (TConvFamily f : GetConvFamilies())
    if (ConvFamilyToDescription(f) == description) return f;
  // A missing family is not a failure in itself: the removal test expects this result.
  return CIllegalConvFamily;
}

class EuroTest : public ::testing::Test {
 protected:
  EuroTest() { RegisterStandardFamilies(); }
  double Euro(double v, const char* from, const char* to) {
    return Convert(v, TypeNamed(cbEuro(), from), TypeNamed(cbEuro(), to));
  }
  // As a member, the scope is constructed before the fixture's constructor body, so the Euro
  // family is registered ahead of the standard ones.
  EuroFamilyScope euro_;
};

}  // namespace

TEST(RoundToDigitsTest, NearestHalvesAwayFromZeroOnTheShortestText) {
  // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give 1
  // instead of 1.01. Positive digits round to the left of the point: 1250 with digits 2 is 12.5
  // steps of 100, which becomes 13 and returns 1300.
  const struct {
    double x;
    int digits;
    double expected;
  } cases[] = {
      {1.005, -2, 1.01},   {-1.236, -2, -1.24}, {-1.234, -2, -1.23}, {1.234, -2, 1.23},
      {-1.235, -2, -1.24}, {2.5, 0, 3},         {-2.5, 0, -3},       {5.94573, 0, 6},
      {1234.5, 2, 1200},   {1250, 2, 1300},     {-0.004, -2, 0},     {0.125, -2, 0.13},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToDigits(c.x, c.digits), c.expected) << c.x;
  // Negative zero compares equal to 0, so the table above cannot see its sign.
  EXPECT_FALSE(std::signbit(RoundToDigits(-0.004, -2)));
  EXPECT_TRUE(std::isinf(RoundToDigits(INFINITY, -2)));
}

TEST_F(EuroTest, ConversionsGoThroughTheEuroAndRoundInTheTarget) {
  // 100 FinnishMarks are 100 / 5.94573 = 16.8188 euros, and times 1.95583 that is 32.8947, rounded
  // to 32.89 GermanMarks. Rounding the euros to 16.82 first would give 32.90, so this row proves
  // that the middle step stays unrounded.
  const struct {
    double value;
    const char* from;
    const char* to;
    double expected;
  } cases[] = {
      {1, "EUEuro", "FinnishMarks", 6},        {1, "EUEuro", "GermanMarks", 1.96},
      {1, "EUEuro", "ItalianLire", 1936},      {1, "EUEuro", "USDollars", 0.88},
      {1, "USDollars", "EUEuro", 1.14},        {100, "FinnishMarks", "GermanMarks", 32.89},
      {100, "FinnishMarks", "EUEuro", 16.82},  {100, "FinnishMarks", "ItalianLire", 32566},
      {1.234, "GermanMarks", "GermanMarks", 1.23}, {-1.236, "EUEuro", "EUEuro", -1.24},
      {1.005, "EUEuro", "EUEuro", 1.01},       {1, "EUEuro", "JapaneseYens", 98.04},
      {1, "EUEuro", "BritishPounds", 0.61},    {100, "BelgianFrancs", "LuxembourgFrancs", 100},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Euro(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << " -> " << c.to;
  // The floating rates are read at every conversion.
  USDollarRate.R = 1.0;
  EXPECT_DOUBLE_EQ(Euro(1, "EUEuro", "USDollars"), 1.0);
  // The rate is shared by all tests in the program. A failed EXPECT does not leave the test, so
  // this line still runs.
  USDollarRate.R = 1.1369;
}

TEST_F(EuroTest, FamilyHasItsSixteenTypesInOrderAndIsRemovedAtTheEnd) {
  const TConvFamily euro = cbEuro();
  EXPECT_EQ(ConvFamilyToDescription(euro), "Euro");
  const char* expected[] = {"EUEuro", "BelgianFrancs", "GermanMarks", "GreekDrachmas", "SpanishPesetas",
                            "FrenchFrancs", "IrishPounds", "ItalianLire", "LuxembourgFrancs",
                            "DutchGuilders", "AustrianSchillings", "PortugueseEscudos", "FinnishMarks",
                            "USDollars", "BritishPounds", "JapaneseYens"};
  const auto types = GetConvTypes(euro);
  // ASSERT stops the test on a wrong count, before the loop can index past the end of expected.
  ASSERT_EQ(types.size(), 16u);
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(ConvTypeToDescription(types[i]), expected[i]);

  // A second "EUEuro" is refused with the filled error text.
  std::unique_ptr<TConvTypeInfo> again = std::make_unique<TConvTypeEuroFactor>(euro, "EUEuro", 1, -2);
  TConvType t;
  EXPECT_FALSE(RegisterConversionType(again, t));
  // A refused object stays with the caller.
  EXPECT_NE(again, nullptr);
  try {
    // The name differs from "EUEuro" only in case and still counts as a duplicate; the message
    // keeps the spelling that was passed in.
    RegisterConversionType(euro, "euEuro", 1.0);
    ADD_FAILURE() << "no error";
  } catch (const EConversionError& e) {
    EXPECT_STREQ(e.what(), "Conversion type (euEuro) already registered in Euro");
  }

  UnregisterEuroFamily();
  EXPECT_EQ(FamilyNamed("Euro"), CIllegalConvFamily);
  // The ids in types were taken before the removal: converting with them raises, and their
  // description is empty.
  EXPECT_THROW(Convert(1, types[0], types[1]), EConversionError);
  EXPECT_EQ(ConvTypeToDescription(types[0]), "");
  RegisterEuroFamily();  // for the scope's own unregistration
}

TEST_F(EuroTest, StandardFamiliesUseExactDefinitions) {
  const TConvFamily distance = FamilyNamed("Distance");
  const TConvFamily mass = FamilyNamed("Mass");
  const TConvFamily volume = FamilyNamed("Volume");
  const TConvFamily temperature = FamilyNamed("Temperature");
  auto conv = [](TConvFamily f, double v, const char* a, const char* b) {
    return Convert(v, TypeNamed(f, a), TypeNamed(f, b));
  };
  EXPECT_DOUBLE_EQ(conv(distance, 1, "Miles", "Meters"), 1609.344);
  EXPECT_DOUBLE_EQ(conv(distance, 1, "Yards", "Inches"), 36);
  EXPECT_DOUBLE_EQ(conv(distance, 1, "NauticalMiles", "Kilometers"), 1.852);
  EXPECT_DOUBLE_EQ(conv(mass, 1, "Pounds", "Ounces"), 16);
  EXPECT_DOUBLE_EQ(conv(mass, 1, "Ounces", "Grams"), 28.349523125);
  EXPECT_DOUBLE_EQ(conv(volume, 1, "USGallons", "Liters"), 3.785411784);
  // One cubic meter is 1000 liters, and an imperial gallon is 4.54609 liters.
  EXPECT_DOUBLE_EQ(conv(volume, 1, "CubicMeters", "ImperialGallons"), 1000 / 4.54609);
  EXPECT_DOUBLE_EQ(conv(temperature, 212, "Fahrenheit", "Celsius"), 100);
  // Temperatures need an offset as well as a factor: 0 K is -273.15 °C, and -273.15 * 1.8 + 32 =
  // -459.67.
  EXPECT_DOUBLE_EQ(conv(temperature, 0, "Kelvin", "Fahrenheit"), -459.67);

  // Across families, and results that are not finite, raise.
  EXPECT_THROW(Convert(1, TypeNamed(distance, "Meters"), TypeNamed(mass, "Grams")), EConversionError);
  // The factor of 1609344 takes 1e308 past the largest double, to infinity.
  EXPECT_THROW(conv(distance, 1e308, "Miles", "Millimeters"), EConversionError);
  // Here the infinity passes through RoundToDigits unchanged and is still caught.
  EXPECT_THROW(Euro(1e308, "EUEuro", "ItalianLire"), EConversionError);
}

/*
 * Pins down which texts are read as a number and how the exact value is rounded. Leading blanks
 * and a sign are accepted, trailing blanks, a decimal comma and hexadecimal are not, and halves go
 * to the even neighbour.
 */
#include <gtest/gtest.h>

#include "ExactNumber.h"

using platform::ExactNumber;
using platform::ReadExactNumber;

TEST(ExactNumberTest, ReadsTheTypedNumberSyntaxOnly) {
  const struct {
    const char* text;
    const char* fixed4;  // nullptr: refused
  } cases[] = {
      {"1", "1.0000"},        {"  1.5", "1.5000"},   {"-2.25", "-2.2500"}, {"+3", "3.0000"},
      {"12.", "12.0000"},     {".5", "0.5000"},      {"1e3", "1000.0000"}, {"-2.5E-1", "-0.2500"},
      {"0.00005", "0.0000"},  {"0.00015", "0.0002"}, {"", nullptr},        {"   ", nullptr},
      {"1 ", nullptr},        {"1,5", nullptr},      {"e5", nullptr},      {"1e", nullptr},
      {".", nullptr},         {"+", nullptr},        {"1.2.3", nullptr},   {"1e99999", nullptr},
      {"0x10", nullptr},      {"1e-99999", nullptr},
  };
  // 0.00005 lies midway between 0.0000 and 0.0001 and goes to the even 0.0000; 0.00015 goes up to
  // 0.0002.
  for (const auto& c : cases) {
    auto v = ReadExactNumber(c.text);
    if (!c.fixed4) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(v->ToFixed(4), c.fixed4) << c.text;
    }
  }
  // Zero with any exponent is zero; an exponent past the range is refused before it is computed.
  ASSERT_TRUE(ReadExactNumber("0e4999").has_value());
  EXPECT_EQ(ReadExactNumber("0e4999")->Sign(), 0);
  EXPECT_FALSE(ReadExactNumber("0e999999").has_value());
}

// As a double 4.015 is slightly below the half and would give 4.01; held exactly it is a tie and
// gives 4.02. A result of zero loses its minus sign, as -0.005 shows.
TEST(ExactNumberTest, RoundsHalvesToTheEvenNeighbourExactly) {
  const struct {
    const char* text;
    int decimals;
    const char* expected;
  } cases[] = {
      {"2.5", 0, "2"},      {"3.5", 0, "4"},       {"-2.5", 0, "-2"},     {"-3.5", 0, "-4"},
      {"0.125", 2, "0.12"}, {"0.575", 2, "0.58"},  {"4.015", 2, "4.02"},  {"-0.001", 2, "0.00"},
      {"-0.005", 2, "0.00"}, {"-0.015", 2, "-0.02"}, {"1.23455", 4, "1.2346"}, {"1.00005", 4, "1.0000"},
      {"123456789012345678901.5", 0, "123456789012345678902"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadExactNumber(c.text)->ToFixed(c.decimals), c.expected) << c.text;
  EXPECT_EQ(ReadExactNumber("-7.5")->RoundHalfEven(), -8);
}

#include <gtest/gtest.h>

#include "Converter.h"

using namespace kolvex;

namespace {

// Rates of the rows: EUR 1, the fixed ones as the window has them.
RowTexts Rates() {
  RowTexts r;
  for (size_t i = 0; i < r.size(); ++i) r[i] = std::string(Currencies()[i].fixedRate);
  r[static_cast<size_t>(CurrencyIndex("EUR"))] = "1";
  r[static_cast<size_t>(CurrencyIndex("USD"))] = "1.1651";
  return r;
}

std::string Sum(const ConversionResult& r, const char* code) {
  return r.sums[static_cast<size_t>(CurrencyIndex(code))];
}

const RowTexts kRates = Rates();
const std::string& Rate(const char* code) { return kRates[static_cast<size_t>(CurrencyIndex(code))]; }

}  // namespace

TEST(ConverterTest, SumsAreExactAndRoundHalfToEvenAtTheCent) {
  const struct {
    const char* amount;
    const char* source;
    const char* target;
    const char* sum;
  } cases[] = {
      {"100", "EUR", "FIM", "594.57"},
      {"100", "FIM", "EUR", "16.82"},
      {"0.125", "EUR", "EUR", "0.12"},
      {"0.575", "EUR", "EUR", "0.58"},
      {"4.015", "EUR", "EUR", "4.02"},
      {"-0.001", "EUR", "EUR", "0.00"},
      {"-5", "EUR", "FIM", "-29.73"},
      {"1000000", "EUR", "ITL", "1936270000"},
      // More than ten characters lose decimals, never whole digits.
      {"10000000", "EUR", "ITL", "19362700000"},
      {"100000", "EUR", "ITL", "193627000"},
      {"1000", "EUR", "ITL", "1936270.00"},
      {"100", "BEF", "LUF", "100.00"},
      {"100", "BEF", "EUR", "2.48"},
  };
  for (const auto& c : cases) {
    const ConversionResult r = ConvertFromSource(c.amount, Rate(c.source), kRates);
    ASSERT_EQ(r.kind, Conversion::Sums) << c.amount << " " << c.source;
    EXPECT_EQ(Sum(r, c.target), c.sum) << c.amount << " " << c.source << " -> " << c.target;
    EXPECT_EQ(Sum(ConvertAmountChange(c.amount, Rate(c.source), kRates), c.target), c.sum);
  }
}

TEST(ConverterTest, TooBigTestsTheSizeOfAmountTimesSourceRate) {
  for (const char* amount : {"200000000", "-200000000", "100000000.01"}) {
    const ConversionResult r = ConvertFromSource(amount, "1", kRates);
    EXPECT_EQ(r.kind, Conversion::TooBig) << amount;
    EXPECT_EQ(r.message, "Too Big Number");
  }
  // The limit itself is allowed; a small source rate lets large sums through, cut at the point.
  EXPECT_EQ(ConvertFromSource("100000000", "1", kRates).kind, Conversion::Sums);
  EXPECT_EQ(Sum(ConvertFromSource("50000000", Rate("IEP"), kRates), "ITL"), "122927787456");
}

TEST(ConverterTest, UnusableAmountOrSourceRateEmptiesEverySum) {
  const struct {
    const char* amount;
    const char* sourceRate;
  } cases[] = {{"100", ""}, {"100", "0"}, {"100", "-1"}, {"100", "abc"},
               {"abc", "1"}, {"1,5", "1"}, {"", "1"}};
  for (const auto& c : cases) {
    const ConversionResult r = ConvertFromSource(c.amount, c.sourceRate, kRates);
    EXPECT_EQ(r.kind, Conversion::Cleared) << c.amount << "/" << c.sourceRate;
    for (const auto& s : r.sums) EXPECT_EQ(s, "");
  }
  // On the amount path only an empty box asks for an amount.
  EXPECT_EQ(ConvertAmountChange("", "1", kRates).kind, Conversion::NoAmount);
  EXPECT_EQ(ConvertAmountChange("", "1", kRates).message, "Give the Amount of Value");
  EXPECT_EQ(ConvertAmountChange("x", "1", kRates).kind, Conversion::Cleared);
  EXPECT_EQ(ConvertAmountChange("5", "", kRates).kind, Conversion::Cleared);
}

TEST(ConverterTest, ATargetRateThatIsNotPositiveLeavesItsSumEmpty) {
  RowTexts rates = kRates;
  rates[static_cast<size_t>(CurrencyIndex("GBP"))] = "0";
  rates[static_cast<size_t>(CurrencyIndex("CHF"))] = "-0.9";
  rates[static_cast<size_t>(CurrencyIndex("SEK"))] = "";
  rates[static_cast<size_t>(CurrencyIndex("NOK"))] = "https://x";
  const ConversionResult r = ConvertFromSource("10", "1", rates);
  ASSERT_EQ(r.kind, Conversion::Sums);
  for (const char* code : {"GBP", "CHF", "SEK", "NOK"}) EXPECT_EQ(Sum(r, code), "") << code;
  EXPECT_EQ(Sum(r, "USD"), "11.65");
}

// Sums are shown up to what 64 bits of cents hold; a sum beyond that is
// left empty and its rate refused, so no sum is ever longer than
// LongestSumText() and none stays from another rate.
TEST(ConverterTest, SumsEndAtSixtyFourBitsOfCents) {
  RowTexts rates;
  rates[static_cast<size_t>(CurrencyIndex("EUR"))] = "1";
  const std::string source = "0.000000001";
  const struct {
    const char* amount;
    const char* eur;
  } cases[] = {
      {"92233720.36854775807", "92233720368547758"},
      {"-92233720.36854775807", "-92233720368547758"},
      {"92233720.36854775808", ""},
      {"-92233720.36854775808", ""},
  };
  for (const auto& c : cases) {
    const ConversionResult r = ConvertFromSource(c.amount, source, rates);
    ASSERT_EQ(r.kind, Conversion::Sums) << c.amount;
    EXPECT_EQ(Sum(r, "EUR"), c.eur) << c.amount;
    EXPECT_EQ(RefusalText(r.refused), *c.eur ? "" : "EUR rate 1 refused: Too Big Number") << c.amount;
  }
  EXPECT_EQ(LongestSumText(), "-92233720368547758");
  // One row beyond the limit empties only its own sum.
  rates[static_cast<size_t>(CurrencyIndex("ITL"))] = "1936.27";
  EXPECT_EQ(ConvertFromSource("1", source, rates).kind, Conversion::Sums);
  const ConversionResult r = ConvertFromSource("100000", source, rates);
  ASSERT_EQ(r.kind, Conversion::Sums);
  EXPECT_EQ(Sum(r, "ITL"), "");
  EXPECT_EQ(Sum(r, "EUR"), "100000000000000");
  EXPECT_EQ(RefusalText(r.refused), "ITL rate 1936.27 refused: Too Big Number");
}

// A refused rate never leaves a sum of another rate behind: its own sum is
// empty and the refusal says which rate and why.
TEST(ConverterTest, RefusedRatesAreNamedWithTheirReason) {
  const struct {
    const char* usd;
    const char* status;
  } cases[] = {
      {"1e308", "USD rate 1e308 refused: Too Big Number"},
      {"99999999999999999999.5000", "USD rate 99999999999999999999.5000 refused: Too Big Number"},
      {"abc", "USD rate abc refused: not a number"},
      {"-1", "USD rate -1 refused: a rate is above zero"},
      {"0", "USD rate 0 refused: a rate is above zero"},
      {"1,5", "USD rate 1,5 refused: the rate takes a point: 1.5"},
      {"1234567890123456789012345678901234x", "USD rate 123456789012345678901234567890... refused: not a number"},
      {"", ""},  // no rate yet: no sum, no word
  };
  for (const auto& c : cases) {
    RowTexts rates = kRates;
    rates[static_cast<size_t>(CurrencyIndex("USD"))] = c.usd;
    const ConversionResult typed = ConvertAfterRateChange("100", static_cast<size_t>(CurrencyIndex("EUR")), rates);
    ASSERT_EQ(typed.kind, Conversion::Sums) << c.usd;
    EXPECT_EQ(Sum(typed, "USD"), "") << c.usd;
    EXPECT_EQ(Sum(typed, "FIM"), "594.57") << c.usd;
    EXPECT_EQ(RefusalText(typed.refused), c.status) << c.usd;
  }
  // The source's own rate: every sum depends on it, so every sum is emptied.
  RowTexts rates = kRates;
  const size_t usd = static_cast<size_t>(CurrencyIndex("USD"));
  for (const char* rate : {"1e308", "abc"}) {
    rates[usd] = rate;
    const ConversionResult r = ConvertAfterRateChange("100", usd, rates);
    EXPECT_EQ(r.kind, Conversion::Cleared) << rate;
    for (const auto& s : r.sums) EXPECT_EQ(s, "") << rate;
    ASSERT_EQ(r.refused.size(), 1u) << rate;
    EXPECT_EQ(r.refused[0].row, usd);
  }
  // Several refusals: the first is named, the others counted.
  rates = kRates;
  rates[usd] = "x";
  rates[static_cast<size_t>(CurrencyIndex("GBP"))] = "-2";
  rates[static_cast<size_t>(CurrencyIndex("CHF"))] = "1e40";
  EXPECT_EQ(RefusalText(ConvertFromSource("1", "1", rates).refused),
            "USD rate x refused: not a number (2 more refused)");
}

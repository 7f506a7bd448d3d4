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
size_t Row(const char* code) { return static_cast<size_t>(CurrencyIndex(code)); }

// The rates with EUR's replaced, counted from EUR.
ConversionResult FromEur(const std::string& amount, const std::string& eurRate, RowTexts rates = kRates) {
  rates[Row("EUR")] = eurRate;
  return Convert(amount, Row("EUR"), rates);
}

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
    const ConversionResult r = Convert(c.amount, Row(c.source), kRates);
    ASSERT_EQ(r.kind, Conversion::Sums) << c.amount << " " << c.source;
    EXPECT_EQ(Sum(r, c.target), c.sum) << c.amount << " " << c.source << " -> " << c.target;
    EXPECT_TRUE(r.refused.empty()) << c.amount << " " << c.source;
  }
}

// The sums shown are those of the amount typed, or none with the reason:
// never those of an earlier amount, and no box that would take the next key.
TEST(ConverterTest, EveryTypedAmountGivesItsOwnSumsOrNoneWithTheReason) {
  const struct {
    const char* amount;
    const char* eur;  // EUR's sum (the amount again); "" none
    const char* usd;
    const char* status;
  } cases[] = {
      {"1e3", "1000.00", "1165.10", ""},
      {"1e30", "", "", "Amount 1e30 refused: Too Big Number"},
      {"1e308", "", "", "Amount 1e308 refused: Too Big Number"},
      {"-1e308", "", "", "Amount -1e308 refused: Too Big Number"},
      {"200000000", "", "", "Amount 200000000 refused: Too Big Number"},
      {"100000000.01", "", "", "Amount 100000000.01 refused: Too Big Number"},
      // The limit itself, and just below it, are counted.
      {"100000000", "100000000", "116510000", ""},
      {"99999999.99", "99999999.9", "116509999", ""},
      {"-5", "-5.00", "-5.83", ""},
      {"", "", "", "Give the Amount of Value"},
      {"   ", "", "", "Give the Amount of Value"},
      {"abc", "", "", "Amount abc refused: not a number"},
      {"1e", "", "", "Amount 1e refused: not a number"},
      {"1,5", "", "", "Amount 1,5 refused: the amount takes a point: 1.5"},
      {"1e99999", "", "", "Amount 1e99999 refused: not a number"},  // beyond an extended float
  };
  for (const auto& c : cases) {
    const ConversionResult r = Convert(c.amount, Row("EUR"), kRates, true);
    EXPECT_EQ(r.kind, *c.status ? Conversion::Cleared : Conversion::Sums) << c.amount;
    EXPECT_EQ(Sum(r, "EUR"), c.eur) << c.amount;
    EXPECT_EQ(Sum(r, "USD"), c.usd) << c.amount;
    if (*c.status) {
      for (const auto& s : r.sums) EXPECT_EQ(s, "") << c.amount;
    }
    EXPECT_EQ(RefusalText(r.refused), c.status) << c.amount;
  }
  // A box nobody typed into asks nothing when a rate or the source changes.
  const ConversionResult quiet = Convert("", Row("EUR"), kRates);
  EXPECT_EQ(quiet.kind, Conversion::Cleared);
  EXPECT_TRUE(quiet.refused.empty());
  // The test is amount × source rate: the same amount from a smaller rate is counted.
  EXPECT_EQ(Sum(Convert("50000000", Row("IEP"), kRates), "ITL"), "122927787456");
  EXPECT_EQ(RefusalText(Convert("50000000", Row("ITL"), kRates).refused), "Amount 50000000 refused: Too Big Number");
}

TEST(ConverterTest, UnusableSourceRateEmptiesEverySum) {
  const struct {
    const char* sourceRate;
    const char* status;
  } cases[] = {{"", "No EUR rate"},
               {"0", "EUR rate 0 refused: a rate is above zero"},
               {"-1", "EUR rate -1 refused: a rate is above zero"},
               {"abc", "EUR rate abc refused: not a number"},
               {"1e9", "EUR rate 1e9 refused: Too Big Number"}};
  for (const auto& c : cases) {
    const ConversionResult r = FromEur("100", c.sourceRate);
    EXPECT_EQ(r.kind, Conversion::Cleared) << c.sourceRate;
    for (const auto& s : r.sums) EXPECT_EQ(s, "");
    EXPECT_EQ(RefusalText(r.refused), c.status) << c.sourceRate;
  }
  // The amount leads: it is what empties the sums first.
  EXPECT_EQ(RefusalText(FromEur("x", "abc").refused), "Amount x refused: not a number (1 more refused)");
  EXPECT_EQ(RefusalText(FromEur("", "").refused), "");
}

TEST(ConverterTest, ATargetRateThatIsNotPositiveLeavesItsSumEmpty) {
  RowTexts rates = kRates;
  rates[Row("GBP")] = "0";
  rates[Row("CHF")] = "-0.9";
  rates[Row("SEK")] = "";
  rates[Row("NOK")] = "https://x";
  const ConversionResult r = Convert("10", Row("EUR"), rates);
  ASSERT_EQ(r.kind, Conversion::Sums);
  for (const char* code : {"GBP", "CHF", "SEK", "NOK"}) EXPECT_EQ(Sum(r, code), "") << code;
  EXPECT_EQ(Sum(r, "USD"), "11.65");
}

// Sums are shown up to what 64 bits of cents hold; a sum beyond that is
// left empty and refused, so no sum is ever longer than LongestSumText() and
// none stays from another rate. The rate itself is good: it is no refused rate.
TEST(ConverterTest, SumsEndAtSixtyFourBitsOfCents) {
  RowTexts rates;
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
    rates[Row("EUR")] = "1";
    rates[Row("USD")] = source;
    const ConversionResult r = Convert(c.amount, Row("USD"), rates);
    ASSERT_EQ(r.kind, Conversion::Sums) << c.amount;
    EXPECT_EQ(Sum(r, "EUR"), c.eur) << c.amount;
    EXPECT_EQ(RefusalText(r.refused), *c.eur ? "" : "EUR sum refused: Too Big Number") << c.amount;
  }
  EXPECT_EQ(LongestSumText(), "-92233720368547758");
  // One row beyond the limit empties only its own sum.
  rates[Row("ITL")] = "1936.27";
  EXPECT_EQ(Convert("1", Row("USD"), rates).kind, Conversion::Sums);
  const ConversionResult r = Convert("100000", Row("USD"), rates);
  ASSERT_EQ(r.kind, Conversion::Sums);
  EXPECT_EQ(Sum(r, "ITL"), "");
  EXPECT_EQ(Sum(r, "EUR"), "100000000000000");
  EXPECT_EQ(RefusalText(r.refused), "ITL sum refused: Too Big Number");
}

// A rate is refused by what it is, whatever the amount: its own sum is
// empty, and the refusal says which rate, why, and the rate kept in its place.
TEST(ConverterTest, RefusedRatesAreNamedWithTheirReasonAndTheRateKept) {
  const struct {
    const char* usd;
    const char* status;
  } cases[] = {
      {"1e308", "USD rate 1e308 refused: Too Big Number; 1.1650 kept"},
      {"99999999999999999999.5000", "USD rate 99999999999999999999.5000 refused: Too Big Number; 1.1650 kept"},
      {"100000000.0001", "USD rate 100000000.0001 refused: Too Big Number; 1.1650 kept"},
      {"abc", "USD rate abc refused: not a number; 1.1650 kept"},
      {"-1", "USD rate -1 refused: a rate is above zero; 1.1650 kept"},
      {"0", "USD rate 0 refused: a rate is above zero; 1.1650 kept"},
      {"1,5", "USD rate 1,5 refused: the rate takes a point: 1.5; 1.1650 kept"},
      {"1234567890123456789012345678901234x",
       "USD rate 123456789012345678901234567890... refused: not a number; 1.1650 kept"},
      {"1,234567890123456789012345678901234",
       "USD rate 1,2345678901234567890123456789... refused: the rate takes a point: "
       "1.2345678901234567890123456789...; 1.1650 kept"},
      {"", ""},  // no rate yet: no sum, no word
  };
  RowTexts kept;
  kept[Row("USD")] = "1.1650";
  for (const auto& c : cases) {
    RowTexts rates = kRates;
    rates[Row("USD")] = c.usd;
    for (const char* amount : {"100", "", "0.0001"}) {
      const ConversionResult r = Convert(amount, Row("EUR"), rates);
      EXPECT_EQ(Sum(r, "USD"), "") << c.usd;
      if (*amount) {
        ASSERT_EQ(r.kind, Conversion::Sums) << c.usd;
        EXPECT_EQ(RefusalText(r.refused, kept), c.status) << c.usd << " " << amount;
      }
      EXPECT_EQ(!RateRefusalReason(c.usd).empty(), *c.status != 0) << c.usd;
    }
    EXPECT_EQ(Sum(Convert("100", Row("EUR"), rates), "FIM"), "594.57") << c.usd;
  }
  // The largest rate is taken; without a rate kept, none is named.
  EXPECT_EQ(RateRefusalReason("100000000"), "");
  EXPECT_EQ(RefusalText(Convert("1", Row("EUR"), [] { RowTexts r = kRates; r[Row("FIM")] = "x"; return r; }()).refused, kept),
            "FIM rate x refused: not a number");

  // The source's own rate: every sum depends on it, so every sum is emptied.
  RowTexts rates = kRates;
  const size_t usd = Row("USD");
  for (const char* rate : {"1e308", "abc"}) {
    rates[usd] = rate;
    const ConversionResult r = Convert("100", usd, rates);
    EXPECT_EQ(r.kind, Conversion::Cleared) << rate;
    for (const auto& s : r.sums) EXPECT_EQ(s, "") << rate;
    ASSERT_EQ(r.refused.size(), 1u) << rate;
    EXPECT_EQ(r.refused[0].row, usd);
  }
  // A good source rate that makes the amount too big: the amount is refused, not the rate.
  rates = kRates;
  rates[Row("EUR")] = "2";
  EXPECT_EQ(RefusalText(Convert("100000000", Row("EUR"), rates).refused), "Amount 100000000 refused: Too Big Number");
  // Several refusals: the first is named, the others counted.
  rates = kRates;
  rates[usd] = "x";
  rates[Row("GBP")] = "-2";
  rates[Row("CHF")] = "1e40";
  EXPECT_EQ(RefusalText(Convert("1", Row("EUR"), rates).refused),
            "USD rate x refused: not a number (2 more refused)");
}

// What the settings file gets: never a refused rate, the last good one in its place.
TEST(ConverterTest, OnlyARateTheRuleTakesIsStored) {
  const struct {
    const char* shown;
    const char* lastGood;
    const char* stored;
  } cases[] = {
      {"1.2", "1.1650", "1.2"},
      {"1.1650", "", "1.1650"},
      {"", "1.1650", ""},  // an emptied box is no rate
      {"1,5", "1.1650", "1.1650"},
      {"99999999999999999999.5000", "1.1650", "1.1650"},
      {"1e308", "1.1650", "1.1650"},
      {"abc", "1.1650", "1.1650"},
      {"-1", "", ""},
      {"abc", "1e308", ""},  // a refused rate read from an old file goes too
  };
  for (const auto& c : cases) EXPECT_EQ(RateToStore(c.shown, c.lastGood), c.stored) << c.shown << " / " << c.lastGood;
}

#pragma once
#include <array>
#include <string>

#include "Currencies.h"
#include "ExactNumber.h"

namespace kolvex {

// Texts of the 47 rows, indexed as Currencies().
using RowTexts = std::array<std::string, kCurrencyCount>;

// One sum edit's text: amount × rate / source rate, rounded half to even at
// the cent, two decimals; more than ten characters lose decimals, never
// digits of the whole part. Empty when the rate is not a positive number.
// sourceRate must be positive.
std::string SumText(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                    const std::string& rateText);

// All 47 sums, in the order of the rows.
RowTexts CountSums(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                   const RowTexts& rateTexts);

enum class Conversion {
  Sums,        // `sums` holds the new texts
  Cleared,     // the amount or the source rate is unusable: every sum is emptied
  TooBig,      // "Too Big Number": the sums keep their texts
  NoAmount,    // "Give the Amount of Value": the sums keep their texts
};

struct ConversionResult {
  Conversion kind = Conversion::Cleared;
  RowTexts sums;        // for Sums and Cleared
  std::string message;  // for TooBig and NoAmount
};

inline constexpr const char* kTooBigNumber = "Too Big Number";
inline constexpr const char* kGiveAmount = "Give the Amount of Value";

// A source button was clicked.
ConversionResult ConvertFromSource(const std::string& amountText, const std::string& sourceRateText,
                                   const RowTexts& rateTexts);
// The amount box changed; an empty box asks for an amount.
ConversionResult ConvertAmountChange(const std::string& amountText,
                                     const std::string& sourceRateText, const RowTexts& rateTexts);

}  // namespace kolvex

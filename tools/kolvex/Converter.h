#pragma once
#include <array>
#include <optional>
#include <string>

#include "Currencies.h"
#include "ExactNumber.h"

namespace kolvex {

// Texts of the 47 rows, indexed as Currencies().
using RowTexts = std::array<std::string, kCurrencyCount>;

// The longest text a sum can have: the most negative sum that 64-bit cents
// hold. Larger sums make the conversion "Too Big Number".
std::string LongestSumText();

// All 47 sums, in the order of the rows. Each is amount × rate / source
// rate, rounded half to even at the cent, two decimals; more than ten
// characters lose decimals, never digits of the whole part. A sum is empty
// when its rate is not a positive number. Nothing when a sum is beyond
// 64-bit cents. sourceRate must be positive.
std::optional<RowTexts> CountSums(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                                  const RowTexts& rateTexts);

enum class Conversion {
  Sums,        // `sums` holds the new texts
  Cleared,     // the amount or the source rate is unusable: every sum is emptied
  TooBig,      // "Too Big Number" (or a sum beyond 64-bit cents): the sums keep their texts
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

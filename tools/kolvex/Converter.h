#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Currencies.h"
#include "ExactNumber.h"

namespace kolvex {

// Texts of the 47 rows, indexed as Currencies().
using RowTexts = std::array<std::string, kCurrencyCount>;

// The longest text a sum can have: the most negative sum that 64-bit cents
// hold. Larger sums make the conversion "Too Big Number".
std::string LongestSumText();

// A rate that gives no sum, and why.
struct Refusal {
  size_t row = 0;
  std::string rateText;
  std::string reason;
};

// Why a rate text cannot be used; empty for a usable rate and for an empty
// box, which is simply no rate yet.
std::string RateRefusalReason(const std::string& rateText);

// All 47 sums, in the order of the rows. Each is amount × rate / source
// rate, rounded half to even at the cent, two decimals; more than ten
// characters lose decimals, never digits of the whole part. A sum is empty
// when its rate is not a positive number or the sum is beyond 64-bit cents;
// such rates are added to `refused` with their reason. sourceRate must be
// positive.
RowTexts CountSums(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                   const RowTexts& rateTexts, std::vector<Refusal>* refused = nullptr);

// The status bar's words for refused rates, e.g. "USD rate 1e308 refused:
// Too Big Number"; empty when none was refused.
std::string RefusalText(const std::vector<Refusal>& refused);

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
  std::vector<Refusal> refused;  // for Sums and Cleared: rates whose sums are empty
};

inline constexpr const char* kTooBigNumber = "Too Big Number";
inline constexpr const char* kGiveAmount = "Give the Amount of Value";

// A source button was clicked. sourceRow, when known, names the source in
// a refusal of its rate.
ConversionResult ConvertFromSource(const std::string& amountText, const std::string& sourceRateText,
                                   const RowTexts& rateTexts, int sourceRow = -1);
// A rate box changed (typed or downloaded). No box is shown for it: a
// message box would take the keys still being typed, so a source rate that
// makes the amount too big empties every sum and is refused in the status.
ConversionResult ConvertAfterRateChange(const std::string& amountText, size_t sourceRow,
                                        const RowTexts& rateTexts);
// The amount box changed; an empty box asks for an amount.
ConversionResult ConvertAmountChange(const std::string& amountText,
                                     const std::string& sourceRateText, const RowTexts& rateTexts,
                                     int sourceRow = -1);

}  // namespace kolvex

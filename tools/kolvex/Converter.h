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

inline constexpr const char* kTooBigNumber = "Too Big Number";
inline constexpr const char* kGiveAmount = "Give the Amount of Value";

// The longest text a sum can have: the most negative sum that 64-bit cents
// hold. Larger sums are refused, not shown.
std::string LongestSumText();

// The one rule for a rate, wherever it comes from (typed, downloaded,
// stored): why the text cannot be used, or empty for a usable rate and for
// an empty box, which is simply no rate yet. A rate above the largest
// amount × rate makes even one unit of its currency "Too Big Number".
std::string RateRefusalReason(const std::string& rateText);

// What the settings file gets for a row: the shown rate when the rule takes
// it, otherwise the last good one (never a refused text).
std::string RateToStore(const std::string& shown, const std::string& lastGood);

// Something that gives no sum, and why.
struct Refusal {
  enum class Of { Amount, Rate, Sum };
  Of of = Of::Rate;
  size_t row = 0;    // the rate's or the sum's row
  std::string text;  // the refused amount or rate text; empty: none given
  std::string reason;
};

// The status bar's words for refusals: the first named, the others counted,
// e.g. "USD rate 1,5 refused: the rate takes a point: 1.5; 1.1650 kept (1
// more refused)". `kept` holds the rate each row keeps in the settings file
// in place of a refused one; empty when none. Empty when nothing was refused.
std::string RefusalText(const std::vector<Refusal>& refused, const RowTexts& kept = {});

enum class Conversion {
  Sums,     // `sums` holds the new texts
  Cleared,  // the amount or the source rate gives no sum: every sum is empty
};

struct ConversionResult {
  Conversion kind = Conversion::Cleared;
  RowTexts sums;
  // Why sums are empty: first what empties them all (the amount, the
  // source's rate), then every refused rate, then sums beyond 64-bit cents.
  std::vector<Refusal> refused;
};

// All 47 sums of the typed amount from the source row's rate. Each is
// amount × rate / source rate, rounded half to even at the cent, two
// decimals; more than ten characters lose decimals, never digits of the
// whole part. A row whose rate the rule refuses, or that has none, has no
// sum. No sum at all when the amount is empty or not a number, when the
// source has no usable rate, or when amount × source rate is above one
// hundred million ("Too Big Number"). No box is shown for any of these: a
// box would take the keys still being typed; the refusals say why. An empty
// amount asks for one ("Give the Amount of Value") only when it was the
// amount box that changed: a box nobody typed into yet asks nothing.
ConversionResult Convert(const std::string& amountText, size_t sourceRow, const RowTexts& rateTexts,
                         bool amountEdited = false);

}  // namespace kolvex

/*
 * Turns a typed amount and a table of rate texts into one sum text per row, with reasons for what
 * was refused. Each rate text passes one rule before it is used as an exact number, and rounding
 * waits until the cents are taken. Convert puts the refusal that empties every sum first, because
 * RefusalText names the first and only counts the rest. No state is kept between calls.
 */
#include "Converter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace kolvex {
namespace {

constexpr size_t kSumWidth = 10;  // characters a sum edit shows
// Limits both a single rate and amount × source rate; exactly this value still passes.
const platform::ExactNumber kLargestProduct(100000000L);
const platform::ExactNumber kCentsPerUnit(100L);
// Sums are counted in 64-bit cents; a larger one is refused, not shown.
const mpz_class kMostCents(std::to_string(std::numeric_limits<std::int64_t>::max()));

constexpr size_t kShownWidth = 30;  // a pasted text is cut in the status

std::string Shown(const std::string& text) {
  return text.size() > kShownWidth ? text.substr(0, kShownWidth) + "..." : text;
}

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Why a typed number cannot be read; a decimal comma is named, with the
// text it should have been.
std::string NumberRefusal(const std::string& text, const char* what) {
  // "1,5" reads as 1.5 once pointed, so the answer names that text. A text without a comma, or
  // still unreadable with points, is just not a number.
  std::string pointed = text;
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  if (pointed != text && platform::ReadExactNumber(pointed))
    return std::string("the ") + what + " takes a point: " + Shown(pointed);
  return "not a number";
}

std::string CentsText(const mpz_class& cents) {
  std::string text = (platform::ExactNumber(mpq_class(cents)) / kCentsPerUnit).ToFixed(2);
  if (text.size() > kSumWidth) {
    const size_t point = text.find('.');
    // Digits are cut, not rounded: 12345678.99 becomes 12345678.9. With nine whole digits the cut
    // ends on the point, which is then dropped; longer whole parts stay complete.
    text.resize(std::max(kSumWidth, point));
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// The rate of a row the rule takes; nothing for a refused or empty one.
std::optional<platform::ExactNumber> UsableRate(const std::string& rateText) {
  // The rule gives an empty reason for a blank text too, so blank needs its own test.
  if (Blank(rateText) || !RateRefusalReason(rateText).empty()) return std::nullopt;
  return platform::ReadExactNumber(rateText);
}

}  // namespace

// The minus sign makes the negative limit the longer one: -92233720368547758, its decimals cut.
std::string LongestSumText() { return CentsText(-kMostCents); }

std::string RateRefusalReason(const std::string& rateText) {
  if (Blank(rateText)) return "";
  const auto rate = platform::ReadExactNumber(rateText);
  if (!rate) return NumberRefusal(rateText, "rate");
  // This also keeps Convert from dividing by zero, since the source rate passes the same rule.
  if (rate->Sign() <= 0) return "a rate is above zero";
  if (*rate > kLargestProduct) return kTooBigNumber;
  return "";
}

std::string RateToStore(const std::string& shown, const std::string& lastGood) {
  // An emptied box passes the rule, so it is stored empty and does not bring back the last good
  // rate.
  if (RateRefusalReason(shown).empty()) return shown;
  return RateRefusalReason(lastGood).empty() ? lastGood : "";
}

std::string RefusalText(const std::vector<Refusal>& refused, const RowTexts& kept) {
  if (refused.empty()) return "";
  const Refusal& first = refused.front();
  // Looked up for every kind of refusal, so an amount's refusal must carry a valid row as well.
  const std::string code(Currencies()[first.row].code);
  std::string text;
  switch (first.of) {
    case Refusal::Of::Amount:
      text = first.text.empty() ? kGiveAmount : "Amount " + Shown(first.text) + " refused: " + first.reason;
      break;
    case Refusal::Of::Rate:
      if (first.text.empty()) {
        text = "No " + code + " rate";
      } else {
        text = code + " rate " + Shown(first.text) + " refused: " + first.reason;
        if (!kept[first.row].empty()) text += "; " + Shown(kept[first.row]) + " kept";
      }
      break;
    case Refusal::Of::Sum:
      text = code + " sum refused: " + first.reason;
      break;
  }
  if (refused.size() > 1) text += " (" + std::to_string(refused.size() - 1) + " more refused)";
  return text;
}

ConversionResult Convert(const std::string& amountText, size_t sourceRow, const RowTexts& rateTexts,
                         bool amountEdited) {
  ConversionResult r;
  std::vector<Refusal> rates;
  for (size_t i = 0; i < rateTexts.size(); ++i)
    if (std::string reason = RateRefusalReason(rateTexts[i]); !reason.empty())
      rates.push_back({Refusal::Of::Rate, i, rateTexts[i], std::move(reason)});

  // What empties every sum leads.
  std::optional<Refusal> lead;
  const auto amount = Blank(amountText) ? std::nullopt : platform::ReadExactNumber(amountText);
  const auto source = UsableRate(rateTexts[sourceRow]);
  if (Blank(amountText)) {
    if (amountEdited) lead = Refusal{Refusal::Of::Amount, sourceRow, "", kGiveAmount};
  } else if (!amount) {
    lead = Refusal{Refusal::Of::Amount, sourceRow, amountText, NumberRefusal(amountText, "amount")};
  } else if (!source) {
    // The source's refusal moves out of the list to the lead, or it would be counted twice. A
    // blank source rate has no entry there and gets one with an empty text.
    auto own = std::find_if(rates.begin(), rates.end(), [&](const Refusal& x) { return x.row == sourceRow; });
    if (own != rates.end()) {
      lead = *own;
      rates.erase(own);
    } else {
      lead = Refusal{Refusal::Of::Rate, sourceRow, "", "no rate"};
    }
  } else if ((*amount * *source).Abs() > kLargestProduct) {
    lead = Refusal{Refusal::Of::Amount, sourceRow, amountText, kTooBigNumber};
  }
  if (lead) r.refused.push_back(*lead);
  r.refused.insert(r.refused.end(), rates.begin(), rates.end());
  // A blank, unedited amount has no lead but must stop here too: the loop below dereferences
  // amount and source.
  if (lead || Blank(amountText)) {
    r.kind = Conversion::Cleared;
    return r;
  }

  r.kind = Conversion::Sums;
  for (size_t i = 0; i < r.sums.size(); ++i) {
    const auto rate = UsableRate(rateTexts[i]);
    if (!rate) continue;  // no rate, or refused above
    // Multiplying and dividing exactly leaves one rounding: 12.5 cents become 12, 37.5 become 38.
    const mpz_class cents = (kCentsPerUnit * *amount * *rate / *source).RoundHalfEven();
    // A tiny source rate lets a huge amount through the product limit, so each sum is checked
    // again; one refusal does not stop the other rows.
    if (abs(cents) > kMostCents) r.refused.push_back({Refusal::Of::Sum, i, "", kTooBigNumber});
    else r.sums[i] = CentsText(cents);
  }
  return r;
}

}  // namespace kolvex

#include "Converter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace kolvex {
namespace {

constexpr size_t kSumWidth = 10;  // characters a sum edit shows
const platform::ExactNumber kLargestProduct(100000000L);
const platform::ExactNumber kCentsPerUnit(100L);
// Sums are counted in 64-bit cents; a larger one is refused, not shown.
const mpz_class kMostCents(std::to_string(std::numeric_limits<std::int64_t>::max()));

constexpr size_t kShownRateWidth = 30;  // a pasted text is cut in the status

// The sum in whole cents; nothing when the rate is not a positive number.
std::optional<mpz_class> SumCents(const platform::ExactNumber& amount,
                                  const platform::ExactNumber& sourceRate, const std::string& rateText) {
  const auto rate = platform::ReadExactNumber(rateText);
  if (!rate || rate->Sign() <= 0) return std::nullopt;
  return (kCentsPerUnit * amount * *rate / sourceRate).RoundHalfEven();
}

void Refuse(std::vector<Refusal>* refused, int row, const std::string& text, const std::string& reason) {
  if (refused && row >= 0 && !reason.empty())
    refused->push_back({static_cast<size_t>(row), text, reason});
}

std::string CentsText(const mpz_class& cents) {
  std::string text = (platform::ExactNumber(mpq_class(cents)) / kCentsPerUnit).ToFixed(2);
  if (text.size() > kSumWidth) {
    const size_t point = text.find('.');
    text.resize(std::max(kSumWidth, point));
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string LongestSumText() { return CentsText(-kMostCents); }

std::string RateRefusalReason(const std::string& rateText) {
  if (rateText.find_first_not_of(' ') == std::string::npos) return "";
  const auto rate = platform::ReadExactNumber(rateText);
  if (!rate) {
    std::string pointed = rateText;
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    if (pointed != rateText && platform::ReadExactNumber(pointed)) return "the rate takes a point: " + pointed;
    return "not a number";
  }
  if (rate->Sign() <= 0) return "a rate is above zero";
  return "";
}

RowTexts CountSums(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                   const RowTexts& rateTexts, std::vector<Refusal>* refused) {
  RowTexts sums;
  for (size_t i = 0; i < sums.size(); ++i) {
    const auto cents = SumCents(amount, sourceRate, rateTexts[i]);
    if (!cents) Refuse(refused, static_cast<int>(i), rateTexts[i], RateRefusalReason(rateTexts[i]));
    else if (abs(*cents) > kMostCents) Refuse(refused, static_cast<int>(i), rateTexts[i], kTooBigNumber);
    else sums[i] = CentsText(*cents);
  }
  return sums;
}

std::string RefusalText(const std::vector<Refusal>& refused) {
  if (refused.empty()) return "";
  const Refusal& first = refused.front();
  std::string shown = first.rateText;
  if (shown.size() > kShownRateWidth) shown = shown.substr(0, kShownRateWidth) + "...";
  std::string text = std::string(Currencies()[first.row].code) + " rate " + shown + " refused: " + first.reason;
  if (refused.size() > 1) text += " (" + std::to_string(refused.size() - 1) + " more refused)";
  return text;
}

ConversionResult ConvertFromSource(const std::string& amountText, const std::string& sourceRateText,
                                   const RowTexts& rateTexts, int sourceRow) {
  ConversionResult r;
  const auto amount = platform::ReadExactNumber(amountText);
  const auto source = platform::ReadExactNumber(sourceRateText);
  // Dividing by a missing or non-positive rate gives no sum worth showing.
  if (!amount || !source || source->Sign() <= 0) {
    r.kind = Conversion::Cleared;
    Refuse(&r.refused, sourceRow, sourceRateText, RateRefusalReason(sourceRateText));
    return r;
  }
  if ((*amount * *source).Abs() > kLargestProduct) {
    r.kind = Conversion::TooBig;
    r.message = kTooBigNumber;
    return r;
  }
  r.kind = Conversion::Sums;
  r.sums = CountSums(*amount, *source, rateTexts, &r.refused);
  return r;
}

ConversionResult ConvertAfterRateChange(const std::string& amountText, size_t sourceRow,
                                        const RowTexts& rateTexts) {
  const std::string& sourceRate = rateTexts[sourceRow];
  ConversionResult r = ConvertFromSource(amountText, sourceRate, rateTexts, static_cast<int>(sourceRow));
  if (r.kind == Conversion::TooBig) {
    r = ConversionResult();
    r.kind = Conversion::Cleared;
    Refuse(&r.refused, static_cast<int>(sourceRow), sourceRate, kTooBigNumber);
  }
  return r;
}

ConversionResult ConvertAmountChange(const std::string& amountText,
                                     const std::string& sourceRateText, const RowTexts& rateTexts,
                                     int sourceRow) {
  if (amountText.empty()) {
    ConversionResult r;
    r.kind = Conversion::NoAmount;
    r.message = kGiveAmount;
    return r;
  }
  return ConvertFromSource(amountText, sourceRateText, rateTexts, sourceRow);
}

}  // namespace kolvex

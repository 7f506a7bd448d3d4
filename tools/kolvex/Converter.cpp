#include "Converter.h"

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

// The sum in whole cents; nothing when the rate is not a positive number.
std::optional<mpz_class> SumCents(const platform::ExactNumber& amount,
                                  const platform::ExactNumber& sourceRate, const std::string& rateText) {
  const auto rate = platform::ReadExactNumber(rateText);
  if (!rate || rate->Sign() <= 0) return std::nullopt;
  return (kCentsPerUnit * amount * *rate / sourceRate).RoundHalfEven();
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

std::optional<RowTexts> CountSums(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                                  const RowTexts& rateTexts) {
  RowTexts sums;
  for (size_t i = 0; i < sums.size(); ++i) {
    const auto cents = SumCents(amount, sourceRate, rateTexts[i]);
    if (cents && abs(*cents) > kMostCents) return std::nullopt;
    if (cents) sums[i] = CentsText(*cents);
  }
  return sums;
}

ConversionResult ConvertFromSource(const std::string& amountText, const std::string& sourceRateText,
                                   const RowTexts& rateTexts) {
  ConversionResult r;
  const auto amount = platform::ReadExactNumber(amountText);
  const auto source = platform::ReadExactNumber(sourceRateText);
  // Dividing by a missing or non-positive rate gives no sum worth showing.
  if (!amount || !source || source->Sign() <= 0) {
    r.kind = Conversion::Cleared;
    return r;
  }
  if ((*amount * *source).Abs() > kLargestProduct) {
    r.kind = Conversion::TooBig;
    r.message = kTooBigNumber;
    return r;
  }
  const auto sums = CountSums(*amount, *source, rateTexts);
  if (!sums) {
    r.kind = Conversion::TooBig;
    r.message = kTooBigNumber;
    return r;
  }
  r.kind = Conversion::Sums;
  r.sums = *sums;
  return r;
}

ConversionResult ConvertAmountChange(const std::string& amountText,
                                     const std::string& sourceRateText, const RowTexts& rateTexts) {
  if (amountText.empty()) {
    ConversionResult r;
    r.kind = Conversion::NoAmount;
    r.message = kGiveAmount;
    return r;
  }
  return ConvertFromSource(amountText, sourceRateText, rateTexts);
}

}  // namespace kolvex

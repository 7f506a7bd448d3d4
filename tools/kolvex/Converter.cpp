#include "Converter.h"

namespace kolvex {
namespace {

constexpr size_t kSumWidth = 10;  // characters a sum edit shows
const platform::ExactNumber kLargestProduct(100000000L);
const platform::ExactNumber kCentsPerUnit(100L);

}  // namespace

std::string SumText(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                    const std::string& rateText) {
  const auto rate = platform::ReadExactNumber(rateText);
  if (!rate || rate->Sign() <= 0) return "";
  const platform::ExactNumber cents(
      mpq_class((kCentsPerUnit * amount * *rate / sourceRate).RoundHalfEven()));
  std::string text = (cents / kCentsPerUnit).ToFixed(2);
  if (text.size() > kSumWidth) {
    const size_t point = text.find('.');
    text.resize(std::max(kSumWidth, point));
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

RowTexts CountSums(const platform::ExactNumber& amount, const platform::ExactNumber& sourceRate,
                   const RowTexts& rateTexts) {
  RowTexts sums;
  for (size_t i = 0; i < sums.size(); ++i) sums[i] = SumText(amount, sourceRate, rateTexts[i]);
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
  r.kind = Conversion::Sums;
  r.sums = CountSums(*amount, *source, rateTexts);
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

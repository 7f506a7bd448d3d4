#pragma once
#include <array>
#include <string>
#include <string_view>

namespace kolvex {

// One row of the converter: its code, the name shown as a hint, the column it
// stands in (0 left, 1 middle, 2 the former euro currencies) and, for the
// twelve fixed rows, the rate text that never changes.
struct Currency {
  std::string_view code;
  std::string_view hint;
  int column;
  std::string_view fixedRate;  // empty for the 35 stored rates
};

constexpr int kCurrencyCount = 47;
constexpr int kStoredRateCount = 35;

// In the order of the window's columns, top to bottom.
const std::array<Currency, kCurrencyCount>& Currencies();
// Index into Currencies(), or -1.
int CurrencyIndex(std::string_view code);

// The order in which the sums are computed.
const std::array<std::string_view, kCurrencyCount>& SumOrder();
// The 35 stored rates, in the order the settings file keeps them.
const std::array<std::string_view, kStoredRateCount>& StoredRateOrder();

// "Eur" from "EUR": the part of a control name after its prefix.
std::string ControlSuffix(std::string_view code);
// The radio button's name; the US dollar's is "btUSD".
std::string ButtonName(std::string_view code);

}  // namespace kolvex

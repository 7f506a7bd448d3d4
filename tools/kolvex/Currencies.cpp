/*
 * Holds the converter's constant tables and the lookups over them. A row's position in
 * Currencies() is the index CurrencyIndex() returns, so moving a row changes that index for its
 * callers. SumOrder() and StoredRateOrder() repeat codes from the table in orders of their own, so
 * a code added or renamed in one place has to follow in the others. Each table is built on its
 * first call and shared by reference afterwards.
 */
#include "Currencies.h"

#include "PlainText.h"

namespace kolvex {

const std::array<Currency, kCurrencyCount>& Currencies() {
  // Too many rows for kCurrencyCount fail to compile, but too few leave empty rows at the end, so
  // the constant has to change along with the table.
  static const std::array<Currency, kCurrencyCount> table{{
      {"EUR", "European Euro", 0, ""},
      {"USD", "US Dollar", 0, ""},
      {"GBP", "Great Britain Pound", 0, ""},
      {"CHF", "Swiss Franc", 0, ""},
      {"CYP", "Cyprus Pound", 0, ""},
      {"CZK", "Czech Koruny", 0, ""},
      {"DKK", "Danish Krone", 0, ""},
      {"EEK", "Estonian Crown", 0, ""},
      {"HUF", "Hungarian Forint", 0, ""},
      {"ISK", "Iceland Crown", 0, ""},
      {"LVL", "Latvian Lat", 0, ""},
      {"LTL", "Lithunian Litas", 0, ""},
      {"MLT", "Malthese Lira", 0, ""},
      {"NOK", "Norwegian Krone", 0, ""},
      {"PLN", "Polonian Zloty", 0, ""},
      {"RUB", "Russian Rubel", 0, ""},
      {"SEK", "Swedish Krona", 0, ""},
      {"SKK", "Slovakian Koruny", 0, ""},
      {"AUD", "Australian Dollar", 1, ""},
      {"CAD", "Canadian Dollar", 1, ""},
      {"JPY", "Japan Yen", 1, ""},
      {"NZD", "New Zealand Dollar", 1, ""},
      {"ZAR", "South African Rand", 1, ""},
      {"AED", "United Arab Emirates Dirham", 1, ""},
      {"KWD", "Kuwait Dinar", 1, ""},
      {"MAD", "Morocco Dirham", 1, ""},
      {"SAR", "Saudi Riyal", 1, ""},
      {"TND", "Tunisian Dinar", 1, ""},
      {"HKD", "HongKong Dollar", 1, ""},
      {"IDR", "Indonesian Rupee", 1, ""},
      {"INR", "Indian Rupee", 1, ""},
      {"KRW", "Korean Won", 1, ""},
      {"MYR", "Malaysia Ringgit", 1, ""},
      {"SGD", "Singapore Dollar", 1, ""},
      {"THB", "Thailand Baht", 1, ""},
      {"FIM", "Old Finnish Mark", 2, "5.94573"},
      {"BEF", "Belgian Franc", 2, "40.3399"},
      {"LUF", "Luxembourg Franc", 2, "40.3399"},
      {"DEM", "Deutsche Mark", 2, "1.95583"},
      {"FRF", "French Franc", 2, "6.55957"},
      {"NLG", "Dutch Guilder", 2, "2.20371"},
      {"ATS", "Austrian Schilling", 2, "13.7603"},
      {"IEP", "Irish Pound", 2, "0.787564"},
      {"PTE", "Portuguese Escudo", 2, "200.482"},
      {"ESP", "Spanish Peseta", 2, "166.386"},
      {"ITL", "Italian Lira", 2, "1936.27"},
      {"GDR", "Greek Drachma", 2, "340.750"},
  }};
  return table;
}

// Compares exactly, case included: "GBP" gives 2 and "gbp" gives -1. Rule out -1 before using the
// result as an array index.
int CurrencyIndex(std::string_view code) {
  const auto& t = Currencies();
  for (int i = 0; i < kCurrencyCount; ++i)
    if (t[static_cast<size_t>(i)].code == code) return i;
  return -1;
}

const std::array<std::string_view, kCurrencyCount>& SumOrder() {
  static const std::array<std::string_view, kCurrencyCount> order{
      "EUR", "AUD", "GBP", "ZAR", "HKD", "NZD", "ISK", "JPY", "CAD", "CYP", "LVL", "LTL",
      "MLT", "NOK", "PLN", "SEK", "SGD", "SKK", "CHF", "DKK", "THB", "CZK", "HUF", "USD",
      "RUB", "EEK", "FIM", "SAR", "MAD", "KWD", "AED", "MYR", "INR", "KRW", "TND", "IDR",
      "BEF", "LUF", "DEM", "FRF", "NLG", "ATS", "IEP", "PTE", "ESP", "ITL", "GDR"};
  return order;
}

// Leaves out the column 2 rows, whose rates are fixed. It is not simply the start of SumOrder():
// USD comes after EEK here but before RUB there.
const std::array<std::string_view, kStoredRateCount>& StoredRateOrder() {
  static const std::array<std::string_view, kStoredRateCount> order{
      "EUR", "AUD", "GBP", "ZAR", "HKD", "NZD", "ISK", "JPY", "CAD", "CYP", "LVL", "LTL",
      "MLT", "NOK", "PLN", "SEK", "SGD", "SKK", "CHF", "DKK", "THB", "CZK", "HUF", "RUB",
      "EEK", "USD", "SAR", "MAD", "KWD", "AED", "MYR", "INR", "KRW", "TND", "IDR"};
  return order;
}

std::string ControlSuffix(std::string_view code) {
  // Reading code[0] of an empty view is undefined, so an empty code ends here.
  if (code.empty()) return {};
  return code[0] + platform::LowerAscii(std::string(code.substr(1)));
}

std::string ButtonName(std::string_view code) {
  // Tested first because ControlSuffix would make "Usd" of it.
  if (code == "USD") return "btUSD";
  return "bt" + ControlSuffix(code);
}

}  // namespace kolvex

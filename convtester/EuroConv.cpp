/*
 * Builds a currency conversion family whose base unit is the euro. Registration adds thirteen
 * fixed-rate types as objects, then three floating-rate types as pairs of functions. Both kinds
 * round only on the way out of the euro, through RoundToDigits. The family id is kept in one
 * variable that also tells whether the family is registered.
 */
#include "EuroConv.h"

#include <cmath>
#include <memory>

#include "ExactNumber.h"

namespace conv {

FloatingRate USDollarRate{1.1369, -2};
FloatingRate BritishPoundRate{1.6462, -2};
FloatingRate JapaneseYenRate{0.0102, -2};

namespace {

TConvFamily euroFamily = CIllegalConvFamily;

mpz_class PowerOfTen(unsigned long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
  return p;
}

}  // namespace

double RoundToDigits(double x, int digits) {
  const auto exact = platform::ExactFromShortestText(x);
  // A value with no exact form, such as infinity, goes back unchanged.
  if (!exact) return x;
  // The step is an exact fraction, so ties stay ties: 1.005 with digits -2 gives 1.005 / (1/100) =
  // 100.5, which rounds to 101 and returns 1.01.
  const platform::ExactNumber step(digits >= 0 ? mpq_class(PowerOfTen(static_cast<unsigned long>(digits)))
                                               : mpq_class(1, PowerOfTen(static_cast<unsigned long>(-digits))));
  const platform::ExactNumber n(mpq_class((*exact / step).RoundHalfAwayFromZero()));
  const double result = platform::NearestDouble(n * step);
  return result == 0 ? 0.0 : result;
}

TConvFamily cbEuro() { return euroFamily; }

void RegisterEuroFamily() {
  // A second call while the family is registered does nothing.
  if (euroFamily != CIllegalConvFamily) return;
  euroFamily = RegisterConversionFamily("Euro");
  const struct {
    const char* description;
    double factor;
    std::int8_t digits;
  } fixed[] = {
      {"EUEuro", 1, -2},           {"BelgianFrancs", 40.3399, 0},     {"GermanMarks", 1.95583, -2},
      {"GreekDrachmas", 340.75, 0}, {"SpanishPesetas", 166.386, 0},   {"FrenchFrancs", 6.55957, -2},
      {"IrishPounds", 0.787564, -2}, {"ItalianLire", 1936.27, 0},     {"LuxembourgFrancs", 40.3399, -2},
      {"DutchGuilders", 2.20371, -2}, {"AustrianSchillings", 13.7603, -2},
      {"PortugueseEscudos", 200.482, -2}, {"FinnishMarks", 5.94573, 0},
  };
  for (const auto& f : fixed) {
    std::unique_ptr<TConvTypeInfo> info =
        std::make_unique<TConvTypeEuroFactor>(euroFamily, f.description, f.factor, f.digits);
    TConvType type;
    if (!RegisterConversionType(info, type)) RaiseConversionRegError(euroFamily, f.description);
  }
  const std::pair<const char*, FloatingRate*> floating[] = {
      {"USDollars", &USDollarRate}, {"BritishPounds", &BritishPoundRate}, {"JapaneseYens", &JapaneseYenRate}};
  for (const auto& [name, rate] : floating) {
    // The lambdas hold a pointer to the rate, not its value. At R = 1.1369, 1 euro gives 1 /
    // 1.1369 = 0.8796, rounded to 0.88.
    FloatingRate* r = rate;
    RegisterConversionType(
        euroFamily, name, [r](double v) { return v * r->R; },
        [r](double v) { return RoundToDigits(v / r->R, r->D); });
  }
}

void UnregisterEuroFamily() {
  UnregisterConversionFamily(euroFamily);
  // Clearing the id lets RegisterEuroFamily run again.
  euroFamily = CIllegalConvFamily;
}

}  // namespace conv

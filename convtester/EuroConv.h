#pragma once
#include <cstdint>

#include "ConvRegistry.h"

namespace conv {

// x rounded to a multiple of 10^digits, halves away from zero, the tie
// decided on the shortest decimal text of x (1.005 is a tie); never -0.
double RoundToDigits(double x, int digits);

// A currency with a fixed number of units per euro; conversions out of the
// euro round to the currency's usual digits.
class TConvTypeEuroFactor : public TConvTypeFactor {
 public:
  TConvTypeEuroFactor(TConvFamily family, std::string description, double factor,
                      std::int8_t roundingDigits)
      : TConvTypeFactor(family, std::move(description), factor), RoundingDigits(roundingDigits) {}
  double ToBaseUnit(double value) const override { return value / Factor; }
  double FromBaseUnit(double value) const override { return RoundToDigits(value * Factor, RoundingDigits); }
  const std::int8_t RoundingDigits;
};

// Euros per unit and rounding digits of the three floating currencies;
// read at every conversion.
struct FloatingRate {
  double R;
  int D;
};
extern FloatingRate USDollarRate, BritishPoundRate, JapaneseYenRate;

// The family "Euro" and its 16 types, registered once per run.
void RegisterEuroFamily();
void UnregisterEuroFamily();
TConvFamily cbEuro();

// Registers the Euro family for its lifetime.
struct EuroFamilyScope {
  EuroFamilyScope() { RegisterEuroFamily(); }
  ~EuroFamilyScope() { UnregisterEuroFamily(); }
};

}  // namespace conv

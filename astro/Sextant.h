#pragma once

// Corrections from a sextant altitude to an observed altitude: dip of the
// horizon and refraction. Eye height (metres), pressure (millibars) and
// temperature (degrees Celsius) are read through ObserverInputs.
namespace astro {

// Dip in arc minutes for the eye height. A height that is not a number or is
// negative is an input error (reported, ValidationOk cleared) and gives 0.
double DipMinutes();

struct TDipAndFactor {
  double Dip = 0;     // degrees, 0 or negative
  double Factor = 1;  // refraction factor for pressure and temperature
  bool Ok = true;     // false after an input error; Dip 0 and Factor 1 then
};
// Reports the first input error it meets (eye height, pressure, temperature)
// through the notifier and clears ValidationOk; sets ValidationOk when all are good.
TDipAndFactor DipAndRefractionFactor();

// Refraction in degrees at apparent altitude h (degrees), Bennett's formula.
double SextantRefraction(double h, double Factor);

}  // namespace astro

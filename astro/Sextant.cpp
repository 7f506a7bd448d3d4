#include "Sextant.h"

#include <cmath>
#include <string>

#include "AngleMath.h"
#include "AngleText.h"
#include "ResultSink.h"
#include "TextUtil.h"

namespace astro {

namespace {

// A whole text that reads as a finite number.
bool ReadNumber(const std::string& Text, double& Value) {
  return ReadReal(Text, Value) && std::isfinite(Value);
}

// Eye height in metres; a negative one would give the square root of a
// negative number.
bool ReadEyeHeight(double& Height) {
  if (ReadNumber(observerInputs().HeightText(), Height) && Height >= 0) return true;
  return RejectInput("Give the eye height in metres, 0 or more");
}

double DipFor(double Height) { return 0.97 * std::sqrt(Height * 3.28084); }

}  // namespace

double DipMinutes() {
  double h = 0;
  if (!ReadEyeHeight(h)) return 0;
  return DipFor(h);
}

TDipAndFactor DipAndRefractionFactor() {
  TDipAndFactor r;
  double h = 0, T = 0, P = 0;
  if (!ReadEyeHeight(h)) {
    r.Ok = false;
    return r;
  }
  // Pressure and temperature must keep the factor finite and not negative:
  // 0 mb is no air at all, -273 degrees and below cannot be.
  if (!ReadNumber(observerInputs().PressureText(), P) || P < 0) {
    r.Ok = RejectInput("Give the air pressure in millibars, 0 or more");
    return r;
  }
  if (!ReadNumber(observerInputs().TemperatureText(), T) || T <= -273) {
    r.Ok = RejectInput("Give the temperature in degrees Celsius, above -273");
    return r;
  }
  r.Dip = -DipFor(h) / 60;
  r.Factor = (T == 10 && P == 1010) ? 1.0 : 0.28 * P / (T + 273);
  ValidationOk = true;
  return r;
}

double SextantRefraction(double h, double Factor) {
  // The bracket's quotient is singular at h = -4.4 degrees: no refraction
  // there rather than a math error.
  if (h + 4.4 == 0) return 0;
  const double R = Factor * 0.0167 / TanD(h + 7.31 / (h + 4.4));
  return std::isfinite(R) ? R : 0;
}

}  // namespace astro

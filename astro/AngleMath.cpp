#include "AngleMath.h"

#include <cmath>

#include "TextUtil.h"

namespace astro {

double SinD(double x) { return std::sin(x * DegToRad); }

double CosD(double x) { return std::cos(x * DegToRad); }

double TanD(double x) {
  const double r = x * DegToRad;
  const double t = std::sin(r) / std::cos(r);
  if (!std::isfinite(t)) throw MathError("Invalid argument to tan function");
  return t;
}

double ArcSinRad(double x) {
  if (std::fabs(x) < 1) return std::atan(x / std::sqrt(1 - x * x));
  return x * Pi / 2;
}

double ArcSinD(double x) { return ArcSinRad(x) * RadToDeg; }

double ArcCosD(double x) { return (Pi / 2 - ArcSinRad(x)) * RadToDeg; }

double ArcTanD(double x) { return std::atan(x) * RadToDeg; }

double ArcTan2D(double Y, double X) {
  // X = 0 would divide by zero: give the angle of the axis the point lies on.
  if (X == 0) {
    if (Y > 0) return 90;
    if (Y < 0) return 270;
    return 0;
  }
  const double a = ArcTanD(Y / X);
  if (X < 0) return a + 180;
  if (Y < 0) return a + 360;
  return a;
}

void SinCosMultiples(int n, double x, double* Sines, double* Cosines) {
  Sines[0] = 0;
  Cosines[0] = 1;
  if (n < 1) return;
  const double s = std::sin(x), c = std::cos(x);
  Sines[1] = s;
  Cosines[1] = c;
  for (int j = 1; j < n; ++j) {
    Sines[j + 1] = Sines[j] * c + Cosines[j] * s;
    Cosines[j + 1] = Cosines[j] * c - Sines[j] * s;
  }
}

double Log10(double x) { return std::log(x) / std::log(10.0); }

double Floor(double x) {
  const double i = std::trunc(x);
  return (x < 0 && i != x) ? i - 1 : i;
}

double Mod360(double x) {
  // Same as Trunc(x) mod 360 + Frac(x), without the integer overflow for huge x.
  return std::fmod(x, 360.0);
}

double Mod360Pos(double x) {
  double r = Mod360(x);
  if (r < 0) {
    r += 360;
    // A tiny negative value would round up to 360 itself.
    if (r >= 360) r = 0;
  }
  return r;
}

double Normalize180(double x) {
  if (x < -180) return x + 360;
  if (x > 180) return x - 360;
  return x;
}

TDegMin SplitDegMin(double x) {
  // Converting a NaN or out-of-range value to int is undefined: fault instead.
  if (!(std::fabs(x) < 2147483648.0)) throw MathError("SplitDegMin: degrees out of range");
  TDegMin r;
  r.Degrees = static_cast<int>(std::trunc(x));
  r.Minutes = std::fabs(x - std::trunc(x)) * 60;
  return r;
}

double DegMinToDeg(int Deg, double Min, bool Negative) {
  if (Deg < 0 || (Deg == 0 && Negative)) return Deg - Min / 60;
  return Deg + Min / 60;
}

double DegMinSecToDeg(int Deg, int Min, double Sec, bool Negative) {
  if (Deg < 0 || (Deg == 0 && Negative)) return Deg - Min / 60.0 - Sec / 3600;
  return Deg + Min / 60.0 + Sec / 3600;
}

bool DegreeTextNegative(const std::string& DegText) {
  const auto p = DegText.find_first_not_of(' ');
  return p != std::string::npos && DegText[p] == '-';
}

double DegMinTextToDeg(const std::string& DegText, const std::string& MinText) {
  int deg = 0;
  ReadInt(DegText, deg);  // a failed reading keeps the digits read so far
  double min = 0;
  if (!ReadReal(MinText.empty() ? std::string("0") : MinText, min)) return -999;
  return DegMinToDeg(deg, min, DegreeTextNegative(DegText));
}

}  // namespace astro

#include "AngleText.h"

#include <charconv>
#include <cmath>
#include <string>

#include "AngleMath.h"
#include "Notifier.h"
#include "ResultSink.h"
#include "TextUtil.h"

namespace astro {

bool ValidationOk = false;

namespace {

constexpr double kFullCircle = 360;

// Whole numbers stay doubles: a huge or non-finite angle or time gives a
// text instead of an undefined conversion to an integer.
std::string IntText(double v) { return WholeNumberText(v); }

std::string TwoDigits(double v) { return (v < 10 ? "0" : "") + IntText(v); }

// Trunc(x), the whole minutes Trunc(abs(Frac(x))*60) and the seconds left over.
struct TSexagesimal {
  double Whole, Minutes, Seconds;
};
TSexagesimal Sexagesimal(double x) {
  const double whole = std::trunc(x);
  const double frac = std::fabs(x - whole);
  const double m = std::trunc(frac * 60);
  return {whole, m, frac * 3600 - 60.0 * m};
}

// Minutes or seconds written with Decimals decimals. A value that rounds to
// 60 is written as 0 and carries one into the next unit; the value of the
// text decides a leading zero, so 9.96 is "10.0", never "010.0".
struct TSixtieth {
  std::string Text;
  bool Carry = false;
  bool BelowTen = false;
};
TSixtieth Sixtieth(double v, int Decimals) {
  TSixtieth r;
  r.Text = FixedText(v, Decimals);
  double shown = v;  // a text that is no number (nan) keeps the value
  std::from_chars(r.Text.data(), r.Text.data() + r.Text.size(), shown);
  if (shown >= 60) {
    r.Text = FixedText(0, Decimals);
    r.Carry = true;
    shown = 0;
  }
  r.BelowTen = shown < 10;
  return r;
}

// The size of an angle in whole degrees and minutes with 1 decimal.
struct TDegMinParts {
  double Degrees;
  TSixtieth Minutes;
};
TDegMinParts DegMin(double x) {
  const TSixtieth min = Sixtieth(std::fabs(x - std::trunc(x)) * 60, 1);
  double degrees = std::fabs(std::trunc(x)) + (min.Carry ? 1 : 0);
  if (degrees == kFullCircle && min.Text == "0.0") degrees = 0;  // a whole circle reads 0
  return {degrees, min};
}

}  // namespace

bool RejectInput(const std::string& Message) {
  ValidationOk = false;
  platform::Beep();
  platform::ShowMessage(Message);
  return false;
}

std::string FixedText(double x, int Decimals) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, Decimals);
  if (res.ec != std::errc()) return {};
  std::string s(buf, res.ptr);
  // A negative value that rounds to zero is written without its sign.
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string FormatRounded(double x) {
  if (x == 0) return "0";
  if (x <= 0.2) return FixedText(std::nearbyint(x * 100) / 100, 2);
  return FixedText(std::nearbyint(x * 10) / 10, 1);
}

TDegMinTexts DegMinTexts(double x) {
  const TDegMinParts a = DegMin(x);
  return {IntText(a.Degrees), a.Minutes.Text};
}

std::string FormatDegMin(double x) {
  const TDegMinParts a = DegMin(x);
  return IntText(a.Degrees) + DegreeSign + " " + (a.Minutes.BelowTen ? "0" : "") + a.Minutes.Text + "'";
}

std::string FormatDegMinSec(double x) {
  TSexagesimal s = Sexagesimal(std::fabs(x));
  const TSixtieth sec = Sixtieth(s.Seconds, 2);
  if (sec.Carry && ++s.Minutes == 60) {
    s.Minutes = 0;
    s.Whole += 1;
  }
  const bool zeroMinSec = s.Minutes == 0 && sec.Text == "0.00";
  if (s.Whole == kFullCircle && zeroMinSec) s.Whole = 0;  // a whole circle reads 0
  // The sign stands in front, also for an angle between -1 and 0, whose
  // whole degrees are 0; a text that shows nothing but zeros stays unsigned,
  // as FixedText does.
  const bool negative = x < 0 && (s.Whole > 0 || !zeroMinSec);
  return (negative ? "-" : "") + IntText(s.Whole) + DegreeSign + " " + TwoDigits(s.Minutes) + "' " +
         (sec.BelowTen ? "0" : "") + sec.Text + "''";
}

std::string FormatEclipticLongitude(double x) { return FormatDegMinSec(Mod360Pos(x)); }

std::string FormatDeclination(double Dec, bool Seconds) {
  return (Seconds ? FormatDegMinSec(std::fabs(Dec)) : FormatDegMin(Dec)) + (Dec > 0 ? "  N" : "  S");
}

std::string DegreesText(double x, int Decimals) {
  const std::string t = FixedText(x, Decimals);
  return t == FixedText(kFullCircle, Decimals) ? FixedText(0, Decimals) : t;
}

std::string FormatHMS(double h) {
  if (h < 0) h += 24;
  auto [H, M, S] = Sexagesimal(h);
  const TSixtieth sec = Sixtieth(S, 0);
  if (sec.Carry && ++M == 60) {
    M = 0;
    H += 1;
  }
  if (H >= 24) H -= 24;
  return IntText(H) + " h " + TwoDigits(M) + " m " + (sec.BelowTen ? "0" : "") + sec.Text + " s";
}

std::string FormatZoneHM(double t) {
  double d = 0;
  ReadReal(observerInputs().UtcMinusLocalText(), d);  // digits read so far; empty gives 0
  double L = t - d;
  if (L < 0) L += 24;
  auto [H, M, S] = Sexagesimal(L);
  // Exactly 30 seconds rounds down; the margin keeps binary noise from rounding it up.
  if (S > 30 + 1e-7) M += 1;
  if (M >= 60) {
    H += 1;
    M -= 60;
  }
  if (H >= 24) H -= 24;
  return (H < 10 ? " " : "") + IntText(H) + " h " + TwoDigits(M) + " m";
}

// AngleMath.h, whose TDegMin this file's own would meet.
bool DegreeTextNegative(const std::string& DegText);

std::string IntRangeMessage(int Max) { return "0 .. " + IntText(Max); }

std::string IntRangeFault(const std::string& Text, int Max) {
  int v = 0;
  if (!ReadInt(Text, v) || v < 0 || v > Max || DegreeTextNegative(Text)) return IntRangeMessage(Max);
  return {};
}

std::string RealRangeFault(const std::string& Text, double Max) { return RealRangeFault(Text, 0, Max); }

std::string RealRangeFault(const std::string& Text, double Min, double Max) {
  double v = 0;
  if (!ReadReal(Text, v) || v < Min || v > Max) return FixedText(Min, 1) + " .. " + FixedText(Max, 1);
  return {};
}

std::string DegMinFault(const std::string& DegText, const std::string& MinText, int Max) {
  double min = 0;
  if (!ReadReal(MinText, min) || min < 0 || min > 59.9) return "0 .. 59.9";
  int deg = 0;
  ReadInt(DegText, deg);
  if (min > 0 && deg == Max) return "Not greater than " + IntText(Max) + " degrees";
  return {};
}

namespace {

bool Checked(const std::string& Fault) {
  ValidationOk = true;
  return Fault.empty() || RejectInput(Fault);
}

}  // namespace

bool CheckIntRange(const std::string& Text, int Max) { return Checked(IntRangeFault(Text, Max)); }

bool CheckRealRange(const std::string& Text, double Max) { return Checked(RealRangeFault(Text, Max)); }

bool CheckDegMin(const std::string& DegText, const std::string& MinText, int Max) {
  return Checked(DegMinFault(DegText, MinText, Max));
}

}  // namespace astro

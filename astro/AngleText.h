#pragma once
#include <string>

// Angle and time texts, and the range checks of typed inputs.
namespace astro {

// Result of the last range check (true: accepted). Starts false.
extern bool ValidationOk;

// The degree sign in UTF-8.
inline constexpr char DegreeSign[] = "\xC2\xB0";

// Fixed-point text with a point as decimal separator whatever the locale;
// halves go to the even neighbour.
std::string FixedText(double x, int Decimals);

// "0" for exactly 0; 2 decimals up to 0.2 (negatives included); else 1 decimal.
std::string FormatRounded(double x);

// Minutes and seconds that round to 60 carry into the next unit (59.96'
// gives the next degree and "0.0"), and a leading zero follows the rounded
// value ("10.0", not "010.0").
struct TDegMinTexts {
  std::string Degrees;  // abs(Trunc(x))
  std::string Minutes;  // abs(Frac(x))*60 with 1 decimal
};
TDegMinTexts DegMinTexts(double x);

// "12° 05.3'" (no sign). An angle that rounds to 360° reads 0°.
std::string FormatDegMin(double x);
// "-12° 05' 03.12''"; -0.5 gives "-0° 30' 00.00''". An angle that rounds
// to 360° reads 0°.
std::string FormatDegMinSec(double x);
// An ecliptic longitude, 0° to below 360°, as FormatDegMinSec writes it.
std::string FormatEclipticLongitude(double x);
// A declination's size with its side: "16° 45' 06.98''  S" (Seconds) or
// "1° 11.3'  S"; "  N" above 0, else "  S". The number carries no sign.
std::string FormatDeclination(double Dec, bool Seconds);
// Degrees with Decimals decimals and no degree sign: "359.9"; an angle that
// rounds to 360 reads 0.
std::string DegreesText(double x, int Decimals);
// Hours: "7 h 05 m 09 s"; 23.9999 gives "0 h 00 m 00 s".
std::string FormatHMS(double h);
// Universal time in hours to local time " 7 h 05 m", using
// ObserverInputs::UtcMinusLocalText.
std::string FormatZoneHM(double t);

// Clears ValidationOk, beeps and shows Message; returns false.
bool RejectInput(const std::string& Message);

// The rules of the checks below: the message a check shows for the text, or
// an empty text when it accepts; nothing is shown and ValidationOk stays.
// A whole number with a minus sign is negative, "-0" included: the sign
// would otherwise flip the side a north/south or east/west choice gives.
std::string IntRangeFault(const std::string& Text, int Max);        // IntRangeMessage
std::string IntRangeMessage(int Max);                               // "0 .. " + Max
std::string RealRangeFault(const std::string& Text, double Max);    // "0.0 .. " + Max
// Min to Max: "-14.0 .. 14.0".
std::string RealRangeFault(const std::string& Text, double Min, double Max);
std::string DegMinFault(const std::string& DegText, const std::string& MinText, int Max);

// Each check sets ValidationOk and, when rejecting, beeps and shows one message.
bool CheckIntRange(const std::string& Text, int Max);
bool CheckRealRange(const std::string& Text, double Max);
bool CheckDegMin(const std::string& DegText, const std::string& MinText, int Max);

}  // namespace astro

#pragma once
#include <stdexcept>
#include <string>

// Degree trigonometry and angle arithmetic. Angles are decimal degrees.
namespace astro {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double DegToRad = 0.017453292519943295769;  // pi/180
inline constexpr double RadToDeg = 57.295779513082320877;    // 180/pi

// A floating-point fault in a library routine ("Invalid argument to tan function").
class MathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

double SinD(double x);
double CosD(double x);
// Throws MathError when the computation faults (non-finite argument or result).
double TanD(double x);

// Never fail: |x| >= 1 gives x*pi/2 (x*90 degrees).
double ArcSinRad(double x);  // radians
double ArcSinD(double x);    // degrees
double ArcCosD(double x);    // degrees, 90 - ArcSinD(x)
double ArcTanD(double x);    // degrees, -90..90
// Angle of the point (X, Y), 0 to below 360 degrees.
double ArcTan2D(double Y, double X);

// Sines[j] = sin jx and Cosines[j] = cos jx for j = 0..n (x in radians) by the
// addition rule: two trigonometric calls for all multiples. Both hold n + 1 values.
void SinCosMultiples(int n, double x, double* Sines, double* Cosines);

double Log10(double x);
// Largest whole number not above x.
double Floor(double x);

// Keeps the sign of x, magnitude below 360: -370.5 -> -10.5.
double Mod360(double x);
// 0 to below 360.
double Mod360Pos(double x);
// Corrects once into -180..180: -540 -> -180, 400 -> 40.
double Normalize180(double x);

struct TDegMin {
  int Degrees = 0;     // Trunc(x), signed
  double Minutes = 0;  // abs(Frac(x))*60
};
// Throws MathError when Trunc(x) does not fit 32 bits (NaN included).
TDegMin SplitDegMin(double x);

// Whole degrees carry the sign of the angle. With 0 whole degrees the integer
// cannot carry it: Negative says the angle is south/west of zero (a "-00" text).
double DegMinToDeg(int Deg, double Min, bool Negative = false);
double DegMinSecToDeg(int Deg, int Min, double Sec, bool Negative = false);
// True when a degree text carries a minus sign ("-00" included).
bool DegreeTextNegative(const std::string& DegText);
// -999 when the minute text is not a number; an empty minute text is "0".
// A degree text starting with "-" ("-0") gives a negative angle; "0" with
// minutes gives the positive angle below one degree.
double DegMinTextToDeg(const std::string& DegText, const std::string& MinText);

}  // namespace astro

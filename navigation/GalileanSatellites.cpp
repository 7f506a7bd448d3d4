/*
 * Turns a date and UT text into the apparent places of Jupiter's four large satellites and then
 * into what a picture of them needs. SatelliteInstantOf makes the dynamical instant,
 * GalileanSatellites computes X and Y from it, and DrawnCoords clamps and orients them before
 * PixelX and PixelY place the digits. StoredSatellites keeps one result for redrawing.
 */
#include "GalileanSatellites.h"

#include <cmath>

#include "AngleMath.h"
#include "AngleText.h"
#include "JulianDay.h"

namespace nav {

namespace {

using namespace astro;

constexpr double J2000 = 2451545.0;
constexpr double LightDaysPerAU = 1.0 / 173;  // light time, days per astronomical unit
constexpr double MaxDrawnX = 25;              // radii that still fit in the picture

double Reduced(double x) { return Mod360Pos(x); }

}  // namespace

SatelliteCoords GalileanSatellites(double JD0, double Hours) {
  const double d = JD0 + Hours / 24 - J2000;
  const double V = Reduced(172.74 + 0.00111588 * d);
  const double M = Reduced(357.529 + 0.9856003 * d);
  const double N = Reduced(20.02 + 0.0830853 * d + 0.329 * SinD(V));
  const double J = Reduced(66.115 + 0.9025179 * d - 0.329 * SinD(V));
  const double A = 1.915 * SinD(M) + 0.02 * SinD(2 * M);
  const double B = 5.555 * SinD(N) + 0.168 * SinD(2 * N);
  const double K = J + A - B;

  const double R = 1.00014 - 0.01671 * CosD(M) - 0.00014 * CosD(2 * M);  // Earth's radius vector
  const double r = 5.20872 - 0.25208 * CosD(N) - 0.00611 * CosD(2 * N);  // Jupiter's
  // Law of cosines in the triangle Sun, Earth, Jupiter, with K the angle at the Sun. psi, the
  // angle at Jupiter, takes its sign from sin K.
  const double Delta = std::abs(std::sqrt(r * r + R * R - 2 * r * R * CosD(K)));
  const double psi = ArcSinD(R / Delta * SinD(K));

  const double lambda = 34.35 + 0.083091 * d + 0.329 * SinD(V) + B;
  const double DS = 3.12 * SinD(lambda + 42.8);
  const double DE = DS - 2.22 * SinD(psi) * CosD(lambda + 22) -
                    1.3 * (r - Delta) / Delta * SinD(lambda - 100.5);

  // The satellites are seen where they were when the light left: at Delta 4.2 that is 4.2 / 173 =
  // 0.024 day earlier, nearly 5 degrees of motion in u1.
  const double t = d - Delta * LightDaysPerAU;
  double u1 = Reduced(163.8067 + 203.4058643 * t + psi - B);
  double u2 = Reduced(358.4108 + 101.2916334 * t + psi - B);
  double u3 = Reduced(5.7129 + 50.2345179 * t + psi - B);
  double u4 = Reduced(224.8151 + 21.4879801 * t + psi - B);
  const double G = Reduced(331.18 + 50.310482 * t);
  const double H = Reduced(87.4 + 21.569231 * t);

  // The radii need the uncorrected u1 to u3 as well, so they must be computed before the
  // corrections are added.
  const double r1 = 5.9073 - 0.0244 * CosD(2 * (u1 - u2));
  const double r2 = 9.3991 - 0.0882 * CosD(2 * (u2 - u3));
  const double r3 = 14.9924 - 0.0216 * CosD(G);
  const double r4 = 26.3699 - 0.1935 * CosD(H);

  // Each correction from the uncorrected values.
  const double c1 = 0.473 * SinD(2 * (u1 - u2));
  const double c2 = 1.065 * SinD(2 * (u2 - u3));
  const double c3 = 0.165 * SinD(G);
  const double c4 = 0.841 * SinD(H);
  u1 += c1;
  u2 += c2;
  u3 += c3;
  u4 += c4;

  SatelliteCoords c;
  const double radius[4] = {r1, r2, r3, r4}, u[4] = {u1, u2, u3, u4};
  for (int i = 0; i < 4; ++i) {
    // u counts from the point nearest Earth: at u = 0, X is 0 and, with DE positive, Y is
    // negative, south of the centre.
    c.X[i] = radius[i] * SinD(u[i]);
    c.Y[i] = -radius[i] * CosD(u[i]) * SinD(DE);
  }
  return c;
}

SatelliteCoords& StoredSatellites() {
  static SatelliteCoords stored;
  return stored;
}

SatelliteInstant SatelliteInstantOf(const TDateRec& Date, const std::string& TimeText) {
  const double UT = HMSTextToHours(TimeText);
  const double deltaT = DeltaT(JulianDayT(Date, UT).T2000);
  SatelliteInstant s;
  // Hours is not wrapped at 24: UT 23.99 with 72 s of Delta T gives 24.01.
  s.Hours = UT + deltaT / 3600;
  s.JD0 = JulianDayT(Date, s.Hours).JD0;
  return s;
}

std::string CoordinateText(double Value) { return FirstChars(FixedText(Value, 2), 6); }

double ClampX(double X) {
  if (std::abs(X) > MaxDrawnX) return X < 0 ? -MaxDrawnX : MaxDrawnX;
  return X;
}

int SatelliteDrawing::PixelX(double x) const {
  // The digit is moved outward by the disc's half width, 5u. Positive x goes left: 10 lands at 57u
  // - 20u - 5u = 32u, -10 at 82u.
  const double o = x < 0 ? 5 * u : -5 * u;
  return static_cast<int>(std::nearbyint(57 * u - 2 * u * x + o));
}

int SatelliteDrawing::PixelY(double y) const {
  const double p = y < 0 ? -5 * u : 5 * u;
  return static_cast<int>(std::nearbyint(35 * u + 2 * u * y + p));
}

std::array<std::pair<double, double>, 4> DrawnCoords(const SatelliteCoords& C, bool Inverted) {
  std::array<std::pair<double, double>, 4> out;
  for (int i = 0; i < 4; ++i) {
    const double x = ClampX(C.X[i]);
    out[i] = Inverted ? std::make_pair(x, C.Y[i]) : std::make_pair(-x, -C.Y[i]);
  }
  return out;
}

ViewLetters LettersOfView(bool Inverted) {
  // Inverted: west on the left and north below, as a telescope shows it.
  if (Inverted) return {"S", "N", "W", "E"};
  return {"N", "S", "E", "W"};
}

}  // namespace nav

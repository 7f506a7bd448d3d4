#include "RiseSet.h"

#include <cmath>
#include <string>

#include "AngleMath.h"
#include "AngleText.h"
#include "JulianDay.h"
#include "ResultSink.h"
#include "TextUtil.h"

namespace astro {

namespace {

constexpr double SiderealRate = 360.985647;  // degrees per day
constexpr double Converged = 0.0002;         // day
// A guard only: the corrections shrink at every pass, so a handful suffice.
constexpr int MaxPasses = 50;

enum class Event { Transit, Rise, Set };

struct Day {
  double Theta0, Latitude, L, DeltaT, h0;
  double RA1, RA2, RA3, Dec1, Dec2, Dec3;
};

// Interpolates the three daily places to n days after 0h of the day.
double Interpolate(double y1, double y2, double y3, double n) {
  const double a = y2 - y1;
  const double b = y3 - y2;
  const double c = b - a;
  return y2 + n / 2 * (a + b + n * c);
}

double Refine(const Day& d, double m, Event ev) {
  double previous = 1;
  for (int pass = 0; pass < MaxPasses; ++pass) {
    const double theta = Mod360(d.Theta0 + SiderealRate * m);
    const double n = m + d.DeltaT / 86400;
    const double alpha = Interpolate(d.RA1, d.RA2, d.RA3, n);
    double H = Mod360(theta - d.L - alpha);
    if (H > 180) H -= 360;
    if (H < -180) H += 360;
    double dm;
    if (ev == Event::Transit) {
      dm = -H / 360;
    } else {
      const double delta = Mod360(Interpolate(d.Dec1, d.Dec2, d.Dec3, n));
      const double h = ArcSinD(SinD(d.Latitude) * SinD(delta) +
                               CosD(d.Latitude) * CosD(delta) * CosD(H));
      dm = (h - d.h0) / (360 * CosD(delta) * CosD(d.Latitude) * SinD(H));
    }
    // A correction that does not shrink means divergence: keep the last good m.
    const bool shrinks = std::abs(dm) < std::abs(previous);
    if (shrinks) m += dm;
    if (std::abs(dm) < Converged || !shrinks) break;
    previous = dm;
  }
  return m;
}

// A true modulo into [0, 1): a single +1 or -1 leaves values more than a day
// away (or exactly 1) outside the day.
double WrapDay(double m) {
  double f = m - Floor(m);
  if (f >= 1) f = 0;  // a tiny negative m rounds up to 1
  return f;
}

// Moves an event whose local time falls after local midnight on the next
// universal day back one day, so that the event of the local day is found.
double ToLocalDay(double m, double UtcMinusLocal) {
  double hours = 0;
  ReadReal(FormatZoneHM(24 * m), hours);  // the leading whole hours of " 7 h 05 m"
  if (hours + UtcMinusLocal < 0) m -= 1;
  return m;
}

}  // namespace

TRiseTransitSet RiseTransitSet(double JD0, double Latitude, double L, double DeltaT, double h0,
                               double RA1, double RA2, double RA3, double Dec1, double Dec2,
                               double Dec3) {
  TRiseTransitSet r;
  for (double v : {JD0, Latitude, L, DeltaT, h0, RA1, RA2, RA3, Dec1, Dec2, Dec3}) {
    if (!std::isfinite(v)) {
      r.State = TRiseState::Invalid;
      return r;
    }
  }

  Day d{};
  d.Latitude = Latitude;
  d.L = L;
  d.DeltaT = DeltaT;
  d.h0 = h0;
  d.RA2 = RA2;
  d.RA1 = RA2 + Normalize180(RA1 - RA2);
  d.RA3 = RA2 + Normalize180(RA3 - RA2);
  d.Dec1 = Dec1;
  d.Dec2 = Dec2;
  d.Dec3 = Dec3;
  d.Theta0 = Mod360(15 * ApparentSiderealTime(0, JD0).Apparent);

  const double cosH0 = (SinD(h0) - SinD(Latitude) * SinD(Dec2)) / (CosD(Latitude) * CosD(Dec2));
  // RA + L - Theta0 spans -540..540 degrees: a single +1 for negative values
  // could leave m0 outside the day, and a fast body (the Moon) would then be
  // refined onto the next day's transit and wrapped back as a wrong time.
  double m0 = WrapDay((RA2 + L - d.Theta0) / 360);

  double m1, m2;
  if (cosH0 > 1) {
    r.State = TRiseState::NeverRises;
    m1 = m2 = m0;
  } else if (cosH0 < -1) {
    r.State = TRiseState::AlwaysUp;
    m1 = m0 - 0.5;
    m2 = m0 + 0.5;
  } else {
    const double H0 = ArcCosD(cosH0);
    m1 = m0 - H0 / 360;
    m2 = m0 + H0 / 360;
  }
  m1 = WrapDay(m1);
  m2 = WrapDay(m2);

  if (r.State == TRiseState::Normal) {
    double zone = 0;
    ReadReal(observerInputs().UtcMinusLocalText(), zone);
    m1 = ToLocalDay(m1, zone);
    m2 = ToLocalDay(m2, zone);
    m0 = Refine(d, m0, Event::Transit);
    m1 = Refine(d, m1, Event::Rise);
    m2 = Refine(d, m2, Event::Set);
    r.Transit = WrapDay(m0);
    r.Rise = WrapDay(m1);
    r.Set = WrapDay(m2);
  } else {
    resultSink().ShowRiseNote(r.State == TRiseState::NeverRises ? "Ei koskaan" : "Aina näkyvissä");
    r.Rise = 0;
    r.Transit = m0;
    r.Set = m2;
  }
  return r;
}

}  // namespace astro

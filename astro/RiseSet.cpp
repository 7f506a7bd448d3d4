#include "RiseSet.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "AngleMath.h"
#include "JulianDay.h"
#include "ResultSink.h"
#include "TextUtil.h"

namespace astro {

namespace {

constexpr double SiderealRate = 360.985647;  // degrees per day
constexpr double Converged = 0.0002;         // day
// A guard only: the corrections shrink at every pass, so a handful suffice.
constexpr int MaxPasses = 50;
// A refined event is kept only this close to its condition.
constexpr double AltitudeTolerance = 0.01;  // degrees from h0
constexpr double HourAngleTolerance = 0.01; // degrees from the meridian
// Half an hour: the Moon's altitude can turn within the hour near its lower
// culmination, and a coarser grid could step over a rise and set pair.
constexpr double SearchStep = 1.0 / 48;     // day
constexpr double SearchPrecision = 1e-6;    // day, about 0.1 s
// Looking for the altitude's turning points only matters where the curve
// comes near h0: within this a grazing pass could hide between samples.
constexpr double GrazeWindow = 1.0;         // degrees
// Places taken from a place function for the search: a series through five
// over the day follows the Moon to 0.00001 degree.
constexpr int PlaceSamples = 5;
// An event settled on the three daily places is kept when their bending
// error could move it by no more than this (a bound: the error found is a
// quarter of it on most days); otherwise it is settled on places from the
// place function.
constexpr double TrustedShift = 0.5 / 1440;  // day
// Newton steps from there onto the true places: a few, none long.
constexpr int PolishPasses = 4;
constexpr double PolishPrecision = 1e-5;    // day, about a second
constexpr double PolishReach = 1.0 / 48;    // day

enum class Event { Transit, Rise, Set };

// The body's places over the local day as short Chebyshev series through
// PlaceSamples places at the Chebyshev points of the day.
class PlaceTable {
 public:
  PlaceTable(const TPlaceAt& placeAt, double nBegin, double nEnd)
      : mid_((nBegin + nEnd) / 2), half_((nEnd - nBegin) / 2) {
    double y[3][PlaceSamples];
    for (int j = 0; j < PlaceSamples; ++j) {
      const TBodyPlace p = placeAt(mid_ + half_ * std::cos(Pi * (j + 0.5) / PlaceSamples));
      // Right ascension kept continuous across 0/360.
      y[0][j] = j == 0 ? p.RA : y[0][j - 1] + Normalize180(p.RA - y[0][j - 1]);
      y[1][j] = p.Dec;
      y[2][j] = p.h0;
    }
    for (int s = 0; s < 3; ++s) {
      for (int k = 0; k < PlaceSamples; ++k) {
        double sum = 0;
        for (int j = 0; j < PlaceSamples; ++j)
          sum += y[s][j] * std::cos(Pi * k * (j + 0.5) / PlaceSamples);
        c_[s][k] = 2 * sum / PlaceSamples;
      }
    }
  }
  double RA(double n) const { return Sum(0, n); }
  double Dec(double n) const { return Sum(1, n); }
  double H0(double n) const { return Sum(2, n); }
  bool Finite() const {
    for (const auto& series : c_)
      for (double x : series)
        if (!std::isfinite(x)) return false;
    return true;
  }

 private:
  // Clenshaw's sum of series s at n.
  double Sum(int s, double n) const {
    const double x = (n - mid_) / half_;
    double b1 = 0, b2 = 0;
    for (int k = PlaceSamples - 1; k >= 1; --k) {
      const double b = 2 * x * b1 - b2 + c_[s][k];
      b2 = b1;
      b1 = b;
    }
    return x * b1 - b2 + c_[s][0] / 2;
  }

  double mid_, half_;
  double c_[3][PlaceSamples];
};

struct Day {
  double Theta0, Latitude, L, DeltaT, h0;
  double RA1, RA2, RA3, Dec1, Dec2, Dec3;
  const PlaceTable* table = nullptr;  // when set, places come from it
};

// Interpolates the three daily places to n days after 0h of the day.
double Interpolate(double y1, double y2, double y3, double n) {
  const double a = y2 - y1;
  const double b = y3 - y2;
  const double c = b - a;
  return y2 + n / 2 * (a + b + n * c);
}

// Hour angle, -180 to 180 degrees, at m days of UT after 0h.
double HourAngle(const Day& d, double m) {
  const double theta = Mod360(d.Theta0 + SiderealRate * m);
  const double n = m + d.DeltaT / 86400;
  const double alpha = d.table ? d.table->RA(n) : Interpolate(d.RA1, d.RA2, d.RA3, n);
  double H = Mod360(theta - d.L - alpha);
  if (H > 180) H -= 360;
  if (H < -180) H += 360;
  return H;
}

double Declination(const Day& d, double m) {
  const double n = m + d.DeltaT / 86400;
  return Mod360(d.table ? d.table->Dec(n) : Interpolate(d.Dec1, d.Dec2, d.Dec3, n));
}

double AltitudeAt(const Day& d, double H, double delta) {
  return ArcSinD(SinD(d.Latitude) * SinD(delta) + CosD(d.Latitude) * CosD(delta) * CosD(H));
}

// Altitude above h0 at m.
double AboveH0(const Day& d, double m) {
  const double h0 = d.table ? d.table->H0(m + d.DeltaT / 86400) : d.h0;
  return AltitudeAt(d, HourAngle(d, m), Declination(d, m)) - h0;
}

struct Refined {
  double m;
  bool converged;
};

Refined Refine(const Day& d, double m, Event ev) {
  double previous = 1;
  for (int pass = 0; pass < MaxPasses; ++pass) {
    const double H = HourAngle(d, m);
    double dm;
    if (ev == Event::Transit) {
      dm = -H / 360;
    } else {
      const double delta = Declination(d, m);
      const double h = AltitudeAt(d, H, delta);
      dm = (h - d.h0) / (360 * CosD(delta) * CosD(d.Latitude) * SinD(H));
    }
    // A correction that does not shrink means divergence: keep the last good m.
    const bool shrinks = std::abs(dm) < std::abs(previous);
    if (shrinks) m += dm;
    if (!shrinks) return {m, false};
    if (std::abs(dm) < Converged) return {m, true};
    previous = dm;
  }
  return {m, false};
}

// The local day as UT day fractions: local midnight to the next one.
struct LocalDay {
  double begin, end;
  bool Holds(double m) const { return m >= begin && m < end; }
};

// Moves an estimate by whole days onto the local date.
double ToLocalDay(double m, const LocalDay& day) {
  if (m < day.begin) return m + 1;
  if (m >= day.end) return m - 1;
  return m;
}

// Rate of an interpolated place, degrees per day, n days after 0h.
double Rate(double y1, double y2, double y3, double n) {
  const double a = y2 - y1, b = y3 - y2;
  return (a + b) / 2 + n * (b - a);
}

// How sin(altitude) changes with the declination, with the right ascension
// on the sky (per radian of each), and over time (per degree-day), for the
// three daily places at m.
struct Slopes {
  double perDec, perRA, climb;
};

Slopes SlopesAt(const Day& d, double m) {
  const double H = HourAngle(d, m), delta = Declination(d, m);
  const double n = m + d.DeltaT / 86400;
  const double decRate = Rate(d.Dec1, d.Dec2, d.Dec3, n);
  const double hourAngleRate = SiderealRate - Rate(d.RA1, d.RA2, d.RA3, n);
  const double sinPhi = SinD(d.Latitude), cosPhi = CosD(d.Latitude);
  const double cosDelta = CosD(delta);
  Slopes s;
  s.perDec = sinPhi * cosDelta - cosPhi * SinD(delta) * CosD(H);
  s.perRA = cosPhi * SinD(H);
  s.climb = s.perDec * decRate - s.perRA * cosDelta * hourAngleRate;
  return s;
}

// Whether a refined value is an event of the local day and meets its
// condition; for a rise or set, its slopes go to `slopes`.
bool Acceptable(const Day& d, const Refined& r, Event ev, const LocalDay& day, Slopes& slopes) {
  if (!r.converged || !day.Holds(r.m)) return false;
  const double H = HourAngle(d, r.m);
  if (ev == Event::Transit) return std::abs(H) < HourAngleTolerance;
  const double delta = Declination(d, r.m);
  if (std::abs(AltitudeAt(d, H, delta) - d.h0) >= AltitudeTolerance) return false;
  // The sign of the altitude's rate tells a rise from a set.
  slopes = SlopesAt(d, r.m);
  return ev == Event::Rise ? slopes.climb > 0 : slopes.climb < 0;
}

// A parabola through daily places misses by about D3 n (n^2 - 1) / 6, D3 the
// place's third derivative, and for a body moving w radians a day D3 stays
// within w^3 radians (the Moon's reaches 0.6 w^3 in declination and 0.73 w^3
// in right ascension over 2000-2008). This is w^3 / 6 in degrees; outside
// the three days the miss grows fast.
double MissScale(const Day& d) {
  const double w = std::hypot(Rate(d.RA1, d.RA2, d.RA3, 0) * CosD(d.Dec2),
                              Rate(d.Dec1, d.Dec2, d.Dec3, 0)) * DegToRad;
  return w * w * w / 6 * RadToDeg;
}

// How far, in days, the three places' own error could move the event found
// on them at m (slopes: a rise's or set's, from Acceptable).
double InterpolationShift(const Day& d, double m, Event ev, double missScale,
                          const Slopes& slopes) {
  const double n = m + d.DeltaT / 86400;
  const double miss = std::abs(n * (n * n - 1)) * missScale;  // degrees on the sky
  if (ev == Event::Transit) {
    const double raMiss = miss / std::max(CosD(Declination(d, m)), 1e-6);
    return raMiss / std::abs(SiderealRate - Rate(d.RA1, d.RA2, d.RA3, n));
  }
  return (std::abs(slopes.perDec) + std::abs(slopes.perRA)) * miss / std::abs(slopes.climb);
}

// The event found on the three places at m, moved by Newton steps onto the
// true places (rates from the three places); none when it does not settle
// near by, within the local day.
std::optional<double> Polish(const Day& d, double m, Event ev, const TPlaceAt& placeAt,
                             const LocalDay& day) {
  const double start = m;
  for (int pass = 0; pass < PolishPasses; ++pass) {
    const double n = m + d.DeltaT / 86400;
    const TBodyPlace p = placeAt(n);
    double H = Mod360(d.Theta0 + SiderealRate * m - d.L - p.RA);
    if (H > 180) H -= 360;
    if (H < -180) H += 360;
    double dm;
    if (ev == Event::Transit) {
      dm = -H / (SiderealRate - Rate(d.RA1, d.RA2, d.RA3, n));
    } else {
      const double h = AltitudeAt(d, H, p.Dec);
      dm = -(h - p.h0) * CosD(h) / SlopesAt(d, m).climb;
    }
    if (!std::isfinite(dm)) return std::nullopt;
    m += dm;
    if (std::abs(m - start) > PolishReach || !day.Holds(m)) return std::nullopt;
    if (std::abs(dm) < PolishPrecision) {
      // Still the same kind of event, not the other side of a graze.
      if (ev == Event::Transit) return m;
      const double climb = SlopesAt(d, m).climb;
      if (ev == Event::Rise ? climb > 0 : climb < 0) return m;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// How soon after local midnight an event must come for the day to hold an
// earlier one of its kind. Consecutive rises (or sets) come a full turn of
// H + H0 (H - H0) apart, consecutive transits a full turn of H; a bound on how
// fast those turn over the day bounds how close together they can come. Near
// a graze (H0 near 0 or 180 degrees somewhere in the day) there is no bound.
struct Recurrence {
  double transit = 0, riseSet = 0;  // days after the day's beginning
};

Recurrence Recurrences(const Day& d, const LocalDay& day) {
  Recurrence r;
  const double n1 = day.begin + d.DeltaT / 86400, n2 = day.end + d.DeltaT / 86400;
  const auto rateBound = [&](double y1, double y2, double y3) {
    return std::max(std::abs(Rate(y1, y2, y3, n1)), std::abs(Rate(y1, y2, y3, n2)));
  };
  const double hourAngleRate = SiderealRate + rateBound(d.RA1, d.RA2, d.RA3);
  r.transit = 360 / hourAngleRate;
  // The declination's range over the day: the ends and the parabola's vertex.
  double lo = std::min(Interpolate(d.Dec1, d.Dec2, d.Dec3, n1), Interpolate(d.Dec1, d.Dec2, d.Dec3, n2));
  double hi = std::max(Interpolate(d.Dec1, d.Dec2, d.Dec3, n1), Interpolate(d.Dec1, d.Dec2, d.Dec3, n2));
  const double a = d.Dec2 - d.Dec1, b = d.Dec3 - d.Dec2, c = b - a;
  if (c != 0) {
    const double vertex = -(a + b) / (2 * c);
    if (vertex > n1 && vertex < n2) {
      const double v = Interpolate(d.Dec1, d.Dec2, d.Dec3, vertex);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  const double s0 = SinD(d.h0), sinPhi = SinD(d.Latitude), cosPhi = CosD(d.Latitude);
  // cos H0 is monotonic in the declination only while |sin h0| < |sin phi|.
  if (std::abs(s0) >= std::abs(sinPhi) || hi - lo > 90) return r;
  double minSinH0 = 1;
  for (double delta : {lo, hi}) {
    const double cosH0 = (s0 - sinPhi * SinD(delta)) / (cosPhi * CosD(delta));
    if (std::abs(cosH0) >= 1) return r;
    minSinH0 = std::min(minSinH0, std::sqrt(1 - cosH0 * cosH0));
  }
  const double cosDec = CosD(std::max(std::abs(lo), std::abs(hi)));
  const double dH0dDec = (std::abs(sinPhi) + std::abs(s0)) / (cosPhi * cosDec * cosDec * minSinH0);
  r.riseSet = 360 / (hourAngleRate + dH0dDec * rateBound(d.Dec1, d.Dec2, d.Dec3));
  return r;
}

// Bisects f, whose sign differs at a and b, down to SearchPrecision, or to
// neighbouring doubles where those lie farther apart (a far-off local day).
template <typename F>
double Bisect(F f, double a, double b) {
  const bool upward = f(a) < 0;
  while (b - a > SearchPrecision) {
    const double mid = (a + b) / 2;
    if (mid <= a || mid >= b) break;
    if ((f(mid) < 0) == upward) a = mid;
    else b = mid;
  }
  return (a + b) / 2;
}

// Where f, unimodal on [a, b], has its maximum (sign +1) or minimum (-1).
template <typename F>
double Extremum(F f, double a, double b, double sign) {
  constexpr double invPhi = 0.6180339887498949;
  double x1 = b - invPhi * (b - a), x2 = a + invPhi * (b - a);
  double f1 = sign * f(x1), f2 = sign * f(x2);
  while (b - a > SearchPrecision && a < x1 && x1 < x2 && x2 < b) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + invPhi * (b - a);
      f2 = sign * f(x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - invPhi * (b - a);
      f1 = sign * f(x1);
    }
  }
  return (a + b) / 2;
}

// The altitude over the whole local day, sampled finely enough that every
// crossing of h0 lies between two samples of opposite sign.
struct DayScan {
  std::vector<double> m, f;  // f: altitude above h0
  std::optional<double> rise, set, transit;
};

DayScan ScanDay(const Day& d, const LocalDay& day) {
  DayScan s;
  const auto above = [&](double m) { return AboveH0(d, m); };
  const int steps = static_cast<int>(std::ceil((day.end - day.begin) / SearchStep));
  std::vector<double> gm, gf;
  for (int k = 0; k <= steps; ++k) {
    const double m = k == steps ? day.end : day.begin + k * SearchStep;
    gm.push_back(m);
    gf.push_back(above(m));
  }
  // Turning points near h0 join the samples, so a brief graze is not missed.
  for (size_t k = 0; k < gm.size(); ++k) {
    s.m.push_back(gm[k]);
    s.f.push_back(gf[k]);
    if (k == 0 || k + 1 == gm.size() || std::abs(gf[k]) > GrazeWindow) continue;
    const bool peak = gf[k] >= gf[k - 1] && gf[k] >= gf[k + 1];
    const bool trough = gf[k] <= gf[k - 1] && gf[k] <= gf[k + 1];
    if (!peak && !trough) continue;
    const double x = Extremum(above, gm[k - 1], gm[k + 1], peak ? 1 : -1);
    const double fx = above(x);
    if ((fx < 0) == (gf[k] < 0)) continue;
    // Keep the samples in order: the turning point lies on one side of gm[k].
    if (x < gm[k]) {
      s.m.insert(s.m.end() - 1, x);
      s.f.insert(s.f.end() - 1, fx);
    } else {
      s.m.push_back(x);
      s.f.push_back(fx);
    }
  }
  for (size_t k = 1; k < s.m.size(); ++k) {
    const double a = s.f[k - 1], b = s.f[k];
    if (!s.rise && a < 0 && b >= 0) s.rise = Bisect(above, s.m[k - 1], s.m[k]);
    if (!s.set && a >= 0 && b < 0) s.set = Bisect(above, s.m[k - 1], s.m[k]);
  }
  // Upper transit: the hour angle passes 0 upwards; at the lower culmination
  // it jumps from +180 to -180 instead.
  const auto hourAngle = [&](double m) { return HourAngle(d, m); };
  double prev = hourAngle(gm[0]);
  for (size_t k = 1; k < gm.size() && !s.transit; ++k) {
    const double H = hourAngle(gm[k]);
    if (prev < 0 && H >= 0 && H - prev < 180) s.transit = Bisect(hourAngle, gm[k - 1], gm[k]);
    prev = H;
  }
  return s;
}

// A true modulo into [0, 1): a single +1 or -1 leaves values more than a day
// away (or exactly 1) outside the day.
double WrapDay(double m) {
  double f = m - Floor(m);
  if (f >= 1) f = 0;  // a tiny negative m rounds up to 1
  return f;
}

void Store(const std::optional<double>& m, double& value, TEventState& state) {
  value = m ? WrapDay(*m) : 0;
  state = m ? TEventState::Found : TEventState::NoneThisDay;
}

}  // namespace

TRiseTransitSet RiseTransitSet(double JD0, double Latitude, double L, double DeltaT, double h0,
                               double RA1, double RA2, double RA3, double Dec1, double Dec2,
                               double Dec3) {
  return RiseTransitSet(JD0, Latitude, L, DeltaT, h0, RA1, RA2, RA3, Dec1, Dec2, Dec3, {});
}

TRiseTransitSet RiseTransitSet(double JD0, double Latitude, double L, double DeltaT, double h0,
                               double RA1, double RA2, double RA3, double Dec1, double Dec2,
                               double Dec3, const TPlaceAt& PlaceAt) {
  TRiseTransitSet r;
  for (double v : {JD0, Latitude, L, DeltaT, h0, RA1, RA2, RA3, Dec1, Dec2, Dec3}) {
    if (!std::isfinite(v)) {
      r.State = TRiseState::Invalid;
      r.RiseState = r.TransitState = r.SetState = TEventState::NoneThisDay;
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

  double zone = 0;  // universal minus local hours, read as FormatZoneHM reads it
  ReadReal(observerInputs().UtcMinusLocalText(), zone);
  const LocalDay day{zone / 24, 1 + zone / 24};

  const double cosH0 = (SinD(h0) - SinD(Latitude) * SinD(Dec2)) / (CosD(Latitude) * CosD(Dec2));
  // RA + L - Theta0 spans -540..540 degrees: a single +1 for negative values
  // could leave m0 outside the day, and a fast body (the Moon) would then be
  // refined onto the next day's transit and wrapped back as a wrong time.
  const double m0 = WrapDay((RA2 + L - d.Theta0) / 360);
  const bool crossesAtNoon = std::abs(cosH0) <= 1;
  double m1 = m0, m2 = m0;
  if (cosH0 < -1) {
    m1 = m0 - 0.5;
    m2 = m0 + 0.5;
  } else if (crossesAtNoon) {
    const double H0 = ArcCosD(cosH0);
    m1 = m0 - H0 / 360;
    m2 = m0 + H0 / 360;
  }
  m1 = WrapDay(m1);
  m2 = WrapDay(m2);

  // The classic refinement first, each event started on the local date.
  // A refined event is kept when no event of its kind can come before it in
  // the day; the day's first is the one wanted.
  const Recurrence soonest = Recurrences(d, day);
  const double missScale = PlaceAt ? MissScale(d) : 0;
  const auto first = [&](double estimate, Event ev) -> std::optional<double> {
    const Refined e = Refine(d, ToLocalDay(estimate, day), ev);
    Slopes slopes{};
    if (!Acceptable(d, e, ev, day, slopes)) return std::nullopt;
    if (e.m - day.begin >= (ev == Event::Transit ? soonest.transit : soonest.riseSet))
      return std::nullopt;
    // Where the three places could put it off, the true places settle it.
    if (PlaceAt && InterpolationShift(d, e.m, ev, missScale, slopes) > TrustedShift)
      return Polish(d, e.m, ev, PlaceAt, day);
    return e.m;
  };
  std::optional<double> transit = first(m0, Event::Transit), rise, set;
  if (crossesAtNoon) {
    rise = first(m1, Event::Rise);
    set = first(m2, Event::Set);
  }

  // Anything missing is searched for over the local day.
  bool upAllDay = false, downAllDay = false;
  if (!transit || !rise || !set) {
    // The search reads the places from the place function when there is one.
    std::optional<PlaceTable> table;
    if (PlaceAt) {
      table.emplace(PlaceAt, day.begin + DeltaT / 86400, day.end + DeltaT / 86400);
      if (table->Finite()) d.table = &*table;
    }
    const DayScan s = ScanDay(d, day);
    if (!transit) transit = s.transit;
    if (!rise) rise = s.rise;
    if (!set) set = s.set;
    if (!rise && !set) {
      upAllDay = s.f.front() >= 0;
      downAllDay = !upAllDay;
    }
  }

  Store(transit, r.Transit, r.TransitState);
  Store(rise, r.Rise, r.RiseState);
  Store(set, r.Set, r.SetState);
  if (upAllDay || downAllDay) {
    r.State = downAllDay ? TRiseState::NeverRises : TRiseState::AlwaysUp;
    resultSink().ShowRiseNote(downAllDay ? "Ei koskaan" : "Aina näkyvissä");
    // The set keeps its first estimate, as it always has; it is no event.
    r.Set = m2;
  }
  return r;
}

}  // namespace astro

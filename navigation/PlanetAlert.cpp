#include "PlanetAlert.h"

#include <cmath>

#include "AngleMath.h"
#include "AngleText.h"
#include "ComputeBody.h"
#include "JulianDay.h"
#include "Positional.h"
#include "ResultSink.h"
#include "RiseSet.h"
#include "SunMoon.h"
#include "TextUtil.h"

namespace nav {

namespace {

using namespace std::chrono;

constexpr double kJD1900 = 2415020;
constexpr double kJ2000 = 2451545;
constexpr double kDaysPerCentury = 36525;
constexpr double kStandardAltitude = -34.0 / 60;  // degrees, the same for every body
constexpr double kHoursPerDay = 24;


struct Place {
  double RA = 0, Dec = 0, Parallax = 0;
};

// The body at T (centuries from 1900 January 0.5, universal time included).
// Mode "V" lets the Moon write the main window's labels.
Place BodyAt(const std::string& name, double T, const char* moonMode) {
  if (const PlanetBody* planet = PlanetNamed(name, kAlertPlanets)) {
    const astro::TPlanetPosition p = planet->Position(T, false);
    return {p.RA, p.Dec, p.Parallax};
  }
  const astro::TMoonPosition m = astro::MoonPosition(T - 1, moonMode, false);
  return {m.RA, m.Dec, m.Parallax};
}

// 0h UT of a date whose year is astronomical.
double JD0Of(const year_month_day& date) {
  return astro::JulianDay0(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                           static_cast<int>(static_cast<unsigned>(date.day())));
}

}  // namespace

int LeadingInt(const std::string& text) {
  int v = 0;
  astro::ReadInt(astro::TrimBlanks(text), v);  // a text that stops early gives its leading digits
  return v;
}

bool FilterPasses(const std::string& filter, double value) {
  if (filter.find('-') == std::string::npos) return value > LeadingInt(filter);
  const int a = LeadingInt(astro::TrimBlanks(astro::GetFields(filter, "-", 1, 1)));
  const int b = LeadingInt(astro::TrimBlanks(astro::GetFields(filter, "-", 2, 1)));
  if (a < b) return value > a && value < b;
  return value > a || value < b;
}

double LocalHour(double UT, double dif) {
  double w = std::fmod(UT - dif, kHoursPerDay);
  if (w < 0) w += kHoursPerDay;
  return w;
}

double AlertDeltaT(int year, double T2000) {
  // The navigation table's last two years, which hold one value all year.
  if (year == 2011 || year == 2012) return DeltaTTable(year, 1);
  return astro::DeltaT(T2000);
}

namespace {

// Empty minutes read as "0.0".
PolavenSettings AlertObserver(const PolavenSettings& observer) {
  PolavenSettings o = observer;
  if (o.LatMin.empty()) o.LatMin = "0.0";
  if (o.LonMin.empty()) o.LonMin = "0.0";
  return o;
}

PlanetAlertResult ObserverRefusal(const PolavenSettings& o) {
  PlanetAlertResult r;
  r.Fault = CheckObserverInputs(o, kBadPositionMessage);
  if (r.Fault) r.Outcome = PlanetAlertOutcome::BadPosition;
  return r;
}

// The alert of a checked observer.
PlanetAlertResult AlertOf(const PlanetAlertInput& in, const PolavenSettings& o) {
  PlanetAlertResult r;
  const ObserverPosition place = ObserverFromTexts(o);
  const double latitude = place.Latitude, longitude = place.Longitude;  // west positive
  const double height = std::trunc(place.Height), pressure = place.Pressure, temperature = place.Temperature;
  // Hours as typed, halves and quarters too (India -5.5, Nepal -5.75).
  double dif = 0;
  astro::ReadReal(o.Dif, dif);

  // The alert hour in universal time, on the day it falls.
  const int trans = LeadingInt(in.Trans);
  if (trans > 24) {
    r.Outcome = PlanetAlertOutcome::BadHour;
    return r;
  }
  sys_days date{in.Today};
  double u = trans + dif;
  if (u < 0) {
    u += 24;
    date -= days{1};
    if (u < 0) u = 0;
  } else if (u >= 24) {
    u -= 24;
    date += days{1};
    if (u >= 24) {
      r.Outcome = PlanetAlertOutcome::BadHour;
      return r;
    }
  }
  const year_month_day ymd{date};
  const int year = static_cast<int>(ymd.year());

  astro::QuietSink quiet(true);  // only the Moon writes, into the main window's labels
  // The date's Julian day as it is: the "B.C." box belongs to the navigation window's own date.
  r.JD0 = JD0Of(ymd);
  r.UT = u;
  const double T = (u / kHoursPerDay + r.JD0 - kJD1900) / kDaysPerCentury;
  r.DeltaT = AlertDeltaT(year, (r.JD0 - kJ2000) / kDaysPerCentury);

  Place p = BodyAt(in.Name, T, "V");
  astro::TopocentricCorrection(p.RA, p.Dec, p.Parallax, longitude, latitude, height, u, r.JD0);
  const double gha = astro::HourAngleDeg(astro::ApparentSiderealTime(u, r.JD0).Apparent, p.RA);
  astro::TObserverPos where;
  where.Latitude = latitude;
  where.Longitude = longitude;
  const astro::THorizontal h = astro::HorizontalCoords(where, gha, p.Dec, pressure, temperature);
  r.Altitude = h.Altitude;
  r.Azimuth = h.Azimuth;

  // Transit of the alert's local date, whichever universal date the alert
  // hour fell on: RiseTransitSet finds the events of the local day around the
  // 0h UT of the date it is given. The places are those of 0h dynamical time
  // of the day before, the day and the day after; the position routines read
  // their time as dynamical time, so that is the date's own 0h (RiseTransitSet
  // adds Delta T to each UT instant itself). The Moon leaves the labels at the
  // alert hour.
  const double dayJD0 = JD0Of(in.Today);
  const double dayDeltaT = AlertDeltaT(static_cast<int>(in.Today.year()), (dayJD0 - kJ2000) / kDaysPerCentury);
  const double T0 = (dayJD0 - kJD1900) / kDaysPerCentury;
  const Place p1 = BodyAt(in.Name, T0 - 1 / kDaysPerCentury, "A");
  const Place p2 = BodyAt(in.Name, T0, "A");
  const Place p3 = BodyAt(in.Name, T0 + 1 / kDaysPerCentury, "A");
  // The place at any instant too: the Moon's transit far from the three
  // places is settled on it.
  const astro::TPlaceAt placeAt = [&](double n) {
    const Place q = BodyAt(in.Name, T0 + n / kDaysPerCentury, "A");
    return astro::TBodyPlace{q.RA, q.Dec, kStandardAltitude};
  };
  const astro::TRiseTransitSet rts =
      astro::RiseTransitSet(dayJD0, latitude, longitude, dayDeltaT, kStandardAltitude, p1.RA, p2.RA,
                            p3.RA, p1.Dec, p2.Dec, p3.Dec, placeAt);
  if (rts.TransitState == astro::TEventState::NoneThisDay || rts.State == astro::TRiseState::Invalid) {
    r.Outcome = PlanetAlertOutcome::NoTransit;
    return r;
  }
  r.TransitUT = kHoursPerDay * rts.Transit;
  r.TransitLocal = LocalHour(r.TransitUT, dif);
  // The transit lies in the local day; its UT date may be the one before or after.
  const double dayStart = dayJD0 + dif / kHoursPerDay;
  r.TransitJD = dayJD0 + rts.Transit;
  if (r.TransitJD < dayStart) r.TransitJD += 1;
  if (r.TransitJD >= dayStart + 1) r.TransitJD -= 1;

  if (!(r.Altitude > LeadingInt(in.Hc)) || !FilterPasses(in.Az, r.Azimuth) ||
      !FilterPasses(in.Trans, r.TransitLocal)) {
    r.Outcome = PlanetAlertOutcome::Filtered;
    return r;
  }
  const std::string deg = astro::DegreeSign;
  r.Line = in.Name + "    ohitus: " + astro::FormatZoneHM(r.TransitUT) + "    az: " +
           astro::DegreesText(r.Azimuth, 0) + deg +
           "    hc: " + astro::WholeNumberText(std::nearbyint(r.Altitude)) + deg;
  r.Outcome = PlanetAlertOutcome::Line;
  return r;
}

PlanetAlertResult GuardedAlertOf(const PlanetAlertInput& in, const PolavenSettings& o) {
  try {
    return AlertOf(in, o);
  } catch (const std::exception& e) {
    PlanetAlertResult r;
    r.Outcome = PlanetAlertOutcome::Failed;
    r.Message = e.what();
    return r;
  }
}

}  // namespace

PlanetAlertResult PlanetAlert(const PlanetAlertInput& in) {
  const PolavenSettings o = AlertObserver(in.Observer);
  const PlanetAlertResult refused = ObserverRefusal(o);
  if (refused.Outcome == PlanetAlertOutcome::BadPosition) return refused;
  return GuardedAlertOf(in, o);
}

PlanetAlertPass RunPlanetAlertPass(const std::vector<std::string>& names, PlanetAlertInput in) {
  PlanetAlertPass pass;
  pass.Stop.Outcome = PlanetAlertOutcome::Line;
  const PolavenSettings o = AlertObserver(in.Observer);
  const PlanetAlertResult refused = ObserverRefusal(o);
  if (refused.Outcome == PlanetAlertOutcome::BadPosition) {
    pass.Stop = refused;
    return pass;
  }
  for (const std::string& name : names) {
    in.Name = name;
    const PlanetAlertResult r = GuardedAlertOf(in, o);
    if (r.Outcome == PlanetAlertOutcome::BadHour || r.Outcome == PlanetAlertOutcome::Failed) {
      pass.Stop = r;
      pass.Lines.clear();  // nothing of a pass that stopped
      return pass;
    }
    if (r.Outcome == PlanetAlertOutcome::Line) pass.Lines.push_back(r.Line);
  }
  return pass;
}

}  // namespace nav

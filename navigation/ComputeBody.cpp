#include "ComputeBody.h"

#include <cmath>
#include <cstdlib>

#include "AngleMath.h"
#include "AngleText.h"
#include "JulianDay.h"
#include "ObserverCheck.h"
#include "PlanetBodies.h"
#include "Positional.h"
#include "ResultSink.h"
#include "StarPlace.h"
#include "SunMoon.h"
#include "TextUtil.h"

namespace nav {

namespace {

using namespace astro;

// Standard altitudes of rising and setting, degrees.
constexpr double SunH0 = -0.8333;
constexpr double TwilightH0[3] = {-6, -12, -18};  // civil, nautical, astronomical
constexpr double MoonH0 = 0.135;
constexpr double OtherH0 = -0.5666666666666667;  // -34'

enum class Kind { Sun, Moon, Star, Planet };

struct Body {
  Kind kind = Kind::Planet;
  const PlanetBody* planet = nullptr;  // Kind::Planet
};

Body BodyNamed(const std::string& name) {
  if (name == "SUN") return {Kind::Sun};
  if (name == "MOON") return {Kind::Moon};
  if (name == "STAR") return {Kind::Star};
  const PlanetBody* planet = PlanetNamed(name);
  return {Kind::Planet, planet ? planet : &BodyOf(Planet::Venus)};  // any other name
}

bool UsesJ2000(Kind k) { return k != Kind::Planet; }

// The whole text as a number.
bool Number(const std::string& text, double& value) { return ReadReal(text, value); }

struct Instant {
  double JD0 = 0, T = 0, T2000 = 0;
};

// JD0 and the body's T for the date and UT hours; the planets' series count
// from 1900, the others from J2000.0.
Instant InstantOf(Kind k, const TDateRec& date, double UT) {
  if (UsesJ2000(k)) {
    const TJulianDayT j = JulianDayT(date, UT);
    return {j.JD0, j.T2000, j.T2000};
  }
  const TJulianDay j = JulianDay(date, UT);
  return {j.JD0, j.T1900, j.T2000};
}

struct Place {
  double RA = 0, Dec = 0, Parallax = 0, Distance = 0;
};

Place PositionOf(const Body& b, double T, const TStarCatalogue& star, bool show) {
  switch (b.kind) {
    case Kind::Star: {
      const TStarPlace s = StarApparentPlace(star, T, show);
      return {s.RA, s.Dec, 0, 0};
    }
    case Kind::Moon: {
      const TMoonPosition m = MoonPosition(T, "M", show);
      return {m.RA, m.Dec, m.Parallax, m.Distance};
    }
    case Kind::Sun: {
      const TSunApparent s = SunApparent(T, show);
      return {s.RA, s.Dec, s.Parallax, 0};
    }
    case Kind::Planet:
      break;
  }
  const TPlanetPosition p = b.planet->Position(T, show);
  return {p.RA, p.Dec, p.Parallax, 0};
}

// While the days around are computed: the instant's magnitude and phase stay
// as shown, and a rise note is kept for the caller to pass on.
class NoteKeepingSink : public QuietSink {
 public:
  void ShowRiseNote(const std::string& Text) override { note = Text; }
  std::string note;
};

EventTexts Texts(const TRiseTransitSet& e) {
  const auto text = [](double m, TEventState s) {
    return s == TEventState::Found ? FormatZoneHM(24 * m) : std::string();
  };
  return {text(e.Rise, e.RiseState), text(e.Transit, e.TransitState), text(e.Set, e.SetState)};
}

}  // namespace

astro::TStarCatalogue StarCatalogueOf(const StarRow& star) {
  TStarCatalogue c;
  c.RAHours = HMSTextToHours(star[1]);
  // "dd:mm:ss": the sign belongs to the degree text, so -00:30:00 stays south.
  const std::string degText = ExtractFields(star[2], ":", 0, 0);
  int deg = 0, min = 0;
  ReadInt(degText, deg);
  ReadInt(ExtractFields(star[2], ":", 1, 1), min);
  double sec = 0;
  ReadReal(ExtractFields(star[2], ":", 2, 2), sec);
  deg = static_cast<int16_t>(deg);
  min = static_cast<uint8_t>(min);
  c.Dec = DegMinSecToDeg(deg, min, sec, DegreeTextNegative(degText));
  ReadReal(star[3], c.PmRA);
  ReadReal(star[4], c.PmDec);
  return c;
}

double DeltaTTable(int Year, int Month) {
  static const double table[12][2] = {
      {64.09, 64.20}, {64.30, 64.41}, {64.47, 64.55}, {64.57, 64.65}, {64.65, 64.80}, {64.85, 64.99},
      {65.15, 65.34}, {65.45, 65.63}, {65.7, 65.7},   {66.5, 66.5},   {67.1, 67.1},   {68.0, 68.0}};
  if (Year < 2001 || Year > 2012) return 0.0;
  return table[Year - 2001][Month >= 7 ? 1 : 0];
}

namespace {

BodyResult ComputeBodyUnguarded(const BodyRequest& Request) {
  BodyResult r;
  ResultSink& sink = resultSink();

  // Body and what the window shows for it.
  r.Name = FirstChars(Request.Body, 15);
  const Body body = BodyNamed(r.Name);
  const Kind kind = body.kind;
  r.ShowMoon = r.Name == "MOON";
  r.ShowTwilight = r.Name == "SUN";
  r.ShowSatellites = r.Name == "JUPITER";
  r.ShowMagnitude = r.Name != "MOON" && r.Name != "SUN";

  // Observer.
  const PolavenSettings& c = Request.Controls;
  r.SetEdit2ToZero = c.LatMin.empty();
  r.SetEdit4ToZero = c.LonMin.empty();
  r.Observer = CheckObserverInputs(c, kLocationMessage);
  // The Delta box is read from 2011 on, A.D.
  const TDateRec date = SetDateRec(Request.Date);
  const bool ad = !observerInputs().IsBC();
  if (!r.Observer && ad && date.Year >= 2011) r.Observer = CheckDeltaText(c.Delta);
  if (r.Observer) {
    r.Result = BodyResult::Outcome::BadLocation;
    r.Message = r.Observer.Message;
    return r;
  }
  const ObserverPosition place = ObserverFromTexts(c);
  r.Latitude = place.Latitude;
  r.Longitude = place.Longitude;
  const double height = place.Height, pressure = place.Pressure, temperature = place.Temperature;
  sink.AddRow("Observer Latitude:", FormatDegMinSec(r.Latitude));
  sink.AddRow("Observer Longitude:", FormatDegMinSec(r.Longitude));

  // Date and time.
  sink.AddRow("Date:", FirstChars(ShortDateText(Request.Date), 15));
  const std::string timeText = FirstChars(Request.Time, 15);
  TTimeRec time;
  bool timeOk = true;
  ParseTimeRec(timeText, time, timeOk);
  sink.AddRow("Time Utc:", timeText);
  sink.AddRow("", "");
  if (!timeOk) {
    r.Result = BodyResult::Outcome::BadTime;
    r.Message = "Give the time as hh:mm:ss";
    return r;
  }
  const double UT = HMSTextToHours(timeText);

  // Julian day and Delta T.
  const Instant at = InstantOf(kind, date, UT);
  r.JD0 = at.JD0;
  r.T = at.T;
  r.DeltaT = DeltaT(at.T2000);
  // The table holds 2001-2012; later A.D. years keep the formula, whose
  // value the empty box then receives. B.C. years never use either.
  if (ad && date.Year > 2000) {
    if (date.Year <= 2012) r.DeltaT = DeltaTTable(date.Year, date.Month);
    if (date.Year >= 2011) {
      double typed = 0;
      if (Request.Controls.Delta.empty()) {
        r.DeltaBoxText = FixedText(r.DeltaT, 1);
      } else if (Number(Request.Controls.Delta, typed)) {
        r.DeltaT = typed;
      } else {
        r.UsePoint = true;
        r.Message = "Use point";
      }
    }
  }
  // The position routines take dynamical time; the hour angle below keeps
  // the sidereal time of UT.
  r.TD = r.T + r.DeltaT / 86400 / 36525;
  sink.AddRow("T diff (Julian centuries):", FixedText(r.TD, 12));

  // Apparent place of the instant, then as seen from the observer.
  TStarCatalogue star;
  if (kind == Kind::Star) {
    r.Name = FirstChars(Request.Star[0], 15);
    star = StarCatalogueOf(Request.Star);
    // A star's magnitude is not computed: the star file gives it.
    sink.ShowMagnitude(Request.Star[6]);
  }
  const Place p = PositionOf(body, r.TD, star, true);
  r.RA = p.RA;
  r.Dec = p.Dec;
  r.MoonDistance = p.Distance;
  TopocentricCorrection(r.RA, r.Dec, p.Parallax, r.Longitude, r.Latitude, height, UT, r.JD0);
  r.Edit1 = FixedText(r.JD0, 1);
  r.Edit3 = FixedText(r.DeltaT, 1) + " sec";
  r.Edit5 = FormatHMS(r.RA / 15);
  r.Edit7 = FormatDeclination(r.Dec, true);

  const TSiderealTime st = ApparentSiderealTime(UT, r.JD0);
  ShowSiderealTime(st.Apparent);
  r.GHA = HourAngleDeg(st.Apparent, r.RA);
  r.Edit9 = FormatDegMinSec(r.GHA);

  TObserverPos observer;
  observer.Latitude = r.Latitude;
  observer.Longitude = r.Longitude;
  const THorizontal h = HorizontalCoords(observer, r.GHA, r.Dec, pressure, temperature);
  r.Altitude = h.Altitude;
  r.Azimuth = h.Azimuth;
  r.LHA = h.HourAngle;
  r.Refraction = h.Refraction;
  r.Edit10 = FormatDegMin(r.LHA);
  sink.AddRow("Height", FixedText(r.Altitude, 5) + "°");
  sink.AddRow("Azimuth", DegreesText(r.Azimuth, 5) + "°");
  r.Edit11 = (r.Altitude < 0 ? "-" : "") + FormatDegMin(r.Altitude);
  r.Edit12 = DegreesText(r.Azimuth, 1) + "°";
  r.ShowPanel2 = r.Altitude + r.Refraction >= 0;
  if (r.ShowPanel2) r.Edit13 = FormatDegMin(r.Altitude + r.Refraction);
  if (kind == Kind::Moon) ShowMoonSemidiameter(r.MoonDistance, r.Altitude);

  // Rise, transit and set of the local day, from the places at 0h dynamical
  // time of the day before, the day and the day after. The position routines
  // read their time as dynamical time, so that is the date's own 0h:
  // RiseTransitSet adds Delta T to each UT instant itself.
  {
    NoteKeepingSink quiet;
    const Instant day = InstantOf(kind, date, 0);
    double ra[3], dec[3];
    for (int k = 0; k < 3; ++k) {
      const Place q = PositionOf(body, day.T + (k - 1) / 36525.0, star, false);
      ra[k] = q.RA;
      dec[k] = q.Dec;
    }
    // The place at any instant of the day too, for the events the three
    // places could put off (the Moon's, far north or far from Greenwich).
    const auto events = [&](double h0) {
      const TPlaceAt placeAt = [&, h0](double n) {
        const Place q = PositionOf(body, day.T + n / 36525.0, star, false);
        return TBodyPlace{q.RA, q.Dec, h0};
      };
      return RiseTransitSet(day.JD0, r.Latitude, r.Longitude, r.DeltaT, h0, ra[0], ra[1], ra[2],
                            dec[0], dec[1], dec[2], placeAt);
    };
    const double h0 = kind == Kind::Sun ? SunH0 : kind == Kind::Moon ? MoonH0 : OtherH0;
    r.Events = events(h0);
    r.RiseNote = quiet.note;
    if (kind == Kind::Sun) {
      for (int k = 0; k < 3; ++k) {
        r.Twilights[k] = events(TwilightH0[k]);
        r.TwilightTimes[k] = Texts(r.Twilights[k]);
        r.TwilightTimes[k].Transit.clear();
      }
    }
  }
  if (r.Events.State == TRiseState::NeverRises || r.Events.State == TRiseState::AlwaysUp) {
    sink.ShowRiseNote(r.RiseNote);
  } else if (r.Events.State == TRiseState::Normal) {
    r.Times = Texts(r.Events);
  }
  return r;
}

}  // namespace

std::vector<std::string> BodyNames(const std::filesystem::path& StarFile) {
  std::vector<std::string> names = {"SUN", "MOON"};
  for (const PlanetBody& p : AllPlanetBodies()) names.push_back(p.Name);
  for (std::string& star : ShownStarNames(StarFile)) names.push_back(std::move(star));
  return names;
}

BodyResult ComputeBody(const BodyRequest& Request) {
  try {
    return ComputeBodyUnguarded(Request);
  } catch (const std::exception& e) {
    BodyResult r;
    r.Result = BodyResult::Outcome::Failed;
    r.Message = e.what();
    r.Name = FirstChars(Request.Body == "STAR" ? Request.Star[0] : Request.Body, 15);
    return r;
  }
}

}  // namespace nav

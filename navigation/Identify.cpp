/*
 * Finds which planet or star a sextant sight may have been of. Identify guards IdentifyUnguarded,
 * which checks the typed sight and observer, corrects the altitude and solves for the declination
 * and local hour angle of the observed point. SearchSights then scores the planets and named stars
 * against that point and keeps the nearest in sorted slots, which PanelTexts turns into display
 * texts. The observer must pass its check before the dip is computed, because
 * DipAndRefractionFactor takes its input from shared state and not from arguments.
 */
#include "Identify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "AngleMath.h"
#include "AngleText.h"
#include "JulianDay.h"
#include "Notifier.h"
#include "ObserverCheck.h"
#include "PlanetBodies.h"
#include "Positional.h"
#include "ResultSink.h"
#include "Sextant.h"
#include "StarPlace.h"
#include "SunMoon.h"
#include "TextUtil.h"

namespace nav {

namespace {

using namespace astro;

constexpr double MaxAltitude = 90;          // degrees
constexpr double MaxAzimuth = 360;          // degrees
constexpr double MinMagLimit = -4, MaxMagLimit = 8;

const char* const kHeightMessage = "Height in degrees and minutes";
const char* const kMagnitudeMessage = "Give the magnitude between -4.0 ja 8.0";
const char* const kAzimuthMessage = "Azimuth between 0 - 360";
const char* const kTimeMessage = "Give the time as hh:mm:ss";

// An angle below zero keeps its sign in front of the degrees and minutes.
std::string SignedDegMin(double x) { return (x < 0 ? "-" : "") + FormatDegMin(x); }

std::string DeclinationText(double Dec) { return FormatDeclination(Dec, false); }

struct Place {
  double RA = 0, Dec = 0, Parallax = 0;
};

// Fills the candidate's horizon values and scores it against the observed point.
void Evaluate(SightSlots& slots, const SightObserver& o, double JD0, const Place& place,
              const std::string& name, const std::string& magnitude, double Dec, double LHA) {
  double ra = place.RA, dec = place.Dec;
  // The correction changes ra and dec, so the hour angle, horizon values and score below all use
  // the place as seen by the observer.
  TopocentricCorrection(ra, dec, place.Parallax, o.Longitude, o.Latitude, o.Height, o.UT, JD0);
  const TSiderealTime st = ApparentSiderealTime(o.UT, JD0);
  const double gha = HourAngleDeg(st.Apparent, ra);
  TObserverPos observer;
  observer.Latitude = o.Latitude;
  observer.Longitude = o.Longitude;
  const THorizontal h = HorizontalCoords(observer, gha, dec, o.Pressure, o.Temperature);
  SightSlot c;
  c.Name = FirstChars(name, 15);
  c.Magnitude = FirstChars(magnitude, 4);
  c.Dec = dec;
  c.LHA = h.HourAngle;
  c.Altitude = h.Altitude;
  c.Azimuth = h.Azimuth;
  c.Score = SightScore(dec, h.HourAngle, Dec, LHA);
  InsertCandidate(slots, c);
}

}  // namespace

double SightScore(double CandidateDec, double CandidateLHA, double Dec, double LHA) {
  // Hour angles are compared the short way round: 359 against 2 differs by 357, which counts as
  // 360 - 357 = 3. With declinations 1 degree apart the score is 4; lower is nearer.
  const double d = std::fmod(std::abs(CandidateLHA - LHA), 360.0);
  return std::abs(CandidateDec - Dec) + std::min(d, 360.0 - d);
}

// Keeps the slots in ascending order of score and drops the last one: 4 put into 2, 5, 9 gives 2,
// 4, 5. On a tie the earlier candidate stays ahead, and a candidate no better than the last slot
// is ignored.
void InsertCandidate(SightSlots& Slots, const SightSlot& Candidate) {
  for (size_t i = 0; i < Slots.size(); ++i) {
    if (Candidate.Score < Slots[i].Score) {
      // Shifts from the end backwards, so that each slot is copied before it is overwritten.
      for (size_t j = Slots.size() - 1; j > i; --j) Slots[j] = Slots[j - 1];
      Slots[i] = Candidate;
      return;
    }
  }
}

std::array<SlotTexts, 3> PanelTexts(const SightSlots& Slots) {
  std::array<SlotTexts, 3> p;
  for (size_t i = 0; i < Slots.size(); ++i) {
    const SightSlot& s = Slots[i];
    // The first panel is shown even when nothing was found, with its texts left empty. The other
    // two appear only for a name not already held by a slot before them, so a name repeated in the
    // star file is not shown twice.
    bool show = i == 0;
    if (i == 1) show = !s.Name.empty() && s.Name != Slots[0].Name;
    if (i == 2) show = !s.Name.empty() && s.Name != Slots[0].Name && s.Name != Slots[1].Name;
    p[i].Show = show;
    if (!show || s.Name.empty()) continue;
    p[i].Name = s.Name;
    p[i].Magnitude = s.Magnitude;
    p[i].Dec = DeclinationText(s.Dec);
    p[i].LHA = FormatDegMin(s.LHA);
    p[i].Height = SignedDegMin(s.Altitude);
    p[i].Azimuth = DegreesText(s.Azimuth, 1) + DegreeSign;
  }
  return p;
}

SightSlots SearchSights(const SightObserver& Observer, double Dec, double LHA, double MagLimit,
                        const std::filesystem::path& StarFile) {
  QuietSink quiet;  // the search writes into no window
  SightSlots slots;

  // Planets: the place of the UT instant (no Delta T).
  const TJulianDay jd = JulianDay(Observer.Date, Observer.UT);
  for (Planet planet : kSightPlanets) {
    const PlanetBody& body = BodyOf(planet);
    const TPlanetPosition p = body.Position(jd.T1900, false);
    // Saturn's routine gives no magnitude: "?" reads as 0.
    const std::string text = p.HasMagnitude ? p.MagnitudeText : "?";
    double magnitude = 0;
    ReadReal(text, magnitude);
    // A planet without a magnitude counts as 0 here, so a limit of -1 leaves it out while a limit
    // of 0 lets it in.
    if (magnitude > MagLimit) continue;
    Evaluate(slots, Observer, jd.JD0, {p.RA, p.Dec, p.Parallax}, body.Name, text, Dec, LHA);
  }

  // The star file's named records.
  const auto stars = ReadStarFile(StarFile);
  // Without the star file the planets already scored are still returned, and the caller carries on
  // with them.
  if (!stars) {
    platform::ShowMessage(StarFileMissingText(StarFile));
    return slots;
  }
  const TJulianDayT jt = JulianDayT(Observer.Date, Observer.UT);
  for (const StarRow& star : *stars) {
    if (star[0].empty()) continue;
    double magnitude = 0;
    ReadReal(star[6], magnitude);
    if (magnitude > MagLimit) continue;
    const TStarPlace s = StarApparentPlace(StarCatalogueOf(star), jt.T2000, false);
    Evaluate(slots, Observer, jt.JD0, {s.RA, s.Dec, 0}, star[0], star[6], Dec, LHA);
  }
  return slots;
}

namespace {

IdentifyResult IdentifyUnguarded(const IdentifyInputs& In, const BodyRequest& Navigation,
                                 const std::filesystem::path& StarFile) {
  IdentifyResult r;

  // The typed sight.
  bool ok = true;
  // The degrees are required, but empty minutes count as 0. The sign comes from the degree text,
  // since the number cannot carry it: "-0" with 30 minutes is -0.5 and is refused below, not taken
  // as +0.5.
  int deg = 0;
  double min = 0;
  if (In.HmDeg.empty() || !ReadInt(In.HmDeg, deg)) ok = false;
  if (!In.HmMin.empty() && !ReadReal(In.HmMin, min)) ok = false;
  r.Hs = DegMinToDeg(deg, min, DegreeTextNegative(In.HmDeg));
  // Below the horizon Bennett's formula nears its pole at -4.4 degrees.
  if (ok && !(r.Hs >= 0 && r.Hs <= MaxAltitude)) ok = false;
  if (!ok) platform::ShowMessage(kHeightMessage);

  // Only an unreadable limit stops the run; one out of range, such as 9, brings the message and is
  // then used as typed.
  if (!ReadReal(In.MagLimit, r.MagLimit)) {
    ok = false;
    platform::ShowMessage(kMagnitudeMessage);
  } else if (r.MagLimit < MinMagLimit || r.MagLimit > MaxMagLimit) {
    platform::ShowMessage(kMagnitudeMessage);  // informs only
  }

  double zn = 0;
  if (In.Azim.empty() || !ReadReal(In.Azim, zn) || !(zn >= 0 && zn <= MaxAzimuth)) {
    ok = false;
    platform::ShowMessage(kAzimuthMessage);
  }
  // The stop waits until the altitude, magnitude and azimuth have all been checked, so one run
  // reports every wrong field among them.
  if (!ok) {
    r.Stopped = IdentifyResult::Stop::Input;
    return r;
  }

  // The observer of the navigation window, before the dip reads its height and weather.
  const PolavenSettings& c = Navigation.Controls;
  // Set before the observer check, so that the caller gets both flags even when the location is
  // refused.
  r.SetEdit2ToZero = c.LatMin.empty();
  r.SetEdit4ToZero = c.LonMin.empty();
  ObserverFault fault = CheckObserverInputs(c, kLocationMessage);
  int eye = 0;
  if (!fault && !ReadInt(c.Height, eye)) fault = {kLocationMessage, false};  // whole metres here
  if (fault) {
    ShowObserverFault(fault);
    r.Stopped = IdentifyResult::Stop::Location;
    return r;
  }

  // Dip and refraction; their own input errors were reported already.
  const TDipAndFactor df = DipAndRefractionFactor();
  if (!df.Ok) {
    r.Stopped = IdentifyResult::Stop::Input;
    return r;
  }
  // The dip is added, so its sign must come with it. Refraction is then taken at Ha, the altitude
  // after dip, not at Hs.
  r.Ha = r.Hs + df.Dip;
  r.AppHeight = SignedDegMin(r.Ha);
  r.Ho = r.Ha - SextantRefraction(r.Ha, df.Factor);
  const TDegMinTexts ho = DegMinTexts(r.Ho);
  // The sign is put on as text because a value such as -0.25 has 0 whole degrees; "-0" lets the
  // sign be read back below.
  r.ObsDeg = (r.Ho < 0 ? "-" : "") + ho.Degrees;
  r.ObsMin = ho.Minutes;
  r.Corrected = true;

  const ObserverPosition place = ObserverFromTexts(c);
  SightObserver o;
  o.Latitude = place.Latitude;
  o.Longitude = place.Longitude;
  o.Height = eye;
  o.Pressure = place.Pressure;
  o.Temperature = place.Temperature;
  o.Date = SetDateRec(Navigation.Date);
  TTimeRec time;
  bool timeOk = true;
  ParseTimeRec(Navigation.Time, time, timeOk);
  // A bad time stops only here, so the result already holds the corrected altitude and its texts.
  if (!timeOk) {
    platform::ShowMessage(kTimeMessage);
    r.Stopped = IdentifyResult::Stop::Time;
    return r;
  }
  o.UT = HMSTextToHours(Navigation.Time);

  // The observed point, from the texts shown.
  int hoDeg = 0;
  double hoMin = 0;
  if (In.Azim.empty() || !ReadReal(In.Azim, zn) || !ReadInt(r.ObsDeg, hoDeg) ||
      !ReadReal(r.ObsMin, hoMin)) {
    platform::ShowMessage(kHeightMessage);
    r.Stopped = IdentifyResult::Stop::Input;
    return r;
  }
  const double Ho = DegMinToDeg(static_cast<int16_t>(hoDeg), hoMin, DegreeTextNegative(r.ObsDeg));
  const double phi = o.Latitude;
  // Solves the triangle of pole, zenith and body, with the azimuth counted from north. Latitude
  // 60, altitude 30 and azimuth 180 give sin Dec = 0.433 - 0.433 = 0, then cos LHA = 0.5 / 0.5 =
  // 1, so the body is on the meridian.
  r.Dec = ArcSinD(SinD(phi) * SinD(Ho) + CosD(phi) * CosD(Ho) * CosD(zn));
  // Rounding can carry the cosine past 1 near the meridian and the poles.
  const double cosLHA = (SinD(Ho) - SinD(phi) * SinD(r.Dec)) / (CosD(r.Dec) * CosD(phi));
  r.LHA = ArcCosD(std::clamp(cosLHA, -1.0, 1.0));
  // The arc cosine gives only 0 to 180, so the azimuth must choose the side: at latitude 60,
  // altitude 30 and azimuth 90 it gives 73.9, which becomes 286.1.
  if (zn < 180) r.LHA = 360 - r.LHA;  // east of the meridian
  r.Declination = DeclinationText(r.Dec);
  r.LHAText = FormatDegMin(r.LHA);
  r.Azimuth2 = In.Azim + DegreeSign;
  r.Height2 = SignedDegMin(Ho);
  r.Calculated = true;

  r.Slots = SearchSights(o, r.Dec, r.LHA, r.MagLimit, StarFile);
  r.Panels = PanelTexts(r.Slots);
  r.Searched = true;
  return r;
}

}  // namespace

IdentifyResult Identify(const IdentifyInputs& In, const BodyRequest& Navigation,
                        const std::filesystem::path& StarFile) {
  try {
    return IdentifyUnguarded(In, Navigation, StarFile);
  } catch (const std::exception& e) {
    // The partly filled result is lost with the exception; the caller gets a fresh one that holds
    // only the Failed stop.
    ShowComputationError(e.what());
    IdentifyResult r;
    r.Stopped = IdentifyResult::Stop::Failed;
    return r;
  }
}

}  // namespace nav

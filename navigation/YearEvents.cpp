#include "YearEvents.h"

#include <climits>
#include <cmath>
#include <exception>

#include "AngleMath.h"
#include "AngleText.h"
#include "JulianDay.h"
#include "MoonPhases.h"
#include "Notifier.h"
#include "Phenomena.h"
#include "PlanetPairs.h"
#include "ResultSink.h"
#include "Seasons.h"
#include "TextUtil.h"

namespace nav {

const char* const EventNames[23] = {
    "Spring equinox",
    "Summer solstice",
    "Fall equinox",
    "Winter solstice",
    " in inferior conjunction with the Sun",
    " in superior conjunction with the Sun",
    " in opposition with the Sun",
    " in conjunction with the Sun",
    " in greatest eastern elongation : ",
    " in greatest western elongation : ",
    "New Moon",
    "First quarter",
    "Full Moon",
    "Last quarter",
    "Total solar ECLIPSE",
    "Annular solar ECLIPSE",
    "Annular-total solar ECLIPSE",
    "Non-central total solar ECLIPSE",
    "Non-central annular solar ECLIPSE",
    "Partial solar ECLIPSE, greatest magnitude = ",
    "Total lunar ECLIPSE, magnitude = ",
    "Partial lunar ECLIPSE, magnitude = ",
    "Penumbral lunar ECLIPSE, magnitude = ",
};

const char* const PlanetNames[8] = {"Mercury", "Venus",  "Earth",  "Mars",
                                    "Jupiter", "Saturn", "Uranus", "Neptune"};

namespace {

// The pair texts before "near each other: "; the Almanac says "seen" first.
const char* const kPairNames[kPairs] = {
    "Jupiter and Mars",    "Jupiter and Mercury", "Jupiter and Saturn", "Jupiter and Neptune",
    "Jupiter and Uranus",  "Jupiter and Venus",   "Mars and Mercury",   "Mars and Saturn",
    "Mars and Neptune",    "Mars and Uranus",     "Mars and Venus",     "Saturn and Mercury",
    "Mercury and Neptune", "Mercury and Uranus",  "Mercury and Venus",  "Saturn and Neptune",
    "Saturn and Uranus",   "Saturn and Venus",    "Neptune and Uranus", "Neptune and Venus",
    "Venus and Uranus"};

constexpr double kSecondsPerDay = 86400;
constexpr double kHoursPerDay = 24;
constexpr int kFirstGregorianYear = 1583;
// Eclipse searches start this far before the range: the library's search
// skips an eclipse whose mean syzygy lies within 0.03 lunation of its start,
// and the true instant can follow the mean by over half a day.
constexpr double kEclipseLeadDays = 30;
// Bounds of the loops; a year holds at most 7 eclipses, 4 phenomena of one
// kind and 51 Moon phases. A NaN or a step that does not advance ends them too.
constexpr int kMaxEclipseSteps = 20;
constexpr int kMaxPhenomenonSteps = 20;
constexpr int kMaxPhaseSteps = 80;
// Name indexes (1-based) of the name table.
constexpr int kFirstSolarName = 14;  // + type 1..5
constexpr int kPartialSolarName = 20;
constexpr int kTotalLunarName = 21, kPartialLunarName = 22, kPenumbralLunarName = 23;
constexpr int kInnerConjunctionName = 5, kOuterEventName = 7, kElongationName = 9, kFirstPhaseName = 11;

std::string Name(int i) { return EventNames[i - 1]; }

// A number right-aligned in Width with Decimals decimals (as «0.523», « 9.9»).
std::string Padded(double x, int Width, int Decimals) {
  std::string s = astro::FixedText(x, Decimals);
  if (static_cast<int>(s.size()) < Width) s.insert(0, Width - s.size(), ' ');
  return s;
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }


double ReadNumber(const std::string& Text, bool& Ok) {
  double v = 0;
  Ok = astro::ReadReal(Text, v);
  return v;
}

int CheckedInt(double x) {
  if (!(x >= INT_MIN && x <= INT_MAX)) throw astro::MathError("Year out of range");
  return static_cast<int>(x);
}

}  // namespace

std::string PairText(PairTextSet Set, int Pair) {
  return std::string(kPairNames[Pair - 1]) + (Set == PairTextSet::Almanac ? " seen" : "") + " near each other: ";
}

std::string SolarEclipseName(int Type, double Magnitude) {
  if (Type >= astro::EclipseTotal && Type <= astro::EclipseNonCentralAnnular) return Name(kFirstSolarName + Type);
  return Name(kPartialSolarName) + Padded(Magnitude, 5, 3);
}

std::string LunarEclipseName(int Type, double Magnitude) {
  const int name = Type == astro::EclipseTotal     ? kTotalLunarName
                   : Type == astro::EclipsePartial ? kPartialLunarName
                                                   : kPenumbralLunarName;
  return Name(name) + Padded(Magnitude, 4, 2);
}

std::string PhenomenonName(int Planet, int Event) {
  return PlanetNames[Planet - 1] + Name(Planet <= 2 ? kInnerConjunctionName + Event : kOuterEventName + Event);
}

std::string ElongationName(int Planet, int Side, double Elongation) {
  return PlanetNames[Planet - 1] + Name(kElongationName + Side) + Padded(Elongation, 4, 1) + astro::DegreeSign;
}

std::string PairName(PairTextSet Set, int Pair, double Separation) {
  return PairText(Set, Pair) + astro::FormatRounded(Separation) + astro::DegreeSign;
}

void FirstLunation(int Year, int& k, int& Phase) {
  const double q = astro::Floor(4 * (static_cast<double>(Year) - 2000) * 12.3685 - 2.1);
  k = CheckedInt(astro::Floor(q / 4));
  Phase = static_cast<int>(q - 4 * static_cast<double>(k));
}

double JulianDayJan0(long long Year) {
  const long long Y = Year - 1;
  // Julian calendar: -A + A div 4 is -2.
  long long A = 2;
  if (Year > 1582) A = Y / 100;
  return std::floor(365.25 * static_cast<double>(Y)) - static_cast<double>(A) + static_cast<double>(A / 4) +
         1721424.5;
}

namespace {

// The kind's rounding in days.
double RoundingDays(int Kind) { return EventRounding[Kind > 7 ? 7 : Kind] / kHoursPerDay; }

}  // namespace

std::string FormatEventTime(int Kind, double F) {
  if (Kind < 0) return std::string(21, ' ');
  double h = kHoursPerDay * F + EventRounding[Kind > 7 ? 7 : Kind];
  // A time that rounds to 24 h is 0 h of the next day (LocalTime moves the date).
  if (h >= kHoursPerDay) h -= kHoursPerDay;
  const int hh = static_cast<int>(std::trunc(h));
  std::string s = (h < 10 ? "0" : "") + std::to_string(hh) + "h";
  if (Kind <= EventPairHour) return s + std::string(15, ' ');
  const double m = 60 * (h - hh);
  const int mm = static_cast<int>(std::trunc(m));
  s += " " + TwoDigits(mm) + "m";
  if (Kind <= EventMinuteFine) return s + std::string(7, ' ');
  const int ss = static_cast<int>(std::trunc(60 * (m - mm)));
  return s + " " + TwoDigits(ss) + "s";
}

bool ReadPairObserver(YearObserver& t, PairObserver& o) {
  bool ok = !t.LatDeg.empty() && !t.LonDeg.empty();
  if (t.LatMin.empty()) t.LatMin = "0.0";
  if (t.LonMin.empty()) t.LonMin = "0.0";
  const ObserverPosition place = ObserverFromTexts(t);
  o.Latitude = place.Latitude;
  o.Longitude = place.Longitude;
  bool okH, okP, okT;
  o.Height = ReadNumber(t.Height, okH);
  o.Pressure = ReadNumber(t.Pressure, okP);
  o.Temperature = ReadNumber(t.Temperature, okT);
  return ok && okH && okP && okT && o.Height == std::trunc(o.Height);
}

void TYearEventSearch::SetRange(double Z) {
  z_ = Z;
  start_ = JulianDayJan0(Table.Year) + 1 + Z / kHoursPerDay;
  end_ = JulianDayJan0(static_cast<long long>(Table.Year) + 1) + 1 + Z / kHoursPerDay;
  deltaT_ = astro::DeltaT(astro::CenturiesJ2000((start_ + end_) / 2));
}

bool TYearEventSearch::InRange(double JDE, int Kind) const {
  // The instant as its row shows it: a time that rounds to the next year's
  // 0 h belongs to that year.
  const double ut = JDE - deltaT_ / kSecondsPerDay + (Kind < 0 ? 0 : RoundingDays(Kind));
  return ut > start_ && ut < end_;
}

void TYearEventSearch::Append(double JD, const std::string& Name, int Kind) {
  if (Table.Count >= kMaxEvents) return;
  TEventRec& e = Table.Events[Table.Count++];
  e.JD = JD;
  e.Name = astro::FirstChars(Name, kMaxEventName);
  e.Kind = Kind;
}

void TYearEventSearch::FindEvents() {
  astro::QuietSink quiet;  // the search writes into no window
  using namespace astro;
  Table.Count = 0;
  const int Year = Table.Year;
  // Fails for a range whose dates the library cannot convert.
  JDToDate(start_);
  JDToDate(end_);
  const double dT = deltaT_ / kSecondsPerDay;
  // Past the range in universal time: the loops' end.
  auto past = [&](double JDE) { return !(JDE - dT <= end_); };

  // Seasons, in the year's local days. The neighbouring years' events can
  // fall inside it: the December solstice drifts into January in the far past.
  for (int y = Year == INT_MIN ? Year : Year - 1; y <= Year + (Year < INT_MAX ? 1 : 0); ++y) {
    for (int i = MarchEquinox; i <= DecemberSolstice; ++i) {
      const double jde = EquinoxSolsticeJDE(y, i);
      if (InRange(jde, EventSecond)) Append(jde, Name(i + 1), EventSecond);
    }
    if (y == INT_MAX) break;
  }

  // Solar eclipses.
  double x = start_ - kEclipseLeadDays;
  for (int step = 0; step < kMaxEclipseSteps; ++step) {
    double magnitude = 0;
    int type = 0;
    const double next = NextSolarEclipse(x, magnitude, type);
    if (!(next > x)) break;
    x = next;
    if (InRange(x, EventMinute)) Append(x, SolarEclipseName(type, magnitude), EventMinute);
    if (past(x)) break;
  }

  // Lunar eclipses.
  x = start_ - kEclipseLeadDays;
  for (int step = 0; step < kMaxEclipseSteps; ++step) {
    double magnitude = 0, partial = 0, total = 0;
    int type = 0;
    const double next = NextLunarEclipse(x, magnitude, partial, total, type);
    if (!(next > x)) break;
    x = next;
    if (InRange(x, EventMinute)) Append(x, LunarEclipseName(type, magnitude), EventMinute);
    if (past(x)) break;
  }

  // Conjunctions and oppositions.
  for (int P = 1; P <= 8; ++P) {
    if (P == 3) continue;  // the Earth
    for (int Event = 0; Event <= 1; ++Event) {
      int k = PhenomenonK(Year, P, Event) - 1;
      for (int step = 0; step < kMaxPhenomenonSteps; ++step, ++k) {
        const double jde = PhenomenonJDE(P, Event, k);
        if (InRange(jde, EventHour)) Append(jde, PhenomenonName(P, Event), EventHour);
        if (past(jde) || k == INT_MAX) break;
      }
    }
  }

  // Greatest elongations of Mercury and Venus.
  for (int P = 1; P <= 2; ++P) {
    const int k0 = PhenomenonK(Year, P, 0) - 1;
    for (int Side = ElongationEast; Side <= ElongationWest; ++Side) {
      int k = k0;
      for (int step = 0; step < kMaxPhenomenonSteps; ++step, ++k) {
        double elongation = 0;
        const double jde = GreatestElongationJDE(P, Side, k, elongation);
        if (InRange(jde, EventHour)) Append(jde, ElongationName(P, Side, elongation), EventHour);
        if (past(jde) || k == INT_MAX) break;
      }
    }
  }

  // Moon phases, from a quarter or two before the year.
  int k, Phase;
  FirstLunation(Year, k, Phase);
  for (int step = 0; step < kMaxPhaseSteps; ++step) {
    const double jde = MoonPhaseJDE(k, Phase);
    if (InRange(jde, EventMinute)) Append(jde, Name(kFirstPhaseName + Phase), EventMinute);
    if (past(jde)) break;
    if (++Phase > 3) {
      Phase = 0;
      if (k == INT_MAX) break;
      ++k;
    }
  }
}

void TYearEventSearch::AddEaster() {
  const long long Y = Table.Year;
  if (Y < kFirstGregorianYear) return;
  const long long a = Y % 19, b = Y / 100, c = Y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25,
                  g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, kk = c % 4,
                  l = (32 + 2 * e + 2 * i - h - kk) % 7, m = (a + 11 * h + 22 * l) / 451, n = h + l - 7 * m + 114;
  const int month = static_cast<int>(n / 31), day = static_cast<int>(n % 31 + 1);
  // Local midnight of the Sunday in the table's time scale, so that it is
  // listed on its own date in every zone and first among that day's events.
  const double jd = astro::JulianDay0(static_cast<double>(Y), month, day) + deltaT_ / kSecondsPerDay +
                    z_ / kHoursPerDay;
  Append(jd, kEasterName, EventDateOnly);
}

void TYearEventSearch::PlanetPairScan(YearObserver Texts) {
  PairObserver o;
  if (!ReadPairObserver(Texts, o)) {
    platform::ShowMessage(kBadObserverMessage);
    if (OnBadObserver) OnBadObserver();
  }
  astro::QuietSink quiet;  // the search writes into no window
  if (Progress) Progress->Start(static_cast<int>(std::trunc(end_ - start_)));
  const PairResult r = ScanPlanetPairs(o, start_, end_, [this](int days) {
    if (Progress) Progress->Step(days);
  });
  for (int k = 0; k < kPairs; ++k) {
    if (!(r.Best[k] < kPairLimit)) continue;
    // The sample's universal time in the table's time scale: listed at its local hour.
    const double jd = start_ + static_cast<double>(r.Sample[k]) / kHoursPerDay + deltaT_ / kSecondsPerDay;
    Append(jd, PairName(texts_, k + 1, r.Best[k]), EventPairHour);
  }
  if (Progress) Progress->Finish();
}

void TYearEventSearch::SortEvents() {
  auto& e = Table.Events;
  // By the local date shown, then by the instant: an event whose time rounds
  // to the next day's 0 h comes after that day's earlier events.
  const auto before = [this](const TEventRec& a, const TEventRec& b) {
    const double dayA = std::floor(ShownLocalJD(a) + 0.5), dayB = std::floor(ShownLocalJD(b) + 0.5);
    return dayA < dayB || (dayA == dayB && a.JD < b.JD);
  };
  for (int i = 0; i < Table.Count - 1; ++i)
    for (int j = i + 1; j < Table.Count; ++j)
      if (before(e[j], e[i])) std::swap(e[i], e[j]);
}

bool TYearEventSearch::Search(int Year, const YearObserver& Texts, bool WithPairs) {
  Table.Year = Year;
  Table.Count = 0;
  // Without the pairs only the zone is read.
  const ObserverFault fault =
      CheckObserverInputs(Texts, kBadObserverMessage, WithPairs ? ObserverUse::Everything : ObserverUse::ZoneOnly);
  if (fault) {
    ShowObserverFault(fault);
    if (OnBadObserver) OnBadObserver();
    return false;
  }
  try {
    double Z = 0;
    astro::ReadReal(Texts.Dif, Z);
    SetRange(Z);
    FindEvents();
    AddEaster();
    if (WithPairs) PlanetPairScan(Texts);
    SortEvents();
    return true;
  } catch (const std::exception&) {
    // The library's own text ("JDToDate: Julian day out of range") tells the
    // user nothing; the years it can compute are those offered.
    Table.Count = 0;
    if (Progress) Progress->Finish();
    astro::RejectInput(astro::IntRangeMessage(kMaxYear));
    return false;
  }
}

double TYearEventSearch::ShownLocalJD(const TEventRec& e) const {
  const double local = e.JD - deltaT_ / kSecondsPerDay - z_ / kHoursPerDay;
  // A date-only entry sits on local midnight (a Julian day ending in .5);
  // rounding must not move it to the day before.
  if (e.Kind == EventDateOnly) return std::floor(local) + 0.5;
  return local + RoundingDays(e.Kind);
}

TLocalTime TYearEventSearch::LocalTime(int i) const {
  const TEventRec& e = Table.Events[i];
  const astro::TJDDate d = astro::JDToDate(ShownLocalJD(e));
  TLocalTime t;
  t.Year = d.Year;
  t.Month = d.Month;
  t.Day = static_cast<int>(std::floor(d.Day));
  t.F = d.Day - t.Day - (e.Kind == EventDateOnly ? 0 : RoundingDays(e.Kind));
  return t;
}

}  // namespace nav

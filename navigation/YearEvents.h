#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ObserverCheck.h"
#include "PlanetBodies.h"
#include "PolavenSettings.h"

// The astronomical events of one calendar year: seasons, eclipses,
// conjunctions and oppositions, greatest elongations, Moon phases, Easter and
// the close approaches of planet pairs as the observer sees them. The Alma and
// Almanac windows each own one search; they differ only in the parameters.
namespace nav {

// How precisely an event's time is shown.
enum EventKind : std::int32_t {
  EventDateOnly = -1,    // Easter: no time
  EventHour = 0,         // conjunctions, oppositions, elongations
  EventPairHour = 1,     // planet pairs
  EventMinute = 2,       // eclipses, Moon phases
  EventMinuteFine = 3,   // unused
  EventSecond = 4,       // equinoxes and solstices
};

// Hours added to the time of day before it is cut, by kind 0..7.
inline constexpr double EventRounding[8] = {0.5,          0.05,        0.00833333333, 0.0008333333333,
                                            0.00013888889, 1.388889e-05, 1.38889e-06,  1.3889e-07};

// The years the windows offer: 0 to this (before Christ with the "B.C." box).
inline constexpr int kMaxYear = 2999;
inline constexpr int kMaxEventName = 60;  // characters
inline constexpr int kMaxEvents = 120;

struct TEventRec {
  double JD = 0;  // dynamical time (see TYearEventSearch for Easter and the pairs)
  std::string Name;
  std::int32_t Kind = EventHour;
};

struct TEventTable {
  std::array<TEventRec, kMaxEvents> Events;  // Events[0] is entry 1
  int Count = 0;
  int Year = 0;  // astronomical: 0 is 1 B.C.
};

// Texts 1..23 of the event name table (index 0 is text 1).
extern const char* const EventNames[23];
// Planets numbered as the library numbers them (index 0 is Mercury).
extern const char* const PlanetNames[8];
inline constexpr const char* kEasterName = "EASTER SUNDAY";

// The pair scan's seven planets, in its order: scan planet 1 is Jupiter.
inline constexpr int kPairPlanets = 7;
inline constexpr Planet PairScanPlanet[kPairPlanets] = {Planet::Jupiter, Planet::Mars,    Planet::Mercury,
                                                        Planet::Saturn,  Planet::Neptune, Planet::Uranus,
                                                        Planet::Venus};
inline constexpr int kPairs = 21;
// The two scan planets (1..7) of pair 1..21 (index 0 is pair 1).
inline constexpr int PairMembers[kPairs][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 3},
                                               {2, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 4}, {3, 5}, {3, 6},
                                               {3, 7}, {4, 5}, {4, 6}, {4, 7}, {5, 6}, {5, 7}, {6, 7}};
enum class PairTextSet { Alma, Almanac };
// Text of pair 1..21 in the window's wording.
std::string PairText(PairTextSet Set, int Pair);

// Event texts.
std::string SolarEclipseName(int Type, double Magnitude);  // Type 6 partial with its magnitude
std::string LunarEclipseName(int Type, double Magnitude);
std::string PhenomenonName(int Planet, int Event);
std::string ElongationName(int Planet, int Side, double Elongation);
std::string PairName(PairTextSet Set, int Pair, double Separation);

// The first Moon phase the search computes for Year: lunation k, Phase 0..3.
void FirstLunation(int Year, int& k, int& Phase);

// Julian day of January 0.0 of Year (Gregorian after 1582), the floor of
// 365.25 (Y - 1) for every year.
double JulianDayJan0(long long Year);

// The time text of kind Kind for the local time of day F, rounded to the
// kind's unit; a time that rounds to 24 h reads 0 h.
std::string FormatEventTime(int Kind, double F);

// Local calendar date of an entry as its row shows it; F the local time of
// day, below 0 (by less than the kind's rounding) when the time rounds to 0 h
// of this date.
struct TLocalTime {
  int Year = 0, Month = 0, Day = 0;
  double F = 0;
};

// The observer as the window's controls hold it. Z comes from Dif.
using YearObserver = PolavenSettings;

// The observer read as the pair scan reads it.
struct PairObserver {
  double Latitude = 0;   // north positive
  double Longitude = 0;  // west positive
  double Height = 0, Pressure = 0, Temperature = 0;
};
// False when a degree text is empty or a weather text is not a number or the
// height has a fraction; the values are those read either way. Empty minute
// texts become "0.0" first.
bool ReadPairObserver(YearObserver& Texts, PairObserver& Out);
inline constexpr const char* kBadObserverMessage = kLocationMessage;

// Reports the pair scan's progress in finished days.
class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  virtual void Start(int MaxDays) {}
  virtual void Step(int DoneDays) {}
  virtual void Finish() {}
};

class TYearEventSearch {
 public:
  explicit TYearEventSearch(PairTextSet Texts) : texts_(Texts) {}

  // What the window does after the bad-input message (the Almanac shows the
  // navigation window); none by default.
  std::function<void()> OnBadObserver;
  ScanProgress* Progress = nullptr;  // not owned

  TEventTable Table;

  // Range of the year's local days as universal Julian days, from Table.Year
  // and Z (universal minus local time, hours); also the table's Delta T.
  void SetRange(double Z);
  double RangeStart() const { return start_; }
  double RangeEnd() const { return end_; }
  double Z() const { return z_; }
  double DeltaTSeconds() const { return deltaT_; }
  // True when JDE, less Delta T, lies strictly inside the range, with the
  // rounding of its row's time (Kind): what rounds past the range is not listed.
  bool InRange(double JDE, int Kind = EventDateOnly) const;

  // Rebuilds the table: seasons, eclipses, phenomena, elongations, phases.
  // Throws what the library throws; the table is then partly filled.
  void FindEvents();
  // Easter Sunday of Table.Year (Gregorian years only).
  void AddEaster();
  // Reads the observer (message and OnBadObserver on bad input, then goes
  // on) and appends the pairs that came within 3 degrees.
  void PlanetPairScan(YearObserver Texts);
  // By the local date the rows show, then by the instant.
  void SortEvents();

  // The whole search of Year: range, events, Easter, the pairs when asked,
  // sorted. A refused observer (CheckObserverInputs: the zone alone without
  // the pairs) shows its message, runs OnBadObserver and computes nothing. A
  // year the library cannot compute shows the range of the years offered
  // ("0 .. 2999", with a beep, as the Almanac's year box does) and leaves an
  // empty table; false either way.
  bool Search(int Year, const YearObserver& Texts, bool WithPairs);

  // Local date and time of day of entry i (0-based): a time that rounds to
  // 24 h is 0 h of the next day, and the date moves with it.
  TLocalTime LocalTime(int i) const;

  // Appends unless the table is full; the name is cut to 60 characters.
  void Append(double JD, const std::string& Name, int Kind);

 private:
  // The local instant the row shows: the kind's rounding added.
  double ShownLocalJD(const TEventRec& E) const;

  PairTextSet texts_;
  double start_ = 0, end_ = 0, z_ = 0, deltaT_ = 0;
};

}  // namespace nav

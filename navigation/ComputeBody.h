#pragma once
// Where one body stands for the navigation window's observer, date and time:
// the Celestial Body window's computation without the window.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ObserverCheck.h"
#include "PolavenSettings.h"
#include "RiseSet.h"
#include "StarFile.h"
#include "StarPlace.h"

namespace nav {

// Delta T in seconds of the built-in table for 2001-2012 by half year; 0 for
// any other year.
double DeltaTTable(int Year, int Month);

// A star record's catalogue place: RA "hh:mm:ss" in hours, Dec "dd:mm:ss"
// (16-bit degrees, 8-bit minutes, the sign from the degree text, so
// "-00:30:00" is south) and the proper motions PrpA, PrpD.
astro::TStarCatalogue StarCatalogueOf(const StarRow& Star);

// What the computation reads: the navigation window's control texts (observer
// and edDelta), its date and edtTime, the body name of Label9 and, for "STAR",
// the star list's Edit1..Edit5 (name, RA, Dec, PrpA, PrpD). The B.C. box and
// the universal-minus-local hours are read through astro::ObserverInputs, as
// the library reads them.
struct BodyRequest {
  PolavenSettings Controls;
  std::chrono::year_month_day Date{};
  std::string Time;
  std::string Body;
  StarRow Star;
};

// Every title the computation can give (BodyResult::Name): the Sun, the
// Moon, the planets and the named stars of StarFile.
std::vector<std::string> BodyNames(const std::filesystem::path& StarFile);

// One standard altitude's rise, transit and set as local time texts; empty
// for an event the local day does not hold.
struct EventTexts {
  std::string Rise, Transit, Set;
};

struct BodyResult {
  // Failed: the library raised an error; Message is its text.
  enum class Outcome { Done, BadLocation, BadTime, Failed };
  Outcome Result = Outcome::Done;
  std::string Message;  // the message of a stop, or "Use point"
  ObserverFault Observer;  // BadLocation: the refused observer input or Delta box (a range fault beeps)
  bool SetEdit2ToZero = false, SetEdit4ToZero = false;  // empty minutes became "0.0"

  std::string Name;  // Label12
  bool ShowMoon = false, ShowTwilight = false, ShowSatellites = false, ShowMagnitude = false;

  // Numbers behind the texts (degrees unless said).
  double Latitude = 0, Longitude = 0;  // north and west positive
  double JD0 = 0, T = 0, DeltaT = 0;   // T of the UT instant; DeltaT in seconds
  double TD = 0;                       // T of the place: UT + Delta T
  double RA = 0, Dec = 0, GHA = 0, LHA = 0, Altitude = 0, Azimuth = 0, Refraction = 0;
  double MoonDistance = 0;  // km
  std::string DeltaBoxText;  // what goes into an empty edDelta, else empty
  bool UsePoint = false;     // edDelta held no number

  // Edit1, Edit3, Edit5, Edit7, Edit9..Edit13 of the window.
  std::string Edit1, Edit3, Edit5, Edit7, Edit9, Edit10, Edit11, Edit12, Edit13;
  bool ShowPanel2 = false;

  // Rise, transit and set of the body's standard altitude, then for the Sun
  // the civil, nautical and astronomical twilights (begin = rise, end = set).
  astro::TRiseTransitSet Events;
  astro::TRiseTransitSet Twilights[3];
  EventTexts Times;         // Edit4, Edit6, Edit8
  EventTexts TwilightTimes[3];  // Edit14/15, Edit16/17, Edit18/19 (Rise, Set)
  std::string RiseNote;     // "Ei koskaan" or "Aina näkyvissä" (also shown through the sink)
};

// The whole computation. Rows go to astro::resultSink() as they are made, as
// do the magnitude, the Moon's phase and the rise note. An error of the
// library ends it as Failed, with no number of it in the result.
BodyResult ComputeBody(const BodyRequest& Request);

}  // namespace nav

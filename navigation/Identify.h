#pragma once
// Star identification: from a sextant altitude and a compass azimuth taken at
// the navigation window's place and instant, the observed point's declination
// and local hour angle, and the three planets or navigation stars closest to it.
#include <array>
#include <filesystem>
#include <string>

#include "ComputeBody.h"
#include "PlanetBodies.h"
#include "TextUtil.h"

namespace nav {

// The identification window's typed texts.
struct IdentifyInputs {
  std::string HmDeg, HmMin;  // sextant altitude: whole degrees, decimal minutes
  std::string Azim;          // compass azimuth, degrees
  std::string MagLimit;      // cbMg's text
};

// One of the three best candidates.
struct SightSlot {
  double Score = 1000.0;
  std::string Name;       // at most 15 characters; empty: no candidate
  std::string Magnitude;  // at most 4 characters
  double Dec = 0, LHA = 0, Altitude = 0, Azimuth = 0;  // degrees
};
using SightSlots = std::array<SightSlot, 3>;

// |dDec| + the LHA difference the shorter way round, in degrees.
double SightScore(double CandidateDec, double CandidateLHA, double Dec, double LHA);
// Sorted insertion: the candidate goes before the first slot it beats; an
// equal score ranks after. The last slot falls out.
void InsertCandidate(SightSlots& Slots, const SightSlot& Candidate);

// What a result panel shows. Show: the panel is made visible with these texts;
// otherwise its texts are emptied (a panel once shown stays visible).
struct SlotTexts {
  bool Show = false;
  std::string Name, Magnitude, Dec, LHA, Height, Azimuth;
};
// Panel 1 always shows; panel 2 when slot 2 holds a candidate whose name
// differs from slot 1's, panel 3 when it differs from both. A slot without a
// candidate has empty texts.
std::array<SlotTexts, 3> PanelTexts(const SightSlots& Slots);

// Where and when: the navigation window's observer as read for the search.
struct SightObserver {
  double Latitude = 0, Longitude = 0;  // north and west positive
  double Height = 0;                   // eye height, metres
  double Pressure = 0, Temperature = 0;
  astro::TDateRec Date;
  double UT = 0;  // hours
};

// The planets of the search, in its order: of two equal scores the first stays ahead.
inline constexpr Planet kSightPlanets[] = {Planet::Jupiter, Planet::Mars,    Planet::Mercury, Planet::Saturn,
                                           Planet::Venus,   Planet::Neptune, Planet::Uranus};

// The search over kSightPlanets and the star file's named records brighter than
// (or as bright as) MagLimit. The library's output is off while it runs. A
// missing star file is reported and the planets' result kept.
SightSlots SearchSights(const SightObserver& Observer, double Dec, double LHA, double MagLimit,
                        const std::filesystem::path& StarFile);

struct IdentifyResult {
  enum class Stop { None, Input, Location, Time, Failed };  // Failed: an error of the library
  Stop Stopped = Stop::None;
  bool SetEdit2ToZero = false, SetEdit4ToZero = false;

  // The corrected altitudes (filled once the inputs were good).
  bool Corrected = false;
  double Hs = 0, Ha = 0, Ho = 0, MagLimit = 0;
  std::string AppHeight, ObsDeg, ObsMin;  // edtAppHeight, edtObsDeg ("-" when below), edtObsMin

  // The observed point.
  bool Calculated = false;
  double Dec = 0, LHA = 0;
  std::string Declination, LHAText, Height2, Azimuth2;  // edtDeclination, edtLHA, edHei2, edAzi2

  // The search.
  bool Searched = false;
  SightSlots Slots;
  std::array<SlotTexts, 3> Panels;
};

// OK: the whole chain. Messages are shown through the notifier as they arise;
// a stop leaves the later parts unfilled. An error of the library shows its
// text and leaves every part unfilled.
IdentifyResult Identify(const IdentifyInputs& Inputs, const BodyRequest& Navigation,
                        const std::filesystem::path& StarFile);

}  // namespace nav

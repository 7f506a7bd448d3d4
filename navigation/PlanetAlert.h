#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "ObserverCheck.h"
#include "PlanetBodies.h"
#include "PolavenSettings.h"

// The evening planet alert of one body: its altitude and azimuth at the
// user's local hour and its local time of transit, through three filters.
namespace nav {

inline constexpr const char* kBadPositionMessage =
    "Anna sijainti asteina ja minuutteina; korkeus, paine ja l\xC3\xA4mp\xC3\xB6tila kokonaislukuina";
inline constexpr const char* kBadHourMessage = "Anna aika hh:mm:ss";

// The planets of the evening alert, in the order the main window runs them;
// the Moon comes after them.
inline constexpr Planet kAlertPlanets[] = {Planet::Jupiter, Planet::Mars, Planet::Venus, Planet::Saturn};

struct PlanetAlertInput {
  std::string Name;        // the body name of one of kAlertPlanets; anything else is the Moon
  PolavenSettings Observer;  // the navigation window's texts
  std::string Trans, Az, Hc;  // the Alma window's filters
  std::chrono::year_month_day Today;
};

enum class PlanetAlertOutcome {
  BadPosition,  // Fault: kBadPositionMessage or the range of the refused input
  BadHour,      // kBadHourMessage
  NoTransit,    // no transit on the local day: no line
  Filtered,     // a filter did not pass
  Line,
  Failed,       // the library raised an error: Message is its text
};

struct PlanetAlertResult {
  PlanetAlertOutcome Outcome = PlanetAlertOutcome::Filtered;
  ObserverFault Fault;  // BadPosition: what to show
  std::string Message;  // Failed: the error's text
  std::string Line;
  // The instant computed: 0h UT of the alert date and the UT hour.
  double JD0 = 0, UT = 0;
  double DeltaT = 0;     // seconds
  double Altitude = 0;   // degrees, topocentric, no refraction
  double Azimuth = 0;    // degrees from north
  double TransitUT = 0;  // hours
  double TransitJD = 0;  // the instant, universal time
  double TransitLocal = 0;  // hours, 0 to below 24
};

// The whole number at the start of a text; 0 when it has none.
int LeadingInt(const std::string& Text);
// A filter text: "a" passes values above a; "a-b" between them, or across
// the wrap (a >= b: above a or below b). Limits never pass.
bool FilterPasses(const std::string& Filter, double Value);
// The local hour of a universal hour, 0 to below 24.
double LocalHour(double UT, double Dif);
// Delta T of a date in seconds: the library's, but 67.1 in 2011 and 68.0 in 2012.
double AlertDeltaT(int Year, double T2000);

// Computes and filters; writes to no window except the main window's Moon
// labels for the Moon at the alert hour.
PlanetAlertResult PlanetAlert(const PlanetAlertInput& In);

// One pass over Names (In.Name is not read): the observer is checked once; a
// refused observer, an alert hour past the day or an error of the library
// stops the pass, whose Stop then says why (and Fault or Message what to
// show). Lines holds the lines of the bodies that passed, in order.
struct PlanetAlertPass {
  PlanetAlertResult Stop;  // Outcome Line when the pass ran through
  std::vector<std::string> Lines;
};
PlanetAlertPass RunPlanetAlertPass(const std::vector<std::string>& Names, PlanetAlertInput In);

}  // namespace nav

#pragma once
// The one check of the observer texts that every navigation computation
// reads: a refused input stops the computation with one message.
#include <string>
#include <vector>

#include "PolavenSettings.h"

namespace nav {

// What the navigation computations say of an observer they cannot read.
inline constexpr const char* kLocationMessage =
    "Give the location in degrees and minutes; height, pressure and temperature in integers";

// The ranges the numbers are held to: no zone is more than 14 hours from
// universal time; the eye height is the navigation window's own rule; the
// weather is what an observer from sea level up to 8900 m can meet.
inline constexpr double kMaxZoneHours = 14;                        // either way
inline constexpr double kMaxEyeHeight = 8900;                      // metres
inline constexpr double kMinPressure = 250, kMaxPressure = 1100;   // millibars
inline constexpr double kMinTemperature = -90, kMaxTemperature = 60;  // degrees Celsius
// A typed Delta T, seconds: room for the formula's value up to the year 9999,
// which fills an empty box.
inline constexpr double kMaxDeltaT = 250000;

struct ObserverFault {
  std::string Message;  // empty: the inputs pass
  bool Range = false;   // a range rule refused: a beep comes with the message
  explicit operator bool() const { return !Message.empty(); }
};

enum class ObserverUse {
  ZoneOnly,    // only the universal-minus-local hours are read
  Everything,  // position, zone, eye height, pressure and temperature
};

// The navigation window's rules: latitude whole degrees 0 to 90 and minutes
// 0 to 59.9 (none at 90), longitude 0 to 180 and minutes likewise (none at
// 180); the side comes from the north/south and east/west choices alone, so a
// degree text with a minus sign ("-0" too) is refused; empty minutes count as
// 0. The zone, eye height, pressure and temperature are held to the ranges
// above. A range refusal names the field: "Latitude: 0 .. 90", "Utc - Local
// Time: -14.0 .. 14.0". An empty degree text, a zone, eye height, pressure or
// temperature that is not a number (an empty one included) gives the
// computation's own LocationMessage. The first fault is returned.
ObserverFault CheckObserverInputs(const PolavenSettings& Texts, const std::string& LocationMessage,
                                  ObserverUse Use = ObserverUse::Everything);

// The local time of a universal time text ("hh:mm:ss") with the universal-
// minus-local hours of Dif; empty when the computations would refuse Dif, so
// that no time of an earlier difference stays in view.
std::string ZoneLocalTime(const std::string& Utc, const std::string& Dif);

// The widest texts the observer boxes take within the rules above, in the
// forms the program writes and the boxes' hints ask for (minutes and eye
// height with one decimal, pressure and temperature whole, the difference in
// quarter hours with its sign, Delta T with one decimal): the navigation
// window makes room for them. Each passes CheckObserverInputs and CheckDeltaText.
std::vector<PolavenSettings> WidestObserverTexts();

// The Delta box when it is read: empty or not a number passes (the caller
// fills it or says "Use point"); a number outside 0 to kMaxDeltaT is a range
// fault ("Delta: 0.0 .. 250000.0").
ObserverFault CheckDeltaText(const std::string& Delta);

// Shows a fault: a range fault as the range checks do (beep, message,
// ValidationOk false), any other as a plain message.
void ShowObserverFault(const ObserverFault& Fault);

// Shows the text of an error the astronomy library raised in a computation
// (std::exception::what), as a plain message.
void ShowComputationError(const std::string& Message);

// While one lives, the faults and errors shown through the two routines above
// after the first are dropped: a user action or the start that runs several
// computations on one observer shows one message. Nested ones share the first.
class OneObserverMessage {
 public:
  OneObserverMessage();
  ~OneObserverMessage();
  OneObserverMessage(const OneObserverMessage&) = delete;
  OneObserverMessage& operator=(const OneObserverMessage&) = delete;
};

}  // namespace nav

#pragma once
// The one check of the observer texts that every navigation computation
// reads: a refused input stops the computation with one message.
#include <string>

#include "PolavenSettings.h"

namespace nav {

// What the navigation computations say of an observer they cannot read.
inline constexpr const char* kLocationMessage =
    "Give the location in degrees and minutes; height, pressure and temperature in integers";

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
// 180), with their range messages ("0 .. 90", "0 .. 59.9", "Not greater than
// 90 degrees"); empty minutes count as 0. An empty degree text, a zone, eye
// height, pressure or temperature that is not a number (an empty one
// included) gives the computation's own LocationMessage. The first fault is
// returned.
ObserverFault CheckObserverInputs(const PolavenSettings& Texts, const std::string& LocationMessage,
                                  ObserverUse Use = ObserverUse::Everything);

// Shows a fault: a range fault as the range checks do (beep, message,
// ValidationOk false), any other as a plain message.
void ShowObserverFault(const ObserverFault& Fault);

}  // namespace nav

#pragma once
// The navigation window as the other navigation windows reach it: what it
// holds now and the little they do to it.
#include <string>

#include "ComputeBody.h"

namespace nav {

class NavigationLink {
 public:
  virtual ~NavigationLink() = default;
  // Its control texts, date and UTC time text (no body or star).
  virtual BodyRequest InputsNow() const = 0;
  virtual std::string LocalTimeText() const = 0;  // edLocTime
  virtual std::string WeekdayText() const = 0;    // lbWeekday
  // An empty minutes edit that was read as "0.0" is set so.
  virtual void SetZeroMinutes(bool Latitude, bool Longitude) = 0;
  // Brings the window to the front (to fix its inputs).
  virtual void ShowNavigationWindow() = 0;
};

// Installs l (not owned), returns the previous one; nullptr: none.
NavigationLink* SetNavigationLink(NavigationLink* l);
// The installed link, or nullptr.
NavigationLink* navigationLink();

}  // namespace nav

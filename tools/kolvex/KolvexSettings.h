#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "IniFile.h"

namespace kolvex {

// The built-in address of the rate page.
extern const char* const DefaultRateUrl;

// DataDir + "kolvex.ini".
std::string SettingsPath();
inline constexpr const char* kSection = "MonvelForm";

// What the window takes from kolvex.ini when it is created.
struct StoredState {
  std::optional<std::string> date;           // absent: nothing else was read
  std::string url;                           // the stored address or DefaultRateUrl
  std::map<std::string, std::string> rates;  // code -> text, the 35 stored rates
  std::optional<std::pair<int, int>> form;   // Top, Left
};
StoredState ReadStoredState(const platform::IniFile& ini);

// What SaveSettings writes.
struct SavedState {
  std::string url;
  std::string date;
  std::map<std::string, std::string> rates;  // code -> rate edit text
  // code -> the rate last read, downloaded or stored: written in place of a
  // rate edit text the rate rule refuses.
  std::map<std::string, std::string> lastGood;
  std::string show;                          // today's short date
  bool update = false;
  std::optional<std::pair<int, int>> form;   // Top, Left; only in the normal state
};
// Never writes a rate the rate rule refuses (RateToStore).
bool WriteSavedState(platform::IniFile& ini, const SavedState& s);

// Today's date in the user's short date format.
std::string TodayText();

}  // namespace kolvex

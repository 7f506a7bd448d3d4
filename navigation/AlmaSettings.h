#pragma once
#include <string>

#include "IniFile.h"

// The Alma window's keys in settings.ini: its own section [AlmForm] and the
// planet-alert switch it leaves in [MamForm]. The settings dialog's "Show
// Alma" choice writes Every.
namespace nav {

inline constexpr const char* kAlmSection = "AlmForm";
inline constexpr const char* kAlmPositionKey = "fAlm";  // "0,Top,Left"
inline constexpr const char* kAlmEveryKey = "Every";    // "1": the daily run at start
inline constexpr const char* kAlmShowKey = "Show";      // short date text of the last close
inline constexpr const char* kAlmAzKey = "Az";
inline constexpr const char* kAlmHcKey = "Hc";
inline constexpr const char* kAlmTransKey = "Trans";
inline constexpr const char* kMamSection = "MamForm";
inline constexpr const char* kPlanetAlertsKey = "Planet";  // "1": planet alerts on

struct AlmaSettings {
  std::string Position;  // fAlm, empty when absent
  bool Every = false;
  std::string Show;
  std::string Az, Hc, Trans;  // empty when absent
};

AlmaSettings ReadAlmaSettings(const platform::IniFile& Ini);

// The daily-run switch as the settings dialog shows and stores it.
bool ReadAlmaEvery(const platform::IniFile& Ini);
bool WriteAlmaEvery(platform::IniFile& Ini, bool On);

// At close: fAlm only when Position is not empty (the normal state); Show,
// Az, Hc, Trans and [MamForm] Planet ("1" when Hc is not empty) always.
bool WriteAlmaSettings(platform::IniFile& Ini, const AlmaSettings& S);

}  // namespace nav

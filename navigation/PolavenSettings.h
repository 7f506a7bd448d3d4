#pragma once
#include <filesystem>
#include <string>

#include "IniFile.h"

// The navigation window's section [PolavenForm] of settings.ini: the observer,
// the window positions of every navigation window and their default layout.
namespace nav {

inline constexpr const char* kPolavenSection = "PolavenForm";
// The observer's keys, written by the navigation window and the settings dialog.
inline constexpr const char* kLatDegKey = "LatDeg";
inline constexpr const char* kLatMinKey = "LatMin";
inline constexpr const char* kLatPosKey = "LatPos";  // "N" or "S"
inline constexpr const char* kLonDegKey = "LonDeg";
inline constexpr const char* kLonMinKey = "LonMin";
inline constexpr const char* kLonPosKey = "LonPos";  // "W" or "E"
inline constexpr const char* kHeightKey = "Height";
inline constexpr const char* kTempKey = "Temp";
inline constexpr const char* kPressureKey = "Pressure";
inline constexpr const char* kPlaceKey = "Place";
inline constexpr const char* kDifKey = "Dif";
inline constexpr const char* kDeltaKey = "Delta";
inline constexpr const char* kPcTimeKey = "PcTime";  // "0" for Other Time

// DataDir + "settings.ini".
std::filesystem::path SettingsPath();

// The observer as the navigation window's controls hold it (texts as typed).
struct PolavenSettings {
  bool Stored = false;  // LatDeg is in the section
  std::string LatDeg = "60", LatMin = "9.7";
  bool North = true;
  std::string LonDeg = "24", LonMin = "57.3";
  bool West = false;
  std::string Height = "0", Pressure = "1010", Temperature = "10";
  std::string Place = "Helsinki";
  std::string Delta;         // Delta T in seconds typed by the user
  bool OtherTime = false;    // "Other Time": the difference belongs to the place
  bool DifStored = false;    // Dif was read (only with OtherTime)
  std::string Dif;           // universal minus local time in hours
};

// Without LatDeg the defaults (Helsinki). With LatDeg, a missing key keeps its
// default, except Place and Delta, which stay empty. Presence is tested with
// the key itself, so a stored "-1" (a zone difference of -1 h) is a value.
PolavenSettings ReadPolavenSettings(const platform::IniFile& Ini);
// Writes every observer key, PcTime included ("0" for Other Time, else "1"),
// and the keys of More (the window's place) in the same write.
void WritePolavenSettings(platform::IniFile& Ini, const PolavenSettings& S, const platform::IniValues& More = {});
// The location and weather keys alone (Delta and PcTime untouched). False
// when the file cannot be written.
bool WriteObserverLocation(platform::IniFile& Ini, const PolavenSettings& S);

// 2 from 101 pixels per inch on, else 1 on a screen wider than 1000 pixels, else 0.
int ScreenClass(double DotsPerInch, int ScreenWidth);
// The default positions of the navigation windows for the screen class, and
// the keys of More in the same write; KeepPlaces leaves positions stored.
void WriteDefaultLayout(platform::IniFile& Ini, int Class, const platform::IniValues& More = {},
                        bool KeepPlaces = false);
// Writes the default layout at the first two starts with a stored observer,
// keeping the positions already stored, and whenever the class moves between
// 2 and the others, in place of them; true when it wrote.
bool UpdateLayout(platform::IniFile& Ini, int Class);

// "flag,Top,Left": false (nothing changed) when the text is absent ("-1") or
// its Top or Left is not a whole number.
bool ParseWindowPos(const std::string& Text, int& Top, int& Left);
std::string WindowPosText(bool Flag, int Top, int Left);

// The observer's position and weather as the Moon display needs them.
struct ObserverPosition {
  double Latitude = 0;     // degrees, north positive
  double Longitude = 0;    // degrees, west positive
  double Height = 0;       // metres
  double Pressure = 0;     // millibars
  double Temperature = 0;  // degrees Celsius
  std::string UtcMinusLocal;  // hours, as typed; the PC's zone unless "Other Time" stored one
};

// From control texts: empty degrees count as "0", empty minutes as "0.0";
// South and East make the angle negative; a number that stops early gives
// the part read before it.
ObserverPosition ObserverFromTexts(const PolavenSettings& S);

// The observer that the navigation window would show at its next creation:
// the section's keys, and with "Other Time" the place list's entry for the
// stored place name (looked up without messages).
ObserverPosition ObserverFromSettings(const platform::IniFile& Ini);
// The same as texts: the controls' texts the window would show, Dif the
// place's or the PC's difference unless one was stored.
PolavenSettings ObserverTextsFromSettings(const platform::IniFile& Ini);
PolavenSettings ObserverTextsFromSettings();
ObserverPosition ObserverFromSettings();  // settings.ini in DataDir

// Whoever shows the observer live (the navigation window) installs itself here.
class ObserverSource {
 public:
  virtual ~ObserverSource() = default;
  virtual ObserverPosition CurrentObserver() const = 0;
  virtual PolavenSettings CurrentTexts() const = 0;
};
// Installs s (not owned), returns the previous one; nullptr: none.
ObserverSource* SetObserverSource(ObserverSource* s);
// The installed source's observer, or ObserverFromSettings() when none is installed.
ObserverPosition CurrentObserver();
// The installed source's control texts, or ObserverTextsFromSettings().
PolavenSettings CurrentObserverTexts();

}  // namespace nav

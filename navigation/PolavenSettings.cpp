/*
 * Loads and stores the observer's place, weather and time difference, and the navigation windows'
 * default positions, in one section of an ini file. Settings travel as typed texts: reading lays
 * the stored keys over the defaults, the place list and the PC's zone complete them, and
 * ObserverFromTexts turns the result into signed numbers. The Current functions ask an installed
 * live source first and fall back to the stored settings.
 */
#include "PolavenSettings.h"

#include "AngleMath.h"
#include "Folders.h"
#include "PlaceList.h"
#include "ResStrings.h"
#include "TextUtil.h"

namespace nav {

namespace {

constexpr int kSettingsFile = 65226;

// Not owned: a source has to be replaced here before it is destroyed, or the Current functions
// would call through a dangling pointer.
ObserverSource* g_source = nullptr;

// Sets Value from the key when the key is there.
void ReadKey(const platform::IniFile& ini, const char* key, std::string& value) {
  // A missing key leaves the caller's default in place, while a key stored with empty text
  // overwrites it.
  if (ini.ValueExists(kPolavenSection, key)) value = ini.ReadString(kPolavenSection, key, "");
}

double Number(const std::string& text) {
  double v = 0;
  astro::ReadReal(text, v);  // a failed reading keeps what was read before the error
  return v;
}

std::string PcDifference() {
  std::string utc, local, dif;
  astro::LocalUtcOffsetText(utc, local, dif);
  return dif;
}

// The location and weather keys, in the order they are stored.
platform::IniValues LocationValues(const PolavenSettings& s) {
  return {{kLatDegKey, s.LatDeg},
          {kLatMinKey, s.LatMin},
          {kLonDegKey, s.LonDeg},
          {kLonMinKey, s.LonMin},
          {kHeightKey, s.Height},
          {kTempKey, s.Temperature},
          {kPressureKey, s.Pressure},
          {kPlaceKey, s.Place},
          {kDifKey, s.Dif},
          {kLatPosKey, s.North ? "N" : "S"},
          {kLonPosKey, s.West ? "W" : "E"}};
}

}  // namespace

std::filesystem::path SettingsPath() {
  return std::filesystem::path(platform::DataDir + astro::ResStr(kSettingsFile));
}

PolavenSettings ReadPolavenSettings(const platform::IniFile& ini) {
  PolavenSettings s;
  if (!ini.ValueExists(kPolavenSection, kLatDegKey)) return s;
  s.Stored = true;
  // The default name belongs to the default coordinates; without this, stored coordinates lacking
  // a Place key would be labelled Helsinki.
  s.Place.clear();
  ReadKey(ini, kLatDegKey, s.LatDeg);
  ReadKey(ini, kLatMinKey, s.LatMin);
  ReadKey(ini, kLonDegKey, s.LonDeg);
  ReadKey(ini, kLonMinKey, s.LonMin);
  ReadKey(ini, kHeightKey, s.Height);
  ReadKey(ini, kPlaceKey, s.Place);
  ReadKey(ini, kTempKey, s.Temperature);
  ReadKey(ini, kPressureKey, s.Pressure);
  ReadKey(ini, kDeltaKey, s.Delta);
  if (ini.ValueExists(kPolavenSection, kLatPosKey))
    s.North = ini.ReadString(kPolavenSection, kLatPosKey, "") == "N";
  if (ini.ValueExists(kPolavenSection, kLonPosKey))
    s.West = ini.ReadString(kPolavenSection, kLonPosKey, "") == "W";
  // A missing PcTime reads as "-1", so it counts as PC time, like every value other than "0".
  s.OtherTime = ini.ReadString(kPolavenSection, kPcTimeKey, "-1") == "0";
  // LocationValues writes Dif in either time mode, so its presence alone proves nothing; it is
  // taken over just under Other Time.
  if (s.OtherTime && ini.ValueExists(kPolavenSection, kDifKey)) {
    s.DifStored = true;
    s.Dif = ini.ReadString(kPolavenSection, kDifKey, "");
  }
  return s;
}

bool WriteObserverLocation(platform::IniFile& ini, const PolavenSettings& s) {
  return ini.RewriteSection(kPolavenSection, LocationValues(s));
}

void WritePolavenSettings(platform::IniFile& ini, const PolavenSettings& s, const platform::IniValues& more) {
  platform::IniValues values = LocationValues(s);
  values.emplace_back(kDeltaKey, s.Delta);
  values.emplace_back(kPcTimeKey, s.OtherTime ? "0" : "1");
  values.insert(values.end(), more.begin(), more.end());
  ini.RewriteSection(kPolavenSection, values);
}

int ScreenClass(double dpi, int width) {
  if (dpi >= 101) return 2;
  return width > 1000 ? 1 : 0;
}

void WriteDefaultLayout(platform::IniFile& ini, int cls, const platform::IniValues& more, bool keepPlaces) {
  const bool large = cls == 2;
  const platform::IniValues places = {{"fPolaven", "1,-1,3"},
                                      {"fPlanet", large ? "0,-1,424" : "0,-1,349"},
                                      {"fJupiter", large ? "0,-2,426" : "0,2,394"},
                                      {"fAlmanac", "0,-2,348"},
                                      {"fStar", large ? "0,9,1" : "0,43,4"},
                                      {"fIdentify", "1,21,1"}};
  platform::IniValues values = {{"ResFonts", large ? "2" : "1"}};
  // A position left out of values keeps its stored text, which is how keepPlaces spares what the
  // user arranged.
  for (const auto& [key, value] : places)
    if (!keepPlaces || !ini.ValueExists(kPolavenSection, key)) values.emplace_back(key, value);
  values.insert(values.end(), more.begin(), more.end());
  ini.RewriteSection(kPolavenSection, values);
}

bool UpdateLayout(platform::IniFile& ini, int cls) {
  const std::string v = cls == 2 ? "2" : "1";
  // Classes 0 and 1 share the mark "1", so a move between them rewrites nothing. With no mark
  // stored, the first call writes ResFonts, the second finds it equal but NewSet missing and
  // writes again, and the third returns false.
  const std::string stored = ini.ReadString(kPolavenSection, "ResFonts", "-1");
  if (stored != v) {
    // Another screen class gets its own places; the first layout keeps the
    // places the user left the windows at.
    WriteDefaultLayout(ini, cls, {}, stored == "-1");
    return true;
  }
  if (!ini.ValueExists(kPolavenSection, "NewSet")) {
    WriteDefaultLayout(ini, cls, {{"NewSet", "1"}}, true);
    return true;
  }
  return false;
}

bool ParseWindowPos(const std::string& text, int& top, int& left) {
  if (text == "-1") return false;
  // Both numbers go into locals first, so "1,20,x" fails without having changed top. Field 0, the
  // flag, is not looked at.
  int t = 0, l = 0;
  if (!astro::ReadInt(astro::ExtractFields(text, ",", 1, 0), t) ||
      !astro::ReadInt(astro::ExtractFields(text, ",", 2, 0), l))
    return false;
  top = t;
  left = l;
  return true;
}

std::string WindowPosText(bool flag, int top, int left) {
  return std::string(flag ? "1" : "0") + "," + std::to_string(top) + "," + std::to_string(left);
}

ObserverPosition ObserverFromTexts(const PolavenSettings& s) {
  auto orZero = [](const std::string& t, const char* zero) { return t.empty() ? std::string(zero) : t; };
  ObserverPosition o;
  o.Latitude = astro::DegMinTextToDeg(orZero(s.LatDeg, "0"), orZero(s.LatMin, "0.0"));
  if (!s.North) o.Latitude = -o.Latitude;
  // The typed angle carries no sign of its own; the flag supplies it. The defaults 24 and 57.3
  // with West false give -24.955, because west is positive.
  o.Longitude = astro::DegMinTextToDeg(orZero(s.LonDeg, "0"), orZero(s.LonMin, "0.0"));
  if (!s.West) o.Longitude = -o.Longitude;
  o.Height = Number(s.Height);
  o.Pressure = Number(s.Pressure);
  o.Temperature = Number(s.Temperature);
  o.UtcMinusLocal = s.Dif;
  return o;
}

PolavenSettings ObserverTextsFromSettings(const platform::IniFile& ini) {
  PolavenSettings s = ReadPolavenSettings(ini);
  // Three sources compete for the difference, each later one winning: the PC's zone, the place's
  // entry, then a stored Dif.
  std::string dif = PcDifference();
  if (s.OtherTime && !s.Place.empty()) {
    // The window applies the named place before it reads Dif.
    std::optional<std::string> value = LookupPlace(s.Place);
    // A place that is unknown or has an empty entry leaves the stored coordinates and the PC's
    // difference standing.
    if (value && !value->empty()) {
      PlaceFields p = ParsePlaceValue(*value);
      s.LatDeg = p.LatDeg;
      s.LatMin = p.LatMin;
      s.North = p.North;
      s.LonDeg = p.LonDeg;
      s.LonMin = p.LonMin;
      s.West = p.West;
      dif = p.Dif;
    }
  }
  if (s.DifStored) dif = s.Dif;
  s.Dif = dif;
  return s;
}

PolavenSettings ObserverTextsFromSettings() { return ObserverTextsFromSettings(platform::IniFile(SettingsPath())); }

ObserverPosition ObserverFromSettings(const platform::IniFile& ini) {
  return ObserverFromTexts(ObserverTextsFromSettings(ini));
}

ObserverPosition ObserverFromSettings() { return ObserverFromSettings(platform::IniFile(SettingsPath())); }

PolavenSettings CurrentObserverTexts() {
  return g_source ? g_source->CurrentTexts() : ObserverTextsFromSettings();
}

ObserverSource* SetObserverSource(ObserverSource* s) {
  // Handing back the previous source lets a temporary one restore it afterwards.
  ObserverSource* previous = g_source;
  g_source = s;
  return previous;
}

ObserverPosition CurrentObserver() {
  return g_source ? g_source->CurrentObserver() : ObserverFromSettings();
}

}  // namespace nav

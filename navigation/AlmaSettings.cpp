#include "AlmaSettings.h"

namespace nav {

AlmaSettings ReadAlmaSettings(const platform::IniFile& ini) {
  AlmaSettings s;
  s.Position = ini.ReadString(kAlmSection, kAlmPositionKey, "");
  s.Every = ReadAlmaEvery(ini);
  s.Show = ini.ReadString(kAlmSection, kAlmShowKey, "");
  s.Az = ini.ReadString(kAlmSection, kAlmAzKey, "");
  s.Hc = ini.ReadString(kAlmSection, kAlmHcKey, "");
  s.Trans = ini.ReadString(kAlmSection, kAlmTransKey, "");
  return s;
}

bool ReadAlmaEvery(const platform::IniFile& ini) { return ini.ReadString(kAlmSection, kAlmEveryKey, "") == "1"; }

bool WriteAlmaEvery(platform::IniFile& ini, bool on) { return ini.WriteString(kAlmSection, kAlmEveryKey, on ? "1" : "0"); }

bool WriteAlmaSettings(platform::IniFile& ini, const AlmaSettings& s) {
  bool ok = true;
  if (!s.Position.empty()) ok &= ini.WriteString(kAlmSection, kAlmPositionKey, s.Position);
  ok &= ini.WriteString(kAlmSection, kAlmShowKey, s.Show);
  ok &= ini.WriteString(kMamSection, kPlanetAlertsKey, s.Hc.empty() ? "0" : "1");
  ok &= ini.WriteString(kAlmSection, kAlmAzKey, s.Az);
  ok &= ini.WriteString(kAlmSection, kAlmHcKey, s.Hc);
  ok &= ini.WriteString(kAlmSection, kAlmTransKey, s.Trans);
  return ok;
}

}  // namespace nav

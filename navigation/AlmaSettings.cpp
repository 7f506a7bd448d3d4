/*
 * Moves the Alma window's settings between the ini file and an AlmaSettings value, with the
 * daily-run switch also readable and writable alone.
 */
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

// Only the exact text "1" means on; a missing key reads as empty and so as off.
bool ReadAlmaEvery(const platform::IniFile& ini) { return ini.ReadString(kAlmSection, kAlmEveryKey, "") == "1"; }

bool WriteAlmaEvery(platform::IniFile& ini, bool on) { return ini.WriteString(kAlmSection, kAlmEveryKey, on ? "1" : "0"); }

bool WriteAlmaSettings(platform::IniFile& ini, const AlmaSettings& s) {
  platform::IniValues values;
  if (!s.Position.empty()) values.emplace_back(kAlmPositionKey, s.Position);
  values.insert(values.end(), {{kAlmShowKey, s.Show}, {kAlmAzKey, s.Az}, {kAlmHcKey, s.Hc}, {kAlmTransKey, s.Trans}});
  bool ok = ini.RewriteSection(kAlmSection, values);
  // The &= does not short-circuit: this write is tried even if the section failed, and the result
  // is true only when both succeed.
  ok &= ini.WriteString(kMamSection, kPlanetAlertsKey, s.Hc.empty() ? "0" : "1");
  return ok;
}

}  // namespace nav

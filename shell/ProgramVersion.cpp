/*
 * Packs the four build version numbers into two words and turns them back into dotted text.
 */
#include "ProgramVersion.h"

#include <cstdio>

#include "Version.h"

namespace shell {

FileVersionWords ProgramFileVersion() {
  FileVersionWords v;
  v.ms = (std::uint32_t(KAPROL_VERSION_MAJOR & 0xFFFF) << 16) | (KAPROL_VERSION_MINOR & 0xFFFF);
  v.ls = (std::uint32_t(KAPROL_VERSION_PATCH & 0xFFFF) << 16) | (KAPROL_VERSION_TWEAK & 0xFFFF);
  return v;
}

std::string ShowFileVersion(const FileVersionWords& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Version: %u.%u.%u.%u", unsigned(v.ms >> 16), unsigned(v.ms & 0xFFFF),
                unsigned(v.ls >> 16), unsigned(v.ls & 0xFFFF));
  return buf;
}

// Cuts the nine characters of "Version: ", so another prefix in ShowFileVersion needs another
// offset here.
std::string OwnVersion() {
  // The second word of the About box's line.
  return ShowFileVersion(ProgramFileVersion()).substr(9);
}

}  // namespace shell

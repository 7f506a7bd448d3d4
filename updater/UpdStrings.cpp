/*
 * Maps fixed ids to the updater's file names and texts, and builds the message for a missing
 * archive from them.
 */
#include "UpdStrings.h"

namespace updater {

std::string UpdStr(int id) {
  switch (id) {
    case 65238: return "Kaprol3";
    case 65239: return "New version does not function";
    case 65240: return "Kaprol3.zip";
    default: return {};
  }
}

std::string NoArchiveText(const std::filesystem::path& dir) {
  return "No release found: " + UpdStr(65240) + " is not in " + dir.string() +
         " (Update in Kaprol3 downloads it)";
}

}  // namespace updater

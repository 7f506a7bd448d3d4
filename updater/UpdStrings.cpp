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

}  // namespace updater

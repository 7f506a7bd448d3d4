#pragma once
#include <string>

namespace updater {

// The updater's own texts: 65238 the main program's file name, 65239 the
// start failure, 65240 the release archive's file name.
std::string UpdStr(int id);

}  // namespace updater

#pragma once
#include <filesystem>
#include <string>

namespace updater {

// The updater's own texts: 65238 the main program's file name, 65239 the
// start failure, 65240 the release archive's file name.
std::string UpdStr(int id);

// Why Load has nothing to do in dir.
std::string NoArchiveText(const std::filesystem::path& dir);

}  // namespace updater

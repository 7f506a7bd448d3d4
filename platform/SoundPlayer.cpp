/*
 * Keeps the current sound player, a silent one until another is installed, and resolves wave file
 * names against the program folder.
 */
#include "SoundPlayer.h"

#include <algorithm>
#include <filesystem>

#include "Folders.h"
#include "PlainText.h"

namespace platform {
namespace {
class SilentPlayer : public SoundPlayer {
 public:
  void Play(const std::string&, Finished finished) override {
    // Finished is called before Play returns, so callers must be ready for it by then.
    if (finished) finished(false);
  }
};
SilentPlayer g_silent;
SoundPlayer* g_player = &g_silent;
}  // namespace

SoundPlayer& soundPlayer() { return *g_player; }

SoundPlayer* SetSoundPlayer(SoundPlayer* p) {
  SoundPlayer* prev = g_player;
  g_player = p ? p : &g_silent;
  return prev == &g_silent ? nullptr : prev;
}

std::string SoundFilePath(const std::string& name) {
  namespace fs = std::filesystem;
  if (name.empty()) return name;
  fs::path p(name);
  if (p.is_absolute()) return name;
  p = (fs::path(ProgramDir()) / p).lexically_normal();
  // Names come from Windows, where "qtc.wav" finds "Qtc.wav".
  std::error_code ec;
  // Only the file name is matched without regard to case; the folder must exist as spelled. With
  // no match the path of the missing file is returned.
  if (!fs::exists(p, ec) && fs::is_directory(p.parent_path(), ec)) {
    const std::string wanted = p.filename().string();
    for (const auto& entry : fs::directory_iterator(p.parent_path(), ec))
      if (SameTextIgnoringAsciiCase(entry.path().filename().string(), wanted)) return entry.path().string();
  }
  return p.string();
}

}  // namespace platform

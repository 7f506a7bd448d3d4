#include "SoundPlayer.h"

#include <filesystem>

#include "Folders.h"

namespace platform {
namespace {
class SilentPlayer : public SoundPlayer {
 public:
  void Play(const std::string&, Finished finished) override {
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
  if (name.empty()) return name;
  std::filesystem::path p(name);
  if (p.is_absolute()) return name;
  return (std::filesystem::path(ProgramDir()) / p).lexically_normal().string();
}

}  // namespace platform

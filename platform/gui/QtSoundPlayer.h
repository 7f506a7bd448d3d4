#pragma once
#include "SoundPlayer.h"

namespace platform {

// Wave files through Qt Multimedia (QSoundEffect); main thread only. Each play
// has its own effect, so several files may sound at once. A file that cannot
// be played gives the default beep.
class QtSoundPlayer : public SoundPlayer {
 public:
  void Play(const std::string& path, Finished finished) override;
};

// Plays a file to its end while running a local event loop that ignores user
// input; false when it could not be played.
bool PlayAndWait(const std::string& path);

}  // namespace platform

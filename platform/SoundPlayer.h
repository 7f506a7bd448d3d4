#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Plays wave files. Play starts a file and returns at once; Finished runs on the
// calling (main) thread when the file has played to its end, with false when it
// could not be played (the player then gives the default beep in its place).
class SoundPlayer {
 public:
  using Finished = std::function<void(bool played)>;
  virtual ~SoundPlayer() = default;
  virtual void Play(const std::string& path, Finished finished) = 0;
};

// The current player; by default a silent one that finishes at once with false.
// The program entry installs the Qt Multimedia player.
SoundPlayer& soundPlayer();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
SoundPlayer* SetSoundPlayer(SoundPlayer* p);

// Where a wave file name points: an absolute path as it is, anything else below
// the program folder (never the current folder), where a file whose name differs
// only in letter case stands in for a missing one. Empty stays empty.
std::string SoundFilePath(const std::string& name);

// Keeps what was played. With autoFinish every play ends at once; otherwise the
// test ends the oldest pending play with Finish.
class FakeSoundPlayer : public SoundPlayer {
 public:
  explicit FakeSoundPlayer(bool autoFinish = true)
      : autoFinish_(autoFinish), previous_(SetSoundPlayer(this)) {}
  ~FakeSoundPlayer() override { SetSoundPlayer(previous_); }
  void Play(const std::string& path, Finished finished) override {
    plays.push_back(path);
    if (onPlay) onPlay(path);
    if (autoFinish_) {
      if (finished) finished(result);
    } else {
      pending_.push_back(std::move(finished));
    }
  }
  // Ends the oldest pending play; false when none is pending.
  bool Finish(bool played = true) {
    if (pending_.empty()) return false;
    Finished f = std::move(pending_.front());
    pending_.erase(pending_.begin());
    if (f) f(played);
    return true;
  }
  std::size_t Pending() const { return pending_.size(); }

  std::vector<std::string> plays;
  bool result = true;
  // Runs inside Play, before it finishes (tests hide windows from here).
  std::function<void(const std::string&)> onPlay;

 private:
  bool autoFinish_;
  std::vector<Finished> pending_;
  SoundPlayer* previous_;
};

}  // namespace platform

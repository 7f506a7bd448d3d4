#pragma once
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SoundPlayer.h"

// The sound of one fired alert: its wave file played up to the repeat count,
// 200 ms apart, until the alert message window is hidden. Each alert has its
// own, so several may sound at once. It runs on the main thread, driven by the
// player's end-of-play callback and a delay, and keeps itself alive until done.
class TAlarm : public std::enable_shared_from_this<TAlarm> {
 public:
  // Runs next after ms milliseconds.
  using Delay = std::function<void(int ms, std::function<void()> next)>;

  static constexpr int kPauseMs = 200;

  TAlarm(std::string soundName, std::string repeatCount,
         std::shared_ptr<const std::atomic<bool>> visible, platform::SoundPlayer& player,
         Delay delay);

  // Starts the first play. A repeat count that is not a whole number, or is 0
  // or less, plays nothing.
  void Start();
  bool Done() const { return done_; }
  // Runs once, on the main thread, when the sound has ended (or never began).
  void SetOnDone(std::function<void()> onDone) { onDone_ = std::move(onDone); }
  int Plays() const { return plays_; }

  // The repeat count text as a whole number.
  static std::optional<int> RepeatCount(const std::string& text);

 private:
  void PlayNext();
  void AfterPlay();
  void Finish();

  std::string path_;
  std::string countText_;
  int count_ = 0;
  int plays_ = 0;
  bool done_ = false;
  std::shared_ptr<const std::atomic<bool>> visible_;
  platform::SoundPlayer& player_;
  Delay delay_;
  std::function<void()> onDone_;
};

// Starts the sound of a fired alert with the main window's lbSound and lbMax
// texts, through the current sound player and the main thread's timers.
std::shared_ptr<TAlarm> StartAlarmThread(const QString& sound, const QString& count,
                                         std::shared_ptr<const std::atomic<bool>> visible);

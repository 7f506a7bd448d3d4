/*
 * Plays a sound file several times by chaining callbacks, without a loop that blocks. Start parses
 * the count, PlayNext hands the file to the player, and AfterPlay either finishes or waits and
 * plays again. The alarm must already be held by a shared_ptr when Start is called, as the
 * callbacks use shared_from_this.
 */
#include "Alarm.h"

#include <QCoreApplication>
#include <QTimer>
#include <cctype>
#include <charconv>

TAlarm::TAlarm(std::string soundName, std::string repeatCount,
               std::shared_ptr<const std::atomic<bool>> visible, platform::SoundPlayer& player,
               Delay delay)
    : path_(platform::SoundFilePath(soundName)),
      countText_(std::move(repeatCount)),
      visible_(std::move(visible)),
      player_(player),
      delay_(std::move(delay)) {}

// Blanks at both ends and one leading plus are accepted, so " +3 " gives 3. Empty text, "3x",
// "2.5" and numbers too large for an int give no value.
std::optional<int> TAlarm::RepeatCount(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

void TAlarm::Start() {
  const std::optional<int> n = RepeatCount(countText_);
  if (!n || *n <= 0) {
    Finish();
    return;
  }
  count_ = *n;
  PlayNext();
}

void TAlarm::PlayNext() {
  ++plays_;
  // The callback holds this alarm alive until the play has ended.
  player_.Play(path_, [self = shared_from_this()](bool) { self->AfterPlay(); });
}

void TAlarm::AfterPlay() {
  // Checked before the pause: a count of 3 makes three plays with two pauses between them.
  if (plays_ >= count_) {
    Finish();
    return;
  }
  delay_(kPauseMs, [self = shared_from_this()] {
    // The flag is read only after a pause, so the first play does not depend on it and hiding the
    // window lets a running play end. A null flag counts as hidden.
    if (!self->visible_ || !self->visible_->load()) {
      self->Finish();
      return;
    }
    self->PlayNext();
  });
}

void TAlarm::Finish() {
  done_ = true;
  // Moved out before the call, so the callback runs once and whatever it captured is released
  // afterwards, even if that is this alarm.
  std::function<void()> onDone = std::move(onDone_);
  onDone_ = nullptr;
  if (onDone) onDone();
}

std::shared_ptr<TAlarm> StartAlarmThread(const QString& sound, const QString& count,
                                         std::shared_ptr<const std::atomic<bool>> visible) {
  auto delay = [](int ms, std::function<void()> next) {
    // Owned by the application: a pause still pending at exit is dropped.
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(next));
  };
  auto alarm = std::make_shared<TAlarm>(sound.toStdString(), count.toStdString(),
                                        std::move(visible), platform::soundPlayer(), delay);
  alarm->Start();
  return alarm;
}

/*
 * Plays a sound file without holding the caller and reports the end once through a callback, with
 * a beep when the play failed. PlayAndWait builds on this: it runs a nested event loop until the
 * callback comes.
 */
#include "QtSoundPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "Notifier.h"

namespace platform {
namespace {

// Reports a failed play after the current call returns, like a finished one.
void FailLater(SoundPlayer::Finished finished) {
  QTimer::singleShot(0, QCoreApplication::instance(), [finished = std::move(finished)] {
    Beep();
    if (finished) finished(false);
  });
}

}  // namespace

void QtSoundPlayer::Play(const std::string& path, Finished finished) {
  const QString file = QString::fromStdString(path);
  if (path.empty() || !QFileInfo(file).isFile() || QMediaDevices::audioOutputs().isEmpty()) {
    FailLater(std::move(finished));
    return;
  }
  // Owned by the application, so a play still running at exit is simply dropped.
  auto* effect = new QSoundEffect(QCoreApplication::instance());
  struct State {
    Finished finished;
    bool ended = false;
  };
  // Shared because both signal handlers hold their own copy of end; they must see the same ended
  // flag, so that a second signal reports nothing.
  auto state = std::make_shared<State>(State{std::move(finished)});
  auto end = [effect, state](bool played) {
    if (state->ended) return;
    state->ended = true;
    effect->deleteLater();
    if (!played) Beep();
    if (state->finished) state->finished(played);
  };
  QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, end] {
    if (effect->status() == QSoundEffect::Error) end(false);
  });
  QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect, end] {
    // The signal comes at the start as well; only the change to not playing is the end.
    if (!effect->isPlaying()) end(true);
  });
  effect->setSource(QUrl::fromLocalFile(file));
  effect->play();
}

bool PlayAndWait(const std::string& path) {
  QEventLoop loop;
  bool result = false;
  bool finished = false;
  soundPlayer().Play(path, [&](bool played) {
    result = played;
    finished = true;
    loop.quit();
  });
  // A player may call back before Play returns; quit would then come before exec, and the loop
  // would wait for ever.
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return result;
}

}  // namespace platform

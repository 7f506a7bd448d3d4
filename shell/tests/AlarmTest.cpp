/*
 * Checks the alarm sound: how the repeat count is read, how a sound name becomes a path, and how
 * plays and pauses follow one another. Time is replaced by hand-driven parts: a fake player
 * records each path, and a delay object stores what should run after a pause. A test can therefore
 * stop between any two steps and look at the alarm. The last test uses the real Qt player, with
 * files that cannot be played.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Alarm.h"
#include "Folders.h"
#include "MessForm.h"
#include "Notifier.h"
#include "QtSoundPlayer.h"
#include "SoundPlayer.h"
#include "TempHome.h"

namespace {

// Pauses that the test lets pass one by one.
struct ManualDelay {
  // The returned function holds a pointer to this object, which must therefore outlive each alarm
  // that may still ask for a pause.
  TAlarm::Delay Fn() {
    return [this](int ms, std::function<void()> next) {
      requested.push_back(ms);
      pending.push_back(std::move(next));
    };
  }
  bool RunNext() {
    if (pending.empty()) return false;
    // The step leaves the queue before it runs, because running it may put the next pause into the
    // same queue.
    auto next = std::move(pending.front());
    pending.pop_front();
    next();
    return true;
  }
  // Also runs the pauses that are added by the steps it runs, until none is left.
  void RunAll() {
    while (RunNext()) {
    }
  }
  std::deque<std::function<void()>> pending;
  // Keeps the lengths in milliseconds after the steps have run, so they can be checked at the end.
  std::vector<int> requested;
};

// Pins the program folder for one test.
class ProgramDirPin {
 public:
  // The old folder is read before the new one is set, and the destructor puts it back even when a
  // failed ASSERT leaves the test early.
  explicit ProgramDirPin(const std::string& dir) : previous_(platform::ProgramDir()) {
    platform::SetProgramDir(dir);
  }
  ~ProgramDirPin() { platform::SetProgramDir(previous_); }

 private:
  std::string previous_;
};

std::shared_ptr<std::atomic<bool>> Flag(bool v) { return std::make_shared<std::atomic<bool>>(v); }

}  // namespace

// Spaces around the number and a plus sign are accepted. Zero and negative numbers are read as
// numbers too; only text that is not a whole number, or does not fit an int, gives no value.
TEST(Alarm, RepeatCountIsAWholeNumber) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  };
  const Case cases[] = {{"3", 3},           {" 5 ", 5},          {"+2", 2},
                        {"0", 0},           {"-2", -2},          {"", std::nullopt},
                        {"abc", std::nullopt}, {"3x", std::nullopt}, {"2.5", std::nullopt},
                        {"99999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(TAlarm::RepeatCount(c.text), c.expected) << c.text;
}

// A relative name is joined to the program folder even when it has a folder part. An absolute path
// stays as it is, and an empty name stays empty instead of turning into the folder itself.
TEST(Alarm, BareNamesAreFoundInTheProgramFolder) {
  ProgramDirPin pin("/opt/kaprol/");
  EXPECT_EQ(platform::SoundFilePath("ding.wav"), "/opt/kaprol/ding.wav");
  EXPECT_EQ(platform::SoundFilePath("sounds/ding.wav"), "/opt/kaprol/sounds/ding.wav");
  EXPECT_EQ(platform::SoundFilePath("/usr/share/sounds/bell.wav"), "/usr/share/sounds/bell.wav");
  EXPECT_EQ(platform::SoundFilePath(""), "");
}

// The result carries the spelling found on disk. When no file matches, the name comes back joined
// to the folder as it was asked for.
TEST(Alarm, SoundNamesIgnoreLetterCaseAsOnWindows) {
  const std::filesystem::path dir = testsupport::MakeTempDir("sounds");
  testsupport::WriteBytes(dir / "Qtc.wav", "RIFF");
  ProgramDirPin pin(dir.string());
  EXPECT_EQ(platform::SoundFilePath("qtc.wav"), (dir / "Qtc.wav").string());
  EXPECT_EQ(platform::SoundFilePath("QTC.WAV"), (dir / "Qtc.wav").string());
  EXPECT_EQ(platform::SoundFilePath("Qtc.wav"), (dir / "Qtc.wav").string());
  EXPECT_EQ(platform::SoundFilePath("none.wav"), (dir / "none.wav").string());
}

TEST(Alarm, PlaysTheCountWithPausesBetween) {
  ProgramDirPin pin("/opt/kaprol/");
  platform::FakeSoundPlayer player;
  ManualDelay delay;
  auto visible = Flag(true);
  auto alarm = std::make_shared<TAlarm>("ding.wav", "3", visible, player, delay.Fn());
  // Watches the alarm without keeping it alive, so the test can see when the last owner lets go.
  std::weak_ptr<TAlarm> weak = alarm;
  alarm->Start();
  alarm.reset();  // it keeps itself alive while it sounds
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(player.plays.size(), 1u);
  delay.RunAll();
  EXPECT_EQ(player.plays, (std::vector<std::string>(3, "/opt/kaprol/ding.wav")));
  // Three plays have two pauses between them; none follows the last play.
  EXPECT_EQ(delay.requested, (std::vector<int>{200, 200}));
  EXPECT_TRUE(weak.expired());
}

TEST(Alarm, CountsThatPlayNothing) {
  for (const char* count : {"0", "-1", "abc", ""}) {
    platform::FakeSoundPlayer player;
    ManualDelay delay;
    auto alarm = std::make_shared<TAlarm>("ding.wav", count, Flag(true), player, delay.Fn());
    alarm->Start();
    EXPECT_TRUE(alarm->Done()) << count;
    EXPECT_TRUE(player.plays.empty()) << count;
    EXPECT_TRUE(delay.pending.empty()) << count;
  }
}

TEST(Alarm, StopsAfterThePauseWhenTheWindowWasClosed) {
  TMessForm form;
  form.ShowAlertMessage(QString("Meeting"));
  // With false, a play stays pending until Finish is called, which lets the test act in the middle
  // of a sound.
  platform::FakeSoundPlayer player(false);
  ManualDelay delay;
  auto alarm =
      std::make_shared<TAlarm>("ding.wav", "3", form.VisibleFlag(), player, delay.Fn());
  alarm->Start();
  ASSERT_EQ(player.Pending(), 1u);
  form.close();                  // the user closes it during the first play
  EXPECT_FALSE(alarm->Done());   // a play always runs to its end
  player.Finish();
  EXPECT_FALSE(alarm->Done());   // then the pause
  // The visible flag is looked at once the pause is over, so the alarm ends here with one play of
  // three.
  ASSERT_TRUE(delay.RunNext());
  EXPECT_TRUE(alarm->Done());
  EXPECT_EQ(alarm->Plays(), 1);
  EXPECT_TRUE(delay.pending.empty());
}

TEST(Alarm, SeveralAlertsSoundAtOnce) {
  platform::FakeSoundPlayer player(false);
  ManualDelay delay;
  auto visible = Flag(true);
  auto a = std::make_shared<TAlarm>("a.wav", "2", visible, player, delay.Fn());
  auto b = std::make_shared<TAlarm>("/x/b.wav", "1", visible, player, delay.Fn());
  a->Start();
  b->Start();
  EXPECT_EQ(player.Pending(), 2u);
  // The two calls end one play of each alarm. Alarm b had a count of 1 and is done; alarm a now
  // waits in its pause.
  player.Finish();
  player.Finish();
  EXPECT_FALSE(a->Done());
  EXPECT_TRUE(b->Done());
  // Starts the second play of a, which the next Finish ends.
  delay.RunAll();
  player.Finish();
  EXPECT_TRUE(a->Done());
  EXPECT_EQ(a->Plays(), 2);
}

TEST(Alarm, StartAlarmThreadUsesTheCurrentPlayer) {
  ProgramDirPin pin("/opt/kaprol/");
  platform::FakeSoundPlayer player;
  // No player is passed in, so the alarm must find the fake one made above. A count of 1 needs no
  // pause, so it is done on return.
  auto alarm = StartAlarmThread("chime.wav", "1", Flag(true));
  EXPECT_TRUE(alarm->Done());
  EXPECT_EQ(player.plays, (std::vector<std::string>{"/opt/kaprol/chime.wav"}));
}

TEST(QtSoundPlayer, AMissingFileBeepsAndReportsFailure) {
  platform::RecordingNotifier notifier;
  platform::QtSoundPlayer qt;
  platform::SoundPlayer* previous = platform::SetSoundPlayer(&qt);
  const std::string missing = (testsupport::MakeTempDir("snd") / "missing.wav").string();
  EXPECT_FALSE(platform::PlayAndWait(missing));
  EXPECT_FALSE(platform::PlayAndWait(""));
  // The local player must be unset before it is destroyed. The checks above are EXPECTs, so this
  // line is reached even when they fail.
  platform::SetSoundPlayer(previous);
  EXPECT_EQ(notifier.beeps, 2);
}

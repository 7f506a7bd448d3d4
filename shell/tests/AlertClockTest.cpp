#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AMClock.h"
#include "AlertFile.h"
#include "Clock.h"
#include "FileSizeLimit.h"
#include "FreshFolders.h"
#include "Locale.h"
#include "MamForm.h"
#include "MessForm.h"
#include "Notifier.h"
#include "SoundPlayer.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "ZoneGuard.h"

// The main window's clock driving the alert pass: a box the pass opens while
// nobody is at the desk, and the first pass after a sleep of any length.
namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::WriteBytes;

namespace {

// A message box that stands until the test closes it. Like a modal box, its
// ShowMessage returns only then, and the event loop runs inside it
// meanwhile: whileOpen is what happens while it stands.
class StandingBox : public platform::Notifier {
 public:
  StandingBox() : previous_(platform::SetNotifier(this)) {}
  ~StandingBox() override { platform::SetNotifier(previous_); }
  void ShowMessage(const std::string& text) override {
    shown.push_back(text);
    ++standing;
    if (whileOpen) {
      const std::function<void()> open = std::move(whileOpen);
      whileOpen = nullptr;
      open();
    }
    --standing;
  }
  bool AskYesNo(const std::string&) override { return true; }
  void Beep() override {}

  std::vector<std::string> shown;
  int standing = 0;
  std::function<void()> whileOpen;

 private:
  platform::Notifier* previous_;
};

// Lets the event loop run (the clock's own timer ticks in it) until done
// holds; the limit is only a fail-safe.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Minutes counted from Monday 16 March 2026 00:00.
constexpr year_month_day kDay0 = 2026y / March / 16;

sys_seconds AtMinute(int minute, int second = 0) {
  return sys_days{kDay0} + minutes{minute} + seconds{second};
}

// A Daily alarm at that minute of its own day, its sound named after the minute.
std::string DailyLine(int minute) {
  const year_month_day day{sys_days{kDay0} + days{minute / (24 * 60)}};
  char hhmm[8];
  std::snprintf(hhmm, sizeof hhmm, "%02d%02d", minute / 60 % 24, minute % 60);
  return std::to_string(shell::DaySerial(day)) + "\t" + hhmm + "\tDaily\t1\ta" + std::to_string(minute) +
         ".wav\t\tAlarm " + hhmm;
}

class AlertClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = UseFreshQuietFolders().data;
  }
  void TearDown() override {
    DestroyStartupForms();
    platform::SetProgramDir("");
  }
  void WriteAlarms(const std::vector<int>& minutes) {
    std::string text;
    for (int m : minutes) text += DailyLine(m) + "\n";
    WriteBytes(data / "Kaprol3.txt", text);
  }
  // The alarms played so far, by their minutes.
  std::vector<int> Played() const {
    std::vector<int> m;
    for (const std::string& path : player.plays) m.push_back(std::stoi(fs::path(path).stem().string().substr(1)));
    return m;
  }
  // The time the clock face shows.
  std::string Face() const {
    const amclock::TimeOfDay t = MamForm->AMClock1->LastTime();
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.Hour, t.Minute, t.Second);
    return text;
  }
  static std::string DigitalTime() { return MamForm->edUtc->text().toStdString(); }

  testsupport::ZoneGuard zone{"UTC"};
  fs::path data;
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeClock clock{AtMinute(11 * 60 + 59, 30)};
  platform::FakeSoundPlayer player;
};

}  // namespace

// Nobody is at the desk: the rewrite after the 12:00 alarm fails, and its box
// stands for half an hour. The face runs on, 12:02 and 12:04 ring on time
// while the box stands, the same failure met by every later pass opens no
// second box, and after OK nothing was skipped or rings twice.
TEST_F(AlertClockTest, ABoxOfThePassStandingForMinutesHoldsNeitherTheClockNorTheAlarms) {
  WriteAlarms({12 * 60, 12 * 60 + 2, 12 * 60 + 4, 12 * 60 + 33});
  StandingBox box;
  CreateStartupForms();
  MamForm->show();
  QApplication::processEvents();
  ASSERT_TRUE(box.shown.empty());
  std::optional<testsupport::FileSizeLimit> full(std::in_place, 16);  // no rewrite of the alert file succeeds

  box.whileOpen = [&] {
    EXPECT_EQ(Played(), std::vector<int>{12 * 60});
    clock.Set(AtMinute(12 * 60 + 2));
    EXPECT_TRUE(WaitFor([&] { return Played().size() >= 2; })) << "12:02 waits behind the box";
    EXPECT_EQ(Face(), "12:02:00");
    clock.Set(AtMinute(12 * 60 + 4));
    EXPECT_TRUE(WaitFor([&] { return Played().size() >= 3; })) << "12:04 waits behind the box";
    EXPECT_EQ(DigitalTime(), "12:04");
    ASSERT_NE(MessForm, nullptr);
    EXPECT_TRUE(MessForm->isVisible());
    EXPECT_EQ(MessForm->lbMessage3->text().toStdString(), "Alarm 1204");
    clock.Set(AtMinute(12 * 60 + 30));
    EXPECT_TRUE(WaitFor([&] { return Face() == "12:30:00"; })) << "the face stands";
    EXPECT_EQ(DigitalTime(), "12:30");
    EXPECT_EQ(box.shown.size(), 1u);
  };
  clock.Set(AtMinute(12 * 60));
  ASSERT_TRUE(WaitFor([&] { return !box.shown.empty() && box.standing == 0; }));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].rfind("File could not be saved: " + (data / "Kaprol3.txt").string() + "\n", 0), 0u)
      << box.shown[0];

  // After OK nothing rings twice; once the disk has room again the 12:33
  // alarm rings and its rewrite succeeds.
  clock.Set(AtMinute(12 * 60 + 31));
  EXPECT_TRUE(WaitFor([&] { return Face() == "12:31:00"; }));
  full.reset();
  clock.Set(AtMinute(12 * 60 + 33));
  EXPECT_TRUE(WaitFor([&] { return Played().size() >= 4; }));
  QApplication::processEvents();
  EXPECT_EQ(Played(), (std::vector<int>{12 * 60, 12 * 60 + 2, 12 * 60 + 4, 12 * 60 + 33}));
  EXPECT_EQ(box.shown.size(), 1u);
  std::vector<std::string> lines;
  ASSERT_TRUE(shell::ReadAlertLines(data / "Kaprol3.txt", lines));
  const std::string tomorrow =
      std::to_string(shell::DaySerial(kDay0) + 1) + "\t1233\tDaily\t1\ta753.wav\t\tAlarm 1233";
  EXPECT_NE(std::find(lines.begin(), lines.end(), tomorrow), lines.end()) << testsupport::ReadBytes(data / "Kaprol3.txt");
}

// A box of the pass that switches the alerts off (the date settings cannot
// hold today) keeps them off while it stands and after OK, until the main
// window is shown again; the face runs all the while.
TEST_F(AlertClockTest, ABoxThatSwitchesAlertsOffKeepsThemOffUntilTheWindowIsShownAgain) {
  WriteAlarms({12 * 60 + 2, 12 * 60 + 5});
  StandingBox box;
  CreateStartupForms();
  MamForm->show();
  QApplication::processEvents();
  std::optional<platform::FixedLocale> odd(std::in_place, "yyyy.MM.dd");
  box.whileOpen = [&] {
    EXPECT_FALSE(MamForm->AlertsEnabled);
    odd.reset();
    clock.Set(AtMinute(12 * 60 + 2));
    EXPECT_TRUE(WaitFor([&] { return Face() == "12:02:00"; })) << "the face stands";
  };
  clock.Set(AtMinute(12 * 60));
  ASSERT_TRUE(WaitFor([&] { return !box.shown.empty() && box.standing == 0; }));
  EXPECT_EQ(box.shown, std::vector<std::string>{"Windows date setting error. UT timing stopped."});
  clock.Set(AtMinute(12 * 60 + 5));
  EXPECT_TRUE(WaitFor([&] { return Face() == "12:05:00"; }));
  QApplication::processEvents();
  EXPECT_TRUE(Played().empty());

  // Hidden to the tray and shown again: the pass runs, 12:05 rings on time,
  // 12:02 late.
  MamForm->TrayClick(false);
  MamForm->TrayClick(true);
  EXPECT_TRUE(MamForm->AlertsEnabled);
  EXPECT_EQ(Played(), (std::vector<int>{12 * 60 + 2, 12 * 60 + 5}));
}

// The first pass after a sleep or a clock jump of 1 to 180 minutes (whole
// hours too), a whole day, or across midnight runs at the wake: what fell due
// less than 20 minutes before it rings late then, older ones do not ring, and
// the next minute's alarm rings on time.
TEST_F(AlertClockTest, ASleepOfAnyLengthRunsThePassAtTheWake) {
  struct Jump {
    int from;  // minute of the fall asleep, at 35 seconds past it
    int length;
  };
  std::vector<Jump> jumps;
  for (int length = 1; length <= 180; ++length) jumps.push_back({11 * 60 + 50, length});
  jumps.push_back({23 * 60 + 10, 60});       // to 00:10 of the next day
  jumps.push_back({23 * 60 + 50, 30});       // to 00:20 of the next day
  jumps.push_back({23 * 60 + 50, 120});      // to 01:50 of the next day
  jumps.push_back({11 * 60 + 50, 24 * 60});  // the same time the next day

  clock.Set(AtMinute(jumps[0].from, 35));
  CreateStartupForms();
  MamForm->show();
  platform::RecordingNotifier boxes;
  for (const Jump& j : jumps) {
    const int wake = j.from + j.length;
    const std::string what = "asleep " + std::to_string(j.length) + " min from minute " + std::to_string(j.from);
    std::vector<int> alarms, late;
    for (int before : {25, 20, 19, 5, 1, 0}) {
      const int at = wake - before;
      if (at <= j.from) continue;  // rang before the sleep
      alarms.push_back(at);
      if (before < 20) late.push_back(at);
    }
    alarms.push_back(wake + 1);
    WriteAlarms(alarms);
    player.plays.clear();

    clock.Set(AtMinute(j.from, 35));  // the clock set back to the sleep: nothing is due yet
    MamForm->AMClock1->ClockTick();
    ASSERT_TRUE(Played().empty()) << what;
    clock.Set(AtMinute(wake, 35));
    MamForm->AMClock1->ClockTick();
    EXPECT_EQ(Played(), late) << what;
    clock.Set(AtMinute(wake + 1));
    MamForm->AMClock1->ClockTick();
    late.push_back(wake + 1);
    EXPECT_EQ(Played(), late) << what;
    EXPECT_EQ(MamForm->AMClock1->LastTime().Minute, (wake + 1) % 60) << what;
  }
  QApplication::processEvents();
  EXPECT_TRUE(boxes.messages.empty());
}

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <functional>

#include "FreshFolders.h"
#include "AMClock.h"
#include "AlertFile.h"
#include "AlmForm.h"
#include "Clock.h"
#include "EggForm.h"
#include "Folders.h"
#include "Locale.h"
#include "MamForm.h"
#include "MessForm.h"
#include "Notifier.h"
#include "SingleInstance.h"
#include "SoundPlayer.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "ZoneGuard.h"

// What runs while the main window goes to the tray and comes back, and what a
// second start does to a hidden or minimized main window.
namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

std::string S(year_month_day d) { return std::to_string(shell::DaySerial(d)); }

class TrayCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const FreshFolders f = UseFreshFolders();
    prog = f.prog;
    data = f.data;
    fs::create_directories(data);
    WriteBytes(data / "Kaprol3.txt", "");
    WriteBytes(data / "Positiot.txt", "");
    WriteBytes(data / "settings.ini",
               "[PolavenForm]\nLatDeg=60\nLatMin=9.7\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
               "Height=0\nTemp=10\nPressure=1010\n");
    TEggForm::RestoreDelayMs = 0;
  }
  void TearDown() override {
    DestroyStartupForms();
    platform::SetProgramDir("");
    TEggForm::RestoreDelayMs = 2500;
  }

  // Time passes with the main clock running: one tick a second.
  void Pass(seconds s) {
    for (int i = 0; i < s.count(); ++i) {
      clock.Advance(seconds(1));
      MamForm->AMClock1->ClockTick();
    }
  }
  // The tray icon's right click hides the main window, the left one shows it.
  static void TrayCycle() {
    MamForm->TrayClick(false);
    ASSERT_FALSE(MamForm->isVisible());
  }
  static void TrayBack() {
    MamForm->TrayClick(true);
    ASSERT_TRUE(MamForm->isVisible());
  }
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  testsupport::ZoneGuard zone{"UTC"};
  fs::path prog, data;
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeClock clock{sys_days{2026y / March / 15} + hours{12}};
  platform::RecordingNotifier notes;
  platform::FakeSoundPlayer player;
};

TEggForm* OpenEgg() {
  MamForm->findChild<QAction*>("EggClock1")->trigger();
  return EggForm;
}

}  // namespace

TEST_F(TrayCycleTest, CountdownRunsOnInTheTrayAndRingsOnTime) {
  StartMainWindow();
  TEggForm* egg = OpenEgg();
  ASSERT_NE(egg, nullptr);
  ASSERT_TRUE(egg->rbAlarm->isChecked());
  egg->edHrs->setText("0");
  egg->edMin->setText("2");
  egg->edSec->setText("00");
  egg->btOk->click();
  Pass(seconds(4));
  EXPECT_EQ(egg->edSec->text(), "56");

  // Hidden at 0:01:56 and shown at 0:01:52: the countdown goes on.
  TrayCycle();
  Pass(seconds(4));
  TrayBack();
  EXPECT_FALSE(egg->EggStopped());
  EXPECT_EQ(egg->btOk->palette().color(QPalette::ButtonText), QColor(Qt::red));
  Pass(seconds(2));
  EXPECT_EQ(egg->edMin->text(), "1");
  EXPECT_EQ(egg->edSec->text(), "50");

  // It ends while the main window and the egg window are away: the egg
  // window comes forward and rings, on time.
  TrayCycle();
  egg->hide();
  Pass(seconds(109));
  EXPECT_FALSE(egg->EggStopped());
  EXPECT_TRUE(player.plays.empty());
  Pass(seconds(1));
  EXPECT_TRUE(egg->EggStopped());
  EXPECT_TRUE(egg->isVisible());
  EXPECT_TRUE(WaitFor([&] { return player.plays.size() == 1u; }));
  // The window came back as it was: the countdown's start values return.
  EXPECT_TRUE(egg->rbAlarm->isChecked());
  EXPECT_TRUE(WaitFor([&] { return egg->edMin->text() == "2"; }));
  EXPECT_EQ(egg->edSec->text(), "00");
}

TEST_F(TrayCycleTest, StopwatchCountsTheTimeInTheTray) {
  WriteBytes(data / "settings.ini", "[EggForm]\nStopWatch=1\n");
  StartMainWindow();
  TEggForm* egg = OpenEgg();
  ASSERT_TRUE(egg->rbTime->isChecked());
  egg->btOk->click();
  Pass(seconds(10));
  TrayCycle();
  Pass(seconds(55));
  TrayBack();
  Pass(seconds(1));
  EXPECT_EQ(egg->edMin->text(), "1");
  EXPECT_EQ(egg->edSec->text(), "06");
  // Closing still stops it, and the next showing starts from the settings.
  egg->close();
  Pass(seconds(5));
  EXPECT_TRUE(egg->EggStopped());
  OpenEgg();
  EXPECT_EQ(egg->edSec->text(), "06");
  Pass(seconds(3));
  EXPECT_EQ(egg->edSec->text(), "06");
}

// The alert pass runs on in the tray; showing the window again runs it once
// more, which fires nothing twice.
TEST_F(TrayCycleTest, AlertsFireInTheTrayOnceAcrossTheShowing) {
  WriteBytes(data / "Kaprol3.txt", S(2026y / March / 15) + "\t1203\tDaily\t1\tb.wav\t\tTea\n");
  StartMainWindow();
  TrayCycle();
  Pass(seconds(180));
  EXPECT_EQ(player.plays.size(), 1u);
  ASSERT_NE(MessForm, nullptr);
  EXPECT_TRUE(MessForm->lbMessage->text().contains("Tea"));
  TrayBack();
  Pass(seconds(60));
  EXPECT_EQ(player.plays.size(), 1u);
  EXPECT_EQ(ReadBytes(data / "Kaprol3.txt"), S(2026y / March / 16) + "\t1203\tDaily\t1\tb.wav\t\tTea\n");
}

TEST_F(TrayCycleTest, OpenAlmaKeepsItsDayAcrossATrayCycle) {
  StartMainWindow();
  MamForm->Alma1->trigger();
  ASSERT_NE(AlmForm, nullptr);
  const QString today = AlmForm->lbToday->text(), events = AlmForm->Memo1->toPlainText();
  TrayCycle();
  Pass(seconds(120));
  TrayBack();
  EXPECT_TRUE(AlmForm->isVisible());
  EXPECT_EQ(AlmForm->lbToday->text(), today);
  EXPECT_EQ(AlmForm->Memo1->toPlainText(), events);
}

// An open Alma at 23:58:30; 20 seconds after midnight it shows the new day.
TEST_F(TrayCycleTest, OpenAlmaTurnsToTheNextDayWithTheClock) {
  clock.Set(sys_days{2024y / April / 7} + hours{23} + minutes{58} + seconds{30});
  StartMainWindow();
  MamForm->Alma1->trigger();
  ASSERT_NE(AlmForm, nullptr);
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    7.4.2024  Sunday");
  const QString sundayTomorrow = AlmForm->Memo2->toPlainText();
  Pass(seconds(110));
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    8.4.2024  Monday");
  EXPECT_EQ(AlmForm->lbTomorrow->text(), "Tomorrow    9.4.2024  Tuesday");
  // Monday's events move up from the tomorrow memo.
  EXPECT_EQ(AlmForm->Memo1->toPlainText(), sundayTomorrow);

  // A hidden Alma turns when it is shown next.
  clock.Set(sys_days{2024y / April / 9} + hours{9});
  AlmForm->close();
  Pass(seconds(60));
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    8.4.2024  Monday");
  MamForm->ShowAlmForm();
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    9.4.2024  Tuesday");
}

// A second start: the running copy's window comes back from the taskbar or
// the tray, shown normal, raised and active.
TEST_F(TrayCycleTest, SecondStartBringsBackTheMinimizedOrHiddenWindow) {
  StartMainWindow();
  const fs::path folder = MakeTempDir("lock");
  shell::DataFolderLock running(folder.string());
  ASSERT_EQ(running.Acquire(), shell::DataFolderLock::Result::Acquired);
  AnswerLaterStarts(running);

  const std::function<void()> away[] = {
      [] { MamForm->showMinimized(); },
      [] { MamForm->TrayClick(false); },
      [] {
        MamForm->TrayClick(false);
        MamForm->showMinimized();
        MamForm->hide();
      },
  };
  for (std::size_t i = 0; i < std::size(away); ++i) {
    away[i]();
    ASSERT_TRUE(MamForm->isMinimized() || !MamForm->isVisible()) << i;
    shell::DataFolderLock second(folder.string());
    ASSERT_EQ(second.Acquire(), shell::DataFolderLock::Result::HeldByOther);
    ASSERT_TRUE(second.AskRunningToShow());
    EXPECT_TRUE(WaitFor([] { return MamForm->isVisible() && !MamForm->isMinimized(); })) << i;
    // The window system's focus (offscreen the widget layer misses a second activation).
    EXPECT_TRUE(WaitFor([] { return MamForm->windowHandle()->isActive(); })) << i;
  }
  // The tray icon's left click, too, brings a minimized window back.
  MamForm->showMinimized();
  MamForm->TrayClick(true);
  EXPECT_FALSE(MamForm->isMinimized());
  EXPECT_TRUE(MamForm->isVisible());
}

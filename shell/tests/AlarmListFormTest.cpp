/*
 * Drives the whole set of startup windows together: the main window, the Kalenteri list and the
 * egg timer. Each test gets fresh folders with a small alert file and settings, creates the
 * windows, then acts through widgets and menu actions as a user would and reads the texts back.
 * Time comes from a fake clock and sounds go to a recording player, so countdowns run without
 * waiting. The files must be written before CreateStartupForms, and TearDown destroys the windows
 * before the fakes go away.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <filesystem>

#include "FreshFolders.h"
#include "AlertFile.h"
#include "CalForm.h"
#include "Clock.h"
#include "EggForm.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "MamForm.h"
#include "Notifier.h"
#include "SoundPlayer.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "ZoneGuard.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::WriteBytes;

namespace {

// The alert file starts each line with the day's serial number; this gives it as text.
std::string S(year_month_day d) { return std::to_string(shell::DaySerial(d)); }

// Sunday 15 March 2026 at noon in UTC, with a small alert file.
class AlarmListFormTest : public ::testing::Test {
 protected:
  // Sets up a single alert for today, a daily one and a birthday two days ahead, so a test can
  // tell which kinds a list takes.
  void SetUp() override {
    const FreshFolders f = UseFreshFolders();
    prog = f.prog;
    data = f.data;
    fs::create_directories(data);
    WriteBytes(data / "Kaprol3.txt",
               S(2026y / March / 15) + "\t1400\t15.3.2026*\t1\tb.wav\t1400\tMeeting Smith\n" +
                   S(2026y / March / 15) + "\t0700\tDaily\t1\tb.wav\t\tWake up\n" +
                   S(2026y / March / 17) + "\t0800\t17.3.2026\t1\tb.wav\t\tBirthday Anna\t1970\n");
    WriteBytes(data / "Positiot.txt", "");
    WriteBytes(data / "settings.ini", "[MamForm]\nLines=5\nMarks=30\n");
    // The egg timer puts its start values back after this delay. Zero spares the tests the usual
    // 2.5 seconds.
    TEggForm::RestoreDelayMs = 0;
  }
  void TearDown() override {
    // The windows go first, while the clock, the player and the folders they use still exist. The
    // delay is static and would otherwise carry over into later tests.
    DestroyStartupForms();
    platform::SetProgramDir("");
    TEggForm::RestoreDelayMs = 2500;
  }
  static void Click(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  static QString Memo(const QPlainTextEdit* m) { return m->toPlainText(); }

  // Members are built in this order and destroyed in reverse, so the zone is set before the clock
  // and outlasts it.
  testsupport::ZoneGuard zone{"UTC"};
  fs::path prog, data;
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeClock clock{sys_days{2026y / March / 15} + hours{12}};
  platform::RecordingNotifier notes;
  platform::FakeSoundPlayer player;
};

}  // namespace

TEST_F(AlarmListFormTest, PickedDayAndWeekListsInKalenteri) {
  CreateStartupForms();
  MamForm->show();
  ASSERT_NE(CalForm, nullptr);
  EXPECT_EQ(CalForm->windowTitle(), "Kalenteri");
  EXPECT_EQ(CalForm->size(), QSize(633, 473));

  // A changed date is enough to open the list; no button is needed.
  MamForm->DateTimePicker1->setDate(QDate(2026, 3, 17));
  ASSERT_TRUE(CalForm->isVisible());
  auto* memo = CalForm->findChild<QPlainTextEdit*>("Memo1");
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(Memo(memo).contains("17.3.2026  Tuesday"));
  // The age is the year of the listed day minus the year in the file: 2026 - 1970 = 56.
  EXPECT_TRUE(Memo(memo).contains("  Birthday Anna 56y  (1970)"));
  EXPECT_FALSE(Memo(memo).contains("Meeting"));

  // Another day closes the list and lists that day.
  MamForm->DateTimePicker1->setDate(QDate(2026, 3, 15));
  // The exact text also shows that the daily alert "Wake up" is left out of a day's list.
  EXPECT_EQ(Memo(memo), QString(51, '*') + "\n15.3.2026  Sunday\n\n  14:00  Meeting Smith\n");
  EXPECT_EQ(MamForm->lbWeekday->text(), "Sunday  11.wk");

  // A day without alerts gives way to the week list when the label is clicked.
  MamForm->DateTimePicker1->setDate(QDate(2026, 3, 19));
  EXPECT_EQ(Memo(memo), QString(51, '*') + "\n19.3.2026  Thursday\n");
  Click(MamForm->lbWeekday);
  ASSERT_TRUE(CalForm->isVisible());
  QStringList week = Memo(memo).split('\n');
  EXPECT_EQ(week[0], "Week 12");
  // Thursday the 19th belongs to the week that starts on Monday the 16th, so the birthday on the
  // 17th is in the list.
  EXPECT_EQ(week[3], "16.3.2026  Monday");
  EXPECT_TRUE(Memo(memo).contains("  Birthday Anna 56y  (1970)"));

  // Moved first, so that the place saved on closing is not just the opening one. It is stored as
  // y, then x, then the height, after a leading 0.
  CalForm->move(40, 30);
  CalForm->close();
  EXPECT_FALSE(CalForm->isVisible());
  platform::IniFile ini(platform::MainSettingsFile());
  EXPECT_EQ(ini.ReadString("CalForm", "fCal", ""),
            "0," + std::to_string(CalForm->y()) + "," + std::to_string(CalForm->x()) + "," +
                std::to_string(CalForm->height()));
}

// One bad field drops the whole entry: with x in it, the valid height 300 is ignored too and the
// default 473 stays. A second form is made because the place is read on construction.
TEST_F(AlarmListFormTest, StoredPlaceThatIsNotNumbersIsIgnored) {
  platform::DataDir = data.string() + "/";
  WriteBytes(data / "settings.ini", "[CalForm]\nfCal=0,x,10,300\n");
  TCalForm form;
  EXPECT_EQ(form.height(), 473);
  WriteBytes(data / "settings.ini", "[CalForm]\nfCal=0,20,10,300\n");
  TCalForm placed;
  EXPECT_EQ(placed.height(), 300);
}

TEST_F(AlarmListFormTest, MoonClickFillsTheUpcomingMemo) {
  CreateStartupForms();
  MamForm->show();
  // Starts folded, so the height of 600 can only come from the click, which unfolds the window to
  // ExpandedHeight.
  MamForm->resize(MamForm->width(), 205);
  MamForm->ExpandedHeight = 600;
  Click(MamForm->Image1);
  EXPECT_EQ(MamForm->height(), 600);
  // The upcoming list leaves out the daily alert and shortens the birthday's text to make room for
  // the age.
  EXPECT_EQ(Memo(MamForm->MemoT), "Su 15.3 14:00 Meeting Smith\nTu 17.3 Birthd 56y");
}

TEST_F(AlarmListFormTest, EggTimerWindowRunsFromTheMainClock) {
  CreateStartupForms();
  MamForm->show();
  MamForm->findChild<QAction*>("EggClock1")->trigger();
  ASSERT_NE(EggForm, nullptr);
  TEggForm* egg = EggForm;
  EXPECT_EQ(egg->windowTitle(), "EggClock");
  for (const char* name : {"rbTime", "rbAlarm", "cbxSound", "Label17", "edMax", "UpDown2", "btTest", "edHrs",
                           "edMin", "edSec", "UpDown3", "UpDown1", "lbHrs", "lbMin", "lbSec", "btStop",
                           "btZero", "btOk"})
    EXPECT_NE(egg->findChild<QWidget*>(name), nullptr) << name;
  // Hiding and triggering again must bring back the same window, not make another one.
  egg->hide();
  MamForm->findChild<QAction*>("EggClock1")->trigger();
  egg->hide();
  MamForm->findChild<QAction*>("EggClock1")->trigger();
  EXPECT_EQ(EggForm, egg);
  EXPECT_EQ(egg->cbxSound->count(), 8);
  // No stored mode: a countdown.
  EXPECT_TRUE(egg->rbAlarm->isChecked());

  egg->edHrs->setText("0");
  egg->edMin->setText("1");
  egg->edSec->setText("05");
  egg->edMax->setText("2");
  egg->btOk->click();
  ASSERT_FALSE(egg->EggStopped());
  clock.Advance(seconds(6));
  // One call after six seconds takes 1:05 down to 0:59, so the countdown follows the time passed
  // and not the number of calls.
  MamForm->AMClock1Second(6);
  EXPECT_EQ(egg->edMin->text(), "0");
  EXPECT_EQ(egg->edSec->text(), "59");
  clock.Advance(seconds(59));
  MamForm->AMClock1Second(5);
  EXPECT_TRUE(egg->EggStopped());
  QElapsedTimer waited;
  waited.start();
  // The start values come back through the event loop, so events must be processed here; the 3
  // second limit keeps a failure from hanging the test.
  while (egg->edSec->text() != "05" && waited.elapsed() < 3000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Two plays for the repeat count of 2 entered above.
  EXPECT_EQ(player.plays.size(), 2u);
  EXPECT_EQ(egg->edHrs->text(), "0");
  EXPECT_EQ(egg->edMin->text(), "1");
  EXPECT_EQ(egg->edSec->text(), "05");

  // A repeat count that is not a number plays nothing and still restores.
  egg->edMax->setText("x");
  egg->edMin->setText("0");
  egg->edSec->setText("01");
  egg->btOk->click();
  clock.Advance(seconds(1));
  MamForm->AMClock1Second(7);
  EXPECT_EQ(egg->edSec->text(), "00");
  waited.restart();
  while (egg->edSec->text() != "01" && waited.elapsed() < 3000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(egg->edSec->text(), "01");
  // Still 2, the plays of the first countdown, so the bad repeat count added none.
  EXPECT_EQ(player.plays.size(), 2u);
  egg->edMax->setText("2");

  // Digits only; a countdown of zero length does not start either.
  egg->edMin->setText("-5");
  egg->btOk->click();
  EXPECT_TRUE(egg->EggStopped());
  EXPECT_EQ(egg->btOk->palette().color(QPalette::ButtonText), QColor(Qt::black));

  // Closing stops a running timer and showing it again keeps it stopped.
  egg->edMin->setText("2");
  egg->btOk->click();
  ASSERT_FALSE(egg->EggStopped());
  egg->close();
  EXPECT_TRUE(egg->EggStopped());
  MamForm->findChild<QAction*>("EggClock1")->trigger();
  clock.Advance(seconds(3));
  // A tick after closing must not count: the seconds field keeps the 01 it had.
  MamForm->AMClock1Second(9);
  EXPECT_TRUE(egg->EggStopped());
  EXPECT_EQ(egg->edSec->text(), "01");

  platform::IniFile ini(platform::MainSettingsFile());
  // Closing has saved the fields as they stood, with 0 for the countdown mode.
  EXPECT_EQ(ini.ReadString("EggForm", "StopWatch", ""), "0");
  EXPECT_EQ(ini.ReadString("EggForm", "AlMin", ""), "2");
  EXPECT_EQ(ini.ReadString("EggForm", "EggMax", ""), "2");
  EXPECT_EQ(ini.ReadString("EggForm", "EggSnd", ""), "Qtc.wav");
  EXPECT_NE(ini.ReadString("EggForm", "fEgg", ""), "");
}

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "Clock.h"
#include "Edi3Form.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "Look1Form.h"
#include "MamForm.h"
#include "MessForm.h"
#include "Notifier.h"
#include "SoundPlayer.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "UniForm.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::WriteBytes;

namespace {

// Row 2 has the name with a small letter and row 4 with a capital one, which the search test needs
// for two hits regardless of case.
const std::string kFixture =
    "46097\t0800\tDaily\t1\tbird.wav\t\tWake\r\n"
    "46098\t0700\t17.3.2026\t1\tbird.wav\t\tBirthday åke\r\n"
    "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist\r\n"
    "46100\t0900\t19.3.2026*\t1\tbird.wav\t1000\tMeeting Åke\r\n";

// Reads the arguments as local time, so the fake clock shows the same wall time in whatever zone
// the test runs.
platform::Clock::time_point LocalTime(int y, int mo, int d, int h, int mi) {
  QDateTime t(QDate(y, mo, d), QTime(h, mi));
  return platform::Clock::time_point(std::chrono::milliseconds(t.toMSecsSinceEpoch()));
}

class Edi3FormPresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("data");
    programDir = MakeTempDir("program");
    savedDataDir = platform::DataDir;
    platform::DataDir = dir.string() + "/";
    platform::SetProgramDir(programDir.string() + "/");
    WriteBytes(dir / "Kaprol3.txt", kFixture);
  }
  void TearDown() override {
    delete UniForm;
    // Deleting leaves the global pointer dangling, so it is cleared before the next test can look
    // at it.
    UniForm = nullptr;
    platform::DataDir = savedDataDir;
  }

  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeClock clock{LocalTime(2026, 3, 16, 10, 0)};
  platform::RecordingNotifier notes;
  fs::path dir, programDir;
  std::string savedDataDir;
};

TEST_F(Edi3FormPresetsTest, MenuEntriesFillThePanel) {
  TEdi3Form form;
  form.show();
  const char* names[] = {"Birthday1", "NameDay1", "WeddingDay1", "Appointment1",
                         "Meeting1",  "ToDo1",    "ToGo1",       "TimeSync1"};
  // The order of the entries counts as well as their names, since the loop compares by position.
  ASSERT_EQ(form.Alerts1->actions().size(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(form.Alerts1->actions()[i]->objectName(), names[i]);
  EXPECT_EQ(form.Alerts1->title(), "Select &Alert");

  // Two values steer the presets: mDay is the alert time for day events, and iMeet is how many
  // minutes before the event an appointment alerts.
  form.mDay = "06:30";
  form.iMeet = 15;
  form.MaskEdit2->setText("10:00");
  form.Birthday1->trigger();
  EXPECT_EQ(form.edMess->text(), "Birthday ");
  EXPECT_EQ(form.MaskEdit->text(), "06:30");
  EXPECT_TRUE(form.edYear->isVisible());
  EXPECT_TRUE(form.edEmail->isVisible());
  form.NameDay1->trigger();
  // A name day has no year of birth to enter but keeps the mail field, while an appointment hides
  // both.
  EXPECT_FALSE(form.edYear->isVisible());
  EXPECT_TRUE(form.lbEmail->isVisible());
  form.Appointment1->trigger();
  EXPECT_EQ(form.edMess->text(), "Appointment ");
  // 15 minutes before 10:00.
  EXPECT_EQ(form.MaskEdit->text(), "09:45");
  EXPECT_FALSE(form.edEmail->isVisible());
  EXPECT_FALSE(form.lbYear->isVisible());
  form.MaskEdit2->setText("00:10");
  form.ToGo1->trigger();
  // 15 minutes before 00:10 would fall on the day before, so the time is held at midnight.
  EXPECT_EQ(form.MaskEdit->text(), "00:00");
  form.MaskEdit2->clear();
  form.Meeting1->trigger();
  // Without an event time there is nothing to count back from, and the day time is used instead.
  EXPECT_EQ(form.MaskEdit->text(), "06:30");

  form.edMax->setText("4");
  form.MaskEdit2->setText("11:00");
  form.TimeSync1->trigger();
  EXPECT_EQ(form.edMess->text(), "Time Sync");
  EXPECT_EQ(form.MaskEdit->text(), "06:30");
  EXPECT_EQ(form.edMax->text(), "1");
  // An emptied field still returns the colon of its input mask, so empty does not mean an empty
  // string here.
  EXPECT_EQ(form.MaskEdit2->text(), ":");
}

// Putting an alert into the grid teaches the form its preset values, and a later form has to start
// with them.
TEST_F(Edi3FormPresetsTest, IntoGridRemembersAndCloseStores) {
  {
    TEdi3Form form;
    form.show();
    form.btNew->click();
    form.MaskEdit->setText("09:30");
    form.MaskEdit2->setText("10:00");
    form.edMess->setText("Meeting Bo");
    form.btChange->click();
    // The distance between alert and event, 09:30 to 10:00, becomes the new lead time.
    EXPECT_EQ(form.iMeet, 30);
    form.btNew->click();
    form.MaskEdit->setText("06:30");
    form.MaskEdit2->clear();
    form.edMess->setText("Birthday Bo");
    form.btChange->click();
    EXPECT_EQ(form.mDay, "06:30");
    // The birthday has no event time, so it changes the day time and leaves the 30 minutes alone.
    EXPECT_EQ(form.iMeet, 30);
    form.close();
  }
  platform::IniFile ini(dir / "settings.ini");
  EXPECT_EQ(ini.ReadString("Edi3Form", "mDay", ""), "06:30");
  EXPECT_EQ(ini.ReadInteger("Edi3Form", "iMeet", 0), 30);
  // A second form, built after the first is gone, can know the values from the settings file
  // alone. The 30 minutes are there before it is shown.
  TEdi3Form again;
  EXPECT_EQ(again.iMeet, 30);
  again.MaskEdit2->setText("12:00");
  again.Appointment1->trigger();
  // 30 minutes before 12:00.
  EXPECT_EQ(again.MaskEdit->text(), "11:30");
}

TEST_F(Edi3FormPresetsTest, TestButtonShowsTheTextAndPlaysOnce) {
  CreateMessForm();
  platform::FakeSoundPlayer player;
  {
    TEdi3Form form;
    form.edMess->setText("Wake up");
    // The count of 5 must not apply to a trial, which the single recorded play below verifies.
    form.edMax->setText("5");
    form.cbxSound->setCurrentText("horn.wav");
    form.btTest->click();
    ASSERT_TRUE(MessForm->isVisible());
    EXPECT_EQ(MessForm->lbMessage2->text(), "Wake up");
    ASSERT_EQ(player.plays.size(), 1u);
    // The bare name from the box is completed with the program folder before it reaches the
    // player.
    EXPECT_EQ(player.plays[0], (programDir / "horn.wav").string());
  }
  DestroyMessForm();
}

TEST_F(Edi3FormPresetsTest, Pickers) {
  CreateMessForm();
  {
    TEdi3Form form;
    std::vector<QString> folders, filters;
    QString answer;
    // Replaces the file dialog and returns the current answer, where an empty string stands for
    // Cancel.
    form.PickFile = [&](const QString&, const QString& folder, const QString& filter) {
      folders.push_back(folder);
      filters.push_back(filter);
      return answer;
    };
    const fs::path other = MakeTempDir("sounds");
    const fs::path cwd = fs::current_path();
    answer = QString::fromStdString((other / "x.wav").string());
    form.btSound->click();
    // Just the file name is kept, so a sound from another folder would not be found later. That is
    // why the message asks for it to be moved.
    EXPECT_EQ(form.cbxSound->currentText(), "x.wav");
    EXPECT_EQ(folders.back().toStdString(), programDir.string());
    EXPECT_TRUE(filters.back().contains("*.wav"));
    EXPECT_EQ(MessForm->lbMessage->text().toStdString(),
              "If you will use it, move it to the Kaprol foulder");
    // Picking a file elsewhere must not change the working folder of the process.
    EXPECT_EQ(fs::current_path(), cwd);

    // Hidden so that the check after the next pick can tell whether a new message appeared. A
    // sound from the program folder needs none.
    MessForm->hide();
    answer = QString::fromStdString((programDir / "y.wav").string());
    form.btSound->click();
    EXPECT_EQ(form.cbxSound->currentText(), "y.wav");
    EXPECT_FALSE(MessForm->isVisible());

    // Cancelled: nothing changes.
    answer.clear();
    form.btSound->click();
    EXPECT_EQ(form.cbxSound->currentText(), "y.wav");

    // The program picker keeps the dialog's last filter.
    answer = "/usr/bin/env";
    form.btPgm->click();
    // A program keeps its full path, unlike a sound, and goes into the message field.
    EXPECT_EQ(form.edMess->text(), "/usr/bin/env");
    EXPECT_EQ(filters.back(), filters.front());
    EXPECT_TRUE(notes.messages.empty());
  }
  DestroyMessForm();
}

TEST_F(Edi3FormPresetsTest, SearchDialogStepsThroughTheGrid) {
  TEdi3Form form;
  form.show();
  ASSERT_EQ(Look1Form, nullptr);
  form.Search1->trigger();
  ASSERT_NE(Look1Form, nullptr);
  TLook1Form* look = Look1Form;
  EXPECT_EQ(look->windowTitle(), "Search");
  EXPECT_EQ(look->parentWidget(), &form);
  EXPECT_TRUE(look->lbLine->isHidden());
  EXPECT_EQ(look->lbNotFound->text(), "Search from Message Column");
  form.Search1->trigger();
  EXPECT_EQ(Look1Form, look);  // one dialog

  // Capital letters must find the small å of row 2 too, so the comparison has to ignore case
  // beyond ASCII.
  look->edSearch->setText("ÅKE");
  look->btSearch->click();
  EXPECT_EQ(form.Row(), 2);
  // Column 6 holds the message text, and moving the current cell there also loads the row into the
  // input fields.
  EXPECT_EQ(form.StringGrid1->currentColumn(), 6);
  EXPECT_EQ(form.edMess->text(), "Birthday åke");
  EXPECT_EQ(look->lbLine->text(), "2");
  look->btContinue->click();
  EXPECT_EQ(form.Row(), 4);
  EXPECT_EQ(form.edMess->text(), "Meeting Åke");
  // Row 4 was the last hit. The search stops there without starting over, and the current row
  // stays.
  look->btContinue->click();
  EXPECT_EQ(look->lbNotFound->text(), "Search finished");
  EXPECT_EQ(form.Row(), 4);
  look->btContinue->click();
  EXPECT_EQ(look->lbNotFound->text(), "Search finished");

  // A changed text keeps the current cell and clears the status.
  look->edSearch->setText("Message or Program");
  EXPECT_EQ(look->lbNotFound->text(), "");
  EXPECT_EQ(form.Row(), 4);
  look->btSearch->click();
  EXPECT_EQ(look->lbNotFound->text(), "String not found");
  look->btContinue->click();  // no hit: nothing happens
  EXPECT_EQ(look->lbNotFound->text(), "String not found");

  // An empty text counts as not found, although it is contained in every message.
  look->edSearch->clear();
  look->btSearch->click();
  EXPECT_EQ(look->lbNotFound->text(), "String not found");

  // A new search starts at row 1, and a hit on the current row fills the fields again.
  look->edSearch->setText("wake");
  form.SetRow(1);
  // The current row does not change with this hit, so refilling the fields cannot depend on a row
  // change.
  form.edMess->setText("typed");
  look->btSearch->click();
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(form.edMess->text(), "Wake");

  look->btClose->click();
  // The dialog frees itself with a deferred delete, which has to be delivered before the global
  // pointer becomes null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Look1Form, nullptr);
}

}  // namespace

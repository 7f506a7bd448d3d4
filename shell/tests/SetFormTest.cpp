/*
 * Drives the settings dialog through the program's start-up windows and checks what it shows, what
 * a click on btnOk stores in settings.ini, and what the main, navigation and Alma windows take
 * over. A test first writes the files it needs, then calls Start and then Open, because the
 * windows work from what is already on disk. The windows are globals that the fixture destroys
 * after each test, and messages for the user collect in notes, where tests count them. The dialog
 * goes away through a deferred delete, so a test that checks its end calls Freed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>

#include "FreshFolders.h"
#include "AlmForm.h"
#include "AlmaSettings.h"
#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "MainSettings.h"
#include "MamForm.h"
#include "MessForm.h"
#include "Notifier.h"
#include "PolavenForm.h"
#include "PolavenSettings.h"
#include "SetForm.h"
#include "SingleInstance.h"
#include "StartupForms.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Each line is name=latitude,longitude,time difference, with a coordinate written as
// degrees_minutes_letter. Picking Oslo gives 59 and 55.0, then 010 and 45.0 with the leading zero
// kept as text, and -1. Places east of Greenwich carry a negative difference.
const char* const kPlaces = "Helsinki=60_9.7_N,24_57.3_E,-2\nOslo=59_55.0_N,010_45.0_E,-1\n";

// The start-up windows over temporary program and data folders.
class SetFormTest : public ::testing::Test {
 protected:
  // Prepares the folders but opens no window, so that a test can still add a place list or
  // settings before Start. The old XDG_DATA_HOME is read before anything else, for TearDown to put
  // back.
  void SetUp() override {
    savedXdg = getenv("XDG_DATA_HOME");
    const FreshFolders f = UseFreshFolders();
    prog = f.prog;
    data = f.data;
    fs::create_directories(data);
    // The alert file exists but is empty, so the windows start with no alerts of their own.
    WriteBytes(data / "Kaprol3.txt", "");
  }
  void Start() { CreateStartupForms(); }
  // The windows go first, while their folders are still in force. The locale, clock and notes are
  // members of the fixture and outlive this call.
  void TearDown() override {
    DestroyStartupForms();
    platform::SetProgramDir("");
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  }
  // Goes through the menu action, as a user would. The dialog is not modal, so trigger returns
  // while it is still open and the test can work on it.
  TSetForm* Open() {
    MamForm->Settings1->trigger();
    return SetForm;
  }
  // No event loop runs in these tests, so a pending deleteLater would wait; this delivers just
  // those events. Once it returns true, a pointer obtained from Open is dangling and must be
  // fetched anew.
  bool Freed() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return SetForm == nullptr;
  }
  // Reads the folder of normal mode. A test that switches the program type must have switched back
  // before it looks for the dialog's values here.
  platform::IniFile Ini() { return platform::IniFile(data / "settings.ini"); }

  fs::path prog, data;
  std::string savedXdg;
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeClock clock{sys_days{year{2024} / 3 / 15} + hours{20}};
  platform::RecordingNotifier notes;
};

TEST_F(SetFormTest, FirstRunOpensEmptyAndStoresNoLocation) {
  Start();
  notes.messages.clear();  // the navigation window misses the place list too
  int almaShown = 0;
  // Counts the calls in place of showing Alma; opening the dialog must ask for it exactly once.
  MamForm->ShowAlmForm = [&] { ++almaShown; };
  TSetForm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(almaShown, 1);
  EXPECT_EQ(f->windowTitle(), "Settings");
  EXPECT_EQ(f->parent(), MamForm);
  EXPECT_FALSE(f->isModal());
  // The object names are part of the contract: FirstRunShowsTheObserverInUse finds Alma's matching
  // fields by the same names.
  for (const char* name :
       {"cbxPlace", "BitBtn1", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "RadioButton1",
        "RadioButton2", "RadioButton3", "RadioButton4", "edtHeight", "edtPressure",
        "edtTemperature", "cbUtc", "cbAlma", "cbMoonAz", "ediHeight", "cbMemo", "cbCalendar",
        "lbProgram", "ChangeType1", "edPath", "edBackup", "Button2", "btnOk"})
    EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;
  // This test writes no place list, and notes was cleared after Start, so the one message comes
  // from opening the dialog.
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], "File not found: Positiot.txt");
  // Typing a place over the one shown says no more and keeps what is typed.
  const QString shownPlace = f->cbxPlace->currentText();
  // With the old text selected, the first key replaces it. Key events make the line edit emit
  // textEdited, which setText would not do.
  f->cbxPlace->lineEdit()->selectAll();
  for (QChar c : QString("Nowhere")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(f->cbxPlace->lineEdit(), &press);
  }
  EXPECT_EQ(f->cbxPlace->currentText(), "Nowhere");
  EXPECT_EQ(notes.messages.size(), 1u);
  // Puts the shown name back, since a different place counts as a changed value and would make
  // btnOk store the location.
  f->cbxPlace->setEditText(shownPlace);
  // No place was stored: the dialog shows the observer in use (Helsinki).
  EXPECT_EQ(shownPlace, "Helsinki");
  EXPECT_EQ(f->Edit1->text(), "60");
  EXPECT_TRUE(f->RadioButton1->isChecked());
  EXPECT_TRUE(f->RadioButton4->isChecked());
  EXPECT_EQ(f->edBackup->text(), "");
  EXPECT_EQ(f->lbProgram->text(), "Normal");
  EXPECT_EQ(f->edPath->text().toStdString(), data.string() + "/");
  const QString navLat = PolavenForm->Edit1->text();

  // An empty height falls back to 30, as ExpandedHeight shows below.
  f->ediHeight->clear();
  f->btnOk->click();
  EXPECT_TRUE(Freed());
  platform::IniFile ini = Ini();
  EXPECT_FALSE(ini.ValueExists("PolavenForm", "LatDeg"));  // shown, not changed: not stored
  EXPECT_FALSE(ini.ValueExists("MamForm", "Backup"));
  // This key is written even on a first run; the empty default would show up here if it were
  // missing.
  EXPECT_EQ(ini.ReadString("AlmForm", "Every", ""), "0");
  EXPECT_EQ(PolavenForm->Edit1->text(), navLat);  // the navigation window keeps its place
  EXPECT_EQ(MamForm->ExpandedHeight, 30);
}

TEST_F(SetFormTest, FirstRunShowsTheObserverInUse) {
  WriteBytes(data / "Positiot.txt", kPlaces);
  Start();
  MamForm->ShowAlmForm = [] {};
  TSetForm* f = Open();
  ASSERT_NE(f, nullptr);
  // What the navigation window and Alma use before either was opened.
  TAlmForm* alma = MamForm->EnsureAlmForm();
  // Pairs each dialog field with the navigation window's own. The loop finds Alma's copy by object
  // name, so one pass compares all three windows.
  const std::pair<QLineEdit*, QLineEdit*> inUse[] = {
      {f->Edit1, PolavenForm->Edit1},         {f->Edit2, PolavenForm->Edit2},
      {f->Edit3, PolavenForm->Edit3},         {f->Edit4, PolavenForm->Edit4},
      {f->edtHeight, PolavenForm->edtHeight}, {f->edtPressure, PolavenForm->edtPressure},
      {f->edtTemperature, PolavenForm->edtTemperature}, {f->Edit5, PolavenForm->Edit5}};
  for (const auto& [shown, used] : inUse) {
    // Two empty fields would compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(shown->text().isEmpty()) << shown->objectName().toStdString();
    EXPECT_EQ(shown->text(), used->text()) << shown->objectName().toStdString();
    QLineEdit* almaCopy = alma->findChild<QLineEdit*>(shown->objectName());
    ASSERT_NE(almaCopy, nullptr);
    EXPECT_EQ(shown->text(), almaCopy->text()) << shown->objectName().toStdString();
  }
  EXPECT_EQ(f->Edit1->text(), "60");
  EXPECT_EQ(f->Edit4->text(), "57.3");
  EXPECT_EQ(f->edtPressure->text(), "1010");
  EXPECT_EQ(f->cbxPlace->currentText(), "Helsinki");
  EXPECT_TRUE(f->RadioButton1->isChecked());
  EXPECT_FALSE(f->RadioButton2->isChecked());
  EXPECT_FALSE(f->RadioButton3->isChecked());
  EXPECT_TRUE(f->RadioButton4->isChecked());

  // One changed value: the location is stored and carried over as shown.
  f->edtHeight->setText("12");
  f->btnOk->click();
  EXPECT_TRUE(Freed());
  nav::PolavenSettings p = nav::ReadPolavenSettings(Ini());
  EXPECT_TRUE(p.Stored);
  EXPECT_EQ(p.LatDeg, "60");
  EXPECT_EQ(p.LonMin, "57.3");
  EXPECT_TRUE(p.North);
  EXPECT_FALSE(p.West);
  EXPECT_EQ(p.Height, "12");
  EXPECT_EQ(p.Place, "Helsinki");
  EXPECT_EQ(PolavenForm->edtHeight->text(), "12");
}

// Settings shows Alma beside it: Alma shows the place the dialog stored
// before, not the one of its first run.
TEST_F(SetFormTest, AlmaOpenedWithSettingsShowsTheLastStoredPlace) {
  WriteBytes(data / "Positiot.txt", std::string(kPlaces) + "Tokyo=35_41.0_N,139_45.0_E,-9\n");
  Start();
  TSetForm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_NE(AlmForm, nullptr);
  // ShowAlmForm is left as it is here, so the real Alma window opens with the dialog.
  EXPECT_TRUE(AlmForm->isVisible());
  EXPECT_EQ(AlmForm->lbPlace->text(), "Helsinki");
  f->cbxPlace->lineEdit()->selectAll();
  for (QChar c : QString("Tokyo")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(f->cbxPlace->lineEdit(), &press);
  }
  // Typing the full name is enough to fill the fields from the list; nothing was picked from the
  // drop-down.
  EXPECT_EQ(f->Edit1->text(), "35");
  EXPECT_EQ(f->Edit5->text(), "-9");
  f->btnOk->click();
  EXPECT_TRUE(Freed());
  // Closed so that the next Open has to show Alma again, now with the stored place.
  AlmForm->close();

  f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->cbxPlace->currentText(), "Tokyo");
  EXPECT_EQ(f->Edit5->text(), "-9");
  EXPECT_TRUE(AlmForm->isVisible());
  EXPECT_EQ(AlmForm->lbPlace->text(), "Tokyo");
  EXPECT_EQ(AlmForm->lbDif->text(), "Time difference: -9");
  EXPECT_TRUE(AlmForm->lbPosition->text().startsWith(QString::fromUtf8("Latitud: 35° 41.0'"))) 
      << AlmForm->lbPosition->text().toStdString();
  const QString position = AlmForm->lbPosition->text();
  f->close();

  // The menu's Alma agrees.
  MamForm->Alma1->trigger();
  EXPECT_EQ(AlmForm->lbPlace->text(), "Tokyo");
  EXPECT_EQ(AlmForm->lbDif->text(), "Time difference: -9");
  EXPECT_EQ(AlmForm->lbPosition->text(), position);
}

// An open Alma follows "&Ok" at once, whoever opened it, without waiting
// for the clock's next minute (the clock stands still here).
TEST_F(SetFormTest, AnOpenAlmaFollowsOkAtOnce) {
  WriteBytes(data / "Positiot.txt", std::string(kPlaces) + "Tokyo=35_41.0_N,139_45.0_E,-9\n");
  Start();
  // The order matters: Alma starts on Helsinki, goes to Tokyo in the first case and to Oslo in the
  // second, so each case asks for a real change.
  const struct {
    const char* openedBy;
    const char* place;
    const char* dif;
    const char* position;
  } cases[] = {
      {"Settings", "Tokyo", "-9", "Latitud: 35\xC2\xB0 41.0' N"},
      {"the menu", "Oslo", "-1", "Latitud: 59\xC2\xB0 55.0' N"},
  };
  for (const auto& c : cases) {
    if (std::string(c.openedBy) == "the menu") MamForm->Alma1->trigger();
    TSetForm* f = Open();
    ASSERT_NE(f, nullptr) << c.openedBy;
    ASSERT_NE(AlmForm, nullptr);
    ASSERT_TRUE(AlmForm->isVisible()) << c.openedBy;
    // If Alma already showed the wanted place, the checks after btnOk would pass without any
    // update.
    ASSERT_NE(AlmForm->lbPlace->text().toStdString(), c.place);
    f->cbxPlace->lineEdit()->selectAll();
    for (QChar ch : QString(c.place)) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(f->cbxPlace->lineEdit(), &press);
    }
    ASSERT_EQ(f->Edit5->text().toStdString(), c.dif) << c.openedBy;
    f->btnOk->click();
    EXPECT_TRUE(Freed());
    EXPECT_TRUE(AlmForm->isVisible()) << c.openedBy;
    EXPECT_EQ(AlmForm->lbPlace->text().toStdString(), c.place) << c.openedBy;
    EXPECT_EQ(AlmForm->lbDif->text().toStdString(), std::string("Time difference: ") + c.dif) << c.openedBy;
    EXPECT_TRUE(AlmForm->lbPosition->text().startsWith(QString::fromUtf8(c.position)))
        << c.openedBy << ": " << AlmForm->lbPosition->text().toStdString();
    EXPECT_EQ(PolavenForm->Edit5->text().toStdString(), c.dif) << c.openedBy;
    // Leaves Alma closed, so that in the next case it is the menu that opens it.
    AlmForm->close();
  }
}

TEST_F(SetFormTest, StoredValuesAPickedPlaceAndOk) {
  WriteBytes(data / "Positiot.txt", kPlaces);
  // PcTime and Delta have no field in the dialog; they are here to show that storing leaves them
  // alone.
  WriteBytes(data / "settings.ini",
             "[PolavenForm]\nLatDeg=60\nLatMin=9.7\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
             "Height=0\nTemp=10\nPressure=1010\nPlace=Helsinki\nDif=-2\nPcTime=0\nDelta=69\n"
             "[MamForm]\nUtc=0\nMemoScr=1\nCalScr=0\nMoonAz=1\nBackup=/media/usb/\n"
             "[AlmForm]\nEvery=1\n");
  Start();
  TSetForm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(notes.messages.empty());
  EXPECT_EQ(f->Edit1->text(), "60");
  EXPECT_EQ(f->Edit5->text(), "-2");
  EXPECT_EQ(f->cbxPlace->currentText(), "Helsinki");
  EXPECT_TRUE(f->RadioButton1->isChecked());
  EXPECT_TRUE(f->RadioButton4->isChecked());
  EXPECT_TRUE(f->cbMemo->isChecked());
  EXPECT_TRUE(f->cbMoonAz->isChecked());
  EXPECT_FALSE(f->cbUtc->isChecked());
  EXPECT_TRUE(f->cbAlma->isChecked());
  EXPECT_EQ(f->edBackup->text(), "/media/usb/");
  ASSERT_EQ(f->cbxPlace->count(), 2);
  EXPECT_EQ(f->cbxPlace->itemText(1), "Oslo");

  f->cbxPlace->setCurrentIndex(1);
  // setCurrentIndex does not emit textActivated, which Qt keeps for a user's choice, so the test
  // emits it.
  emit f->cbxPlace->textActivated("Oslo");
  EXPECT_EQ(f->Edit1->text(), "59");
  EXPECT_EQ(f->Edit2->text(), "55.0");
  EXPECT_TRUE(f->RadioButton1->isChecked());
  EXPECT_EQ(f->Edit3->text(), "010");
  EXPECT_EQ(f->Edit4->text(), "45.0");
  EXPECT_TRUE(f->RadioButton4->isChecked());
  EXPECT_EQ(f->Edit5->text(), "-1");
  // Only the dialog changed so far.
  EXPECT_EQ(PolavenForm->Edit1->text(), "60");

  // A typed name with a remark after the comma.
  f->cbxPlace->lineEdit()->setText("Helsinki, home");
  // setText does not emit textEdited either. Only the part before the comma is looked up, so
  // "Helsinki, home" finds Helsinki and brings back 60 and -2.
  emit f->cbxPlace->lineEdit()->textEdited("Helsinki, home");
  EXPECT_EQ(f->Edit1->text(), "60");
  EXPECT_EQ(f->Edit5->text(), "-2");
  f->cbxPlace->setCurrentText("Oslo");
  emit f->cbxPlace->textActivated("Oslo");

  f->cbUtc->setChecked(true);
  f->cbCalendar->setChecked(true);
  // Emptying a stored folder must be saved as empty, not leave /media/usb/ in force.
  f->edBackup->clear();
  f->ediHeight->setText("600");
  f->btnOk->click();
  EXPECT_TRUE(Freed());

  platform::IniFile ini = Ini();
  nav::PolavenSettings p = nav::ReadPolavenSettings(ini);
  EXPECT_EQ(p.LatDeg, "59");
  EXPECT_EQ(p.LonDeg, "010");
  EXPECT_FALSE(p.West);
  EXPECT_EQ(p.Dif, "-1");
  EXPECT_EQ(p.Place, "Oslo");
  EXPECT_EQ(p.Delta, "69");
  EXPECT_EQ(ini.ReadString("PolavenForm", "PcTime", ""), "0");
  EXPECT_EQ(ini.ReadString("MamForm", "Utc", ""), "1");
  EXPECT_EQ(ini.ReadString("MamForm", "CalScr", ""), "1");
  EXPECT_EQ(shell::ReadBackupFolder(ini), "");
  EXPECT_EQ(PolavenForm->Edit1->text(), "59");
  EXPECT_EQ(PolavenForm->Edit3->text(), "010");
  EXPECT_EQ(PolavenForm->Edit5->text(), "-1");
  EXPECT_EQ(PolavenForm->cbxPlace->currentText(), "Oslo");
  EXPECT_TRUE(PolavenForm->RadioButton4->isChecked());
  EXPECT_EQ(MamForm->lbDigital, "1");
  // isHidden asks for the label's own state; isVisible would also depend on the main window being
  // on screen.
  EXPECT_FALSE(MamForm->lbUtc->isHidden());
  EXPECT_TRUE(MamForm->CalendarScrollSetting);
  EXPECT_EQ(MamForm->ExpandedHeight, 600);
}

TEST_F(SetFormTest, BackupPickerAndTypeSwitchThereAndBack) {
  WriteBytes(data / "Positiot.txt", kPlaces);
  WriteBytes(data / "Kaprol3.txt", "alerts\n");
  Start();
  TSetForm* f = Open();
  ASSERT_NE(f, nullptr);
  QString start;
  // Stands in for the folder box and records where it would start. With no backup folder set, that
  // is the data folder. The path returned has no final slash; the dialog adds it.
  f->PickFolder = [&](const QString&, const QString& s) {
    start = s;
    return QString::fromStdString(prog.string());
  };
  f->Button2->click();
  EXPECT_EQ(start.toStdString(), data.string() + "/");
  EXPECT_EQ(f->edBackup->text().toStdString(), prog.string() + "/");

  // The first click creates portable.ini, copies the alert file and moves the data folder to the
  // program folder. The second removes the marker and moves back.
  f->ChangeType1->click();
  EXPECT_EQ(f->lbProgram->text(), "Portable");
  EXPECT_EQ(f->edPath->text().toStdString(), prog.string() + "/");
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), "alerts\n");
  EXPECT_TRUE(MessForm->isVisible());
  EXPECT_EQ(MessForm->lbMessage->text(), "Make program \xC2\xB4portable.ini\xC2\xB4");
  f->ChangeType1->click();
  EXPECT_EQ(f->lbProgram->text(), "Normal");
  EXPECT_FALSE(fs::exists(prog / "portable.ini"));
  EXPECT_EQ(f->edPath->text().toStdString(), data.string() + "/");

  notes.messages.clear();
  // The type is Normal again, yet the help message still comes: the check looks at the type before
  // the last switch, which was Portable.
  f->btnOk->click();
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0],
            "The path of the help files changed\nand they must be copied to the new place");
  EXPECT_EQ(shell::ReadBackupFolder(Ini()), prog.string() + "/");
}

TEST_F(SetFormTest, TypeSwitchIsRefusedWhileAnotherCopyRunsThere) {
  WriteBytes(data / "Positiot.txt", kPlaces);
  Start();
  // running plays this program's own lock on its data folder, and other plays a second copy that
  // already holds the program folder, the target of the switch.
  shell::DataFolderLock running(platform::DataDir), other(prog.string());
  ASSERT_EQ(running.Acquire(), shell::DataFolderLock::Result::Acquired);
  ASSERT_EQ(other.Acquire(), shell::DataFolderLock::Result::Acquired);
  shell::SetRunningLock(&running);
  TSetForm* f = Open();
  ASSERT_NE(f, nullptr);
  notes.messages.clear();
  f->ChangeType1->click();
  // Unregistered right after the click, before a failing ASSERT below can end the test, because
  // the lock is a local variable.
  shell::SetRunningLock(nullptr);
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0],
            "Kaprol3 is already running in " + prog.string() + "/; the program type was not changed.");
  // A refused switch leaves everything as it was: the type shown, the path and the absent marker.
  EXPECT_EQ(f->lbProgram->text(), "Normal");
  EXPECT_EQ(f->edPath->text().toStdString(), data.string() + "/");
  EXPECT_FALSE(fs::exists(prog / "portable.ini"));
}

}  // namespace

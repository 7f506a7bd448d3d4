/*
 * Drives the navigation window and the windows it opens against a scratch data folder, with a
 * fixed clock and date format and a notifier that records what would be said. A test first puts
 * Positiot.txt or settings.ini in the state it needs and then builds the form, since the form
 * reads both while it is constructed. After that it works the controls and checks fields, recorded
 * messages or the keys on disk. The forms are locals of the test bodies, so they are gone before
 * the fixture's clock, locale and notes are destroyed. Recorded messages pile up until a test
 * clears them.
 */
#include "PolavenForm.h"

#include "PlanetForm.h"
#include "StarForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "NavWindow.h"
#include "Notifier.h"
#include "ResultSink.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// 2024-06-14 22:15:30 UT; the zone is UTC+3.
class PolavenFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // POSIX counts TZ offsets westward, so -3 means three hours ahead of UT. The C library takes
    // up the change at tzset().
    setenv("TZ", "EEST-3", 1);
    tzset();
    // Set before WriteBytes, because PlaceFile() builds its path from DataDir at each call.
    platform::DataDir = MakeTempDir("data").string() + "/";
    // The Cape Horn row is the awkward one: minus signs beside the letters S and W, and a tail
    // after the time difference. TypingOrPickingAPlaceAppliesIt relies on it.
    WriteBytes(PlaceFile(), "Helsinki=60_9.7_N,24_57.3_E,-2\r\nOslo=59_55.0_N,010_45.0_E,-1\r\n"
                            "Cape Horn=-55_-58.7_S,-67_-16.5_W,3_x\r\n");
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  static fs::path PlaceFile() { return fs::path(platform::DataDir) / "Positiot.txt"; }
  static fs::path SettingsFile() { return fs::path(platform::DataDir) / "settings.ini"; }
  // Opens the file anew at each call, so the answer is what has reached the disk and not what a
  // form still holds. A missing key reads as "-1", which the tests use to show that nothing was
  // written.
  static std::string Key(const char* key) {
    return platform::IniFile(SettingsFile()).ReadString("PolavenForm", key, "-1");
  }
  // Sends one key press per character, so the line edit treats each as an edit by the user.
  // setText would swap the whole text at once and emit no textEdited. Key code 0 is enough, since
  // the character to insert travels in the event's text.
  static void Type(QWidget* w, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
    }
  }

  // Stands still until a test calls Advance, so times can be compared to the second.
  platform::FakeClock clock{sys_days{year{2024} / 6 / 14} + hours{22} + minutes{15} + seconds{30}};
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::RecordingNotifier notes;
};

std::string T(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

TEST_F(PolavenFormTest, ControlsCarryTheirNames) {
  TPolavenForm form;
  EXPECT_EQ(form.objectName(), "PolavenForm");
  EXPECT_EQ(form.windowTitle(), "Polaven");
  // The lookup goes by object name, not by member, so a renamed control fails here even though
  // everything still compiles. The streamed name tells which one is missing.
  for (const char* n : {"cbxPlace", "BitBtn1", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "RadioButton1",
                        "RadioButton2", "RadioButton3", "RadioButton4", "edtHeight", "edtPressure",
                        "edtTemperature", "DateTimePicker1", "lbWeekday", "edtTime", "edLocTime", "btClock1",
                        "rbPcTime", "rbOthTime", "chBChr", "Panel4", "edDelta", "Label9", "Sun", "Moon",
                        "Jupiter", "Mars", "Mercury", "Saturn", "Venus", "Neptune", "Uranus", "Stars",
                        "Identify", "Almanac"})
    EXPECT_NE(form.findChild<QWidget*>(n), nullptr) << n;
  // isVisibleTo asks whether the label would show if the form did. Plain isVisible would be false
  // for every control here, as the form itself is not shown.
  EXPECT_FALSE(form.Label9->isVisibleTo(&form));
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 1000);
}

// No settings.ini exists, so position and weather values come from the built-in defaults, and the
// time difference from the PC's zone.
TEST_F(PolavenFormTest, FirstStartShowsTheDefaultsAndThePcTime) {
  TPolavenForm form;
  EXPECT_EQ(T(form.Edit1), "60");
  EXPECT_EQ(T(form.Edit2), "9.7");
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_EQ(T(form.Edit3), "24");
  EXPECT_EQ(T(form.Edit4), "57.3");
  EXPECT_TRUE(form.RadioButton4->isChecked());
  EXPECT_EQ(T(form.edtHeight), "0");
  EXPECT_EQ(T(form.edtPressure), "1010");
  EXPECT_EQ(T(form.edtTemperature), "10");
  EXPECT_EQ(form.cbxPlace->currentText(), "Helsinki");
  EXPECT_EQ(form.cbxPlace->count(), 3);
  EXPECT_TRUE(form.rbPcTime->isChecked());
  // The field holds UT minus local time, hence the minus sign east of Greenwich. Local time is UT
  // minus this value: 22:15:30 + 3 h = 25:15:30, shown as 01:15:30 and already the next day.
  EXPECT_EQ(T(form.Edit5), "-3");
  EXPECT_EQ(form.btClock1->text(), "22:15:30");
  EXPECT_EQ(T(form.edtTime), "22:15:30");
  EXPECT_EQ(T(form.edLocTime), "01:15:30");
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 6, 15));  // the local date
  EXPECT_EQ(form.lbWeekday->text(), "Saturday");
  EXPECT_TRUE(form.Panel4->isVisibleTo(&form));
  EXPECT_TRUE(notes.messages.empty());
  EXPECT_EQ(Key("ResFonts"), "-1");  // no observer stored: no layout either
  // The form registers itself as the library's input source. The cast matters because a base class
  // part may lie at another address than the form.
  EXPECT_EQ(&astro::observerInputs(), static_cast<astro::ObserverInputs*>(&form));
}

// Follows one settings file through three starts: restore, change and save by closing, then two
// more starts to see that the choices and window places last.
TEST_F(PolavenFormTest, RestoresAndSavesItsSettings) {
  WriteBytes(SettingsFile(),
             "[PolavenForm]\nfPolaven=1,40,50\nLatDeg=59\nLatMin=55.0\nLonDeg=10\nLonMin=45.0\n"
             "Height=12\nPlace=Oslo\nTemp=-5\nPressure=990\nDelta=69\nLatPos=N\nLonPos=W\n"
             "PcTime=0\nDif=3\nfStar=0,100,200\n");
  {
    TPolavenForm form;
    // The stored text is flag, top, left, whereas QPoint takes x first: "1,40,50" becomes (50,
    // 40).
    EXPECT_EQ(form.pos(), QPoint(50, 40));
    // Other Time applied the named place (East) before Dif was read.
    EXPECT_TRUE(form.rbOthTime->isChecked());
    // The file says LonPos=W, yet Oslo's row in the place list wins and selects East.
    EXPECT_TRUE(form.RadioButton4->isChecked());
    // The leading zero comes from the place list; the settings hold "10". That shows which source
    // filled the field.
    EXPECT_EQ(T(form.Edit3), "010");
    // Oslo's own difference is -1. The stored Dif is applied after the place and replaces it.
    EXPECT_EQ(T(form.Edit5), "3");
    EXPECT_EQ(T(form.edtHeight), "12");
    EXPECT_EQ(T(form.edtTemperature), "-5");
    EXPECT_EQ(T(form.edtPressure), "990");
    EXPECT_EQ(T(form.edDelta), "69");
    EXPECT_EQ(Key("ResFonts"), "1");  // the offscreen screen has 96 dpi
    EXPECT_EQ(Key("fStar"), "0,100,200");  // the place left stays
    // This key was absent, so the layout filled it in, while the stored fStar above was left
    // alone.
    EXPECT_EQ(Key("fPlanet"), "0,-1,349");

    form.Edit1->setText("33");
    form.RadioButton2->setChecked(true);
    // A name that is not in the list, so the coordinates set above are not replaced, and the free
    // text itself must be saved.
    form.cbxPlace->setEditText("Somewhere");
    form.chBChr->setChecked(true);
    EXPECT_TRUE(form.IsBC());
    // x is 70 and y is 60, so the saved text must be "1,60,70", top first. The form has to be
    // shown before closing, or its place is not stored.
    form.move(70, 60);
    form.show();
    form.close();
    EXPECT_TRUE(form.isHidden());
  }
  EXPECT_EQ(Key("LatDeg"), "33");
  EXPECT_EQ(Key("LatPos"), "S");
  // The file started with W. What is saved is the state of the radio buttons, which the place had
  // turned to East.
  EXPECT_EQ(Key("LonPos"), "E");
  EXPECT_EQ(Key("Place"), "Somewhere");
  EXPECT_EQ(Key("Dif"), "3");
  EXPECT_EQ(Key("Delta"), "69");
  EXPECT_EQ(Key("PcTime"), "0");
  EXPECT_EQ(Key("fPolaven"), "1,60,70");

  // The second start with the same class writes the layout once more, then never.
  { TPolavenForm form; }
  // NewSet marks the layout as settled for this screen class, so the third start below must leave
  // the window places alone.
  EXPECT_EQ(Key("NewSet"), "1");
  platform::IniFile(SettingsFile()).WriteString("PolavenForm", "fStar", "0,100,200");
  {
    TPolavenForm form;
    EXPECT_TRUE(form.rbOthTime->isChecked());  // the choice survived the save
    EXPECT_EQ(T(form.Edit5), "3");
  }
  EXPECT_EQ(Key("fStar"), "0,100,200");
}

// The window made at start and closed unseen holds no place of the user's:
// the stored one stays as it was, also when it lay off the screen.
TEST_F(PolavenFormTest, AWindowNeverShownStoresNoPlace) {
  WriteBytes(SettingsFile(), "[PolavenForm]\nfPolaven=1,-3000,-4000\n");
  {
    TPolavenForm form;
    // The stored place lies far off the screen, so the form opens at a visible one instead. That
    // substitute must not be written back on closing.
    EXPECT_TRUE(form.screen()->availableGeometry().contains(form.pos()));
    form.close();
  }
  EXPECT_EQ(Key("fPolaven"), "1,-3000,-4000");
  {
    TPolavenForm form;
    form.show();
    form.move(90, 80);
    // This window was shown and moved, but it is minimized when closed, and that alone is enough
    // to keep the stored place.
    form.showMinimized();
    form.close();
  }
  EXPECT_EQ(Key("fPolaven"), "1,-3000,-4000");
}

// Setting the text runs the check at once. Each case expects one message, one beep and the whole
// entry selected, so that the next keystroke replaces it.
TEST_F(PolavenFormTest, OutOfRangeInputsBeepShowTheRangeAndSelect) {
  TPolavenForm form;
  struct Case {
    QLineEdit* edit;
    // The minutes limit depends on the degrees: 45 degrees allow up to 59.9 minutes, but at 90
    // degrees even 0.1 goes past the pole. Null where the case needs no degrees.
    QLineEdit* other;  // degrees edit set first
    const char* otherText;
    const char* text;
    const char* message;
  } cases[] = {
      {form.Edit1, nullptr, "", "91", "0 .. 90"},
      {form.Edit1, nullptr, "", "x", "0 .. 90"},
      {form.Edit2, form.Edit1, "45", "60", "0 .. 59.9"},
      {form.Edit2, form.Edit1, "90", "0.1", "Not greater than 90 degrees"},
      {form.Edit4, form.Edit3, "180", "1", "Not greater than 180 degrees"},
      {form.Edit4, form.Edit3, "10", "-1", "0 .. 59.9"},
      {form.edtHeight, nullptr, "", "8900.5", "0.0 .. 8900.0"},
  };
  for (const Case& c : cases) {
    if (c.other) c.other->setText(c.otherText);
    // Cleared after the degrees are set, so that only what the tested field says is counted.
    notes.messages.clear();
    notes.beeps = 0;
    c.edit->setText(c.text);
    EXPECT_EQ(notes.messages, std::vector<std::string>{c.message}) << c.text;
    EXPECT_EQ(notes.beeps, 1) << c.text;
    EXPECT_EQ(c.edit->selectedText(), c.text);
    EXPECT_EQ(c.edit->text(), c.text);  // nothing is blocked
    c.edit->clear();                    // empty: no check
  }
  notes.messages.clear();
  // 500 passes silently here; RefusedObserverInputsComputeNothing shows such a longitude being
  // turned down when a body is computed.
  form.Edit3->setText("500");  // the computations check longitude degrees
  // The limits themselves are allowed: 90 degrees with 0 minutes, and a height of 8900.
  form.Edit1->setText("90");
  form.Edit2->setText("0");
  form.edtHeight->setText("8900");
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(PolavenFormTest, TypingOrPickingAPlaceAppliesIt) {
  TPolavenForm form;
  // Emptied first, as the form starts with "Helsinki" in the box and the typed letters must make
  // up the whole name.
  form.cbxPlace->setEditText("");
  Type(form.cbxPlace->lineEdit(), "osl");
  EXPECT_EQ(T(form.Edit1), "60");  // not yet a name
  // The lookup runs at each keystroke and ignores case: "osl" matches nothing, "oslo" finds the
  // row Oslo.
  Type(form.cbxPlace->lineEdit(), "o");
  EXPECT_EQ(T(form.Edit1), "59");
  EXPECT_EQ(T(form.Edit2), "55.0");
  EXPECT_EQ(T(form.Edit3), "010");
  EXPECT_EQ(T(form.Edit4), "45.0");
  EXPECT_EQ(T(form.Edit5), "-1");
  EXPECT_EQ(T(form.edtTime), "22:15:30");
  // Oslo's difference of -1 moves the local time to 22:15:30 + 1 h, while the universal time
  // stays.
  EXPECT_EQ(T(form.edLocTime), "23:15:30");

  form.cbxPlace->setCurrentIndex(2);
  // Qt emits textActivated only when the user picks an entry, not for setCurrentIndex, so the test
  // sends the signal itself.
  emit form.cbxPlace->textActivated(form.cbxPlace->currentText());
  // The row reads -55_-58.7_S,-67_-16.5_W,3_x. The signs are dropped, since the letters already
  // give the hemisphere, and the difference is cut at the underscore, giving 3.
  EXPECT_EQ(T(form.Edit1), "55");
  EXPECT_EQ(T(form.Edit2), "58.7");
  EXPECT_TRUE(form.RadioButton2->isChecked());
  EXPECT_EQ(T(form.Edit3), "67");
  EXPECT_EQ(T(form.Edit4), "16.5");
  EXPECT_TRUE(form.RadioButton3->isChecked());
  EXPECT_EQ(T(form.Edit5), "3");
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(PolavenFormTest, SaveButtonAppendsThePosition) {
  TPolavenForm form;
  form.cbxPlace->setEditText("Turku");
  form.Edit1->setText("60");
  form.Edit2->setText("27");
  form.Edit3->setText("22");
  form.Edit4->setText("16");
  form.Edit5->setText("-2");
  form.BitBtn1->click();
  EXPECT_EQ(notes.messages, std::vector<std::string>{"Position saved in Positiot.txt"});
  // The row is put together from the fields, with N and E from the radio buttons at their
  // defaults. FindPlace ignores case and sees the new row at once, though the box does not list
  // it.
  EXPECT_EQ(form.FindPlace("TURKU"), "60_27_N,22_16_E,-2");
  EXPECT_EQ(form.cbxPlace->count(), 3);  // the list is loaded at creation only
  notes.messages.clear();
  form.BitBtn1->click();  // already there
  // Saving a name that is already in the list gives no confirmation.
  EXPECT_TRUE(notes.messages.empty());
}

// Without the place list the window says so once a showing, not at every
// keystroke in the place box, and the box keeps what is typed.
TEST_F(PolavenFormTest, MissingPlaceListStillOpens) {
  fs::remove(PlaceFile());
  const std::string missing = "File not found: " + PlaceFile().string();
  TPolavenForm form;  // created hidden at start: nothing to say yet
  EXPECT_EQ(form.cbxPlace->count(), 0);
  EXPECT_EQ(form.cbxPlace->currentText(), "Helsinki");
  EXPECT_TRUE(notes.messages.empty());

  form.show();
  // Lets queued events run, so that a message posted by the showing is recorded before the check.
  QCoreApplication::processEvents();
  EXPECT_EQ(notes.messages, std::vector<std::string>{missing});
  form.cbxPlace->setEditText("");
  Type(form.cbxPlace->lineEdit(), "Nowhere");
  // Other Time looks the place up again, as each typed letter did. None of these lookups may add a
  // second message during the same showing.
  form.rbOthTime->click();
  EXPECT_EQ(form.cbxPlace->currentText(), "Nowhere");
  EXPECT_EQ(notes.messages.size(), 1u);

  form.hide();
  form.show();  // the next showing says it again
  QCoreApplication::processEvents();
  EXPECT_EQ(notes.messages, (std::vector<std::string>{missing, missing}));

  notes.messages.clear();
  form.BitBtn1->click();  // and so does saving
  // The lookup and the append each report the failure, in this order. Saving does not create the
  // list.
  EXPECT_EQ(notes.messages, (std::vector<std::string>{missing, " File missing or cannot be opened Positiot.txt"}));
  EXPECT_FALSE(fs::exists(PlaceFile()));
}

TEST_F(PolavenFormTest, TimeAndDate) {
  TPolavenForm form;
  form.Edit5->setText("-2");
  form.edtTime->setText("23:30:00");
  // 23:30 with a difference of -2 gives 25:30, wrapped past midnight to 01:30.
  EXPECT_EQ(T(form.edLocTime), "01:30:00");
  form.Edit5->setText("abc");  // not a number: no local time, not the one of -2
  form.edtTime->setText("12:00:00");
  EXPECT_EQ(T(form.edLocTime), "");

  // The day before and the first day on which Panel4 is shown: it is hidden for 31 December 2010
  // and back on 1 January 2011.
  form.DateTimePicker1->setDate(QDate(2010, 12, 31));
  EXPECT_FALSE(form.Panel4->isVisibleTo(&form));
  EXPECT_EQ(form.lbWeekday->text(), "Friday");
  form.DateTimePicker1->setDate(QDate(2011, 1, 1));
  EXPECT_TRUE(form.Panel4->isVisibleTo(&form));

  clock.Advance(seconds{5});
  // Called directly, because Timer1 fires only while an event loop runs and follows real time, not
  // the fake clock.
  form.TmtCounter();
  EXPECT_EQ(form.btClock1->text(), "22:15:35");
  form.Edit5->setText("-3");
  // Unlike the first start, which shows the local date of the 15th, the clock button takes the
  // date in UT, still the 14th.
  form.btClock1->click();  // the universal date and time
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 6, 14));
  EXPECT_EQ(T(form.edtTime), "22:15:35");
  EXPECT_EQ(T(form.edLocTime), "01:15:35");

  form.edtTime->setText("05:00:00");
  form.show();  // showing takes the clock's time again
  EXPECT_EQ(T(form.edtTime), "22:15:35");
}

TEST_F(PolavenFormTest, TimeSourceButtons) {
  TPolavenForm form;
  form.cbxPlace->setEditText("Oslo");
  // click() is used because setChecked emits no clicked signal. Other Time takes Oslo's position
  // and difference; PC Time goes back to the zone's -3.
  form.rbOthTime->click();
  EXPECT_EQ(T(form.Edit5), "-1");
  EXPECT_EQ(T(form.Edit1), "59");
  form.rbPcTime->click();
  EXPECT_EQ(T(form.Edit5), "-3");
}

// Nine buttons share one Celestial Body window, which is created on demand as a child of the form
// and refilled at each click.
TEST_F(PolavenFormTest, BodyButtonsShowTheCelestialBodyWindow) {
  TPolavenForm form;
  form.edtTime->setText("12:00:00");
  struct Case {
    QPushButton* button;
    const char* body;
  } cases[] = {{form.Sun, "SUN"},         {form.Moon, "MOON"},       {form.Venus, "VENUS"},
               {form.Jupiter, "JUPITER"}, {form.Mars, "MARS"},       {form.Mercury, "MERCURY"},
               {form.Saturn, "SATURN"},   {form.Neptune, "NEPTUNE"}, {form.Uranus, "URANUS"}};
  for (const Case& c : cases) {
    notes.messages.clear();
    c.button->click();
    EXPECT_EQ(form.Label9->text(), c.body);
    auto* planet = form.findChild<TPlanetForm*>("PlanetForm");
    ASSERT_NE(planet, nullptr);
    EXPECT_TRUE(planet->isVisible());
    EXPECT_EQ(planet->Label12->text(), c.body);
    EXPECT_FALSE(planet->Edit5->text().isEmpty()) << c.body;
    EXPECT_TRUE(notes.messages.empty()) << c.body;
  }
  // Still a single window after all nine bodies: it is reused, not made anew.
  EXPECT_EQ(form.findChildren<QWidget*>("PlanetForm").size(), 1);
  // A bad observer stops with the message and brings this window forward.
  form.edtHeight->setText("");
  notes.messages.clear();
  form.Sun->click();
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0],
            "Give the location in degrees and minutes; height, pressure and temperature in integers");
  EXPECT_TRUE(form.isVisible());
  // Empty minutes become "0.0".
  form.edtHeight->setText("0");
  form.Edit2->setText("");
  form.Sun->click();
  EXPECT_EQ(T(form.Edit2), "0.0");
}

// The inputs the other windows refuse: the Celestial Body window computes
// nothing (its rows and times emptied, the rest as before) and says why once.
TEST_F(PolavenFormTest, RefusedObserverInputsComputeNothing) {
  TPolavenForm form;
  form.edtTime->setText("12:00:00");
  form.Edit5->setText("-3");
  form.Sun->click();
  auto* planet = form.findChild<TPlanetForm*>("PlanetForm");
  ASSERT_NE(planet, nullptr);
  const QString ra = planet->Edit5->text();
  // There must be a result to begin with, or the empty fields expected below would prove nothing.
  ASSERT_FALSE(ra.isEmpty());
  const std::string location =
      "Give the location in degrees and minutes; height, pressure and temperature in integers";
  struct Case {
    QLineEdit* edit;
    const char* text;
    std::string message;
    int beeps;
  } cases[] = {
      {form.Edit2, "ab", "Latitude: 0 .. 59.9", 1},  {form.Edit4, "ab", "Longitude: 0 .. 59.9", 1},
      {form.Edit1, "x", "Latitude: 0 .. 90", 1},     {form.Edit3, "999", "Longitude: 0 .. 180", 1},
      {form.Edit5, "x", location, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit->objectName().toStdString() + " " + c.text);
    const QString before = c.edit->text();
    c.edit->setText(c.text);  // its own check, if it has one, speaks here
    notes.messages.clear();
    notes.beeps = 0;
    form.Sun->click();
    EXPECT_EQ(notes.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(notes.beeps, c.beeps);
    EXPECT_TRUE(planet->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(planet->Edit6->text().isEmpty());
    EXPECT_TRUE(planet->Edit5->text().isEmpty());  // no value of the earlier computation
    // Restored so that each case has just one bad input, and so that the closing computation
    // succeeds.
    c.edit->setText(before);
  }
  notes.messages.clear();
  form.Sun->click();
  EXPECT_TRUE(notes.messages.empty());
  EXPECT_FALSE(planet->Memo1->toPlainText().isEmpty());
}

TEST_F(PolavenFormTest, StarListAndStarValues) {
  TPolavenForm form;
  form.edtTime->setText("12:00:00");
  // Without the file the list says so.
  notes.messages.clear();
  form.Stars->click();
  EXPECT_EQ(form.Label9->text(), "STAR");
  TStarForm* stars = form.StarForm();
  ASSERT_NE(stars, nullptr);
  EXPECT_TRUE(stars->isVisible());
  const fs::path file = fs::path(platform::DataDir) / "Mstars.dat";
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], " File " + file.string() + " is missing.");

  // With the seed: 59 rows, 58 stars; row 18 is Sirius.
  const fs::path seed = fs::path(KAPROL_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                        "shell" / "seed" / "Mstars.dat";
  fs::copy_file(seed, file);
  // The first showing found no file. Hiding the window lets the next click show it again and load
  // the list.
  stars->hide();
  form.Sun->click();  // the buttons named the Sun last
  form.Stars->click();
  EXPECT_EQ(stars->StringGrid1->rowCount(), 59);
  EXPECT_EQ(stars->lblNumberStars->text(), "The number of stars in the file: 58");
  notes.messages.clear();
  // The list is filled but no row has been clicked yet, so there is nothing to compute.
  stars->btnValues->click();
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], "A star must be chosen");
  // Turns Label9 to SUN, so that the STAR expected below can only come from the values button.
  form.Sun->click();
  stars->StringGrid1->setCurrentCell(17, 0);
  // setCurrentCell moves the selection without a mouse click, so the click handler is called by
  // hand to fill the fields.
  stars->StringGrid1Click();
  EXPECT_EQ(stars->Edit1->text(), "Sirius");
  EXPECT_EQ(stars->Edit7->text(), "-1.4");
  stars->btnValues->click();
  EXPECT_EQ(form.Label9->text(), "STAR");
  auto* planet = form.findChild<TPlanetForm*>("PlanetForm");
  ASSERT_NE(planet, nullptr);
  EXPECT_EQ(planet->Label12->text(), "Sirius");
  EXPECT_TRUE(planet->edMagn->isVisible());
  EXPECT_FALSE(planet->pnlTwilight->isVisible());

  // Closing the navigation window frees the list.
  form.close();
  EXPECT_EQ(form.StarForm(), nullptr);
  EXPECT_EQ(form.findChildren<QWidget*>("StarForm").size(), 0);
}

TEST_F(PolavenFormTest, LibraryAndMoonDisplayReadTheControlsNow) {
  // Taken before the form exists, to check at the end that destroying the form puts the earlier
  // source back.
  astro::ObserverInputs* before = &astro::observerInputs();
  {
    TPolavenForm form;
    form.edtHeight->setText("15");
    form.edtPressure->setText("1000");
    form.edtTemperature->setText("-20");
    form.Edit5->setText("-2");
    form.chBChr->setChecked(true);
    const astro::ObserverInputs& in = astro::observerInputs();
    EXPECT_TRUE(in.IsBC());
    EXPECT_EQ(in.UtcMinusLocalText(), "-2");
    EXPECT_EQ(in.HeightText(), "15");
    EXPECT_EQ(in.PressureText(), "1000");
    EXPECT_EQ(in.TemperatureText(), "-20");

    // Empty degrees count as 0, which leaves 9.7 / 60 = 0.1617 degrees of latitude.
    form.Edit1->setText("");
    form.RadioButton3->setChecked(true);
    const nav::ObserverPosition o = nav::CurrentObserver();
    EXPECT_NEAR(o.Latitude, 9.7 / 60, 1e-12);
    // West is positive: 24 + 57.3 / 60 = 24.955. With East checked the same fields would give a
    // negative value.
    EXPECT_NEAR(o.Longitude, 24 + 57.3 / 60, 1e-12);
    EXPECT_EQ(o.Height, 15);
    EXPECT_EQ(o.Temperature, -20);
  }
  EXPECT_EQ(&astro::observerInputs(), before);
  // The emptied Edit1 was not saved, as the form was never closed, so the default 60 degrees
  // apply.
  EXPECT_NEAR(nav::CurrentObserver().Latitude, 60 + 9.7 / 60, 1e-12);  // from settings again
}

TEST_F(PolavenFormTest, CelestialBodyAndStarWindowsKeepTheirPlace) {
  {
    platform::IniFile ini(SettingsFile());
    ini.WriteString("PolavenForm", "fPlanet", "0,50,60");
    ini.WriteString("PolavenForm", "fStar", "0,70,80");
  }
  TPlanetForm planet;
  TStarForm stars;
  EXPECT_EQ(planet.pos(), QPoint(60, 50));
  EXPECT_EQ(stars.pos(), QPoint(80, 70));
  planet.show();
  planet.move(90, 40);
  planet.close();
  // Expected values come from the window itself rather than from move(90, 40), so the check holds
  // even if the window system adjusts the position. y goes first, as top.
  EXPECT_EQ(Key("fPlanet"), "0," + std::to_string(planet.y()) + "," + std::to_string(planet.x()));
}

// The printed star list on a 300 dpi PDF printer: the seed's 59 rows take
// two pages.
TEST_F(PolavenFormTest, StarListPrintsOnPages) {
  const fs::path seed = fs::path(KAPROL_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                        "shell" / "seed" / "Mstars.dat";
  fs::copy_file(seed, fs::path(platform::DataDir) / "Mstars.dat");
  TStarForm stars;
  // The list is not shown in this test, so the grid has to be loaded explicitly before printing.
  stars.LoadStarGrid();
  const fs::path pdf = fs::path(platform::DataDir) / "stars.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  // Fixes the dots per inch, on which the number of rows that fit a page may depend.
  printer.setResolution(300);
  stars.PrintStarlist(printer);
  const std::string bytes = ReadBytes(pdf);
  size_t pages = 0;
  // The line break in the search text keeps out "/Type /Pages", the node of the page tree, which
  // would otherwise be counted as a page.
  for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
       at = bytes.find("/Type /Page\n", at + 1))
    ++pages;
  EXPECT_EQ(pages, 2u);
}

TEST_F(PolavenFormTest, HelpOpensTheHelpFileOrSaysWhy) {
  const fs::path prog = MakeTempDir("prog");
  platform::SetProgramDir(prog.string());
  const fs::path help = prog / "Polaven.hlp";
  std::vector<QUrl> opened;
  bool opens = false;
  // Stands in for the desktop's opener, so no viewer starts. It captures opens by reference, so
  // setting the flag later changes what the same callback reports.
  const auto open = [&](const QUrl& url) {
    opened.push_back(url);
    return opens;
  };
  nav::OpenNavigationHelp(open);
  // A missing file is reported before the opener is tried.
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(notes.messages, std::vector<std::string>{"File not found: " + help.string()});

  // There, but no program opens it: the message names the file.
  testsupport::WriteBytes(help, "help\n");
  notes.messages.clear();
  nav::OpenNavigationHelp(open);
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(help.string()))});
  EXPECT_EQ(notes.messages, std::vector<std::string>{"No program was found to open " + help.string()});

  opens = true;
  notes.messages.clear();
  nav::OpenNavigationHelp(open);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(notes.messages.empty());
  // The program folder is a global that the fixture does not reset, so the test clears it itself.
  platform::SetProgramDir("");
}

/*
 * Builds the real Alma window against a fixed clock and locale, a recording notifier and a
 * temporary data folder, and checks its creation, its run, its closing and its planet alerts.
 * State passes through the settings file: a test writes keys, the form's constructor reads them
 * and may run the search at once, and close() writes them back. Keys, clock and data folder must
 * therefore be set before the form is made. Results are read from the labels, the two memos, the
 * notifier and the keys.
 */
#include "AlmForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "Alma.h"
#include "AlmaSettings.h"
#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "Notifier.h"
#include "PlanetAlert.h"
#include "TempHome.h"

using namespace std::chrono;

namespace {

platform::Clock::time_point LocalNoon(int y, unsigned m, unsigned d) {
  return sys_days{year{y} / month{m} / day{d}} + hours{10};  // 12:00 in Helsinki in winter
}

// A clock that moves on by a quarter of an hour at every reading.
class RunningClock : public platform::Clock {
 public:
  // Installs itself over the fixture's clock and keeps that one, so the destructor can put it back
  // while the test is still running.
  explicit RunningClock(time_point t) : now_(t), previous_(platform::SetClock(this)) {}
  ~RunningClock() override { platform::SetClock(previous_); }
  // Returns the time before the step, so the first reading is exactly the start time. The field is
  // mutable because Now() is const.
  time_point Now() const override {
    const time_point t = now_;
    now_ += minutes{15};
    return t;
  }

 private:
  mutable time_point now_;
  platform::Clock* previous_;
};

class AlmFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A POSIX zone text counts hours west as positive, so "EET-2" lies two hours east of
    // Greenwich. No summer rule follows it, so the difference is the same all year.
    setenv("TZ", "EET-2", 1);
    tzset();
    platform::DataDir = testsupport::MakeTempDir("data").string() + "/";
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  // Made anew at each call, so the path follows platform::DataDir when a test changes it.
  platform::IniFile Ini() const { return platform::IniFile(nav::SettingsPath()); }
  // The fallback "-1" marks an absent key, which the tests must tell apart from a key written with
  // an empty value.
  std::string Key(const char* section, const char* key) const { return Ini().ReadString(section, key, "-1"); }
  void DailyRun(const std::string& show) {
    Ini().WriteString("AlmForm", "Every", "1");
    Ini().WriteString("AlmForm", "Show", show);
  }

  platform::FakeClock clock{LocalNoon(2024, 3, 19)};
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::RecordingNotifier notes;
};

}  // namespace

TEST_F(AlmFormTest, ComponentsAndFilters) {
  TAlmForm f;
  for (const char* name : {"lbToday", "lbTomorrow", "lbPlace", "lbPosition", "lbDif"})
    EXPECT_NE(f.findChild<QLabel*>(name), nullptr) << name;
  for (const char* name : {"Memo1", "Memo2"}) EXPECT_NE(f.findChild<QPlainTextEdit*>(name), nullptr) << name;
  for (const char* name : {"edTrans", "edAz", "edHc", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "edtHeight",
                           "edtPressure", "edtTemperature"})
    EXPECT_NE(f.findChild<QLineEdit*>(name), nullptr) << name;
  for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"})
    EXPECT_NE(f.findChild<QRadioButton*>(name), nullptr) << name;
  EXPECT_EQ(f.windowTitle(), "Alma");
  EXPECT_EQ(f.cbPlanet->text(), "Show Settings");
  // Absent keys leave the filters empty; the hidden observer copies hold the settings.
  EXPECT_TRUE(f.edTrans->text().isEmpty());
  // The default place is 60° 9.7' N, 24° 57.3' E: Edit1 holds the latitude's degrees and Edit4 the
  // longitude's minutes.
  EXPECT_EQ(f.Edit1->text(), "60");
  EXPECT_EQ(f.Edit4->text(), "57.3");
  EXPECT_TRUE(f.RadioButton1->isChecked());
  EXPECT_TRUE(f.RadioButton4->isChecked());
  EXPECT_TRUE(f.Panel2->isHidden());
  f.cbPlanet->setChecked(true);
  EXPECT_FALSE(f.Panel2->isHidden());
  f.cbPlanet->setChecked(false);
  EXPECT_TRUE(f.Panel2->isHidden());
  // Creation alone must not bring up the window when no daily run is set.
  EXPECT_TRUE(f.isHidden());
}

TEST_F(AlmFormTest, DailyRunAtCreation) {
  // A day of 2024 with no event on it nor on the next.
  nav::TYearEventSearch search(nav::PairTextSet::Alma);
  nav::YearObserver o = nav::ObserverTextsFromSettings();
  ASSERT_TRUE(search.Search(2024, o, true));
  // Stays 0 until the first February day whose own list and the next day's are both empty. The
  // assertion below stops the test if none turns up, as 0 is no day of a month.
  int quiet = 0;
  for (int d = 1; d < 28 && !quiet; ++d) {
    nav::AlmaDays days;
    nav::SplitTodayTomorrow(search, year{2024} / 2 / d, days);
    if (days.Today.empty() && days.Tomorrow.empty()) quiet = d;
  }
  ASSERT_GT(quiet, 0);

  struct Case {
    const char* every;
    const char* show;
    unsigned month, day;
    bool ran, shown;
  } cases[] = {
      {"1", "19.3.2024", 3, 19, false, false},  // closed today already
      {"1", "18.3.2024", 3, 19, true, true},    // the equinox tomorrow
      {"0", "18.3.2024", 3, 19, false, false},
      {"1", "", 2, static_cast<unsigned>(quiet), true, false},
  };
  // The run belongs to the constructor, so each case needs a new form, made after its keys and
  // clock are in place.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.every) + " " + c.show);
    Ini().WriteString("AlmForm", "Every", c.every);
    Ini().WriteString("AlmForm", "Show", c.show);
    clock.Set(LocalNoon(2024, c.month, c.day));
    TAlmForm f;
    // The label reads plain "Today" until a run adds the date, so a changed text shows that the
    // search ran even when the window stays hidden.
    EXPECT_EQ(f.lbToday->text() != "Today", c.ran);
    EXPECT_EQ(f.isVisible(), c.shown);
    if (c.shown) {
      // The equinox falls on 20 March, so a run on the 19th lists it in Memo2, the memo for
      // tomorrow.
      EXPECT_TRUE(f.Memo2->toPlainText().contains("Spring equinox"));
      EXPECT_TRUE(f.lbToday->text().startsWith("Today    19.3.2024  "));
      EXPECT_TRUE(f.lbPosition->text().startsWith("Latitud: 60"));
      EXPECT_EQ(f.lbDif->text(), "Time difference: -2");
    }
  }
}

// The creation's first step may move the data folder (the main window hands
// it the portable marker's rule); the window's settings come from the folder
// that step leaves, and without the step the data folder stays.
TEST_F(AlmFormTest, CreationReadsItsSettingsFromTheFolderItsFirstStepLeaves) {
  const std::string first = platform::DataDir;
  Ini().WriteString("AlmForm", "Az", "111");
  const std::string moved = testsupport::MakeTempDir("moved").string() + "/";
  // The two folders hold different values, 111 and 222, so the edit tells which file was read.
  testsupport::WriteBytes(moved + "settings.ini", "[AlmForm]\nAz=222\n");
  {
    TAlmForm f;
    EXPECT_EQ(f.edAz->text(), "111");
    EXPECT_EQ(platform::DataDir, first);
  }
  int steps = 0;
  TAlmForm f(nullptr, [&] {
    ++steps;
    platform::DataDir = moved;
  });
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(f.edAz->text(), "222");
}

TEST_F(AlmFormTest, ARunAcrossMidnightKeepsTheDateItReadFirst) {
  TAlmForm f;
  // Installed after the form is made, so the constructor does not use up the first reading. A
  // second reading would give 00:05 on 20 March: were the date taken from it, the equinox would
  // land in Memo1.
  RunningClock running(sys_days{year{2024} / 3 / 19} + hours{21} + minutes{50});  // 23:50 local
  f.RunAlma();
  EXPECT_TRUE(f.lbToday->text().contains("19.3.2024"));
  EXPECT_TRUE(f.lbTomorrow->text().contains("20.3.2024"));
  EXPECT_TRUE(f.Memo2->toPlainText().contains("Spring equinox"));
  EXPECT_FALSE(f.Memo1->toPlainText().contains("Spring equinox"));
}

TEST_F(AlmFormTest, CloseWritesItsKeys) {
  {
    TAlmForm f;
    f.move(40, 30);
    f.edTrans->setText("21-3");
    f.edAz->setText("300-90");
    f.edHc->setText("5");
    f.show();
    f.close();
    EXPECT_TRUE(f.isHidden());
  }
  // rfind with position 0 tests for a prefix; only the start of the stored position is fixed.
  EXPECT_EQ(Key("AlmForm", "fAlm").rfind("0,", 0), 0u);
  EXPECT_EQ(Key("AlmForm", "Show"), "19.3.2024");
  EXPECT_EQ(Key("AlmForm", "Trans"), "21-3");
  EXPECT_EQ(Key("AlmForm", "Az"), "300-90");
  EXPECT_EQ(Key("AlmForm", "Hc"), "5");
  EXPECT_EQ(Key("MamForm", "Planet"), "1");

  // With the key gone, a position written by the minimized window's close would show up. The "-1"
  // below proves that none was, while the other keys are still saved.
  Ini().DeleteKey("AlmForm", "fAlm");
  clock.Set(LocalNoon(2024, 3, 20));
  TAlmForm f;
  EXPECT_EQ(f.edTrans->text(), "21-3");
  f.edHc->clear();
  f.showMinimized();
  f.close();
  EXPECT_EQ(Key("AlmForm", "fAlm"), "-1");
  EXPECT_EQ(Key("AlmForm", "Show"), "20.3.2024");
  EXPECT_EQ(Key("AlmForm", "Hc"), "");
  EXPECT_EQ(Key("MamForm", "Planet"), "0");
}

TEST_F(AlmFormTest, PlanetAlertLines) {
  TAlmForm f;
  // The widest filters, so hour, azimuth and altitude let every transit through.
  f.edTrans->setText("0-24");
  f.edAz->setText("0-360");
  f.edHc->setText("-90");
  for (int i = 0; i < 3; ++i) {
    // Hidden before each call, so isVisible() proves that the alert itself shows the window. Three
    // equal alerts must still leave a single line.
    f.hide();
    f.PlanetAlert("JUPITER");
    EXPECT_TRUE(f.isVisible());
  }
  EXPECT_EQ(f.Memo1->toPlainText().count("JUPITER    ohitus: "), 1);
  f.PlanetAlert("KUU");
  EXPECT_EQ(f.Memo1->toPlainText().split('\n').size(), 2);
  EXPECT_TRUE(notes.messages.empty());

  // Hour 30 does not exist, so the alert ends with a message. The messages add up through the rest
  // of the test, hence the growing index.
  f.edTrans->setText("30");
  f.PlanetAlert("MARS");
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], nav::kBadHourMessage);

  int settingsShown = 0;
  f.ShowSettings = [&] { ++settingsShown; };
  Ini().WriteString("PolavenForm", "LatDeg", "");
  // A valid hour again, so that the blank latitude is what gets reported.
  f.edTrans->setText("20");
  f.PlanetAlert("MARS");
  ASSERT_EQ(notes.messages.size(), 2u);
  EXPECT_EQ(notes.messages[1], nav::kBadPositionMessage);
  EXPECT_EQ(settingsShown, 1);
  // A latitude out of range: its range, with a beep, and no line.
  Ini().WriteString("PolavenForm", "LatDeg", "95");
  // Kept to prove that the refused alert leaves the memo as it was.
  const QString memo = f.Memo1->toPlainText();
  f.PlanetAlert("MARS");
  ASSERT_EQ(notes.messages.size(), 3u);
  EXPECT_EQ(notes.messages[2], "Latitude: 0 .. 90");
  EXPECT_EQ(notes.beeps, 1);
  EXPECT_EQ(settingsShown, 2);
  EXPECT_EQ(f.Memo1->toPlainText(), memo);
}

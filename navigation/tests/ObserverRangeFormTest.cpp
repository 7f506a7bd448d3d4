// Typed numbers that no observer can have, through every window computation
// that reads them: the Celestial Body window (the Sun, the Moon and Jupiter),
// Identify, the Almanac's "total" count, the Alma run and the planet alerts.
// Each shows exactly one message naming the field and its range, computes
// nothing and leaves the program running.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "AlmForm.h"
#include "AlmanacForm.h"
#include "IdentifyForm.h"
#include "IniFile.h"
#include "NavFormFixture.h"
#include "PlanetForm.h"
#include "PolavenSettings.h"
#include "ResultSink.h"

namespace {

const std::string kThirtyDigits = "123456789012345678901234567890";

enum class Field { Zone, Height, Pressure, Temperature, Delta, LatDeg, LonDeg };

struct Row {
  Field field;
  std::string text;
  std::string message;
};

const std::string kZone = "Utc - Local Time: -14.0 .. 14.0", kHeight = "Obs Height: 0.0 .. 8900.0",
                  kPressure = "Pressure: 250.0 .. 1100.0", kTemperature = "Temperature: -90.0 .. 60.0",
                  kDelta = "Delta: 0.0 .. 250000.0";

const Row kRows[] = {
    {Field::Zone, "1e12", kZone},
    {Field::Zone, "1000000000", kZone},
    {Field::Zone, kThirtyDigits, kZone},
    {Field::Zone, "1e3", kZone},
    {Field::Zone, "60", kZone},
    {Field::Zone, "-14.5", kZone},
    {Field::Height, "-5", kHeight},
    {Field::Height, "100000", kHeight},
    {Field::Height, "1e30", kHeight},
    {Field::Height, kThirtyDigits, kHeight},
    {Field::Pressure, "1e30", kPressure},
    {Field::Pressure, kThirtyDigits, kPressure},
    {Field::Pressure, "0", kPressure},
    {Field::Temperature, "-272.9", kTemperature},
    {Field::Temperature, "1e30", kTemperature},
    {Field::Delta, "1e13", kDelta},
    {Field::Delta, "1e12", kDelta},
    {Field::Delta, kThirtyDigits, kDelta},
    {Field::Delta, "-1", kDelta},
    // The side is the north/south or east/west choice alone.
    {Field::LatDeg, "-0", "Latitude: 0 .. 90"},
    {Field::LonDeg, "-0", "Longitude: 0 .. 180"},
};

void PrintTo(const Row& r, std::ostream* os) { *os << '"' << r.text << "\" -> \"" << r.message << '"'; }

class ObserverRangeFormTest : public NavFormTest, public ::testing::WithParamInterface<Row> {
 protected:
  // The navigation window's edit of the field.
  static QLineEdit* EditOf(TPolavenForm& nav, Field f) {
    switch (f) {
      case Field::Zone: return nav.Edit5;
      case Field::Height: return nav.edtHeight;
      case Field::Pressure: return nav.edtPressure;
      case Field::Temperature: return nav.edtTemperature;
      case Field::Delta: return nav.edDelta;
      case Field::LatDeg: return nav.Edit1;
      case Field::LonDeg: return nav.Edit3;
    }
    return nullptr;
  }
  // The stored observer the Alma run reads: the navigation window's texts.
  static void Store(const TPolavenForm& nav) {
    platform::IniFile ini(nav::SettingsPath());
    nav::PolavenSettings s = nav.ControlTexts();
    s.Place.clear();
    s.OtherTime = true;  // the difference as stored
    nav::WritePolavenSettings(ini, s);
  }
  // What one user action showed; cleared for the next.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown = notes.messages;
    if (notes.beeps != 1) shown.push_back("beeps: " + std::to_string(notes.beeps));
    notes.messages.clear();
    notes.beeps = 0;
    return shown;
  }
};

TEST_P(ObserverRangeFormTest, OneMessageAndNothingComputed) {
  const Row& row = GetParam();
  const std::vector<std::string> expected{row.message};
  TPolavenForm nav;
  At(nav, "19:00:00");
  QLineEdit* edit = EditOf(nav, row.field);
  const QString good = edit->text();

  // The Celestial Body window: the values of a good computation go too.
  for (QPushButton* body : {nav.Sun, nav.Moon, nav.Jupiter}) {
    SCOPED_TRACE(body->text().toStdString());
    edit->setText(good);
    body->click();
    auto* planet = nav.findChild<TPlanetForm*>("PlanetForm");
    ASSERT_NE(planet, nullptr);
    ASSERT_FALSE(planet->Edit5->text().isEmpty());
    edit->setText(QString::fromStdString(row.text));
    Shown();  // the box's own check while typing is another action
    body->click();
    EXPECT_EQ(Shown(), expected);
    for (QLineEdit* value : {planet->Edit1, planet->Edit3, planet->Edit5, planet->Edit7, planet->Edit9,
                             planet->Edit10, planet->Edit11, planet->Edit12, planet->Edit13, planet->Edit4,
                             planet->Edit6, planet->Edit8})
      EXPECT_TRUE(value->text().isEmpty()) << value->objectName().toStdString();
    EXPECT_TRUE(planet->Memo1->toPlainText().isEmpty());
  }
  if (row.field == Field::Delta) return;  // only the Celestial Body window reads the Delta box

  // Identify: neither the corrected altitudes nor the observed point.
  nav.Identify->click();
  ASSERT_NE(IdentifyForm, nullptr);
  IdentifyForm->edtHmDeg->setText("30");
  IdentifyForm->edtHmMin->setText("0");
  IdentifyForm->edtAzim->setText("180");
  Shown();
  IdentifyForm->Ok1->click();
  EXPECT_EQ(Shown(), expected) << "Identify";
  EXPECT_TRUE(IdentifyForm->edtAppHeight->text().isEmpty());
  EXPECT_TRUE(IdentifyForm->edtDeclination->text().isEmpty());
  EXPECT_FALSE(IdentifyForm->pnlSearch[0]->isVisible());

  // The Almanac with the planet pairs: an empty list.
  TAlmanacForm almanac;
  almanac.RadioButton2->click();
  almanac.CountClick();
  EXPECT_EQ(Shown(), expected) << "Almanac";
  EXPECT_EQ(almanac.StringGrid1->rowCount(), 0);

  // The Alma run on the stored observer: no event.
  Store(nav);
  TAlmForm alma;
  alma.RunAlma();
  EXPECT_EQ(Shown(), expected) << "Alma";
  EXPECT_TRUE(alma.Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(alma.Memo2->toPlainText().isEmpty());

  // The planet alerts: one message for the whole pass, then the settings dialog.
  alma.edTrans->setText("0-24");
  alma.edAz->setText("0-360");
  alma.edHc->setText("-90");
  int settingsShown = 0;
  alma.ShowSettings = [&] { ++settingsShown; };
  alma.PlanetAlerts("KUU");
  EXPECT_EQ(Shown(), expected) << "planet alerts";
  EXPECT_EQ(settingsShown, 1);
  EXPECT_FALSE(alma.Memo1->toPlainText().contains("ohitus"));
}

using CelestialBodyErrorTest = NavFormTest;

// The library reads the zone through ObserverInputs: a text there that the
// window's check never saw makes the library fail in the middle of Jupiter.
TEST_F(CelestialBodyErrorTest, AnErrorOfTheLibraryIsOneMessageAndNoValue) {
  TPolavenForm nav;
  At(nav, "19:00:00");
  nav.Jupiter->click();
  auto* planet = nav.findChild<TPlanetForm*>("PlanetForm");
  ASSERT_NE(planet, nullptr);
  ASSERT_FALSE(planet->Edit5->text().isEmpty());
  astro::FixedInputs broken;
  broken.utcMinusLocal = "1e12";
  notes.messages.clear();
  nav.Jupiter->click();
  EXPECT_EQ(notes.messages, std::vector<std::string>{"Invalid argument to tan function"});
  EXPECT_EQ(planet->Label12->text(), "JUPITER");
  for (QLineEdit* value : {planet->Edit1, planet->Edit5, planet->Edit7, planet->Edit11, planet->Edit4, planet->Edit6})
    EXPECT_TRUE(value->text().isEmpty()) << value->objectName().toStdString();
  EXPECT_TRUE(planet->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(planet->Memo2->toPlainText().isEmpty());
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  static const char* const kFields[] = {"Zone", "Height", "Pressure", "Temperature", "Delta", "LatDeg", "LonDeg"};
  return kFields[static_cast<int>(info.param.field)] + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ObserverRangeFormTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace

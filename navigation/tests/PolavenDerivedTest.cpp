// What the navigation window derives from its boxes (the local time, a
// filled-in Delta T) follows later edits instead of keeping an old value.
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "IniFile.h"
#include "NavFormFixture.h"
#include "PlanetForm.h"

namespace {

class PolavenDerivedTest : public NavFormTest {
 protected:
  // Select the box's text and type over it, as the user does.
  static void TypeOver(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
      QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(box, &del);
    }
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  // The Celestial Body window: made again after the navigation window closes.
  static TPlanetForm* Planet(TPolavenForm& nav) { return nav.findChild<TPlanetForm*>("PlanetForm"); }
  static std::string Stored(const char* key) {
    return platform::IniFile(SettingsFile()).ReadString("PolavenForm", key, "-1");
  }
};

std::string T(const QLineEdit* e) { return e->text().toStdString(); }

TEST_F(PolavenDerivedTest, LocalTimeFollowsEveryDifferenceTyped) {
  TPolavenForm nav;
  nav.show();
  nav.rbOthTime->click();
  nav.edtTime->setText("12:00:00");
  TypeOver(nav.Edit5, "-2");
  ASSERT_EQ(T(nav.edLocTime), "14:00:00");

  // A difference the computations refuse shows no local time at all, not
  // the one of the difference before it.
  const struct {
    const char* dif;
    const char* local;
  } cases[] = {{"3", "09:00:00"}, {"-5.5", "17:30:00"}, {"4", "08:00:00"}, {"1e12", ""},
               {"14", "22:00:00"}, {"14.5", ""},        {"x", ""},         {"", ""},
               {"+1", "11:00:00"}, {"-", ""}};
  for (const auto& c : cases) {
    TypeOver(nav.Edit5, c.dif);
    EXPECT_EQ(T(nav.edLocTime), c.local) << "difference " << c.dif;
  }

  // The time typed after a refused difference gets none either, and the
  // next good difference gives the local time of the new time.
  TypeOver(nav.Edit5, "abc");
  nav.edtTime->setText("06:30:00");
  EXPECT_EQ(T(nav.edLocTime), "");
  TypeOver(nav.Edit5, "-3");
  EXPECT_EQ(T(nav.edLocTime), "09:30:00");
}

TEST_F(PolavenDerivedTest, AFilledInDeltaBelongsToItsDateAndATypedOneIsKept) {
  {
    TPolavenForm nav;
    nav.show();
    nav.edtTime->setText("13:00:00");
    nav.DateTimePicker1->setDate(QDate(2011, 11, 5));
    ASSERT_EQ(T(nav.edDelta), "");
    nav.Moon->click();
    TPlanetForm* planet = Planet(nav);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(T(nav.edDelta), "67.1");
    EXPECT_EQ(planet->Edit3->text(), "67.1 sec");

    // Another date: the year's own Delta T, put into the box in place of the old one.
    nav.DateTimePicker1->setDate(QDate(3000, 11, 5));
    nav.Moon->click();
    EXPECT_EQ(planet->Edit3->text(), "4556.2 sec");
    EXPECT_EQ(T(nav.edDelta), "4556.2");
    const QString moonGha3000 = planet->Edit9->text();
    EXPECT_NE(moonGha3000, QString::fromUtf8("181° 33' 14.11''"));  // the place with 67.1 s
    nav.DateTimePicker1->setDate(QDate(2012, 3, 1));
    nav.Sun->click();
    EXPECT_EQ(planet->Edit3->text(), "68.0 sec");
    EXPECT_EQ(T(nav.edDelta), "68.0");

    // Closing keeps only what the user typed: a filled-in value is not stored.
    nav.close();
    EXPECT_EQ(Stored("Delta"), "");

    // A typed Delta is the user's: kept for every date, and stored.
    nav.show();  // showing takes the clock's time again
    nav.edtTime->setText("13:00:00");
    TypeOver(nav.edDelta, "70");
    nav.Sun->click();
    planet = Planet(nav);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->Edit3->text(), "70.0 sec");
    nav.DateTimePicker1->setDate(QDate(3000, 11, 5));
    nav.Moon->click();
    EXPECT_EQ(planet->Edit3->text(), "70.0 sec");
    EXPECT_EQ(T(nav.edDelta), "70");
    // The year's own value typed gives what the filled-in one gave (to the
    // second of arc: the box holds a tenth of a second less).
    TypeOver(nav.edDelta, "4556.2");
    nav.Moon->click();
    EXPECT_EQ(planet->Edit9->text().section('.', 0, 0), moonGha3000.section('.', 0, 0));
    TypeOver(nav.edDelta, "70");
    nav.close();
    EXPECT_EQ(Stored("Delta"), "70");

    // Emptied by the user, the box fills again with the date's own value.
    nav.show();
    TypeOver(nav.edDelta, "");
    nav.Moon->click();
    planet = Planet(nav);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->Edit3->text(), "4556.2 sec");
    EXPECT_EQ(T(nav.edDelta), "4556.2");
  }
  // A typed value read back at the next start is still the user's.
  platform::IniFile(SettingsFile()).WriteString("PolavenForm", "Delta", "69");
  platform::IniFile(SettingsFile()).WriteString("PolavenForm", "LatDeg", "60");
  TPolavenForm nav;
  EXPECT_EQ(T(nav.edDelta), "69");
  nav.edtTime->setText("13:00:00");
  nav.DateTimePicker1->setDate(QDate(3000, 11, 5));
  nav.Moon->click();
  TPlanetForm* planet = Planet(nav);
  ASSERT_NE(planet, nullptr);
  EXPECT_EQ(planet->Edit3->text(), "69.0 sec");
  EXPECT_EQ(T(nav.edDelta), "69");
}

}  // namespace

/*
 * Drives the identification window as its user does: texts are put into the edits, buttons are
 * clicked, and the resulting texts, panel visibility and recorded messages are read back. The
 * observer and the time come from the navigation window, so a test that calculates creates that
 * window first. The global IdentifyForm pointer and the settings file tie the two windows
 * together: the navigation window's button opens the form at the stored place, and closing it
 * clears the pointer and stores the new place.
 */
#include "IdentifyForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

#include "IniFile.h"
#include "NavFormFixture.h"
#include "PlanetForm.h"

namespace {

using IdentifyFormTest = NavFormTest;

std::string T(const QLineEdit* e) { return e->text().toStdString(); }

// The magnitude goes in as edited text, so it need not be one of the combo box's items. Each
// setText runs the window's own checks, so a value out of range leaves a message even before Ok1
// is clicked.
void Sight(TIdentifyForm& f, const char* deg, const char* min, const char* azim, const char* mag = "2.0") {
  f.edtHmDeg->setText(deg);
  f.edtHmMin->setText(min);
  f.edtAzim->setText(azim);
  f.cbMg->setEditText(mag);
}

}  // namespace

TEST_F(IdentifyFormTest, ControlsAndStart) {
  TIdentifyForm f;
  EXPECT_EQ(f.objectName(), "IdentifyForm");
  EXPECT_EQ(f.windowTitle(), "Identify");
  // The controls are looked up by object name, so renaming one in the window fails here even if
  // its member keeps its name.
  for (const char* n : {"edtHmDeg", "edtHmMin", "edtAzim", "cbMg", "Ok1", "pnlObsHeight", "edtAppHeight",
                        "edtObsDeg", "edtObsMin", "edtDeclination", "edtLHA", "edHei2", "edAzi2", "pnlSearch1",
                        "pnlSearch2", "pnlSearch3", "lblName1", "lblName3", "edtDec2", "edtLHA3", "edtHei1",
                        "edtAzi2", "edMag3"})
    EXPECT_NE(f.findChild<QWidget*>(n), nullptr) << n;
  QStringList items;
  for (int i = 0; i < f.cbMg->count(); ++i) items << f.cbMg->itemText(i);
  EXPECT_EQ(items, QStringList({"8.0", "6.0", "5.0", "4.0", "3.0", "2.0", "1.0", "-0.0", "-1.0", "-2.0"}));
  EXPECT_EQ(f.cbMg->currentText(), "2.0");
  f.show();
  // A child of a hidden window is never visible in Qt, so the panels' own state can be told only
  // after show().
  EXPECT_FALSE(f.pnlObsHeight->isVisible());
  for (QWidget* p : f.pnlSearch) EXPECT_FALSE(p->isVisible());
}

TEST_F(IdentifyFormTest, TypedValuesAreCheckedOnEveryChange) {
  TIdentifyForm f;
  f.edtHmDeg->setText("91");
  f.edtHmDeg->setText("90");
  f.edtHmMin->setText("0.1");
  f.edtAzim->setText("361");
  f.edtAzim->setText("");
  // 91 is refused by the degrees' own range. 90 is accepted, but with 0.1 minutes the sum passes
  // 90. An azimuth of 361 gives the third message, and emptying the edit adds none.
  EXPECT_EQ(notes.messages, (std::vector<std::string>{"0 .. 90", "Not greater than 90 degrees", "0 .. 360"}));
  EXPECT_EQ(notes.beeps, 3);
  EXPECT_EQ(f.edtAzim->text(), "");
}

TEST_F(IdentifyFormTest, RegulusOnTheMeridianAndASecondSearch) {
  TPolavenForm nav;
  At(nav, "20:33:00");
  TIdentifyForm f;
  f.show();
  // Regulus at 41.685° geometric altitude: 41°47.8' on the sextant, due south.
  Sight(f, "41", "47.8", "180");
  f.Ok1->click();
  ASSERT_TRUE(notes.messages.empty()) << notes.messages.front();
  EXPECT_TRUE(f.pnlObsHeight->isVisible());
  EXPECT_EQ(T(f.edtAppHeight), "41° 47.8'");
  EXPECT_EQ(T(f.edtObsDeg), "41");
  EXPECT_EQ(T(f.edAzi2), "180°");
  EXPECT_EQ(T(f.edtLHA), "0° 00.0'");
  EXPECT_EQ(f.lblName[0]->text(), "Regulus");
  EXPECT_EQ(T(f.edMag[0]), "1.35");
  EXPECT_TRUE(T(f.edtDec[0]).ends_with("  N"));
  for (QWidget* p : f.pnlSearch) EXPECT_TRUE(p->isVisible());
  EXPECT_FALSE(f.lblName[1]->text().isEmpty());

  // Nothing is that bright: panels stay, their texts go.
  std::filesystem::remove(std::filesystem::path(platform::DataDir) / "Mstars.dat");
  // -4.0 is not in the list but still within the accepted limits, so the single message expected
  // below is the missing star file's.
  f.cbMg->setEditText("-4.0");
  f.Ok1->click();
  // The panels opened by the first search are not hidden again; an empty result only clears what
  // they show.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f.pnlSearch[i]->isVisible());
    EXPECT_EQ(f.lblName[i]->text(), "");
    EXPECT_EQ(T(f.edtDec[i]), "");
    EXPECT_EQ(T(f.edtAzi[i]), "");
  }
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], " File " + platform::DataDir + "Mstars.dat is missing.");
}

TEST_F(IdentifyFormTest, BadObserverBringsTheNavigationWindowForward) {
  TPolavenForm nav;
  At(nav, "20:33:00");
  // The two empty edits end differently: empty degrees stop the calculation with the message,
  // while empty minutes are filled in as 0.0.
  nav.Edit1->clear();
  nav.Edit2->clear();
  TIdentifyForm f;
  Sight(f, "41", "47.8", "180");
  f.Ok1->click();
  EXPECT_EQ(notes.messages.back(),
            "Give the location in degrees and minutes; height, pressure and temperature in integers");
  EXPECT_TRUE(nav.isVisible());
  EXPECT_EQ(nav.Edit2->text(), "0.0");
  EXPECT_FALSE(f.pnlSearch[0]->isVisible());
}

TEST_F(IdentifyFormTest, IdentifyButtonOpensOneWindowAtItsPlace) {
  // The last two numbers are top and then left: "1,21,1" places the window at x 1, y 21, and the
  // move to (40, 50) is stored below as "0,50,40".
  platform::IniFile(SettingsFile()).WriteString("PolavenForm", "fIdentify", "1,21,1");
  TPolavenForm nav;
  TPlanetForm* planet = nullptr;
  // The window is made on the first request and the same one is handed back afterwards.
  nav.PlanetFormProvider = [&] {
    if (!planet) planet = new TPlanetForm(&nav);
    return planet;
  };
  nav.Identify->click();
  nav.Identify->click();
  ASSERT_NE(IdentifyForm, nullptr);
  EXPECT_NE(planet, nullptr);  // the library's window is there for the planets
  EXPECT_TRUE(IdentifyForm->isVisible());
  EXPECT_EQ(IdentifyForm->pos(), Placed(QPoint(1, 21), &nav));
  // The global pointer holds only one window, so a second one opened by the second click shows up
  // only in this count.
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "IdentifyForm") ++windows;
  EXPECT_EQ(windows, 1);

  IdentifyForm->move(40, 50);
  // close() clears the global pointer at once, but the object itself goes with the posted
  // deletions. The QPointer turns null when it is really destroyed.
  QPointer<TIdentifyForm> closed = IdentifyForm;
  IdentifyForm->close();
  EXPECT_EQ(IdentifyForm, nullptr);
  DeletePosted();
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(platform::IniFile(SettingsFile()).ReadString("PolavenForm", "fIdentify", ""), "0,50,40");

  nav.Identify->click();
  ASSERT_NE(IdentifyForm, nullptr);
  EXPECT_TRUE(IdentifyForm->isVisible());
  EXPECT_EQ(IdentifyForm->pos(), Placed(QPoint(40, 50), &nav));

  // The navigation window's close frees it.
  nav.close();
  EXPECT_EQ(IdentifyForm, nullptr);
}

TEST_F(IdentifyFormTest, PrintsItsImage) {
  TIdentifyForm f;
  f.show();
  EXPECT_GT(PrintedPdfSize([&](QPrinter& p) { f.PrintTo(p); }), 1000u);
}

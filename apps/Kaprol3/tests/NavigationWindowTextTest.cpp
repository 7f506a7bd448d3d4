// The navigation windows, with the widest values each can show, at every font
// and screen of the window text tests: no text of a control may be cut.
#include "WindowTextFixture.h"

namespace kaprol3_windows {

TEST_P(WindowTextTest, NavigationWindows) {
  Start();
  Entry("Polaven1")->trigger();
  ASSERT_TRUE(PolavenForm->isVisible());
  Look();
  // The widest values the observer boxes take, typed or kept in the settings;
  // the boxes' own checks take each without a word.
  using Texts = nav::PolavenSettings;
  const std::pair<QLineEdit*, std::string Texts::*> observer[] = {
      {PolavenForm->Edit1, &Texts::LatDeg},       {PolavenForm->Edit2, &Texts::LatMin},
      {PolavenForm->Edit3, &Texts::LonDeg},       {PolavenForm->Edit4, &Texts::LonMin},
      {PolavenForm->edtHeight, &Texts::Height},   {PolavenForm->edtPressure, &Texts::Pressure},
      {PolavenForm->edtTemperature, &Texts::Temperature}, {PolavenForm->Edit5, &Texts::Dif},
      {PolavenForm->edDelta, &Texts::Delta}};
  QStringList kept;
  for (const auto& [box, field] : observer) kept << box->text();
  for (const Texts& widest : nav::WidestObserverTexts()) {
    for (const auto& [box, field] : observer) box->setText(QString::fromStdString(widest.*field));
    Look();
  }
  for (const auto& [box, field] : observer) box->setText(kept.takeFirst());
  ASSERT_TRUE(notes.messages.empty()) << notes.messages.front();
  // The Celestial Body window: the Sun with its twilights, the Moon with the
  // most memo rows, a planet and a star; its memos pair labels with values.
  PolavenForm->Sun->click();
  ASSERT_TRUE(PlanetForm->isVisible());
  testsupport::PairMemos(PlanetForm->Memo1, PlanetForm->Memo2);
  ASSERT_FALSE(PlanetForm->Edit14->text().isEmpty());
  Look();
  PolavenForm->Moon->click();
  Look();
  PlanetForm->ShowMoonPhase("100.0", "180");  // the widest share lit
  Look();
  PolavenForm->Stars->click();
  TStarForm* stars = PolavenForm->StarForm();
  ASSERT_NE(stars, nullptr);
  // The star whose name is the widest in the star box.
  const auto nameWidth = [&](int row) {
    return stars->Edit1->fontMetrics().horizontalAdvance(stars->StringGrid1->item(row, 0)->text());
  };
  int widest = 0;
  for (int r = 1; r < stars->StringGrid1->rowCount(); ++r)
    if (nameWidth(r) > nameWidth(widest)) widest = r;
  stars->StringGrid1->setCurrentCell(widest, 0);
  stars->StringGrid1Click();
  stars->btnValuesClick();
  const QString widestStar = stars->Edit1->text();
  ASSERT_EQ(PlanetForm->Label12->text(), widestStar);
  Look();
  // Every column in sight beside the list's scroll bar, none behind it.
  EXPECT_EQ(stars->StringGrid1->horizontalScrollBar()->maximum(), 0) << "the star list must be scrolled sideways";
  // A two-digit day and month, and the widest English weekday: a Wednesday.
  PolavenForm->DateTimePicker1->setDate(QDate(2024, 12, 25));
  PolavenForm->Jupiter->click();
  ASSERT_TRUE(PlanetForm->isVisible());
  PlanetForm->btnSatellitClick();
  ASSERT_NE(JupiterForm, nullptr);
  ASSERT_EQ(JupiterForm->lbWeekday->text(), "Wednesday");
  ASSERT_EQ(JupiterForm->edDate->text(), "25.12.2024");
  // The whole legend in sight, "4 = Callisto" too, without scrolling.
  QApplication::processEvents();
  EXPECT_EQ(JupiterForm->Memo1->verticalScrollBar()->maximum(), 0) << "the legend must be scrolled";
  Look();
  PolavenForm->DateTimePicker1->setDate(QDate(2024, 3, 13));
  PolavenForm->Stars->click();
  PolavenForm->Identify->click();
  ASSERT_NE(IdentifyForm, nullptr);
  IdentifyForm->edtHmDeg->setText("30");
  IdentifyForm->edtHmMin->setText("15.5");
  IdentifyForm->edtAzim->setText("200");
  IdentifyForm->Ok1->click();  // the corrected sight and three candidates
  Look();
  // The widest values a sight and a candidate can show.
  const std::pair<std::vector<QLineEdit*>, QString> sights[] = {
      {{IdentifyForm->edtDeclination, IdentifyForm->edtDec[0], IdentifyForm->edtDec[1], IdentifyForm->edtDec[2]},
       "89° 59.9'  N"},
      {{IdentifyForm->edtLHA, IdentifyForm->edtLHAs[0], IdentifyForm->edtLHAs[1], IdentifyForm->edtLHAs[2]},
       "359° 59.9'"},
      {{IdentifyForm->edHei2, IdentifyForm->edtHei[0], IdentifyForm->edtHei[1], IdentifyForm->edtHei[2]},
       "-89° 59.9'"},
      {{IdentifyForm->edtAzi[0], IdentifyForm->edtAzi[1], IdentifyForm->edtAzi[2]}, "359.9°"},
      {{IdentifyForm->edMag[0], IdentifyForm->edMag[1], IdentifyForm->edMag[2]}, "-1.4"},
      {{IdentifyForm->edAzi2}, "360°"},
      {{IdentifyForm->edtAppHeight}, "89° 59.9'"},
      {{IdentifyForm->edtObsDeg}, "90"},
      {{IdentifyForm->edtObsMin, IdentifyForm->edtHmMin}, "59.9"},
      {{IdentifyForm->edtHmDeg}, "90"},
      {{IdentifyForm->edtAzim}, "360"},
  };
  for (const auto& [boxes, text] : sights)
    for (QLineEdit* box : boxes) box->setText(text);
  for (QLabel* name : IdentifyForm->lblName) name->setText(widestStar);
  Look();
  PolavenForm->Almanac->click();
  ASSERT_NE(AlmanacForm, nullptr);
  AlmanacForm->edYear->setText("2000");  // four partial solar eclipses
  AlmanacForm->CountClick();
  Look();
  // Every event name starts at one place, rows with seconds (the equinoxes)
  // too, also in a font whose blanks are as wide as its digits.
  for (bool fixedPitch : {false, true}) {
    if (fixedPitch) AlmanacForm->StringGrid1->setFont(QFont("DejaVu Sans Mono"));
    const std::vector<int> starts = EventNameStarts(AlmanacForm->StringGrid1);
    ASSERT_GT(starts.size(), 15u);
    const auto [least, most] = std::minmax_element(starts.begin(), starts.end());
    EXPECT_LE(*most - *least, 1) << "event names start between " << *least << " and " << *most << " px"
                                 << (fixedPitch ? " in a fixed-pitch font" : "");
  }
  AlmanacForm->StringGrid1->setFont(QFont());
  Entry("Alma1")->trigger();
  Look();
  ExpectNoCuts();
}

}  // namespace kaprol3_windows

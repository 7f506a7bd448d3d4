// Vexamo's window at every font the window text tests run at, on every
// family's tab: no text of a control may be cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <memory>

#include "ConvRegistry.h"
#include "EuroConv.h"
#include "Form1.h"
#include "TextFitCheck.h"

namespace {

class VexamoWindowTextTest : public ::testing::TestWithParam<double> {};

TEST_P(VexamoWindowTextTest, EveryTab) {
  testsupport::ScaledAppFont font(GetParam());
  conv::RegisterStandardFamilies();
  conv::EuroFamilyScope euro;
  TForm1 f;
  f.show();
  QStringList cuts;
  // Long typed values from every type of every family: the value shows whole,
  // sign included, up to 15 characters, and so does each result line with
  // its unit name ("-123,456,789,012.00 Centimeters" once hid "eters"
  // behind the list's scroll bar).
  for (const char* value : {"-123456789012", "-12345678901234", "0.0000000000001", "999999999999999"}) {
    f.ConvValue->setText(value);
    for (int i = 0; i < f.ConvFamilies->count(); ++i) {
      f.ConvFamilies->setCurrentIndex(i);
      for (int t = 0; t < f.ConvTypes->count(); ++t) {
        f.ConvTypes->setCurrentRow(t);
        QApplication::processEvents();
        if (t == 0) testsupport::SaveWindowShots(testsupport::ShotName("Tab" + std::to_string(i)));
        cuts << testsupport::UnexpectedCuts(testsupport::FindCutTexts(&f), {});
      }
      // The family's type names show whole without scrolling.
      EXPECT_FALSE(f.ConvTypes->horizontalScrollBar()->isVisible()) << f.ConvFamilies->tabText(i).toStdString();
    }
  }
  cuts.removeDuplicates();
  EXPECT_GT(f.ConvFamilies->count(), 1);
  EXPECT_TRUE(cuts.isEmpty()) << cuts.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, VexamoWindowTextTest, ::testing::ValuesIn(testsupport::kFontScales),
                         testsupport::FontScaleName);

}  // namespace

// Vexamo's window at the default font and at 1.25 times its size, on every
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
  // A long typed value: the results start with all their digits.
  f.ConvValue->setText("-123456789012");
  for (int i = 0; i < f.ConvFamilies->count(); ++i) {
    f.ConvFamilies->setCurrentIndex(i);
    QApplication::processEvents();
    testsupport::SaveWindowShots(testsupport::ShotName("Tab" + std::to_string(i)));
    cuts << testsupport::UnexpectedCuts(testsupport::FindCutTexts(&f), {});
    // The family's type names show whole without scrolling.
    EXPECT_FALSE(f.ConvTypes->horizontalScrollBar()->isVisible()) << f.ConvFamilies->tabText(i).toStdString();
  }
  cuts.removeDuplicates();
  EXPECT_GT(f.ConvFamilies->count(), 1);
  EXPECT_TRUE(cuts.isEmpty()) << cuts.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, VexamoWindowTextTest, ::testing::ValuesIn(testsupport::kFontScales),
                         testsupport::FontScaleName);

}  // namespace

/*
 * Drives the real conversions window through its controls and checks the texts, sizes and lifetime
 * that result. Each test opens the window itself; the helpers then reach it through the global
 * ConvForm, so they must not be called before that. Messages are read from the recording notifier,
 * and the fixture deletes whatever window is left.
 */
#include "ConvForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>

#include <filesystem>

#include "Notifier.h"
#include "TextFitCheck.h"
#include "TempHome.h"

namespace {

class ConvFormTest : public ::testing::Test {
 protected:
  // Deleting a null pointer does nothing, so a test may close the window itself. The destructor
  // resets ConvForm, and the next test gets a new window.
  void TearDown() override { delete ConvForm; }
  template <class T = QLineEdit>
  T* Get(const char* name) {
    T* w = ConvForm->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Result(int n) { return ConvForm->pnlResult(n)->text(); }
  QString Choice(int n) { return ConvForm->pnlChoice(n)->text(); }
  // As a member it exists before the test body opens the window and until after TearDown.
  platform::RecordingNotifier notes_;
};

}  // namespace

TEST_F(ConvFormTest, GroupsHaveTheirControlsAndDefaults) {
  {
    // The designed size where every text fits; larger where the texts need it.
    testsupport::ScaledAppFont small(0.6);
    TConvForm::ShowWindow(nullptr);
    EXPECT_EQ(ConvForm->size(), QSize(452, 572));
    // Resets ConvForm, so that the next ShowWindow builds a window with the normal font instead of
    // showing this one.
    delete ConvForm;
  }
  TConvForm::ShowWindow(nullptr);
  EXPECT_EQ(ConvForm->windowTitle(), "Conversions");
  EXPECT_GE(ConvForm->width(), 452);
  EXPECT_GE(ConvForm->height(), 572);
  const std::pair<const char*, const char*> defaults[] = {
      {"RadioButton1", "Celsius"}, {"RadioButton4", "m/s"},      {"RadioButton7", "feet"},
      {"RadioButton10", "mb"},     {"rbPounds", "pounds"},       {"rbUSgallons", "USgallons"},
      {"RadioButton13", "sq inch"}, {"RadioButton17", "degrees"}};
  for (const auto& [name, caption] : defaults) {
    EXPECT_TRUE(Get<QRadioButton>(name)->isChecked()) << name;
    // Captions come from the unit names and object names from the window's layout table, so this
    // also checks that both have the same order.
    EXPECT_EQ(Get<QRadioButton>(name)->text(), caption);
  }
  for (const char* name : {"RadioButton12", "RadioButton16", "rbMeters", "RadioButton20"})
    EXPECT_FALSE(Get<QRadioButton>(name)->isChecked()) << name;
  EXPECT_EQ(Get<QRadioButton>("rbMeters")->text(), "kilograms");
  for (int n = 1; n <= 18; ++n) {
    EXPECT_NE(ConvForm->findChild<QLabel*>(QString("pnlResult%1").arg(n)), nullptr) << n;
    EXPECT_NE(ConvForm->findChild<QLabel*>(QString("pnlChoice%1").arg(n)), nullptr) << n;
  }
  EXPECT_EQ(ConvForm->findChild<QAction*>("CloseForm1")->text(), "&Close Form");
  EXPECT_EQ(ConvForm->findChild<QAction*>("Print1")->text(), "&Print");
}

TEST_F(ConvFormTest, TypingAndUnitButtonsRecomputeTheGroup) {
  TConvForm::ShowWindow(nullptr);
  Get("edtTemperature")->setText("100");
  EXPECT_EQ(Result(1), "212");
  EXPECT_EQ(Choice(1), "Fahrenheit");
  // A click and not setChecked: the recount is connected to the clicked signal. The text is still
  // 100, now read as Fahrenheit.
  Get<QRadioButton>("RadioButton2")->click();
  EXPECT_EQ(Result(1), "38");
  EXPECT_EQ(Choice(1), "Celsius");
  Get("edtTemperature")->setText("");
  EXPECT_EQ(Result(1), "");
  EXPECT_EQ(Choice(1), "");

  Get("edtAngle")->setText("1");
  Get<QRadioButton>("RadioButton20")->click();
  EXPECT_EQ(Result(18), "206264.806");
  Get("edtAngle")->setText("x");
  EXPECT_EQ(Result(16), "");
}

TEST_F(ConvFormTest, BeaufortIsCutToWholeAndChecked) {
  TConvForm::ShowWindow(nullptr);
  Get<QRadioButton>("RadioButton12")->click();
  // Setting the text runs a nested recount: 4.7 is rewritten to 4, and that change fills the rows
  // for the band of 11 to 15 knots.
  Get("edtSpeed")->setText("4.7");
  EXPECT_EQ(Get("edtSpeed")->text(), "4");
  EXPECT_EQ(Result(2), "11 - 15");
  EXPECT_EQ(Result(3), "5.7 - 7.7");
  EXPECT_EQ(Result(8), "20.4 - 27.8");
  EXPECT_EQ(Choice(8), "km/h");
  EXPECT_TRUE(notes_.messages.empty());
  Get("edtSpeed")->setText("13");
  ASSERT_EQ(notes_.messages.size(), 1u);
  EXPECT_EQ(notes_.messages[0], "Scale is '0-12'");
  EXPECT_EQ(Result(2), "");
  EXPECT_EQ(Result(3), "");
  EXPECT_EQ(Result(8), "");
}

TEST_F(ConvFormTest, ClosingFreesTheWindowAndPrintWritesAPage) {
  TConvForm::ShowWindow(nullptr);
  const std::filesystem::path pdf = testsupport::MakeTempDir("convprint") / "conv.pdf";
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  // Called directly, since the menu action opens a dialog that waits for a user.
  ConvForm->PrintImage(printer);
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

  ConvForm->findChild<QAction*>("CloseForm1")->trigger();
  // Closing only schedules the deletion; no event loop runs here, so the pending deletion has to
  // be sent by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ConvForm, nullptr);
  TConvForm::ShowWindow(nullptr);
  EXPECT_EQ(Get("edtTemperature")->text(), "");
  EXPECT_TRUE(Get<QRadioButton>("RadioButton1")->isChecked());
}

// A value too long for the screen shows whole with an exponent, the window
// stays on the screen, and it narrows to its design when the value goes.
TEST_F(ConvFormTest, TheWindowFollowsTheValueShownNow) {
  TConvForm* f = TConvForm::ShowWindow(nullptr);
  QApplication::processEvents();
  const int designedWidth = f->width();
  QLineEdit* length = Get("edtLength");
  length->setText("1");
  QApplication::processEvents();
  // The size to return to is taken with a short value shown, the same text that is set again at
  // the end.
  const QSize designed = f->size();
  EXPECT_EQ(designed.width(), designedWidth);
  const int panel = f->pnlResult(4)->width();
  const QRect room = f->screen()->availableGeometry();
  // Feet is the default unit. The last text covers both forms at once: its inches need 31
  // characters and get an exponent, while its metres fit in 29 and show all digits.
  for (const char* text : {"1e308", "-1e308", "123456789012345678901234567"}) {
    length->setText(text);
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), room.width()) << text;
    EXPECT_TRUE(room.contains(f->frameGeometry())) << text;
    for (int row : {4, 5, 15}) {
      const QLabel* p = f->pnlResult(row);
      // The text must fit inside the panel's frame, or digits would be hidden.
      EXPECT_LE(p->fontMetrics().horizontalAdvance(p->text()), p->contentsRect().width()) << text << " " << row;
    }
  }
  length->setText("1e308");
  // 1e308 feet * 12 is 1.2e309, beyond the range of a double, and still exact here.
  EXPECT_EQ(Result(4).toStdString(), "1.2e+309");
  length->setText("1");
  QApplication::processEvents();
  EXPECT_EQ(Result(4).toStdString(), "12.00");
  EXPECT_EQ(f->size(), designed);
  EXPECT_EQ(f->pnlResult(4)->width(), panel);
}

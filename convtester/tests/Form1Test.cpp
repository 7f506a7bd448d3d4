/*
 * Drives the real form through its public controls and reads the result list back as text. The
 * fixture registers the families and shows the form, which fills the tabs, so each test starts on
 * the first tab with the value 1. The tests cover sorting, converted lines, odd input and the
 * up-down's steps.
 */
#include "Form1.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSpinBox>
#include <QTabBar>

#include "ConvRegistry.h"
#include "EuroConv.h"

namespace {

class Form1Test : public ::testing::Test {
 protected:
  Form1Test() {
    // The form formats with the default locale, so it is fixed before show() produces the first
    // results.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    conv::RegisterStandardFamilies();
    form_.show();
  }
  ~Form1Test() override { QLocale::setDefault(QLocale::c()); }
  QStringList Results() const {
    QStringList out;
    for (int i = 0; i < form_.ConvResults->count(); ++i) out << form_.ConvResults->item(i)->text();
    return out;
  }
  void ChooseTab(const QString& text) {
    for (int i = 0; i < form_.ConvFamilies->count(); ++i)
      if (form_.ConvFamilies->tabText(i) == text) form_.ConvFamilies->setCurrentIndex(i);
  }
  void ChooseType(const QString& text) {
    // value(0) yields null when nothing matches, where indexing an empty list would be invalid.
    form_.ConvTypes->setCurrentItem(form_.ConvTypes->findItems(text, Qt::MatchExactly).value(0));
  }

  // Declared before form_, so the family is there before the form and is removed after it.
  conv::EuroFamilyScope euro_;
  TForm1 form_;
};

}  // namespace

TEST_F(Form1Test, TabsAreSortedAndTheFirstTypeIsChosen) {
  EXPECT_EQ(form_.windowTitle(), "Conversion Tester");
  QStringList tabs;
  for (int i = 0; i < form_.ConvFamilies->count(); ++i) tabs << form_.ConvFamilies->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Distance", "Euro", "Mass", "Temperature", "Volume"}));
  EXPECT_EQ(form_.ConvFamilies->currentIndex(), 0);
  EXPECT_EQ(form_.ConvTypes->currentRow(), 0);
  EXPECT_EQ(form_.ConvTypes->currentItem()->text(), "Centimeters");
  EXPECT_EQ(Results().first(), "1.00 Centimeters");
  EXPECT_TRUE(Results().contains("0.01 Meters"));
  // There is one line per type, the chosen type itself included.
  EXPECT_EQ(Results().size(), form_.ConvTypes->count());
}

TEST_F(Form1Test, EuroTabConvertsFinnishMarks) {
  ChooseTab("Euro");
  // Alphabetical order puts this type first, although EUEuro is registered first.
  EXPECT_EQ(form_.ConvTypes->item(0)->text(), "AustrianSchillings");
  ChooseType("FinnishMarks");
  form_.ConvValue->setText("100");
  const QStringList r = Results();
  // The form prints two decimals for each type, so lire rounded to whole units read "32,566.00".
  for (const char* line : {"16.82 EUEuro", "32.89 GermanMarks", "100.00 FinnishMarks", "32,566.00 ItalianLire"})
    EXPECT_TRUE(r.contains(line)) << line << " in " << r.join(" | ").toStdString();

  form_.ConvValue->setText("");
  EXPECT_TRUE(Results().contains("0.00 EUEuro"));
  form_.ConvValue->setText("abc");
  EXPECT_TRUE(Results().contains("0.00 GermanMarks"));

  // A result out of range ends the list.
  form_.ConvValue->setText("1e308");
  const QStringList big = Results();
  EXPECT_EQ(big.last(), "Cannot parse value");
  // The error line takes the place of the failed type and of those after it, so the list is never
  // longer than the type list.
  EXPECT_LT(big.size(), form_.ConvTypes->count() + 1);
}

TEST_F(Form1Test, UpDownStepsWholeNumbersWithinItsLimits) {
  form_.ConvValue->setText("31999");
  form_.ConvValueIncDec->stepUp();
  EXPECT_EQ(form_.ConvValue->text(), "32000");
  form_.ConvValueIncDec->stepUp();
  EXPECT_EQ(form_.ConvValue->text(), "32000");
  // setValue reaches the box through valueChanged; the first step down then lands on -32000 and
  // the second is held there.
  form_.ConvValueIncDec->setValue(-31999);
  form_.ConvValueIncDec->stepDown();
  form_.ConvValueIncDec->stepDown();
  EXPECT_EQ(form_.ConvValue->text(), "-32000");
}

// A step starts from the number in the value box, whatever was typed before,
// and goes to the next whole number that way; the up-down shows no number of
// its own that could fall behind the box.
TEST_F(Form1Test, UpDownStepsFromTheNumberInTheValueBox) {
  // This is the spin box's built-in editor, which exists but must stay hidden.
  const QLineEdit* ownText = form_.ConvValueIncDec->findChild<QLineEdit*>();
  ASSERT_NE(ownText, nullptr);
  EXPECT_FALSE(ownText->isVisible());

  struct Case {
    const char* typed;
    int steps;
    const char* after;
  };
  // Values outside the limits land on the limit: 40000 down is 39999, held at 32000. "1e2" is read
  // as 100, so three steps up give 103.
  const Case cases[] = {
      {"-1.236", 1, "-1"}, {"-1.236", -1, "-2"}, {"2.5", 1, "3"},      {"2.5", -1, "2"},
      {"7", -1, "6"},      {"abc", 1, "1"},      {"", -1, "-1"},       {"1e2", 3, "103"},
      {"40000", -1, "32000"}, {"-40000", 1, "-32000"},
  };
  for (const Case& c : cases) {
    // Text that is not a whole number leaves -1 in the up-down, so a step wrongly taken from there
    // would show: "abc" up would give 0, not 1.
    form_.ConvValue->setText("-1");  // a whole number the up-down takes up
    form_.ConvValue->setText(c.typed);
    form_.ConvValueIncDec->stepBy(c.steps);
    EXPECT_EQ(form_.ConvValue->text().toStdString(), c.after) << c.typed << " " << c.steps;
  }
}

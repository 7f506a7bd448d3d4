#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "MsgForm.h"

TEST(MsgForm, SizesToTheTextAndHidesAfterThePause) {
  TMsgForm form;
  ASSERT_NE(form.findChild<QLabel*>("lbMes"), nullptr);
  const QString longer = "A rather longer second line of text";
  form.ShowText("Short\r\n2\r\n3\r\n4\r\n" + longer);
  QFontMetrics fm(form.lbMes->font());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.lbMes->text(), "Short\n2\n3\n4\n" + longer);
  EXPECT_EQ(form.width(), fm.horizontalAdvance(longer) + 30);
  EXPECT_EQ(form.height(), std::max(5 * fm.height() + 30, 100));  // never below its minimum
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 2500);

  // A second text while visible replaces the first and restarts the pause.
  form.ShowText("x");
  EXPECT_EQ(form.lbMes->text(), "x");
  EXPECT_GE(form.width(), 120);
  EXPECT_GE(form.height(), 100);
  form.CloseForm();  // what the timer does when the pause is over
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Timer1->isActive());
}

TEST(MsgForm, NoPauseKeepsTheWindowOpen) {
  TMsgForm form;
  TMsgForm::HintHidePause = 0;
  form.ShowText("stays");
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_TRUE(form.isVisible());
  TMsgForm::HintHidePause = 2500;
}

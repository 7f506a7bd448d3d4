// The screen bound: a window that the text fit grows stays within its screen's
// free area, its combo boxes held narrower as little as needed.
#include "ScreenBound.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

#include "TextFit.h"
#include "TextMeasure.h"

namespace {

struct BoundCase {
  const char* what;
  int upperChars;  // the longest item of the box in the upper row, in W's
  int lowerChars;  // and of the box in the lower row; 0: no such box
  bool upperInList, lowerInList;  // held narrower: the items show in the list
};

const BoundCase kBoundCases[] = {
    {"a box whose longest item fits on the screen grows to it", 60, 0, false, false},
    {"a box whose longest item would carry the window past the screen is held narrower", 125, 0, true, false},
    {"of two boxes only the one that carries the window past yields", 60, 125, false, true},
};

class ScreenBoundTest : public ::testing::TestWithParam<BoundCase> {};

// A drive box and a label box in rows of their own, with a button right of
// each, as the file utility has them.
TEST_P(ScreenBoundTest, TheWindowStaysOnItsScreenAndEveryItemShowsWhole) {
  const BoundCase& c = GetParam();
  QWidget main;  // the program's main window, shown: the window system's frame is known
  main.show();
  QWidget window;
  window.resize(300, 120);
  std::vector<QComboBox*> boxes;
  std::vector<QPushButton*> buttons;
  int row = 0;
  for (int chars : {c.upperChars, c.lowerChars}) {
    if (chars == 0) continue;
    auto* box = new QComboBox(&window);
    box->addItems({"/", QString(chars, 'W')});
    box->setCurrentIndex(1);
    box->setGeometry(10, 10 + 40 * row, 150, 24);
    auto* button = new QPushButton("OK", &window);
    button->setGeometry(170, 10 + 40 * row++, 80, 24);
    boxes.push_back(box);
    buttons.push_back(button);
  }
  platform::FitToTexts(&window);
  window.show();
  QApplication::processEvents();

  const QSize room = platform::RoomOnScreen(&window);
  EXPECT_LE(window.width(), room.width());
  for (QPushButton* b : buttons) EXPECT_LE(b->geometry().right(), window.width() - 1);
  const bool inList[] = {c.upperInList, c.lowerInList};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    QComboBox* box = boxes[i];
    const int longest = box->fontMetrics().horizontalAdvance(box->itemText(1));
    const int chrome = box->width() - platform::ComboTextRect(box).width();
    EXPECT_EQ(platform::ShowsItemsInList(box), inList[i]) << i;
    if (!inList[i]) {
      EXPECT_GE(platform::ComboTextRect(box).width(), longest) << i;
      continue;
    }
    // As wide as the screen allows: the window fills it, and no more yields.
    EXPECT_GE(window.width(), room.width() - 2);
    EXPECT_GE(box->view()->minimumWidth(), longest + chrome) << i;
    EXPECT_EQ(box->toolTip(), box->currentText()) << i;
    box->setCurrentIndex(0);  // a choice the face shows whole needs no tooltip
    EXPECT_TRUE(box->toolTip().isEmpty()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, ScreenBoundTest, ::testing::ValuesIn(kBoundCases));

}  // namespace

// A result that comes later widens its window no further than the screen.
TEST(ScreenBound, ALaterResultWidensTheWindowNoFurtherThanTheScreen) {
  QMainWindow window;
  window.setCentralWidget(new QWidget);
  window.resize(150, 100);
  window.show();
  window.statusBar()->showMessage(QString(300, 'W'));  // wider than the screen
  platform::WidenWindowFor(window.statusBar());
  EXPECT_GT(window.width(), 150);
  EXPECT_LE(window.width(), platform::RoomOnScreen(&window).width());
}

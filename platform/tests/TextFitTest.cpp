#include "TextFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>

namespace {

QLabel* Label(QWidget* parent, const QString& text, QRect r) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(r);
  return l;
}

QLineEdit* Edit(QWidget* parent, QRect r) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(r);
  return e;
}

// The width a label needs for its text.
int Need(const QLabel* l) { return l->fontMetrics().horizontalAdvance(l->text()); }

}  // namespace

// A caption column with a panel of its own, as the navigation windows have them.
TEST(TextFit, TooNarrowTextOpensItsColumnInEveryPanelAndTheWindow) {
  QWidget window;
  window.resize(300, 200);
  QLabel* longCaption = Label(&window, "A caption much longer than its place", {10, 10, 60, 20});
  QLineEdit* edit1 = Edit(&window, {80, 10, 100, 20});
  QLabel* shortCaption = Label(&window, "Alt", {10, 40, 60, 20});
  QLineEdit* edit2 = Edit(&window, {80, 40, 100, 20});
  auto* panel = new QWidget(&window);
  panel->setGeometry(0, 70, 200, 30);
  QLabel* panelCaption = Label(panel, "Az", {10, 5, 60, 20});
  QLineEdit* panelEdit = Edit(panel, {80, 5, 100, 20});
  QLineEdit* wide = Edit(&window, {10, 110, 280, 20});  // spans the caption column's end
  auto* picture = new QLabel(&window);
  picture->setPixmap(QPixmap(100, 20));
  picture->setGeometry(40, 140, 100, 20);
  QLabel* fits = Label(&window, "OK", {200, 10, 60, 20});

  const int grow = Need(longCaption) + 2 - 60;  // the text, and a little air before the edit
  ASSERT_GT(grow, 0);
  const platform::TextFit fit(&window);

  EXPECT_EQ(longCaption->geometry(), QRect(10, 10, 60 + grow, 20));
  EXPECT_GE(longCaption->contentsRect().width(), Need(longCaption));
  // The edits stay in line, in the window and in the panel.
  for (QLineEdit* e : {edit1, edit2}) EXPECT_EQ(e->geometry(), QRect(80 + grow, e->y(), 100, 20));
  EXPECT_EQ(panelEdit->geometry(), QRect(80 + grow, 5, 100, 20));
  EXPECT_EQ(panel->geometry(), QRect(0, 70, 200 + grow, 30));
  // What fits keeps its designed size, left of the place also its position.
  EXPECT_EQ(shortCaption->geometry(), QRect(10, 40, 60 + grow, 20));  // the column's end moved
  EXPECT_EQ(panelCaption->geometry(), QRect(10, 5, 60 + grow, 20));
  EXPECT_EQ(fits->geometry(), QRect(200 + grow, 10, 60, 20));
  // A box across the place grows; a picture keeps its size.
  EXPECT_EQ(wide->geometry(), QRect(10, 110, 280 + grow, 20));
  EXPECT_EQ(picture->geometry(), QRect(40, 140, 100, 20));
  EXPECT_EQ(window.size(), QSize(300 + grow, 200));
  // A designed place maps past the opened room.
  EXPECT_EQ(fit.X(&window, 50), 50);
  EXPECT_EQ(fit.X(&window, 300), 300 + grow);
  EXPECT_EQ(fit.AddedWidth(&window), grow);
  EXPECT_EQ(fit.AddedHeight(&window), 0);
}

TEST(TextFit, WhereEveryTextFitsNothingMoves) {
  QWidget window;
  window.setFixedSize(300, 100);
  QLabel* l = Label(&window, "Fits", {10, 10, 100, 20});
  QPushButton* b = new QPushButton("OK", &window);
  b->setGeometry(200, 60, 90, 30);
  QLabel* status = Label(&window, "Ready", {10, 60, 120, 20});
  platform::ReserveTexts(status, {"Not ready"});
  platform::FitToTexts(&window);
  EXPECT_EQ(l->geometry(), QRect(10, 10, 100, 20));
  EXPECT_EQ(b->geometry(), QRect(200, 60, 90, 30));
  EXPECT_EQ(status->geometry(), QRect(10, 60, 120, 20));
  EXPECT_EQ(window.size(), QSize(300, 100));
}

TEST(TextFit, ReservedTextsAMenuBarAndAPanelKeptApart) {
  QWidget window;
  window.resize(200, 120);
  auto* menu = new QMenuBar(&window);
  for (const char* entry : {"&Close Form", "&All Values", "&Get Rates", "&Own Save", "&Reset", "&Help"})
    menu->addAction(entry);
  QLabel* status = Label(&window, "Ready", {10, 30, 40, 20});
  platform::ReserveTexts(status, {"Loading rates ..."});
  auto* row = new QWidget(&window);
  row->setGeometry(0, 60, 200, 20);
  platform::KeepApart(row);
  QLabel* unit = Label(row, "kilograms and more", {100, 0, 40, 20});
  QLineEdit* below = Edit(&window, {120, 90, 60, 20});
  platform::FitToTexts(&window);

  EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance("Loading rates ..."));
  EXPECT_GE(unit->width(), Need(unit));
  // The row grew as one control: its room did not move the box below it.
  EXPECT_EQ(below->x(), 120 + status->width() - 40);
  EXPECT_GE(window.minimumWidth(), menu->sizeHint().width());
  EXPECT_GE(window.width(), menu->sizeHint().width());
}

// The unit rows of the conversions window: a row of buttons kept apart above
// result columns that grow, the last one ending a pixel before the window's
// edge. The window grows by what the texts need, each room counted once.
TEST(TextFit, RoomIsCountedOnceForAPanelKeptApartAndATextAtTheEdge) {
  for (const char* unitText : {"km/h", "a unit name longer than the room the columns open"}) {
    SCOPED_TRACE(unitText);
    QWidget window;
    window.resize(300, 60);
    auto* row = new QWidget(&window);
    row->setGeometry(100, 0, 200, 20);
    platform::KeepApart(row);
    QLabel* unit = Label(row, unitText, {0, 0, 60, 20});
    QLabel* first = Label(&window, "Less than its box", {100, 30, 40, 20});
    QLabel* last = Label(&window, "kilograms and more", {240, 30, 59, 20});
    const int firstGrow = Need(first) + 2 - 40, lastGrow = Need(last) + 2 - 59;
    const int rowGrow = std::max(0, Need(unit) + 2 - 60);
    platform::FitToTexts(&window);
    EXPECT_EQ(last->x(), 240 + firstGrow);
    EXPECT_GE(last->width(), Need(last));
    // The columns' room stretches the row; it adds only what its unit needs
    // beyond. The last text's room moves the window's edge once.
    EXPECT_EQ(window.width(), 300 + std::max(firstGrow + lastGrow, rowGrow));
  }
}

TEST(TextFit, AResultInTheStatusBarWidensTheWindow) {
  QMainWindow window;
  window.setCentralWidget(new QWidget);
  window.resize(150, 100);
  auto* result = new QLabel(window.statusBar());
  window.statusBar()->addWidget(result, 1);
  window.show();
  const QString text = "Rates not updated: the server answered HTTP/1.1 404 Not Found";
  for (bool inLabel : {false, true}) {
    window.resize(150, 100);
    QApplication::processEvents();
    if (inLabel) result->setText(text);
    else window.statusBar()->showMessage(text);
    platform::WidenWindowFor(window.statusBar());
    QApplication::processEvents();
    const int shown = inLabel ? result->contentsRect().width() : window.statusBar()->width() - 18;
    EXPECT_GE(shown, window.fontMetrics().horizontalAdvance(text)) << inLabel;
    window.statusBar()->clearMessage();
  }
}

TEST(TextFit, GridColumnsAndRowsGrowToTheirTexts) {
  QTableWidget grid(2, 3);
  grid.setHorizontalHeaderLabels({"No", "A caption wider than its column", "Wide"});
  grid.verticalHeader()->setMinimumSectionSize(4);
  grid.verticalHeader()->setDefaultSectionSize(4);
  for (int c = 0; c < 3; ++c) grid.setColumnWidth(c, 20);
  grid.setColumnWidth(2, 500);
  grid.setItem(0, 0, new QTableWidgetItem("151"));
  grid.setItem(1, 2, new QTableWidgetItem("short"));
  platform::FitGridToTexts(&grid);
  const QFontMetrics fm = grid.fontMetrics();
  EXPECT_GT(grid.columnWidth(0), fm.horizontalAdvance("151"));
  EXPECT_GT(grid.columnWidth(1), grid.horizontalHeader()->fontMetrics().horizontalAdvance("A caption wider than its column"));
  EXPECT_EQ(grid.columnWidth(2), 500);  // never narrower than designed
  EXPECT_GE(grid.rowHeight(0), fm.height());
  EXPECT_EQ(grid.rowHeight(1), grid.rowHeight(0));
}

// Two texts one above the other, as the main window's Moon labels: a larger
// font brings their inks together, and the lower moves down, never aside.
TEST(TextFit, StackedTextsKeepAirBetweenTheirInks) {
  QWidget window;
  window.resize(200, 100);
  QFont big = window.font();
  big.setPixelSize(20);
  QLabel* upper = Label(&window, "NW", {50, 10, 40, 14});
  upper->setFont(big);
  QLabel* lower = Label(&window, "Wednesday 53.wk", {10, 22, 150, 14});
  platform::FitToTexts(&window);

  const QFontMetrics fu(big), fl = lower->fontMetrics();
  const int upperInkBottom = upper->y() + fu.ascent() + fu.tightBoundingRect("NW").bottom();
  const int lowerInkTop = lower->y() + (lower->height() - fl.height()) / 2 + fl.ascent() + fl.tightBoundingRect(lower->text()).top();
  EXPECT_GT(lowerInkTop - upperInkBottom, 1);
  EXPECT_EQ(lower->x(), 10);
  EXPECT_EQ(upper->x(), 50);
}

// A caption before a row of radio buttons kept apart, the buttons two pixels
// apart, as the conversions window has them: a grown text keeps a blank's
// width before the next mark, or "USgallons" reads as one word with it.
TEST(TextFit, AGrownTextKeepsABlankBeforeTheNextMark) {
  QWidget window;
  window.resize(300, 60);
  QLabel* caption = Label(&window, "Temperature", {0, 0, 40, 20});
  auto* row = new QWidget(&window);
  row->setGeometry(40, 0, 260, 20);
  platform::KeepApart(row);
  std::vector<QRadioButton*> buttons;
  for (const char* text : {"USgallons", "BIgallons", "liters"}) {
    buttons.push_back(new QRadioButton(text, row));
    buttons.back()->setGeometry(static_cast<int>(buttons.size() - 1) * 42, 0, 40, 20);
  }
  platform::FitToTexts(&window);

  const auto rect = [&](QRadioButton* b, QStyle::SubElement e) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    return b->style()->subElementRect(e, &opt, b).translated(b->mapTo(&window, QPoint()));
  };
  const int blank = window.fontMetrics().horizontalAdvance(' ');
  EXPECT_GE(rect(buttons[0], QStyle::SE_RadioButtonIndicator).left() - (caption->x() + Need(caption)), blank);
  for (size_t i = 0; i + 1 < buttons.size(); ++i) {
    const int textEnd = rect(buttons[i], QStyle::SE_RadioButtonContents).left() +
                        buttons[i]->fontMetrics().horizontalAdvance(buttons[i]->text());
    EXPECT_GE(rect(buttons[i + 1], QStyle::SE_RadioButtonIndicator).left() - textEnd, blank) << i;
  }
}

// A combo box is as high as a line of its font, also while empty: a path
// typed or chosen later shows whole, and what stands below moves down.
TEST(TextFit, AComboBoxIsAsHighAsALineOfItsFont) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "with an item");
    QWidget window;
    window.resize(200, 80);
    auto* box = new QComboBox(&window);
    box->setEditable(true);
    QFont big = box->font();
    big.setPixelSize(24);
    box->setFont(big);
    if (!empty) box->addItem("/data/Work/");
    box->setGeometry(10, 10, 150, 22);
    QLineEdit* below = Edit(&window, {10, 40, 60, 22});
    platform::FitToTexts(&window);

    EXPECT_GE(platform::ComboTextRect(box).height(), box->fontMetrics().height());
    EXPECT_GE(below->y(), box->y() + box->height());
  }
}

// A box that grows into a neighbour moves it on, and what stands beyond the
// box's end moves by the larger of the two, not by both.
TEST(TextFit, RoomForANeighbourInsideAControlIsNotCountedTwice) {
  QWidget window;
  window.resize(300, 60);
  auto* box = new QComboBox(&window);
  box->addItem("an item much longer than the box");
  box->setGeometry(10, 10, 80, 22);
  QLabel* beside = Label(&window, "-90", {85, 12, 30, 18});  // starts inside the box, as designed
  QLineEdit* far = Edit(&window, {200, 10, 60, 22});
  platform::FitToTexts(&window);

  EXPECT_GE(beside->x(), box->x() + box->width());
  const int boxGrowth = box->width() - 80;
  const int besideShift = beside->x() - 85;
  EXPECT_EQ(far->x() - 200, std::max(boxGrowth, besideShift));
}

// A window placed by a layout: its designed smallest size grows by the room
// the texts took, once.
TEST(TextFit, ALaidOutWindowsSmallestSizeGrowsOnce) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new QWidget(&window);
  panel->setFixedHeight(40);
  layout->addWidget(panel);
  QLabel* text = Label(panel, "A caption longer than the panel's designed width", {5, 5, 60, 20});
  window.setMinimumSize(100, 60);
  window.resize(100, 60);
  platform::FitToTexts(&window);
  const int grown = text->width() - 60;
  EXPECT_GE(text->contentsRect().width(), Need(text));
  EXPECT_LE(window.minimumWidth(), 100 + grown);
  EXPECT_GE(window.minimumWidth(), text->x() + text->width() + layout->contentsMargins().left());
  EXPECT_GE(window.width(), window.minimumWidth());
}

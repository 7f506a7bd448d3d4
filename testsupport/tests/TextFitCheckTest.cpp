// The cut-text check itself: each case a small window that cuts one text the
// way the windows of the program did, and the same window mended.
#include "TextFitCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "TextFit.h"

namespace {

struct Case {
  const char* what;
  std::function<void(QWidget*)> build;  // fills a window of 300 x 200
  const char* cut;                      // how the check names the cut; nullptr: none
};

QString Cuts(QWidget* window) {
  QStringList lines;
  for (const testsupport::CutText& c : testsupport::FindCutTexts(window)) lines << c.widget + ": " + c.why;
  return lines.join("\n");
}

const QString kLong = "a name much longer than its box";

QPlainTextEdit* Memo(QWidget* w, const QString& text, QRect r) {
  auto* m = new QPlainTextEdit(text, w);
  m->setGeometry(r);
  return m;
}

const Case kCases[] = {
    {"combo item wider than the face",
     [](QWidget* w) {
       auto* c = new QComboBox(w);
       c->setObjectName("combo");
       c->addItems({"short", kLong});
       c->setGeometry(10, 10, 80, 24);
     },
     "combo: 1 of 2 items cut"},
    {"combo as wide as its longest item",
     [](QWidget* w) {
       auto* c = new QComboBox(w);
       c->addItems({"short", kLong});
       c->setGeometry(10, 10, 60, 24);
       platform::FitToTexts(w);
     },
     nullptr},
    {"tree item elided in its column",
     [](QWidget* w) {
       auto* t = new QTreeWidget(w);
       t->setObjectName("tree");
       t->setHeaderHidden(true);
       new QTreeWidgetItem(t, {kLong});
       t->setGeometry(10, 10, 100, 150);
     },
     "tree[column 0]: 1 items cut"},
    {"tree item that scrolls into reach",
     [](QWidget* w) {
       auto* t = new QTreeWidget(w);
       t->setHeaderHidden(true);
       t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
       t->header()->setStretchLastSection(false);
       new QTreeWidgetItem(t, {kLong});
       t->setGeometry(10, 10, 100, 150);
     },
     nullptr},
    {"memo line that wraps",
     [](QWidget* w) { Memo(w, kLong, {10, 10, 80, 150})->setObjectName("memo"); },
     "memo: 1 lines cut; line 1 breaks"},
    {"memo line past an edge without a scroll bar",
     [](QWidget* w) {
       QPlainTextEdit* m = Memo(w, kLong, {10, 10, 80, 150});
       m->setObjectName("memo");
       m->setLineWrapMode(QPlainTextEdit::NoWrap);
       m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
     },
     "memo: 1 lines cut; line 1 needs"},
    {"memo line that scrolls",
     [](QWidget* w) { Memo(w, kLong, {10, 10, 80, 150})->setLineWrapMode(QPlainTextEdit::NoWrap); },
     nullptr},
    {"paired memos a line apart",
     [](QWidget* w) {
       // A label that breaks in two puts every later label beside the wrong value.
       QPlainTextEdit* labels = Memo(w, "Apparent longitude of the Sun:\nLongitude:", {10, 10, 100, 150});
       labels->setObjectName("labels");
       QPlainTextEdit* values = Memo(w, "60 9.7 N\n24 57.3 E", {120, 10, 100, 150});
       testsupport::PairMemos(labels, values);
     },
     "labels: line 2 stands"},
    {"paired memos line for line",
     [](QWidget* w) {
       QPlainTextEdit* labels = Memo(w, "Latitude:\nLongitude:", {10, 10, 100, 150});
       QPlainTextEdit* values = Memo(w, "60 9.7 N\n24 57.3 E", {120, 10, 100, 150});
       testsupport::PairMemos(labels, values);
     },
     nullptr},
    {"tabs behind the scroll arrows",
     [](QWidget* w) {
       auto* t = new QTabBar(w);
       t->setObjectName("tabs");
       for (const char* name : {"Distance", "Euro", "Mass", "Temperature", "Volume"}) t->addTab(name);
       t->setGeometry(0, 0, 150, 30);
     },
     "tabs[tab"},
    {"a label standing on the one below",
     [](QWidget* w) {
       auto* below = new QLabel("Wednesday 53.wk", w);
       below->setObjectName("below");
       below->move(10, 20);
       below->adjustSize();
       auto* above = new QLabel("W", w);
       const QFontMetrics fm = below->fontMetrics();
       const int belowInkTop = 20 + fm.ascent() + fm.tightBoundingRect(below->text()).top();
       above->move(80, belowInkTop - 1 - fm.ascent() - fm.tightBoundingRect("W").bottom());
       above->adjustSize();
     },
     "below: covered by"},
    {"a window past the screen's edge",
     [](QWidget* w) {
       const QRect area = w->screen()->availableGeometry();
       w->move(area.right() - 100, area.top());
     },
     "win: the window at"},
    {"button text up to its frame",
     [](QWidget* w) {
       auto* b = new QPushButton("Mercury", w);
       b->setObjectName("button");
       b->setGeometry(10, 10, 100, 30);
       QStyleOptionButton opt;
       opt.initFrom(b);
       opt.text = b->text();
       const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
       b->resize(b->fontMetrics().horizontalAdvance(b->text()) + b->width() - contents.width(), 30);
     },
     "button: needs"},
    {"button fitted to its text",
     [](QWidget* w) {
       (new QPushButton("Mercury", w))->setGeometry(10, 10, 20, 30);
       platform::FitToTexts(w);
     },
     nullptr},
};

class TextFitCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextFitCheckTest, FindsTheCutAndPassesTheMendedWindow) {
  QWidget window;
  window.setObjectName("win");
  window.resize(300, 200);
  window.move(10, 10);
  GetParam().build(&window);
  window.show();
  QApplication::processEvents();
  const QString cuts = Cuts(&window);
  if (GetParam().cut) EXPECT_TRUE(cuts.contains(GetParam().cut)) << cuts.toStdString();
  else EXPECT_TRUE(cuts.isEmpty()) << cuts.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFitCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return "Case" + std::to_string(p.index); });

// At a larger user font a font set in pixels must follow it.
TEST(TextFitCheckFonts, PixelFontsGrowWithTheUserFont) {
  testsupport::ScaledAppFont larger(1.25);
  ASSERT_GT(platform::UserFontScale(), 1.0);
  QWidget window;
  window.resize(300, 100);
  auto* fixed = new QLabel("12:00", &window);
  fixed->setObjectName("fixed");
  QFont f = fixed->font();
  f.setPixelSize(10);
  fixed->setFont(f);
  auto* grown = new QLabel("12:00", &window);
  grown->setObjectName("grown");
  grown->move(0, 40);
  platform::SetDesignedFont(grown, f);
  EXPECT_EQ(grown->font().pixelSize(), qRound(10 * platform::UserFontScale()));
  platform::FitToTexts(&window);
  window.show();
  const QString cuts = Cuts(&window);
  EXPECT_TRUE(cuts.contains("fixed: its font of 10 px")) << cuts.toStdString();
  EXPECT_FALSE(cuts.contains("grown")) << cuts.toStdString();
}

}  // namespace

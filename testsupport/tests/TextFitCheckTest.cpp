// The cut-text check itself: each case a small window that cuts one text the
// way the windows of the program did, and the same window mended.
#include "TextFitCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "ScreenBound.h"
#include "TextFit.h"

namespace {

// One row of the table below. `build` runs on the window before it is shown. `cut` is a substring
// of the report, so it can end before pixel counts that vary with font and style; nullptr asks for
// an empty report, so a mended window must be free of every kind of cut.
struct Case {
  const char* what;
  std::function<void(QWidget*)> build;  // fills a window of 300 x 200
  const char* cut;                      // how the check names the cut; nullptr: none
};

// Joins each cut as "widget: why", one per line, so an expected text such as "far: clipped by"
// pins the control and the cause together.
QString Cuts(QWidget* window) {
  QStringList lines;
  for (const testsupport::CutText& c : testsupport::FindCutTexts(window)) lines << c.widget + ": " + c.why;
  return lines.join("\n");
}

// Has to be too wide for the 80 and 100 px controls below and still fit the 290 px list.
const QString kLong = "a name much longer than its box";

QPlainTextEdit* Memo(QWidget* w, const QString& text, QRect r) {
  auto* m = new QPlainTextEdit(text, w);
  m->setGeometry(r);
  return m;
}

// Two radio buttons in a row, the first as wide as its text, the second's
// mark `gap` pixels past the first's text.
void RadioRow(QWidget* w, int gap) {
  // The 100 px width is provisional: it only lets the style tell how much of a button goes to the
  // mark and how much to the text.
  auto* first = new QRadioButton("USgallons", w);
  first->setObjectName("first");
  first->setGeometry(10, 10, 100, 20);
  QStyleOptionButton opt;
  opt.initFrom(first);
  const QRect room = first->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, first);
  // Width less contents is what the mark takes; adding the text's width leaves no slack after the
  // text. With 80 of 100 px for contents and a 60 px text, the button becomes 80 px wide.
  first->resize(first->width() - room.width() + first->fontMetrics().size(Qt::TextShowMnemonic, first->text()).width(), 20);
  auto* next = new QRadioButton("BIgallons", w);
  next->setGeometry(0, 10, 100, 20);
  opt.initFrom(next);
  const int mark = next->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, next).left();
  // The style may draw the mark some pixels inside the button, so that inset is taken off and
  // `gap` counts from text end to mark. A first button ending at 90, gap 2 and inset 2 put the
  // button at 90 and its mark at 92.
  next->move(first->x() + first->width() + gap - mark, 10);
}

// "short" fits at either width used below, so only the long item can be counted. At 100 px a
// scroll bar could bring its end into sight, but CheckItems measures a list against its viewport
// alone.
QListWidget* List(QWidget* w, QRect r) {
  auto* l = new QListWidget(w);
  l->setObjectName("list");
  l->addItems({"short", kLong});
  l->setGeometry(r);
  return l;
}

// A panel larger than its scroll area, with a label at its far end.
void Scrolled(QWidget* w, Qt::ScrollBarPolicy bars) {
  // The label starts at 500 in a 200 px area, outside the view under both policies. Both bars take
  // the same policy because VisiblePart forgives the clipping as soon as either one is not always
  // off.
  auto* area = new QScrollArea(w);
  area->setGeometry(10, 10, 200, 150);
  area->setHorizontalScrollBarPolicy(bars);
  area->setVerticalScrollBarPolicy(bars);
  auto* panel = new QWidget;
  panel->resize(600, 100);
  auto* far = new QLabel("Sum", panel);
  far->setObjectName("far");
  far->move(500, 10);
  // The area takes ownership of the parentless panel and puts it into its viewport, which is the
  // parent that then clips the label.
  area->setWidget(panel);
}

// A group box whose first radio button stands `top` pixels into it: on its title when near the top.
void Options(QWidget* w, int top) {
  // The button is a child of the box, not a sibling, so this exercises CoveringChild. With `top` 4
  // it takes rows 4 to 23 of the box, where the title stands; 30 leaves the title free.
  auto* g = new QGroupBox(" Options ", w);
  g->setObjectName("options");
  g->setGeometry(10, 10, 150, 120);
  auto* first = new QRadioButton("Find in Files", g);
  first->setAutoFillBackground(true);
  first->setGeometry(6, top, 130, 20);
}

// A label whose text ends `gap` pixels before the box it names.
void LabelBeforeBox(QWidget* w, int gap) {
  auto* l = new QLabel("Url:", w);
  l->setObjectName("url");
  // The label is exactly as wide as its text, so `gap` is the very distance CloserThanABlank
  // measures. A gap equal to one blank already passes there.
  l->setGeometry(10, 12, l->fontMetrics().size(0, l->text()).width(), 18);
  (new QLineEdit(w))->setGeometry(l->x() + l->width() + gap, 10, 150, 22);
}

// Two columns of boxes under a row of headings, the first heading at `x`.
void Columns(QWidget* w, int x) {
  // The boxes span 50 to 93 and 94 to 137 across. The first row starts 5 px below the headings,
  // near enough for OffItsColumn to take it as theirs.
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) (new QLineEdit(w))->setGeometry(50 + c * 44, 40 + r * 28, 44, 22);
  (new QLabel("Nr", w))->setGeometry(10, 16, 30, 20);
  // "Nr" and "Y" bring the row to the three texts a heading needs. An "X" 8 px wide at 90 spans 90
  // to 97: 4 px lie outside the first column, and 4 * 3 > 8 reports it. At 60 nothing lies
  // outside.
  auto* heading = new QLabel("X", w);
  heading->setObjectName("heading");
  heading->setGeometry(x, 16, 20, 20);
  (new QLabel("Y", w))->setGeometry(200, 16, 20, 20);
}

// A row of headings whose first one is wider than its column of numbers and
// stands over the next column at the default font.
void WideHeading(QWidget* w) {
  // The "1" below is a label, which OffItsColumn skips, so the box at 50 counts as the column. A
  // 60 px text from 10 leaves it by 40 px, and 40 * 3 > 60 reports it.
  auto* moon = new QLabel("Moon nr", w);
  moon->setObjectName("moon");
  moon->setGeometry(10, 16, 60, 20);
  (new QLabel("X", w))->setGeometry(70, 16, 20, 20);
  (new QLabel("Y", w))->setGeometry(180, 16, 20, 20);
  (new QLabel("1", w))->setGeometry(20, 40, 20, 20);
  (new QLineEdit(w))->setGeometry(50, 40, 100, 22);
  (new QLineEdit(w))->setGeometry(150, 40, 100, 22);
}

// Rows are named by position in the test names, so one inserted in the middle renumbers those
// after it. Widgets are created only inside the lambdas, since the table is built before a
// QApplication exists.
const Case kCases[] = {
    {"combo item wider than the face",
     [](QWidget* w) {
       // The current item is "short", which fits: the cut must be found among the items not
       // showing.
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
       // Starts too narrow for the long item, so the empty report depends on FitToTexts widening
       // the face.
       c->setGeometry(10, 10, 60, 24);
       platform::FitToTexts(w);
     },
     nullptr},
    {"combo the screen holds narrower: every item whole in its list, the chosen one its tooltip",
     [](QWidget* w) {
       auto* c = new QComboBox(w);
       c->addItems({"short", kLong});
       // The long item is chosen so that the face does cut it and the tooltip has to carry it
       // whole.
       c->setCurrentIndex(1);
       c->setGeometry(10, 10, 80, 24);
       platform::ShowItemsInList(c);
     },
     nullptr},
    {"combo held narrower whose face cuts the chosen item, with another tooltip",
     [](QWidget* w) {
       auto* c = new QComboBox(w);
       c->setObjectName("combo");
       c->addItems({"short", kLong});
       c->setGeometry(10, 10, 80, 24);
       platform::ShowItemsInList(c);
       c->setCurrentIndex(1);
       // Set last, so that it replaces any tooltip the calls before it may have left.
       c->setToolTip("Drive");
     },
     "combo: cut on the face, and not its tooltip"},
    {"combo held narrower whose list cuts an item wider than the screen",
     [](QWidget* w) {
       auto* c = new QComboBox(w);
       c->setObjectName("combo");
       c->addItems({"short", QString(400, 'W')});
       c->setGeometry(10, 10, 80, 24);
       platform::ShowItemsInList(c);
     },
     "combo[list]: 1 of 2 items cut"},
    {"label past the edge of a scroll area whose bars are off",
     [](QWidget* w) { Scrolled(w, Qt::ScrollBarAlwaysOff); },
     "far: clipped by qt_scrollarea_viewport"},
    {"label past the edge of a scroll area that scrolls to it",
     [](QWidget* w) { Scrolled(w, Qt::ScrollBarAsNeeded); },
     nullptr},
    {"tree item elided in its column",
     [](QWidget* w) {
       auto* t = new QTreeWidget(w);
       t->setObjectName("tree");
       t->setHeaderHidden(true);
       // The item adds itself to the tree, which then owns it. The single column is stretched to
       // the view, so the text is elided instead of scrolled.
       new QTreeWidgetItem(t, {kLong});
       t->setGeometry(10, 10, 100, 150);
     },
     "tree[column 0]: 1 items cut"},
    {"tree item that scrolls into reach",
     [](QWidget* w) {
       auto* t = new QTreeWidget(w);
       t->setHeaderHidden(true);
       t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
       // Stretching overrides the last section's resize mode; with it on, this only column would
       // stay at the view's width and elide the text.
       t->header()->setStretchLastSection(false);
       new QTreeWidgetItem(t, {kLong});
       t->setGeometry(10, 10, 100, 150);
     },
     nullptr},
    {"list item behind the list's scroll bar",
     [](QWidget* w) { List(w, {10, 10, 100, 150}); },
     "list[column 0]: 1 items cut"},
    {"list as wide as its items",
     [](QWidget* w) { List(w, {5, 10, 290, 150}); },
     nullptr},
    {"radio button text against the next one's mark",
     [](QWidget* w) { RadioRow(w, 2); },
     "first: runs into the mark of"},
    {"radio buttons a blank apart",
     [](QWidget* w) { RadioRow(w, w->fontMetrics().horizontalAdvance(' ') + 1); },
     nullptr},
    {"memo line that wraps",
     [](QWidget* w) { Memo(w, kLong, {10, 10, 80, 150})->setObjectName("memo"); },
     "memo: 1 lines cut; line 1 breaks"},
    {"memo line past an edge without a scroll bar",
     [](QWidget* w) {
       QPlainTextEdit* m = Memo(w, kLong, {10, 10, 80, 150});
       m->setObjectName("memo");
       m->setLineWrapMode(QPlainTextEdit::NoWrap);
       // Both settings matter: with wrapping on the line would break instead, and with the bar
       // allowed it could be scrolled to, as in the next case.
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
       // Five tabs cannot fit in 150 px. Which ones end up hidden depends on font and style, so
       // the expected text stops before the tab's number.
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
       // The first row the lower label inks: its top, down to the baseline, then back up by the
       // tight box's negative top.
       const int belowInkTop = 20 + fm.ascent() + fm.tightBoundingRect(below->text()).top();
       // Puts the last inked row of "W" directly above that row. With ascent 12, tight top -9 and
       // "W" bottom -1, the ink below starts at 23, "W" moves to 11 and inks down to 22. Nothing
       // overlaps, so only the one-pixel widening in CoveringSibling finds it. "W" must also be
       // created second, as only later siblings count as above.
       above->move(80, belowInkTop - 1 - fm.ascent() - fm.tightBoundingRect("W").bottom());
       above->adjustSize();
     },
     "below: covered by"},
    {"a window past the screen's edge",
     [](QWidget* w) {
       const QRect area = w->screen()->availableGeometry();
       // Replaces the position the test gave the window; of its 300 px about 200 hang over the
       // right edge.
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
       // The text fills the contents rectangle exactly: it is not clipped, but the margin the
       // check wants between text and frame is gone.
       b->resize(b->fontMetrics().horizontalAdvance(b->text()) + b->width() - contents.width(), 30);
     },
     "button: needs"},
    {"button fitted to its text",
     [](QWidget* w) {
       (new QPushButton("Mercury", w))->setGeometry(10, 10, 20, 30);
       platform::FitToTexts(w);
     },
     nullptr},
    {"group title under the radio button inside the box",
     [](QWidget* w) { Options(w, 4); },
     "options: title covered by"},
    {"group title above the radio buttons inside the box",
     [](QWidget* w) { Options(w, 30); },
     nullptr},
    {"group title that the fit makes room for",
     [](QWidget* w) {
       // The same start as the failing case, so an empty report shows that the fit cleared the
       // title.
       Options(w, 4);
       platform::FitToTexts(w);
     },
     nullptr},
    {"label a pixel from its box",
     [](QWidget* w) { LabelBeforeBox(w, 1); },
     "url: stands 1 px from"},
    {"label a blank from its box",
     [](QWidget* w) { LabelBeforeBox(w, w->fontMetrics().horizontalAdvance(' ')); },
     nullptr},
    {"label that the fit moves its box a blank from",
     [](QWidget* w) {
       LabelBeforeBox(w, 1);
       platform::FitToTexts(w);
     },
     nullptr},
    {"heading between two columns",
     [](QWidget* w) { Columns(w, 90); },
     "heading: heads the column of"},
    {"heading past the edge of its column",
     [](QWidget* w) { Columns(w, 134); },
     "heading: heads the column of"},
    {"heading within its column",
     [](QWidget* w) { Columns(w, 60); },
     nullptr},
    {"heading over the next column",
     [](QWidget* w) { WideHeading(w); },
     "moon: heads the column of"},
    {"heading that the fit moves the next column past",
     [](QWidget* w) {
       WideHeading(w);
       platform::FitToTexts(w);
     },
     nullptr},
};

class TextFitCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextFitCheckTest, FindsTheCutAndPassesTheMendedWindow) {
  QWidget window;
  window.setObjectName("win");
  window.resize(300, 200);
  // Placed before `build` runs, because the case about the screen's edge moves the window itself.
  window.move(10, 10);
  GetParam().build(&window);
  window.show();
  // Lets pending layout and resize events run, so that scroll ranges and item rectangles are
  // settled before they are measured.
  QApplication::processEvents();
  const QString cuts = Cuts(&window);
  // A cut window may report more than the expected line, such as a paired memo whose label also
  // wraps; a mended one may report nothing.
  if (GetParam().cut) EXPECT_TRUE(cuts.contains(GetParam().cut)) << cuts.toStdString();
  else EXPECT_TRUE(cuts.isEmpty()) << cuts.toStdString();
}

// Test names allow only letters, digits and underscores, so the index stands in for the `what`
// sentence.
INSTANTIATE_TEST_SUITE_P(Cases, TextFitCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return "Case" + std::to_string(p.index); });

// At a larger user font a font set in pixels must follow it.
TEST(TextFitCheckFonts, PixelFontsGrowWithTheUserFont) {
  // Declared before the window, so the widgets are created under the larger font and are gone
  // before the old one returns.
  testsupport::ScaledAppFont larger(1.25);
  // Without real growth the rule for pixel fonts does not apply, and the expectations below would
  // mean nothing.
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
  // Same 10 px font as the other label, but through the call that scales it: at a factor of 1.25
  // the 12.5 px round to 13.
  platform::SetDesignedFont(grown, f);
  EXPECT_EQ(grown->font().pixelSize(), qRound(10 * platform::UserFontScale()));
  // Makes room for the grown text, since the last expectation fails on any line that mentions
  // "grown", not just one about fonts.
  platform::FitToTexts(&window);
  window.show();
  const QString cuts = Cuts(&window);
  EXPECT_TRUE(cuts.contains("fixed: its font of 10 px")) << cuts.toStdString();
  EXPECT_FALSE(cuts.contains("grown")) << cuts.toStdString();
}

}  // namespace

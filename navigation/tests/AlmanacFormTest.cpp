/*
 * Drives the almanac window as a user would: a year goes into edYear, CountClick searches it and
 * fills StringGrid1, and the tests read the rows back as text. The observer comes from
 * FakeNavigation, the "B.C." box from the fixed inputs, the time from a fake clock, and messages
 * and beeps land in the notifier. The fixture holds all of these, so they are in place before a
 * test makes its form. Other tests cover progress painting, printing, and the position saved on
 * closing.
 */
#include "AlmanacForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "PolavenSettings.h"
#include "ResultSink.h"
#include "TempHome.h"

using namespace std::chrono;

namespace {

// The navigation window's controls as the almanac reads them.
class FakeNavigation : public nav::ObserverSource {
 public:
  // The texts are declared before the saved pointer, so they are constructed by the time this
  // object is registered as the source.
  FakeNavigation() : previous_(nav::SetObserverSource(this)) { texts.Dif = "-2"; }
  ~FakeNavigation() override { nav::SetObserverSource(previous_); }
  // Worked out from the texts at each call, so a test can change them between two counts.
  nav::ObserverPosition CurrentObserver() const override { return nav::ObserverFromTexts(texts); }
  nav::PolavenSettings CurrentTexts() const override { return texts; }
  nav::PolavenSettings texts;

 private:
  nav::ObserverSource* previous_;
};

class AlmanacFormTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::DataDir = testsupport::MakeTempDir("data").string() + "/"; }

  // A cell that was never set has no item, and its null pointer is read as an empty string.
  std::vector<QString> Rows(const TAlmanacForm& f) const {
    std::vector<QString> rows;
    for (int r = 0; r < f.StringGrid1->rowCount(); ++r)
      rows.push_back(f.StringGrid1->item(r, 0) ? f.StringGrid1->item(r, 0)->text() : QString());
    return rows;
  }
  // Counts rows with text, because a new grid already has 85 empty rows and its row count says
  // nothing about a list.
  int Filled(const TAlmanacForm& f) const {
    int n = 0;
    for (const QString& r : Rows(f)) n += !r.isEmpty();
    return n;
  }
  // Setting the text also sets off the check made while typing, so a refused year can be reported
  // twice, once by each step. Tests that expect a single message block the edit's signals first.
  void Count(TAlmanacForm& f, const QString& year) {
    f.edYear->setText(year);
    f.CountClick();
  }

  platform::FakeClock clock{sys_days{year{2024} / 3 / 19} + hours{10}};
  platform::RecordingNotifier notes;
  astro::FixedInputs inputs;  // the navigation window's "B.C." box
  FakeNavigation navigation;
};

}  // namespace

TEST_F(AlmanacFormTest, Components) {
  TAlmanacForm f;
  EXPECT_EQ(f.windowTitle(), "Almanac");
  for (const char* name : {"Close1", "Print1", "Help1"}) EXPECT_NE(f.findChild<QAction*>(name), nullptr) << name;
  EXPECT_NE(f.findChild<QLabel*>("Label1"), nullptr);
  // The year is that of the fixture's clock.
  EXPECT_EQ(f.findChild<QLineEdit*>("edYear")->text(), "2024");
  // The form is never shown here, so isVisible() would be false for each child; isHidden() tells
  // the widget's own state.
  EXPECT_TRUE(f.findChild<QLabel*>("lbBChr")->isHidden());
  EXPECT_TRUE(f.findChild<QWidget*>("Panel3")->isHidden());
  EXPECT_TRUE(f.findChild<QRadioButton*>("RadioButton1")->isChecked());
  EXPECT_TRUE(f.findChild<QWidget*>("Panel2")->isHidden());
  EXPECT_NE(f.findChild<QPushButton*>("Count"), nullptr);
  EXPECT_TRUE(f.findChild<QProgressBar*>("ProgressBar1")->isHidden());
  QTableWidget* grid = f.findChild<QTableWidget*>("StringGrid1");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 85);
  EXPECT_EQ(grid->columnCount(), 1);
  EXPECT_EQ(grid->columnWidth(0), 478);
  f.RadioButton2->click();
  EXPECT_FALSE(f.Panel2->isHidden());
  inputs.bc = true;
  // A second form, since this checks that the box is taken into account at creation.
  TAlmanacForm g;
  EXPECT_FALSE(g.Panel3->isHidden());
}

TEST_F(AlmanacFormTest, PartialYear2000) {
  for (const char* dif : {"-2", "0", "5"}) {
    navigation.texts.Dif = dif;
    TAlmanacForm f;
    Count(f, "2000");
    const std::vector<QString> rows = Rows(f);
    ASSERT_GT(rows.size(), 70u);
    int easter = 0, phases = 0;
    for (const QString& r : rows) {
      // The comparison adds 0 or 1, so the sum shows a missing Easter as well as a doubled one.
      easter += r.startsWith("23.04.2000") && r.endsWith("EASTER SUNDAY");
      phases += r.endsWith("Moon") || r.endsWith("quarter");
    }
    EXPECT_EQ(easter, 1) << dif;
    // A leap year has 366 / 29.53 = 12.4 lunations of four phases, about 49.6 in all; the exact
    // number depends on where the year's ends fall.
    EXPECT_GE(phases, 49);
    EXPECT_LE(phases, 51);
    if (std::string(dif) == "-2") {
      // Checked for -2 alone, as the local time in the row moves with the difference.
      EXPECT_EQ(rows[0], "06.01.2000   20h 14m" + QString(11, ' ') + "New Moon");
    }
    // Sorted by date.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      // The first ten characters are the date, as "23.04.2000". Month before day gives "0423", so
      // comparing texts compares dates within the year.
      const QString a = rows[i - 1].left(10), b = rows[i].left(10);
      EXPECT_LE(a.mid(3, 2) + a.left(2), b.mid(3, 2) + b.left(2)) << rows[i].toStdString();
    }
  }
  TAlmanacForm f;
  // 1500 lies before the Gregorian calendar of 1582, and the list carries no Easter line for it.
  Count(f, "1500");
  for (const QString& r : Rows(f)) EXPECT_FALSE(r.endsWith("EASTER SUNDAY"));
}

TEST_F(AlmanacFormTest, RowsAreWholeOfTheDesignedHeightAndANewCountStartsAtTheTop) {
  TAlmanacForm f;
  f.show();
  Count(f, "2000");
  QTableWidget* grid = f.StringGrid1;
  // The column holds the longest row ("Partial solar ECLIPSE, greatest magnitude = 0.580"),
  // and the grid shows the whole column.
  int widest = 0;
  for (const QString& r : Rows(f)) widest = std::max(widest, grid->fontMetrics().horizontalAdvance(r));
  // Qt's item delegate keeps the focus frame margin plus one pixel free on each side of the text;
  // a narrower column would cut the longest row short.
  const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  EXPECT_GE(grid->columnWidth(0), widest + margins);
  EXPECT_GE(grid->viewport()->width(), grid->columnWidth(0));
  // Rows of the designed 16 pixels where the font's line fits in them, else as high as the line.
  if (grid->fontMetrics().height() + 1 <= 16) {
    EXPECT_EQ(grid->rowHeight(0), 16);
  }
  EXPECT_GT(grid->rowHeight(0), grid->fontMetrics().height());

  // The list of a new count shows from its first row.
  grid->scrollToBottom();
  // Without a list long enough to scroll, the last check would pass without proving anything.
  ASSERT_GT(grid->verticalScrollBar()->value(), 0);
  Count(f, "2001");
  EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

TEST_F(AlmanacFormTest, YearsBeforeChrist) {
  inputs.bc = true;
  TAlmanacForm f;
  Count(f, "3");
  EXPECT_FALSE(f.lbBChr->isHidden());
  EXPECT_FALSE(f.Panel3->isHidden());
  EXPECT_EQ(f.Search().Table.Year, -2);
  ASSERT_GT(Filled(f), 60);
  // Five characters of day and month come first, then the year. The blank after it is compared
  // too, so that -2 cannot match -29.
  for (const QString& r : Rows(f)) EXPECT_EQ(r.mid(5, 4), ".-2 ") << r.toStdString();
  Count(f, "2999");
  ASSERT_GT(Filled(f), 60);
  for (const QString& r : Rows(f)) EXPECT_EQ(r.mid(5, 7), ".-2998 ") << r.toStdString();
}

TEST_F(AlmanacFormTest, ChangingTheYearOrTheModeEmptiesTheList) {
  TAlmanacForm f;
  Count(f, "2001");
  ASSERT_GT(Filled(f), 0);
  // A new year makes the listed rows stale, so they go before the next count.
  f.edYear->setText("2002");
  EXPECT_EQ(Filled(f), 0);
  f.CountClick();
  ASSERT_GT(Filled(f), 0);
  f.RadioButton2->click();
  EXPECT_EQ(Filled(f), 0);
  f.CountClick();
  ASSERT_GT(Filled(f), 0);
  f.RadioButton1->click();
  EXPECT_EQ(Filled(f), 0);
  // Out of range while typing: a beep and the range, the text selected.
  f.edYear->setText("3001");
  EXPECT_EQ(notes.beeps, 1);
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], "0 .. 2999");
  // Left selected, so the next key typed replaces the refused year.
  EXPECT_EQ(f.edYear->selectedText(), "3001");
}

TEST_F(AlmanacFormTest, TotalShowsProgressAndPairs) {
  TAlmanacForm f;
  int navigationShown = 0;
  f.ShowNavigationWindow = [&] { ++navigationShown; };
  f.RadioButton2->click();
  Count(f, "2024");
  // One step for each day of the leap year 2024.
  EXPECT_EQ(f.ProgressBar1->maximum(), 366);
  EXPECT_EQ(f.ProgressBar1->value(), 366);
  EXPECT_TRUE(f.ProgressBar1->isHidden());
  int pairs = 0;
  for (const QString& r : Rows(f)) pairs += r.contains(" seen near each other: ");
  EXPECT_GT(pairs, 10);
  EXPECT_EQ(navigationShown, 0);
  // Bad observer input: the message, the navigation window, and still the list.
  navigation.texts.Height = "1.5";
  f.CountClick();
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], nav::kBadObserverMessage);
  // The message comes with a call to the navigation window, where the observer's texts are
  // entered, and the count still delivers its rows.
  EXPECT_EQ(navigationShown, 1);
  EXPECT_GT(Filled(f), 80);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    // False passes the event on, so the widget paints as usual while being counted.
    return false;
  }
};

TEST_F(AlmanacFormTest, TheProgressBarMovesAtMostTwentyTimesASecond) {
  TAlmanacForm f;
  f.show();
  f.RadioButton2->click();
  f.edYear->setText("2024");
  // Paints still pending from show() are dealt with here, before the counter is attached, or they
  // would be counted as progress.
  QApplication::processEvents();
  PaintCounter bar(f.ProgressBar1);
  std::vector<int> moves;
  QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { moves.push_back(v); });

  // A scan that takes no time shows nothing in between: set at the start, hidden at the end.
  f.CountClick();
  // The fixture's clock stands still during the scan, so the 50 ms between two moves never pass.
  EXPECT_EQ(bar.paints, 0);
  EXPECT_EQ(moves, (std::vector<int>{0, 366}));

  // A slow scan moves the bar through the year, once per 50 ms (here 50 days) at most.
  moves.clear();
  {
    platform::SteppingClock slow(milliseconds(1));  // each day 1 ms
    f.CountClick();
  }
  ASSERT_GE(moves.size(), 6u);
  // Whole division gives 366 / 50 = 7 moves, and 3 more are allowed for the start, the end and
  // rounding.
  EXPECT_LE(moves.size(), 366u / 50 + 3);
  // Only the steps between moves inside the scan are measured. The last jump, to 366, is left out
  // because it may be shorter.
  for (std::size_t i = 2; i + 1 < moves.size(); ++i) EXPECT_GE(moves[i] - moves[i - 1], 49) << i;
  // The start at 0 and the end at 366 cause no paint of their own.
  EXPECT_EQ(bar.paints, static_cast<int>(moves.size()) - 2);  // the bar painted as it moved
  EXPECT_EQ(moves.back(), 366);
  EXPECT_TRUE(f.ProgressBar1->isHidden());
}

TEST_F(AlmanacFormTest, YearsTheLibraryCannotComputeDoNotCrash) {
  for (bool bc : {false, true}) {
    inputs.bc = bc;
    for (const char* text : {"", "2147483647", "99999999999", "-2147483648", "1000000"}) {
      TAlmanacForm f;
      notes.messages.clear();
      Count(f, text);
      // Either outcome will do, a list or a message; a silent empty grid will not.
      EXPECT_TRUE(Filled(f) > 0 || !notes.messages.empty()) << text << " " << bc;
      // A year it cannot list: the year box's range and an empty list.
      if (Filled(f) == 0) {
        EXPECT_EQ(notes.messages.back(), "0 .. 2999") << text << " " << bc;
      }
    }
  }
  // Listed once, then a year it cannot compute: the list is emptied.
  TAlmanacForm f;
  Count(f, "2024");
  ASSERT_GT(Filled(f), 0);
  notes.messages.clear();
  // The blocked edit still takes the text, but its check while typing does not run.
  const QSignalBlocker typing(f.edYear);  // no check while typing: Count alone speaks
  Count(f, "1000000");
  EXPECT_EQ(notes.messages, std::vector<std::string>{"0 .. 2999"});
  EXPECT_EQ(f.StringGrid1->rowCount(), 0);
}

TEST_F(AlmanacFormTest, CountRefusesWhatTheYearBoxRefusesWithAnEmptyList) {
  TAlmanacForm f;
  for (bool bc : {false, true}) {
    inputs.bc = bc;
    // Outside the box, and texts that are no whole number (once read as the
    // year of their leading digits: 1, 1 and 0).
    for (const char* text : {"3000", "20000", "99999", "-1", "-3000", "2147483647", "1e308", "1,5", "0x10"}) {
      SCOPED_TRACE(std::string(text) + (bc ? " B.C." : ""));
      // Filled before each refusal, so the empty grid afterwards is the work of the refused count
      // and not left from the round before.
      Count(f, "2024");
      ASSERT_GT(Filled(f), 0);
      // Ends with each round, so the next valid year is typed with the signals on again.
      const QSignalBlocker typing(f.edYear);  // Count alone speaks
      notes.messages.clear();
      notes.beeps = 0;
      Count(f, text);
      EXPECT_EQ(notes.messages, std::vector<std::string>{"0 .. 2999"});
      EXPECT_EQ(notes.beeps, 1);
      EXPECT_EQ(f.StringGrid1->rowCount(), 0);
    }
  }
  // The box's limits are counted.
  inputs.bc = false;
  // Both ends belong to the range, and neither the typing check nor the count may object.
  for (const char* text : {"0", "2999"}) {
    notes.messages.clear();
    Count(f, text);
    EXPECT_TRUE(notes.messages.empty()) << text;
    EXPECT_GT(Filled(f), 60) << text;
  }
}

TEST_F(AlmanacFormTest, PrintsSixtyRowsOnTwoPages) {
  TAlmanacForm f;
  // Rows are put in directly, so the page count does not depend on any year's events.
  f.StringGrid1->setRowCount(60);
  for (int r = 0; r < 60; ++r) f.StringGrid1->setItem(r, 0, new QTableWidgetItem(QString("row %1").arg(r)));
  const std::string pdf = (testsupport::MakeTempDir("print") / "almanac.pdf").string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  f.PrintTo(printer);
  std::ifstream in(pdf, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  int pages = 0;
  // Each page object in the PDF holds "/Type /Page". The page tree's "/Type /Pages" begins the
  // same way, so a twelfth character is compared to leave it out.
  for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    pages += bytes.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 2);
}

TEST_F(AlmanacFormTest, CloseWritesThePositionAndFreesTheWindow) {
  AlmanacForm = new TAlmanacForm;
  AlmanacForm->move(50, 60);
  AlmanacForm->show();
  AlmanacForm->close();
  // The window is freed by a deferred delete, which waits for an event loop. None runs here, so
  // the event is delivered by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The global pointer must be cleared with the window, or it would be left dangling.
  EXPECT_EQ(AlmanacForm, nullptr);
  const std::string pos = platform::IniFile(nav::SettingsPath()).ReadString("PolavenForm", "fAlmanac", "-1");
  EXPECT_EQ(pos.rfind("0,", 0), 0u);

  // Removed so that a position written by the minimized window would be noticed; the key must
  // still be absent at the end.
  platform::IniFile(nav::SettingsPath()).DeleteKey("PolavenForm", "fAlmanac");
  AlmanacForm = new TAlmanacForm;
  AlmanacForm->showMinimized();
  AlmanacForm->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(platform::IniFile(nav::SettingsPath()).ReadString("PolavenForm", "fAlmanac", "-1"), "-1");
}

/*
 * Drives the satellite window as a user would and checks its texts, its picture and its lifetime.
 * Coordinates pass from the computation through the store behind nav::StoredSatellites into the
 * edit fields and the drawing, and the picture is then probed at the pixel positions the fields
 * report. The fixture supplies the data folder, clock and notifier. One test works through the
 * JupiterForm pointer, which the planet window's button fills and the navigation window's close
 * clears; the others build their own window.
 */
#include "JupiterForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include "IniFile.h"
#include "NavFormFixture.h"
#include "PlanetForm.h"
#include "ResStrings.h"

namespace {

using JupiterFormTest = NavFormTest;

// Text that is not an integer reads as 0, as toInt does on failure.
int N(const QLineEdit* e) { return e->text().toInt(); }

bool Aqua(const QImage& i, int x, int y) { return i.pixelColor(x, y) == QColor(0, 255, 255); }

// Any drawn pixel in the square from (x, y), w wide.
bool Inked(const QImage& i, int x, int y, int w) {
  // Pixels outside the image are skipped, so a square hanging over the edge is judged by its
  // inside part, and one wholly outside counts as blank.
  for (int yy = y; yy < y + w; ++yy)
    for (int xx = x; xx < x + w; ++xx)
      if (xx >= 0 && yy >= 0 && xx < i.width() && yy < i.height() && !Aqua(i, xx, yy)) return true;
  return false;
}

}  // namespace

TEST_F(JupiterFormTest, BookExampleInTheWindow) {
  TPolavenForm nav;
  TJupiterForm f;
  EXPECT_EQ(f.objectName(), "Jupiterform");
  EXPECT_EQ(f.windowTitle(), "The 4 Satellites of Jupiter");
  f.show();
  f.GalileanSatellites(2448972.5, 0.01632);
  const char* x[] = {"-3.45", "7.45", "1.24", "7.09"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.edX[i]->text(), x[i]);
  EXPECT_EQ(f.edY[3]->text(), "1.10");
  const QStringList legend = f.Memo1->toPlainText().split('\n');
  EXPECT_EQ(legend, QStringList({QString::fromStdString(astro::ResStr(65133)), "1 = Io", "2 = Europa",
                                 "3 = Ganymedes", "4 = Callisto"}));
  // The whole legend is seen, with no scroll bar beside it.
  QApplication::processEvents();
  EXPECT_FALSE(f.Memo1->verticalScrollBar()->isVisible());
  EXPECT_EQ(f.Memo1->verticalScrollBar()->maximum(), 0);
  // Exact equality of doubles holds because the same inputs are simply computed again.
  EXPECT_EQ(nav::StoredSatellites().X[1], nav::GalileanSatellites(2448972.5, 0.01632).X[1]);
}

TEST_F(JupiterFormTest, DrawingAndTheInvertedView) {
  TPolavenForm nav;
  TJupiterForm f;
  f.show();
  f.cbTelescope->setChecked(true);
  // The chosen coordinates go into the shared store as well as to ShowSatellites, so both hold the
  // same values when the view is turned below.
  nav::StoredSatellites().X = {0.0, 7.445, -12.5, 26.4};
  nav::StoredSatellites().Y = {0.0, 0.25, -0.6514, 1.0993};
  const auto& c = nav::StoredSatellites();
  f.ShowSatellites(c.X[0], c.Y[0], c.X[1], c.Y[1], c.X[2], c.Y[2], c.X[3], c.Y[3]);
  EXPECT_EQ(f.edPx[0]->text(), "156");
  EXPECT_EQ(f.edPy[0]->text(), "120");
  EXPECT_EQ(f.edX[3]->text(), "26.40");
  EXPECT_EQ(f.edPx[3]->text(), "6");
  EXPECT_EQ(f.Letters[0]->text(), "S");
  EXPECT_EQ(f.Letters[2]->text(), "W");

  // The picture: the disc's white outline, and each digit where its edits say.
  const QImage& img = f.PaintBox1->Image();
  // The disc is centred on (171, 105) with radius 15, so its top edge is at y = 90; the centre
  // itself keeps the background colour.
  EXPECT_EQ(img.pixelColor(171, 90), QColor(Qt::white));
  EXPECT_TRUE(Aqua(img, 171, 105));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(Inked(img, N(f.edPx[i]), N(f.edPy[i]), 12)) << i + 1;
  // A repaint shows it again.
  const QImage shown = f.PaintBox1->grab().toImage();
  EXPECT_TRUE(Inked(shown, N(f.edPx[3]), N(f.edPy[3]), 12));

  int px[4], py[4];
  // Kept before the click, which rewrites these fields.
  for (int i = 0; i < 4; ++i) px[i] = N(f.edPx[i]), py[i] = N(f.edPy[i]);
  f.cbTelescope->click();  // unchecked: north up, west right
  EXPECT_TRUE(f.isVisible());
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    // Turning the view mirrors a position through the centre: the fourth satellite goes from x = 6
    // to 2 * 171 - 6 = 336.
    EXPECT_EQ(px[i] + N(f.edPx[i]), 2 * 171);
    EXPECT_EQ(py[i] + N(f.edPy[i]), 2 * 105);
  }
  EXPECT_EQ(f.edX[3]->text(), "26.40");
  EXPECT_EQ(f.edY[2]->text(), "-0.65");
  EXPECT_EQ(f.Letters[0]->text(), "N");
  EXPECT_EQ(f.Letters[3]->text(), "W");
  EXPECT_TRUE(Inked(f.PaintBox1->Image(), N(f.edPx[3]), N(f.edPy[3]), 12));
}

TEST_F(JupiterFormTest, SatellitesButtonComputesAndANewTimeCloses) {
  // Stored before any window is built; the second number is the top and the third the left, hence
  // QPoint(394, 2) below.
  platform::IniFile(SettingsFile()).WriteString("PolavenForm", "fJupiter", "0,2,394");
  TPolavenForm nav;
  At(nav, "00:00:00");
  // Must follow At, which sets a 2024 date of its own.
  nav.DateTimePicker1->setDate(QDate(1992, 12, 16));
  nav.lbWeekday->setText("Wednesday");
  TPlanetForm planet;
  planet.btnSatellit->click();
  ASSERT_NE(JupiterForm, nullptr);
  EXPECT_TRUE(JupiterForm->isVisible());
  EXPECT_EQ(JupiterForm->pos(), Placed(QPoint(394, 2)));
  // 1992-12-16 0h UT with Delta T of the formula.
  const nav::SatelliteCoords book = nav::GalileanSatellites(2448972.5, nav::SatelliteInstantOf(
      astro::SetDateRec(std::chrono::year{1992} / 12 / 16), "00:00:00").Hours);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(JupiterForm->edX[i]->text().toStdString(), nav::CoordinateText(book.X[i]));
  EXPECT_EQ(JupiterForm->edX[0]->text(), "-3.45");
  EXPECT_EQ(JupiterForm->edDate->text(), "16.12.1992");
  EXPECT_EQ(JupiterForm->lbWeekday->text(), "Wednesday");
  EXPECT_EQ(JupiterForm->edLocTime->text(), nav.edLocTime->text());

  // Clicking the labels refreshes the texts.
  nav.DateTimePicker1->blockSignals(true);
  // With signals on, a new date would close the window, as the end of this test shows.
  nav.DateTimePicker1->setDate(QDate(1992, 12, 17));
  nav.DateTimePicker1->blockSignals(false);
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(JupiterForm->Label14, &click);
  EXPECT_EQ(JupiterForm->edDate->text(), "17.12.1992");

  nav.edtTime->setText("01:00:00");
  EXPECT_FALSE(JupiterForm->isVisible());
  // Opened again so that the date change has a visible window to close.
  planet.btnSatellit->click();
  EXPECT_TRUE(JupiterForm->isVisible());
  nav.DateTimePicker1->setDate(QDate(1992, 12, 18));
  EXPECT_FALSE(JupiterForm->isVisible());

  // Closed, it is kept; the navigation window's close frees it.
  EXPECT_NE(JupiterForm, nullptr);
  nav.close();
  EXPECT_EQ(JupiterForm, nullptr);
}

TEST_F(JupiterFormTest, PrintsAtOnceOrSaysThereIsNoPrinter) {
  TJupiterForm f;
  f.show();
  EXPECT_GT(PrintedPdfSize([&](QPrinter& p) { f.PrintTo(p); }), 1000u);
  // Print1Click is called only where no printer exists; elsewhere it could send a real page.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    f.Print1Click();
    EXPECT_EQ(notes.messages, std::vector<std::string>{"No printer is installed; nothing was printed."});
  }
}

/*
 * Draws Jupiter and its four moons as digits on a picture and lists their coordinates and pixel
 * positions. GalileanSatellites computes the coordinates, keeps them in nav::StoredSatellites and
 * passes them to ShowSatellites, which draws the disc, calls DrawSatellite for each moon and fills
 * the boxes. Showing the window clears the picture, so drawing has to come after show(). Closing
 * only hides the window; the object and its settings stay, which cbTelescopeClick uses to redraw
 * the stored coordinates in the other view.
 */
#include "JupiterForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

#include "MenuBar.h"
#include "NavWindow.h"
#include "NavigationLink.h"
#include "Notifier.h"
#include "PolavenSettings.h"
#include "ResStrings.h"
#include "TextFit.h"
#include "TextUtil.h"

TJupiterForm* JupiterForm = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kBoxWidth = 345, kBoxHeight = 217;
const QColor kAqua(0, 255, 255);
const QColor kMagenta(255, 0, 255);

QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w = 60) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 20);
  return l;
}

QLineEdit* Box(QWidget* parent, const QString& name, int x, int y, int w = 56) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 22);
  return e;
}

}  // namespace

// The picture is kept in an image, so it can be drawn at any time and paintEvent merely copies it
// to the screen.
TSatellitePaintBox::TSatellitePaintBox(QWidget* parent)
    : QWidget(parent), image_(kBoxWidth, kBoxHeight, QImage::Format_RGB32) {
  setFixedSize(kBoxWidth, kBoxHeight);
  // A new QImage has undefined contents, so it is filled before it can be painted.
  Clear();
}

void TSatellitePaintBox::Clear() {
  image_.fill(kAqua);
  update();
}

void TSatellitePaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

// WA_DeleteOnClose is not set here: cbTelescopeClick closes the window and goes on using it.
TJupiterForm::TJupiterForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Jupiterform");
  setWindowTitle("The 4 Satellites of Jupiter");
  setFixedSize(640, 380);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  QAction* close1 = platform::NamedEntry(MainMenu1, "Close1", "&Close");
  QAction* print1 = platform::NamedEntry(MainMenu1, "Print1", "&Print");
  connect(close1, &QAction::triggered, this, &QWidget::close);
  connect(print1, &QAction::triggered, this, &TJupiterForm::Print1Click);

  // The picture with its compass letters.
  PaintBox1 = new TSatellitePaintBox(this);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->move(24, 56);
  const QRect box = PaintBox1->geometry();
  // Places for above, below, left and right, in the order of the names below and of the texts in
  // ShowLetters. The box covers x 24 to 368 and y 56 to 272, so its centre is (196, 164) and the
  // upper letter goes to (191, 34).
  const QPoint places[4] = {{box.center().x() - 5, box.top() - 22}, {box.center().x() - 5, box.bottom() + 4},
                            {box.left() - 18, box.center().y() - 10}, {box.right() + 6, box.center().y() - 10}};
  const char* names[4] = {"lbAbove", "lbBelow", "lbLeft", "lbRight"};
  for (int i = 0; i < 4; ++i) {
    Letters[i] = Caption(this, "", places[i].x(), places[i].y(), 14);
    Letters[i]->setObjectName(names[i]);
    QFont f = Letters[i]->font();
    f.setBold(true);
    Letters[i]->setFont(f);
  }

  // The coordinates and the pixels where each digit went.
  const int x0 = 400;
  Caption(this, "Moon nr", x0, 30, 60);
  const char* heads[4] = {"X", "Y", "px", "py"};
  for (int c = 0; c < 4; ++c) Caption(this, heads[c], x0 + 60 + c * 44, 30, 40);
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    const int y = 54 + i * 28;
    Caption(this, n, x0 + 20, y, 20);
    edX[i] = Box(this, "edX" + n, x0 + 50, y, 44);
    edY[i] = Box(this, "edY" + n, x0 + 94, y, 44);
    edPx[i] = Box(this, "edPx" + n, x0 + 138, y, 44);
    edPy[i] = Box(this, "edPy" + n, x0 + 182, y, 44);
    for (QLineEdit* e : {edX[i], edY[i]}) e->setToolTip("Apparent rectangular coordinate");
    for (QLineEdit* e : {edPx[i], edPy[i]}) e->setToolTip("Tämän kuvion pikselikoordinaatti");
  }

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  // The bar comes only when the legend does not fit (a large font).
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setGeometry(x0, 172, 230, 110);

  Label14 = Caption(this, "Date", 24, 306, 70);
  Label14->setObjectName("Label14");
  Label14->setToolTip("Napsauta päivitys");
  edDate = Box(this, "edDate", 96, 306, 100);
  lbWeekday = Caption(this, "", 204, 306, 120);
  lbWeekday->setObjectName("lbWeekday");
  lbLocal = Caption(this, "Local time", 24, 334, 70);
  lbLocal->setObjectName("lbLocal");
  lbLocal->setToolTip("Päivitä paikallisaika");
  edLocTime = Box(this, "edLocTime", 96, 334, 100);
  edLocTime->setReadOnly(true);
  for (QLabel* l : {Label14, lbLocal}) {
    l->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter watches these two for a released mouse button.
    l->installEventFilter(this);
  }

  cbTelescope = new QCheckBox("Inverted view", this);
  cbTelescope->setObjectName("cbTelescope");
  cbTelescope->setToolTip("Updates the view");
  cbTelescope->setGeometry(x0, 300, 160, 22);
  connect(cbTelescope, &QCheckBox::clicked, this, &TJupiterForm::cbTelescopeClick);
  ShowLetters();

  // Room for the letters of both views, the farthest moon's coordinates and any pixel.
  const nav::ViewLetters plain = nav::LettersOfView(false), inverted = nav::LettersOfView(true);
  const char* const letters[4][2] = {{plain.Above, inverted.Above},
                                     {plain.Below, inverted.Below},
                                     {plain.Left, inverted.Left},
                                     {plain.Right, inverted.Right}};
  // The letters change with the view, so each label gets room for both of its texts.
  for (int i = 0; i < 4; ++i) platform::ReserveTexts(Letters[i], {letters[i][0], letters[i][1]});
  for (int i = 0; i < 4; ++i) {
    for (QLineEdit* e : {edX[i], edY[i]}) platform::ReserveTexts(e, {Q(nav::CoordinateText(-30.0))});
    // A pixel position can be negative when a moon lies left of or above the picture, hence the
    // minus sign.
    for (QLineEdit* e : {edPx[i], edPy[i]}) platform::ReserveTexts(e, {QString::number(-kBoxWidth)});
  }
  // Room for any date and weekday name the navigation window hands over
  // (its date box takes four-digit years).
  QStringList dates, weekdays;
  // The 28th exists in every month and has two digits, so the twelve dates cover all months at
  // full length.
  for (unsigned m = 1; m <= 12; ++m) dates << Q(astro::ShortDateText(std::chrono::year{2024} / m / 28));
  // Seven days in a row contain every weekday once, whichever day the first one is.
  for (unsigned d = 1; d <= 7; ++d) weekdays << Q(astro::DayName(std::chrono::year{2024} / 1 / d));
  platform::ReserveTexts(edDate, dates);
  platform::ReserveTexts(lbWeekday, weekdays);
  platform::FitToTexts(this);
  // Follows FitToTexts because it starts from the positions and sizes the widgets have at that
  // moment.
  FitLegend();
}

// Used both for measuring in FitLegend and for showing in ShowSatellites, so the room made always
// matches the text shown. The memo itself is still empty when it is measured.
QStringList TJupiterForm::Legend() {
  return {Q(astro::ResStr(65133)), "1 = Io", "2 = Europa", "3 = Ganymedes", "4 = Callisto"};
}

void TJupiterForm::FitLegend() {
  // The memo as high as its legend, wrapped at its width, so that all of it
  // is read without scrolling; what stands below it moves down.
  const int frame = 2 * Memo1->frameWidth();
  const qreal docMargin = Memo1->document()->documentMargin();
  // The scroll bar's width is taken off even while the bar is hidden, so lines are counted at the
  // narrower width. With a width of 230, a frame of 2, a bar of 16 and a margin of 4, 204 pixels
  // remain.
  const qreal lineWidth = Memo1->width() - frame - Memo1->verticalScrollBar()->sizeHint().width() - 2 * docMargin;
  QTextOption wrap;
  wrap.setWrapMode(Memo1->wordWrapMode());
  int lines = 0;
  for (const QString& text : Legend()) {
    QTextLayout layout(text, Memo1->font());
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width decides how much text the line takes, so it must be set before the next
      // createLine; an invalid line means the text is used up.
      line.setLineWidth(lineWidth);
      ++lines;
    }
    layout.endLayout();
  }
  // The memo keeps its document margin below the last line too.
  const int grow = lines * qCeil(QFontMetricsF(Memo1->font()).height()) + qCeil(3 * docMargin) + frame - Memo1->height();
  if (grow <= 0) return;
  int bottom = 0;
  // Finds the lowest edge in use. The window is not shown yet during construction, so isVisible()
  // would be false for every child; isHidden() is true only for those hidden on purpose.
  for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden() && w != MainMenu1) bottom = std::max(bottom, w->geometry().bottom() + 1);
  // The free space below the lowest widget, measured before anything moves so that it can be kept
  // afterwards.
  const int margin = height() - bottom;
  Memo1->resize(Memo1->width(), Memo1->height() + grow);
  // The memo already has its new height, so grow is subtracted to get its old lower edge. Only
  // widgets that started below that edge and overlap the memo sideways move: in the designed
  // layout the check box does, the date and time rows on the left do not.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != Memo1 && w->y() >= Memo1->y() + Memo1->height() - grow && w->x() < Memo1->geometry().right() &&
        w->geometry().right() > Memo1->x())
      w->move(w->x(), w->y() + grow);
  bottom = 0;
  for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden() && w != MainMenu1) bottom = std::max(bottom, w->geometry().bottom() + 1);
  // In the designed layout the time row ends at 356, leaving a margin of 24. With a growth of 23
  // the check box ends at 345, still above 356, so the height stays 380; the window grows only
  // when something passes the old lowest edge.
  setFixedSize(width(), std::max(height(), bottom + margin));
}

TJupiterForm::~TJupiterForm() {
  if (JupiterForm == this) JupiterForm = nullptr;
}

bool TJupiterForm::eventFilter(QObject* watched, QEvent* e) {
  // Label14Click and lbLocalClick.
  if ((watched == Label14 || watched == lbLocal) && e->type() == QEvent::MouseButtonRelease)
    CopyPolavenTime();
  // The base class does not consume the event, so the label still receives it.
  return QWidget::eventFilter(watched, e);
}

void TJupiterForm::showEvent(QShowEvent* e) {
  nav::PlaceFromSettings(this, "fJupiter");
  // Also wipes a picture drawn before the window was shown, so callers show the window first and
  // draw afterwards.
  PaintBox1->Clear();
  CopyPolavenTime();
  QWidget::showEvent(e);
}

void TJupiterForm::closeEvent(QCloseEvent* e) {
  nav::SavePlace(this, "fJupiter", false);
  QWidget::closeEvent(e);
}

void TJupiterForm::CopyPolavenTime() {
  nav::NavigationLink* link = nav::navigationLink();
  // Without a navigation window the date, time and weekday keep their present texts.
  if (!link) return;
  edDate->setText(Q(astro::ShortDateText(link->InputsNow().Date)));
  edLocTime->setText(Q(link->LocalTimeText()));
  lbWeekday->setText(Q(link->WeekdayText()));
}

void TJupiterForm::GalileanSatellites(double JD0, double Hours) {
  // Must be a reference: the assignment below fills the shared store from which cbTelescopeClick
  // redraws.
  nav::SatelliteCoords& c = nav::StoredSatellites();
  // The namespace is needed, because the plain name would find this member function instead.
  c = nav::GalileanSatellites(JD0, Hours);
  ShowSatellites(c.X[0], c.Y[0], c.X[1], c.Y[1], c.X[2], c.Y[2], c.X[3], c.Y[3]);
}

void TJupiterForm::ShowLetters() {
  const nav::ViewLetters v = nav::LettersOfView(cbTelescope->isChecked());
  const char* texts[4] = {v.Above, v.Below, v.Left, v.Right};
  for (int i = 0; i < 4; ++i) Letters[i]->setText(texts[i]);
}

// Refills the legend and boxes and draws over the present picture. Of the image only the disc's
// area is filled again, so digits outside it stay unless Clear ran before.
void TJupiterForm::ShowSatellites(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                  double X4, double Y4) {
  Memo1->clear();
  for (const QString& line : Legend()) Memo1->appendPlainText(line);
  Memo1->moveCursor(QTextCursor::Start);  // the legend read from its first line

  // Jupiter: a disc of radius 5u, outlined in white.
  const nav::SatelliteDrawing d(PaintBox1->width());
  {
    QPainter p(&PaintBox1->Image());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(kAqua);
    // A QRect made from two corners includes both, so one is subtracted: Left 100 and Right 140
    // give pixels 100 to 139, a width of 40.
    p.drawEllipse(QRect(QPoint(d.Left(), d.Top()), QPoint(d.Right() - 1, d.Bottom() - 1)));
  }

  nav::SatelliteCoords c;
  c.X = {X1, X2, X3, X4};
  c.Y = {Y1, Y2, Y3, Y4};
  for (int i = 0; i < 4; ++i) {
    // The boxes show the coordinates as passed in, whichever view is chosen; the view affects only
    // the drawn values below.
    edX[i]->setText(Q(nav::CoordinateText(c.X[i])));
    edY[i]->setText(Q(nav::CoordinateText(c.Y[i])));
  }
  const auto drawn = nav::DrawnCoords(c, cbTelescope->isChecked());
  for (int i = 0; i < 4; ++i) DrawSatellite(i + 1, drawn[i].first, drawn[i].second);
  ShowLetters();
  PaintBox1->update();
}

// Digit runs from 1 to 4 and selects the boxes at Digit - 1; other values would reach outside the
// arrays. A position beyond the image is clipped in the picture, but its numbers still appear in
// the boxes.
void TJupiterForm::DrawSatellite(int Digit, double x, double y) {
  const nav::SatelliteDrawing d(PaintBox1->width());
  const int px = d.PixelX(x), py = d.PixelY(y);
  {
    QPainter p(&PaintBox1->Image());
    p.setPen(Qt::black);
    p.setFont(font());
    // The digit's top left at (px, py).
    p.drawText(QRect(px, py, 40, 40), Qt::AlignLeft | Qt::AlignTop, QString::number(Digit));
  }
  edPx[Digit - 1]->setText(QString::number(px));
  edPy[Digit - 1]->setText(QString::number(py));
  PaintBox1->update();
}

void TJupiterForm::cbTelescopeClick() {
  // Closing and showing again keeps the position and refreshes the texts;
  // the picture is drawn anew from the kept coordinates.
  close();
  // Has to precede ShowSatellites, since showEvent clears the picture.
  show();
  const nav::SatelliteCoords& c = nav::StoredSatellites();
  ShowSatellites(c.X[0], c.Y[0], c.X[1], c.Y[1], c.X[2], c.Y[2], c.X[3], c.Y[3]);
}

void TJupiterForm::Print1Click() {
  // Printing goes straight to the default printer without a dialog, so its absence is reported
  // here.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    platform::ShowMessage("No printer is installed; nothing was printed.");
    return;
  }
  QPrinter printer(QPrinterInfo::defaultPrinter());
  PrintTo(printer);
}

void TJupiterForm::PrintTo(QPrinter& Printer) { nav::PrintWindowImage(this, Printer); }

// Closing only hides the window, so later calls return the same object with its view setting kept,
// until its owner destroys it.
TJupiterForm* EnsureJupiterForm(QWidget* Owner) {
  if (!JupiterForm) {
    JupiterForm = new TJupiterForm(Owner);
  }
  return JupiterForm;
}

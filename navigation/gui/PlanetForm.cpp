/*
 * Shows the position, rising and setting, twilight and Moon phase of one celestial body in a
 * window of its own. ComputeBody drives it: the window makes itself the library's result sink,
 * runs nav::ComputeBody, and then fills its boxes from the returned result. Values therefore
 * arrive on two paths, during the computation through AddRow, ShowMoonPhase, ShowMagnitude and
 * ShowRiseNote, and afterwards through the result's fields. Old values have to be cleared before
 * the computation starts, because clearing later would wipe out what the sink calls wrote. After
 * each run the two memos are widened to their text and the window grows with them.
 */
#include "PlanetForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QtMath>

#include <algorithm>

#include "AngleText.h"
#include "JupiterForm.h"
#include "MenuBar.h"
#include "NavWindow.h"
#include "NavigationLink.h"
#include "ObserverCheck.h"
#include "Notifier.h"
#include "PolavenSettings.h"
#include "ScreenPlace.h"
#include "SunMoon.h"
#include "TextFit.h"
#include "TextUtil.h"

TPlanetForm* PlanetForm = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w = 140) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 20);
  return l;
}

// The object name matters beyond styling: the constructor finds Edit15, Edit17 and Edit19 again by
// it.
QLineEdit* Box(QWidget* parent, const char* name, int x, int y, int w = 130) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 22);
  return e;
}

}  // namespace

TPlanetForm::TPlanetForm(QWidget* parent) : QWidget(parent) {
  setObjectName("PlanetForm");
  setWindowTitle("Celestial Body");
  resize(720, 560);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  connect(platform::NamedEntry(MainMenu1, "Close1", "&Close Form"), &QAction::triggered, this,
          &QWidget::close);
  connect(platform::NamedEntry(MainMenu1, "Print1", "&Print"), &QAction::triggered, this,
          &TPlanetForm::Print1Click);

  Label12 = new QLabel(this);
  Label12->setObjectName("Label12");
  QFont big = Label12->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 6);
  Label12->setFont(big);
  Label12->setGeometry(10, 30, 300, 32);

  int y = 70;
  // Each call places a caption and a box at the current y and moves y down 26 pixels, so the order
  // of the calls below is the order on the screen.
  const auto row = [&](const char* caption, const char* name) {
    Caption(this, caption, 10, y);
    QLineEdit* e = Box(this, name, 150, y);
    e->setReadOnly(false);
    y += 26;
    return e;
  };
  Edit1 = row("Julian Days", "Edit1");
  Edit3 = row("DeltaTime TD-UT", "Edit3");
  Edit5 = row("Right Ascension", "Edit5");
  Edit7 = row("Declination", "Edit7");
  Edit9 = row("Greenwich Hour Angle", "Edit9");
  Edit10 = row("Local Hour Angle", "Edit10");
  Edit11 = row("Altitude", "Edit11");
  Edit12 = row("Azimuth", "Edit12");
  Edit12->setToolTip("Compass course");

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setGeometry(0, y, 290, 44);
  Caption(Panel2, "Altitude with", 10, 0);
  Caption(Panel2, "atmospheric refraction", 10, 20);
  Edit13 = Box(Panel2, "Edit13", 150, 10);
  y += 48;

  lbMagn = Caption(this, "Visual magnitude", 10, y);
  lbMagn->setObjectName("lbMagn");
  edMagn = Box(this, "edMagn", 150, y, 60);
  y += 30;

  Caption(this, "Rising", 10, y);
  Edit4 = Box(this, "Edit4", 150, y);
  y += 26;
  auto* transit = Caption(this, "Transit", 10, y);
  transit->setToolTip("Taivaankappale ylittää paikan meridiaanin");
  Edit6 = Box(this, "Edit6", 150, y);
  Edit6->setToolTip("Taivaankappale ylittää paikan meridiaanin");
  y += 26;
  Caption(this, "Setting", 10, y);
  Edit8 = Box(this, "Edit8", 150, y);
  y += 30;

  pnlTwilight = new QWidget(this);
  pnlTwilight->setObjectName("pnlTwilight");
  pnlTwilight->setGeometry(0, y, 330, 84);
  // Returns the box for the beginning; the box for the end is created as well and is reachable
  // through its object name.
  const auto twilight = [&](int k, const char* caption, const char* hint, const char* begin,
                            const char* ends) {
    auto* c = Caption(pnlTwilight, caption, 10, k * 27, 135);
    c->setToolTip(hint);
    QLineEdit* b = Box(pnlTwilight, begin, 150, k * 27, 70);
    Caption(pnlTwilight, "ends", 226, k * 27, 30);
    Box(pnlTwilight, ends, 258, k * 27, 70);
    return b;
  };
  Edit14 = twilight(0, "Civil Twilight", "Artificial lights not needed", "Edit14", "Edit15");
  Edit16 = twilight(1, "Nautical Twilight", "Horizon may be seen on the sea", "Edit16", "Edit17");
  Edit18 = twilight(2, "Astronomical Twilight", "Daylight/total darkness", "Edit18", "Edit19");
  // The twilight helper handed back just the beginning boxes, so the end boxes are looked up by
  // name. A name that differs from the one passed above would leave a null pointer here.
  Edit15 = pnlTwilight->findChild<QLineEdit*>("Edit15");
  Edit17 = pnlTwilight->findChild<QLineEdit*>("Edit17");
  Edit19 = pnlTwilight->findChild<QLineEdit*>("Edit19");
  Edit16->setToolTip("Horizon may be seen on the sea");

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setGeometry(340, 30, 200, 420);
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName("Memo2");
  Memo2->setReadOnly(true);
  Memo2->setGeometry(540, 30, 170, 420);
  for (QPlainTextEdit* m : {Memo1, Memo2}) m->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Labels and values stay line for line, also when the memos scroll.
  connect(Memo1->verticalScrollBar(), &QScrollBar::valueChanged, Memo2->verticalScrollBar(), &QScrollBar::setValue);
  // The two connections do not chase each other endlessly: a scroll bar emits valueChanged only
  // when its value really changes, so the echo stops at the bar that started it.
  connect(Memo2->verticalScrollBar(), &QScrollBar::valueChanged, Memo1->verticalScrollBar(), &QScrollBar::setValue);

  Label22 = Caption(this, "Phase", 340, 460, 60);
  Label22->setObjectName("Label22");
  PaintBox1 = new QLabel(this);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->setGeometry(400, 460, 62, 62);
  lblPros = Caption(this, "", 470, 480, 60);
  lblPros->setObjectName("lblPros");
  lbFas = Caption(this, "", 470, 500, 60);
  lbFas->setObjectName("lbFas");
  lbFas->hide();

  btnSatellit = new QPushButton("Satellites", this);
  btnSatellit->setObjectName("btnSatellit");
  btnSatellit->setToolTip("Click two times");
  btnSatellit->setGeometry(600, 470, 100, 26);
  connect(btnSatellit, &QPushButton::clicked, this, &TPlanetForm::btnSatellitClick);

  Edit20 = Box(this, "Edit20", 10, 530, 60);
  Edit20->hide();

  // Room for every body's name and the Moon's lit share.
  QStringList names;
  for (const std::string& name : nav::BodyNames(nav::StarFilePath())) names << Q(name);
  // The widest texts are registered before FitToTexts runs, since the fit has to know them to make
  // room.
  platform::ReserveTexts(Label12, names);
  platform::ReserveTexts(lblPros, {Q(astro::LitPercentText(1.0) + "%")});
  // Room for the widest value of each angle and time.
  platform::ReserveTexts(Edit5, {Q(astro::FormatHMS(23.99999))});
  platform::ReserveTexts(Edit7, {Q(astro::FormatDeclination(89.99999, true)), Q(astro::FormatDeclination(-89.99999, true))});
  platform::ReserveTexts(Edit9, {Q(astro::FormatDegMinSec(359.99999))});
  platform::ReserveTexts(Edit10, {Q(astro::FormatDegMin(359.999))});
  platform::ReserveTexts(Edit11, {Q("-" + astro::FormatDegMin(89.999))});
  platform::ReserveTexts(Edit13, {Q(astro::FormatDegMin(89.999))});
  // Local times " 6 h 23 m" of rising, transit, setting and the twilights.
  for (QLineEdit* e : {Edit4, Edit6, Edit8, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19})
    platform::ReserveTexts(e, {" 8 h 08 m", "23 h 59 m"});
  // The fit comes before the stored place is applied, so the window is moved with its final
  // starting size.
  platform::FitToTexts(this);

  // The position the navigation window keeps for this one.
  nav::PlaceFromSettings(this, "fPlanet");

  // The earlier sink is remembered so that the destructor can hand it back.
  previousSink_ = astro::SetResultSink(this);
}

TPlanetForm::~TPlanetForm() {
  // Restores the earlier sink only while this window is still the installed one; a sink set by
  // someone else later is left in place.
  if (&astro::resultSink() == this) astro::SetResultSink(previousSink_);
}

void TPlanetForm::closeEvent(QCloseEvent* e) {
  // A close event arrives before the window is hidden, so the frame position read here is the one
  // the user saw.
  nav::SavePlace(this, "fPlanet", false);
  QWidget::closeEvent(e);
}

// Empties the boxes that a computation fills only in some cases. Without this a body that has no
// magnitude or does not rise would keep showing the figures of the one before it.
void TPlanetForm::ClearResults() {
  for (QLineEdit* e : {Edit4, Edit6, Edit8, edMagn, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19,
                       Edit20})
    e->clear();
}

// Clears first, computes with this window as sink, then sets visibility and finally the texts.
// Each outcome other than Done leaves early with its message and with the value boxes empty. The
// result is returned in every case, so that the caller can react to it, for example to a bad
// location.
nav::BodyResult TPlanetForm::ComputeBody(const nav::BodyRequest& Request) {
  ClearResults();
  Edit20->hide();
  show();
  PaintBox1->hide();
  Memo1->clear();
  Memo2->clear();

  // The rows and notes of this computation come here, whoever else listens.
  ResultSink* previous = astro::SetResultSink(this);
  nav::BodyResult r = nav::ComputeBody(Request);
  // Goes back to whatever was listening before the call, which is this window itself when nothing
  // else was installed.
  astro::SetResultSink(previous);
  // The memo rows arrive during the computation, so their size is known only now. Fitting may
  // enlarge the window, hence the check against the screen edges right after it.
  FitMemos();
  platform::KeepOnScreen(this);

  Label12->setText(Q(r.Name));
  PaintBox1->setVisible(r.ShowMoon);
  Label22->setVisible(r.ShowMoon);
  lblPros->setVisible(r.ShowMoon);
  pnlTwilight->setVisible(r.ShowTwilight);
  btnSatellit->setVisible(r.ShowSatellites);
  lbMagn->setVisible(r.ShowMagnitude);
  edMagn->setVisible(r.ShowMagnitude);
  // Also removes what the sink calls wrote into the boxes before the computation stopped. The memo
  // rows stay, except after a failure, where they are cleared below.
  if (r.Result != nav::BodyResult::Outcome::Done) ClearValues();
  if (r.Result == nav::BodyResult::Outcome::Failed) {
    Memo1->clear();
    Memo2->clear();
    nav::ShowComputationError(r.Message);
    return r;
  }
  if (r.Observer) {
    nav::ShowObserverFault(r.Observer);
    return r;
  }
  if (r.Result != nav::BodyResult::Outcome::Done) {
    platform::ShowMessage(r.Message);
    return r;
  }
  // Here the computation did succeed; the message is additional, and the values are filled in
  // after it.
  if (r.UsePoint) platform::ShowMessage(r.Message);

  Edit1->setText(Q(r.Edit1));
  Edit3->setText(Q(r.Edit3));
  Edit5->setText(Q(r.Edit5));
  Edit7->setText(Q(r.Edit7));
  Edit9->setText(Q(r.Edit9));
  Edit10->setText(Q(r.Edit10));
  Edit11->setText(Q(r.Edit11));
  Edit12->setText(Q(r.Edit12));
  Panel2->setVisible(r.ShowPanel2);
  // Edit13 is a child of Panel2 and disappears with it, so it needs no new text while the panel is
  // hidden.
  if (r.ShowPanel2) Edit13->setText(Q(r.Edit13));
  // For any other state the three boxes are left alone, which preserves a note that ShowRiseNote
  // has put into Edit4 during the computation.
  if (r.Events.State == astro::TRiseState::Normal) {
    Edit4->setText(Q(r.Times.Rise));
    Edit6->setText(Q(r.Times.Transit));
    Edit8->setText(Q(r.Times.Set));
  }
  if (r.ShowTwilight) {
    // Index 0 is civil, 1 nautical and 2 astronomical twilight; the order must match that of
    // TwilightTimes. Rise gives the beginning and Set the end.
    QLineEdit* begins[3] = {Edit14, Edit16, Edit18};
    QLineEdit* ends[3] = {Edit15, Edit17, Edit19};
    for (int k = 0; k < 3; ++k) {
      begins[k]->setText(Q(r.TwilightTimes[k].Rise));
      ends[k]->setText(Q(r.TwilightTimes[k].Set));
    }
  }
  return r;
}

// Wipes the boxes of a computation that did not finish. The phase picture and both of its source
// texts go together, so a later repaint cannot bring back an old Moon.
void TPlanetForm::ClearValues() {
  ClearResults();
  for (QLineEdit* e : {Edit1, Edit3, Edit5, Edit7, Edit9, Edit10, Edit11, Edit12, Edit13}) e->clear();
  lblPros->clear();
  lbFas->clear();
  PaintBox1->clear();
}

void TPlanetForm::FitMemos() {
  // Each memo as wide as its longest line and both as high as their rows, so
  // that neither scrolls and every label stands beside its value; what
  // stands below and beside them moves on, the window grows.
  const auto need = [](const QPlainTextEdit* m) {
    const QFontMetrics fm(m->font());
    int widest = 0;
    for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next())
      widest = std::max(widest, fm.horizontalAdvance(b.text()));
    const int margin = qCeil(m->document()->documentMargin());
    const int frame = 2 * m->frameWidth();
    // With a longest line of 150 pixels, a document margin of 4, a frame of 1 per side and a
    // cursor of 1, the width is 150 + 8 + 2 + 1 = 161. Twenty rows of 15 pixels need 300 + 12 + 2
    // = 314 in height, where the third margin is spare room.
    return QSize(widest + 2 * margin + frame + m->cursorWidth(),
                 m->document()->blockCount() * qCeil(QFontMetricsF(m->font()).height()) + 3 * margin + frame);
  };
  const QSize labels = need(Memo1), values = need(Memo2);
  // Negative differences become 0, so the memos grow but never shrink again when a later body has
  // fewer or shorter rows.
  const int wider1 = std::max(0, labels.width() - Memo1->width());
  const int wider2 = std::max(0, values.width() - Memo2->width());
  const int higher = std::max(0, std::max(labels.height(), values.height()) - Memo1->height());
  if (wider1 > 0 || wider2 > 0 || higher > 0) GrowMemos(wider1, wider2, higher);
  // Scroll bars that came while the rows were added go when all fit (a bar
  // shown for one direction would keep the other one in place).
  for (QPlainTextEdit* m : {Memo1, Memo2}) {
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
}

// Widens and heightens the memos and shifts the widgets under them by the same amounts, so nothing
// overlaps. The window keeps the free space it had at its right and bottom edges.
void TPlanetForm::GrowMemos(int wider1, int wider2, int higher) {
  QWidget* const below[] = {Label22, PaintBox1, lblPros, lbFas, btnSatellit};
  const auto extent = [&] {
    QRect r = Memo1->geometry().united(Memo2->geometry());
    for (const QWidget* w : below) r = r.united(w->geometry());
    return r;
  };
  const QRect before = extent();
  // QRect's right() and bottom() lie one pixel inside the edge, but the same measure is used
  // before and after, so this cancels out. With Memo2 ending at 709 in a window 720 wide the
  // margin is 11; if Memo2 then ends at 739, the window becomes 750 wide.
  const QSize margins(width() - before.right(), height() - before.bottom());
  Memo1->resize(Memo1->width() + wider1, Memo1->height() + higher);
  // Memo2 moves right by what Memo1 gained and is widened by its own need; both get the same extra
  // height so their rows stay level.
  Memo2->setGeometry(Memo2->x() + wider1, Memo2->y(), Memo2->width() + wider2, Memo2->height() + higher);
  // The satellite button stands under the right memo and follows its right edge, hence the sum of
  // both widenings. The phase widgets only move down.
  for (QWidget* w : below) w->move(w->x() + (w == btnSatellit ? wider1 + wider2 : 0), w->y() + higher);
  const QRect after = extent();
  resize(std::max(width(), after.right() + margins.width()), std::max(height(), after.bottom() + margins.height()));
}

// One append to each memo per row keeps label and value on the same line number, which the coupled
// scroll bars and FitMemos rely on.
void TPlanetForm::AddRow(const std::string& Label, const std::string& Value) {
  Memo1->appendPlainText(Q(Label));
  Memo2->appendPlainText(Q(Value));
}

// The two labels are the storage for the phase: PaintBox1Paint reads its input from their texts,
// so they must be set before it is called.
void TPlanetForm::ShowMoonPhase(const std::string& LitPercent, const std::string& Elongation) {
  lblPros->setText(Q(LitPercent + "%"));
  lbFas->setText(Q(Elongation));
  PaintBox1Paint();
}

void TPlanetForm::ShowMagnitude(const std::string& Text) { edMagn->setText(Q(Text)); }

void TPlanetForm::HideMagnitude() {
  lbMagn->hide();
  edMagn->hide();
}

// The note takes the place of a rising time, as both use Edit4.
void TPlanetForm::ShowRiseNote(const std::string& Text) { Edit4->setText(Q(Text)); }

void TPlanetForm::PaintBox1Paint() {
  int elongation = 0;
  double lit = 0;
  std::string percent = lblPros->text().toStdString();
  // Drops the percent sign that ShowMoonPhase added, so "43%" is read as "43". The check for an
  // empty text is needed because pop_back on an empty string is undefined.
  if (!percent.empty()) percent.pop_back();
  // lbFas is hidden but still supplies the elongation. If either text is not a number, the picture
  // is removed instead of being drawn from the initial zeros.
  if (!astro::ReadInt(lbFas->text().toStdString(), elongation) || !astro::ReadReal(percent, lit)) {
    PaintBox1->clear();
    return;
  }
  const int w = PaintBox1->width(), h = PaintBox1->height();
  const QColor back = palette().color(backgroundRole());
  // The canvas works with plain RGB, so the alpha byte of the window colour is masked off here;
  // the copy loop below puts an opaque alpha back on each pixel.
  astro::TPixelCanvas canvas(w, h, back.rgb() & 0xFFFFFF);
  astro::DrawMoonPhase(percent, lbFas->text().toStdString(), w, h, canvas);
  QImage image(w, h, QImage::Format_RGB32);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) image.setPixel(xx, yy, 0xFF000000u | canvas.At(xx, yy));
  PaintBox1->setPixmap(QPixmap::fromImage(image));
}

void TPlanetForm::Print1Click() { nav::PrintWindowImage(this); }

void TPlanetForm::btnSatellitClick() {
  // The navigation window's instant in dynamical time, Delta T by the formula.
  nav::NavigationLink* link = nav::navigationLink();
  // Without an installed navigation window there is no instant to compute for, and the click does
  // nothing.
  if (!link) return;
  const nav::BodyRequest now = link->InputsNow();
  const nav::SatelliteInstant at = nav::SatelliteInstantOf(astro::SetDateRec(now.Date), now.Time);
  // The Jupiter window is owned by this window's parent and not by this window, so its lifetime
  // does not depend on this one.
  TJupiterForm* jupiter = EnsureJupiterForm(parentWidget());
  jupiter->show();
  jupiter->raise();
  jupiter->GalileanSatellites(at.JD0, at.Hours);
}

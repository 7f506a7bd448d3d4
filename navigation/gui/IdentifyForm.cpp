/*
 * Takes a measured height, an azimuth and a magnitude limit and shows which bodies fit them best.
 * The constructor builds all boxes at fixed places, reserves room for their widest texts and
 * restores the saved position. Ok1Click passes the typed texts, together with the navigation
 * window's current inputs, to nav::Identify and spreads the result over the boxes stage by stage.
 * The change handlers check the input while it is typed but hold nothing up. The window frees
 * itself on closing, so IdentifyForm is cleared at once and EnsureIdentifyForm can make a new one.
 */
#include "IdentifyForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "AngleText.h"
#include "MenuBar.h"
#include "NavWindow.h"
#include "NavigationLink.h"
#include "Notifier.h"
#include "PolavenSettings.h"
#include "StarFile.h"
#include "TextFit.h"

TIdentifyForm* IdentifyForm = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w = 110) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 22);
  return l;
}

// Read-only unless told otherwise, as most boxes show results; the three boxes of the sight pass
// false.
QLineEdit* Box(QWidget* parent, const QString& name, int x, int y, int w = 100, bool readOnly = true) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 22);
  e->setReadOnly(readOnly);
  return e;
}

}  // namespace

TIdentifyForm::TIdentifyForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("IdentifyForm");
  setWindowTitle("Identify");
  // The object is deleted some time after closing, not inside close(), which is why closeEvent and
  // the destructor both look after IdentifyForm.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(640, 400);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  QAction* close1 = platform::NamedEntry(MainMenu1, "Close1", "&Close Form");
  QAction* print1 = platform::NamedEntry(MainMenu1, "Print1", "&Print");
  connect(close1, &QAction::triggered, this, &QWidget::close);
  connect(print1, &QAction::triggered, this, &TIdentifyForm::Print1Click);

  // The sight.
  auto* hm = Caption(this, "Hm Height", 10, 34, 100);
  hm->setToolTip("Angle from the horizon ");
  edtHmDeg = Box(this, "edtHmDeg", 110, 34, 40, false);
  Caption(this, "°", 152, 34, 10);
  edtHmMin = Box(this, "edtHmMin", 162, 34, 50, false);
  Caption(this, "'", 214, 34, 10);
  for (QLineEdit* e : {edtHmDeg, edtHmMin}) e->setToolTip("Angle from the horizon ");
  auto* zn = Caption(this, "Zn Azimuth", 10, 62, 100);
  zn->setToolTip("Compass direction");
  edtAzim = Box(this, "edtAzim", 110, 62, 60, false);
  edtAzim->setToolTip("Compass direction");
  Caption(this, "Magnitude limit", 10, 90, 100);
  cbMg = new QComboBox(this);
  cbMg->setObjectName("cbMg");
  cbMg->setEditable(true);
  cbMg->addItems({"8.0", "6.0", "5.0", "4.0", "3.0", "2.0", "1.0", "-0.0", "-1.0", "-2.0"});
  cbMg->setMaxVisibleItems(10);
  // Adding items to an editable box puts the first one, 8.0, into the text; this replaces it with
  // the starting limit. Ok1Click reads the text, not the list index, so values outside the list
  // can be typed.
  cbMg->setEditText("2.0");
  cbMg->setGeometry(110, 90, 70, 22);
  Ok1 = new QPushButton("OK", this);
  Ok1->setObjectName("Ok1");
  Ok1->setGeometry(110, 120, 70, 26);
  connect(Ok1, &QPushButton::clicked, this, &TIdentifyForm::Ok1Click);
  connect(edtHmDeg, &QLineEdit::textChanged, this, &TIdentifyForm::edtHmDegChange);
  connect(edtHmMin, &QLineEdit::textChanged, this, &TIdentifyForm::edtHmMinChange);
  connect(edtAzim, &QLineEdit::textChanged, this, &TIdentifyForm::edtAzimChange);

  // The corrected altitudes and the observed point.
  pnlObsHeight = new QWidget(this);
  pnlObsHeight->setObjectName("pnlObsHeight");
  // The boxes below have this panel as parent, so their coordinates count from its corner, and
  // showing the panel shows them all.
  pnlObsHeight->setGeometry(0, 160, 240, 180);
  Caption(pnlObsHeight, "Apparent Height", 10, 0);
  edtAppHeight = Box(pnlObsHeight, "edtAppHeight", 120, 0);
  Caption(pnlObsHeight, "Observed Height", 10, 28);
  edtObsDeg = Box(pnlObsHeight, "edtObsDeg", 120, 28, 40);
  edtObsMin = Box(pnlObsHeight, "edtObsMin", 164, 28, 56);
  Caption(pnlObsHeight, "Declination", 10, 56);
  edtDeclination = Box(pnlObsHeight, "edtDeclination", 120, 56);
  Caption(pnlObsHeight, "LHA", 10, 84);
  edtLHA = Box(pnlObsHeight, "edtLHA", 120, 84);
  Caption(pnlObsHeight, "Height", 10, 112);
  edHei2 = Box(pnlObsHeight, "edHei2", 120, 112);
  Caption(pnlObsHeight, "Azimuth", 10, 140);
  edAzi2 = Box(pnlObsHeight, "edAzi2", 120, 140);
  pnlObsHeight->hide();

  // The three best candidates.
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    QWidget* p = new QWidget(this);
    p->setObjectName("pnlSearch" + n);
    // Panels of 114 pixels every 120 leave gaps of 6: they start at 30, 150 and 270, and the last
    // ends at 384, inside the height of 400.
    p->setGeometry(250, 30 + i * 120, 385, 114);
    Caption(p, n + ".", 4, 2, 20);
    lblName[i] = new QLabel(p);
    lblName[i]->setObjectName("lblName" + n);
    QFont bold = lblName[i]->font();
    bold.setBold(true);
    lblName[i]->setFont(bold);
    lblName[i]->setGeometry(26, 2, 200, 22);
    Caption(p, "Declination", 4, 30, 80);
    edtDec[i] = Box(p, "edtDec" + n, 84, 30);
    Caption(p, "LHA", 196, 30, 80);
    edtLHAs[i] = Box(p, "edtLHA" + n, 276, 30);
    Caption(p, "Height", 4, 58, 80);
    edtHei[i] = Box(p, "edtHei" + n, 84, 58);
    Caption(p, "Azimuth", 196, 58, 80);
    edtAzi[i] = Box(p, "edtAzi" + n, 276, 58);
    Caption(p, "Magnitude", 4, 86, 80);
    edMag[i] = Box(p, "edMag" + n, 84, 86, 50);
    pnlSearch[i] = p;
    p->hide();
  }
  // Room for the widest value each box can show: the sight's ranges, the
  // angles at their widest and every candidate's name.
  const QString altitude = Q(astro::FormatDegMin(89.99));
  // Calculated heights can lie below the horizon and need room for a minus sign.
  const QString height = Q("-" + astro::FormatDegMin(89.99));
  const QStringList declination = {Q(astro::FormatDeclination(89.99, false)),
                                    Q(astro::FormatDeclination(-89.99, false))};  // "N" is wider than "S"
  const QString hourAngle = Q(astro::FormatDegMin(359.99));
  const QString azimuth = Q(astro::DegreesText(359.9, 1) + astro::DegreeSign);
  platform::ReserveTexts(edtHmDeg, {"90"});
  platform::ReserveTexts(edtHmMin, {"59.9"});
  platform::ReserveTexts(edtAzim, {"360"});
  platform::ReserveTexts(edtAppHeight, {altitude});
  platform::ReserveTexts(edtObsDeg, {"90"});
  platform::ReserveTexts(edtObsMin, {"59.9"});
  for (QLineEdit* e : {edtDeclination, edtDec[0], edtDec[1], edtDec[2]}) platform::ReserveTexts(e, declination);
  for (QLineEdit* e : {edtLHA, edtLHAs[0], edtLHAs[1], edtLHAs[2]}) platform::ReserveTexts(e, {hourAngle});
  for (QLineEdit* e : {edHei2, edtHei[0], edtHei[1], edtHei[2]}) platform::ReserveTexts(e, {height});
  platform::ReserveTexts(edAzi2, {Q(std::string("360") + astro::DegreeSign)});
  // A name label may receive a planet or a star, so the names of both kinds go into one list.
  QStringList names;
  for (nav::Planet p : nav::kSightPlanets) names << nav::BodyOf(p).Name;
  for (const std::string& star : nav::ShownStarNames(nav::StarFilePath())) names << Q(star);
  for (int i = 0; i < 3; ++i) {
    platform::ReserveTexts(edtAzi[i], {azimuth});
    platform::ReserveTexts(edMag[i], {"-4.6"});
    platform::ReserveTexts(lblName[i], names);
  }
  // Stands after the last ReserveTexts, so that all the room asked for is known when the window is
  // fitted.
  platform::FitToTexts(this);

  nav::PlaceFromSettings(this, "fIdentify");
}

TIdentifyForm::~TIdentifyForm() {
  // closeEvent has normally cleared the pointer already, and it may point to a newer window by
  // now; the comparison keeps that one registered.
  if (IdentifyForm == this) IdentifyForm = nullptr;
}

void TIdentifyForm::closeEvent(QCloseEvent* e) {
  nav::SavePlace(this, "fIdentify", false);
  QWidget::closeEvent(e);
  // Freed once the event loop runs; "Identify" meanwhile makes a new one.
  if (IdentifyForm == this) IdentifyForm = nullptr;
}

// A failed check beeps, shows the range and selects the text; nothing is blocked.
void TIdentifyForm::edtHmDegChange() {
  // An empty box is not checked, because it occurs whenever the value is deleted to type another.
  // Selecting a refused text lets the next key replace it.
  if (!edtHmDeg->text().isEmpty() && !astro::CheckIntRange(S(edtHmDeg->text()), 90))
    edtHmDeg->selectAll();
}

void TIdentifyForm::edtHmMinChange() {
  // The degrees go into the check too, since the limit of 90 is given in degrees and not in
  // minutes.
  if (!edtHmMin->text().isEmpty() && !astro::CheckDegMin(S(edtHmDeg->text()), S(edtHmMin->text()), 90))
    edtHmMin->selectAll();
}

void TIdentifyForm::edtAzimChange() {
  if (!edtAzim->text().isEmpty() && !astro::CheckIntRange(S(edtAzim->text()), 360))
    edtAzim->selectAll();
}

// Runs the identification in stages that the result reports one by one: corrected, calculated,
// searched. A stage that was not reached leaves its boxes as they were.
void TIdentifyForm::Ok1Click() {
  pnlObsHeight->show();
  nav::NavigationLink* link = nav::navigationLink();
  // Without a navigation window a default request is used, so link has to be tested again wherever
  // it is needed below.
  const nav::BodyRequest navigation = link ? link->InputsNow() : nav::BodyRequest{};
  const nav::IdentifyInputs in{S(edtHmDeg->text()), S(edtHmMin->text()), S(edtAzim->text()),
                               S(cbMg->currentText())};
  const nav::IdentifyResult r = nav::Identify(in, navigation, nav::StarFilePath());

  if (r.Corrected) {
    edtAppHeight->setText(Q(r.AppHeight));
    edtObsDeg->setText(Q(r.ObsDeg));
    edtObsMin->setText(Q(r.ObsMin));
  }
  // The result can ask for minutes to be set to zero in the navigation window; the two flags say
  // which of its boxes are meant.
  if (link && (r.SetEdit2ToZero || r.SetEdit4ToZero))
    link->SetZeroMinutes(r.SetEdit2ToZero, r.SetEdit4ToZero);
  // When the search stopped at the location, the window where it is entered is brought up.
  if (r.Stopped == nav::IdentifyResult::Stop::Location && link) link->ShowNavigationWindow();
  if (r.Calculated) {
    edtDeclination->setText(Q(r.Declination));
    edtLHA->setText(Q(r.LHAText));
    edHei2->setText(Q(r.Height2));
    edAzi2->setText(Q(r.Azimuth2));
  }
  // Up to here the height results may already have been filled in; the candidate panels change
  // only after a search that took place.
  if (!r.Searched) return;
  for (int i = 0; i < 3; ++i) {
    const nav::SlotTexts& t = r.Panels[i];
    // The texts are written whether or not Show is set, so a panel still open from an earlier
    // search takes the new slot's contents.
    if (t.Show) pnlSearch[i]->show();
    lblName[i]->setText(Q(t.Name));
    edtDec[i]->setText(Q(t.Dec));
    edtLHAs[i]->setText(Q(t.LHA));
    edtHei[i]->setText(Q(t.Height));
    edtAzi[i]->setText(Q(t.Azimuth));
    edMag[i]->setText(Q(t.Magnitude));
  }
}

void TIdentifyForm::Print1Click() { nav::PrintWindowImage(this); }

void TIdentifyForm::PrintTo(QPrinter& Printer) { nav::PrintWindowImage(this, Printer); }

// Returns the existing window or makes one without showing it. Closing clears IdentifyForm, so
// callers should ask again each time rather than keep the result.
TIdentifyForm* EnsureIdentifyForm(QWidget* Owner) {
  if (!IdentifyForm) {
    IdentifyForm = new TIdentifyForm(Owner);
  }
  return IdentifyForm;
}

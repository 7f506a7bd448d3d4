/*
 * Runs the Alma window, which lists today's and tomorrow's events in two memos and adds evening
 * alert lines for planets and the Moon to the first. The constructor builds the widgets, then
 * FormCreate loads the stored texts and may start a run at once. A run searches today's year
 * through search_ and records its day and observer, which RunAlmaOnce compares to decide whether
 * the lists are out of date. Alert passes read the filter fields, refresh the lists if needed and
 * only then append. Closing saves position, filters and date for the next start.
 */
#include "AlmForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Alma.h"
#include "AlmaSettings.h"
#include "Clock.h"
#include "IniFile.h"
#include "Notifier.h"
#include "ObserverCheck.h"
#include "PlanetAlert.h"
#include "PolavenSettings.h"
#include "TextUtil.h"
#include "ScreenPlace.h"

TAlmForm* AlmForm = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Texts and hints go through fromUtf8 because some hold letters outside ASCII; a null hint leaves
// the field without a tooltip.
QLineEdit* Edit(QWidget* parent, const char* name, const char* text, const char* hint) {
  auto* e = new QLineEdit(QString::fromUtf8(text), parent);
  e->setObjectName(name);
  if (hint) e->setToolTip(QString::fromUtf8(hint));
  return e;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  if (name) l->setObjectName(name);
  return l;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(name);
  m->setReadOnly(true);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setFont(QFont("Monospace"));
  m->setMinimumSize(520, 110);
  return m;
}

// Compares whole lines, so a line that is merely part of a longer one does not count as present.
// Splitting an empty memo gives one empty string, so an empty line is found even there.
bool MemoHasLine(const QPlainTextEdit* memo, const QString& line) {
  return memo->toPlainText().split('\n').contains(line);
}

}  // namespace

TAlmForm::TAlmForm(QWidget* parent, const std::function<void()>& followMarker)
    : QWidget(parent, Qt::Window | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("AlmForm");
  setWindowTitle("Alma");

  lbToday = Label(this, "lbToday", "Today");
  Memo1 = Memo(this, "Memo1");
  lbTomorrow = Label(this, "lbTomorrow", "Tomorrow");
  Memo2 = Memo(this, "Memo2");
  lbPlace = Label(this, "lbPlace", "Place");
  lbPosition = Label(this, "lbPosition", "Position");
  lbDif = Label(this, "lbDif", "Time diff:  ");
  cbPlanet = new QCheckBox("Show Settings", this);
  cbPlanet->setObjectName("cbPlanet");
  cbPlanet->setToolTip(QString::fromUtf8("Kuun vaihe joka päivä, vaikka ei muuta erityistä olisi"));

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* filters = new QHBoxLayout(Panel2);
  edTrans = Edit(Panel2, "edTrans", "20", "Minimiaika t tai alue esim. 21-3 yöllä.");
  edAz = Edit(Panel2, "edAz", "0", "Minimiaste tai alue esim. 300-90 pohjoinen puolisko");
  edHc = Edit(Panel2, "edHc", "10", "Minimikorkeus asteina.  Jos tässä kentässä on arvo niin planeettanäyttö toimii.");
  filters->addWidget(Label(Panel2, nullptr, "Transit"));
  filters->addWidget(edTrans);
  filters->addWidget(Label(Panel2, nullptr, "Az"));
  filters->addWidget(edAz);
  filters->addWidget(Label(Panel2, nullptr, "Hc >"));
  filters->addWidget(edHc);
  Panel2->hide();

  // The observer the year search used; never shown.
  Edit1 = Edit(this, "Edit1", "", "Degrees");
  Edit2 = Edit(this, "Edit2", "", "Minuutteja");
  Edit3 = Edit(this, "Edit3", "", nullptr);
  Edit4 = Edit(this, "Edit4", "", nullptr);
  edtHeight = Edit(this, "edtHeight", "", nullptr);
  edtPressure = Edit(this, "edtPressure", "", "Millibaareja");
  edtTemperature = Edit(this, "edtTemperature", "", "Kokonaisluku asteita");
  Edit5 = Edit(this, "Edit5", "", "Ero tunteina");
  auto radio = [this](const char* name, const char* text) {
    auto* r = new QRadioButton(text, this);
    r->setObjectName(name);
    // Qt would otherwise treat all four buttons, which share this parent, as one exclusive group.
    // North and west must be checked together, as RadioButton1 and RadioButton3, so ShowObserver
    // sets both buttons of each pair itself.
    r->setAutoExclusive(false);
    return r;
  };
  RadioButton1 = radio("RadioButton1", "P");
  RadioButton2 = radio("RadioButton2", "E");
  RadioButton3 = radio("RadioButton3", "L");
  RadioButton4 = radio("RadioButton4", "I");
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, edtHeight, edtPressure, edtTemperature,
                                                   Edit5, RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    w->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbToday);
  layout->addWidget(Memo1);
  layout->addWidget(lbTomorrow);
  layout->addWidget(Memo2);
  auto* place = new QHBoxLayout;
  place->addWidget(lbPlace);
  place->addWidget(lbDif);
  place->addStretch();
  layout->addLayout(place);
  layout->addWidget(lbPosition);
  layout->addWidget(cbPlanet);
  layout->addWidget(Panel2);
  // Ties the window to its size hint, so it grows and shrinks as Panel2 is shown and hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cbPlanet, &QCheckBox::toggled, this, &TAlmForm::cbPlanetClick);
  // Comes last because it writes to the widgets above and can run the search, which may show the
  // window from inside the constructor.
  FormCreate(followMarker);
}

TAlmForm::~TAlmForm() {
  // Clears the global only if it still points here, so destroying another instance leaves it
  // intact.
  if (AlmForm == this) AlmForm = nullptr;
}

void TAlmForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A marker that appeared since the creation, or since the last showing.
  if (!e->spontaneous() && followMarker_) followMarker_();
}

void TAlmForm::FormCreate(const std::function<void()>& followMarker) {
  // The data folder first: the settings below are read from it.
  followMarker_ = followMarker;
  if (followMarker) followMarker();
  platform::IniFile ini(nav::SettingsPath());
  const nav::AlmaSettings s = nav::ReadAlmaSettings(ini);
  int top = 0, left = 0;
  // Top comes before left here and in SaveAlmaSettings, while QPoint takes left first: a window at
  // left 300, top 40 is stored through WindowPosText(false, 40, 300).
  if (nav::ParseWindowPos(s.Position.empty() ? "-1" : s.Position, top, left))
    platform::MoveOnScreen(this, QPoint(left, top));
  platform::KeepPlace(this, [this] { SaveAlmaSettings(); });
  edAz->setText(Q(s.Az));
  edHc->setText(Q(s.Hc));
  edTrans->setText(Q(s.Trans));
  const nav::PolavenSettings o = nav::ObserverTextsFromSettings(ini);
  ShowObserver(o);
  if (!o.Place.empty()) lbPlace->setText(Q(o.Place));
  Memo1->clear();
  Memo2->clear();
  // Receives today's date in the same short form that SaveAlmaSettings stores in Show. It stands
  // last because a run replaces the observer texts and memo contents set above.
  if (nav::AlmaRunsAtStart(s, astro::ShortDateText(platform::LocalToday()))) RunAlma();
}

void TAlmForm::ShowObserver(const nav::YearObserver& o) {
  Edit1->setText(Q(o.LatDeg));
  Edit2->setText(Q(o.LatMin));
  Edit3->setText(Q(o.LonDeg));
  Edit4->setText(Q(o.LonMin));
  Edit5->setText(Q(o.Dif));
  edtHeight->setText(Q(o.Height));
  edtPressure->setText(Q(o.Pressure));
  edtTemperature->setText(Q(o.Temperature));
  RadioButton1->setChecked(o.North);
  RadioButton2->setChecked(!o.North);
  RadioButton3->setChecked(o.West);
  RadioButton4->setChecked(!o.West);
}

void TAlmForm::RunAlma() {
  // Set before the search, along with day_ and ranWith_, so a run that lists nothing still counts
  // as done and RunAlmaOnce does not repeat it for the same day and observer.
  ran_ = true;
  Memo1->clear();
  Memo2->clear();
  // One reading of the date: a run that passes midnight keeps it.
  const std::chrono::year_month_day today = platform::LocalToday();
  day_ = today;
  // The observer in use: the navigation window's, as the planet alerts read it.
  const nav::YearObserver o = nav::CurrentObserverTexts();
  ranWith_ = o;
  ShowObserver(o);
  if (!o.Place.empty()) lbPlace->setText(Q(o.Place));
  const nav::AlmaDays d = nav::RunAlmaSearch(search_, today, o);
  lbPosition->setText(Q(d.Position));
  lbDif->setText(Q(d.Dif));
  lbToday->setText(Q(d.TodayLabel));
  lbTomorrow->setText(Q(d.TomorrowLabel));
  for (const std::string& line : d.Today) Memo1->appendPlainText(Q(line));
  for (const std::string& line : d.Tomorrow) Memo2->appendPlainText(Q(line));
  // A run without a line leaves a hidden window hidden, but does not hide one already on screen.
  if (!Memo1->toPlainText().isEmpty() || !Memo2->toPlainText().isEmpty()) show();
}

void TAlmForm::RunAlmaOnce() {
  // ran_ is tested first because day_ and ranWith_ hold only their defaults until a run has filled
  // them.
  if (!ran_ || day_ != platform::LocalToday() ||
      !nav::SameAlmaObserver(ranWith_, nav::CurrentObserverTexts()))
    RunAlma();
}

void TAlmForm::PlanetAlerts(const std::string& Moon) {
  std::vector<std::string> names;
  for (nav::Planet planet : nav::kAlertPlanets) names.push_back(nav::BodyOf(planet).Name);
  names.push_back(Moon);
  RunPlanetAlerts(names);
}

void TAlmForm::PlanetAlert(const std::string& Name) { RunPlanetAlerts({Name}); }

// Takes the filters from the fields rather than the settings file, so unsaved edits count, even
// while Panel2 is hidden. Any of the three stop outcomes shows its message and returns before
// pass.Lines is used.
void TAlmForm::RunPlanetAlerts(const std::vector<std::string>& Names) {
  nav::PlanetAlertInput in;
  in.Observer = nav::CurrentObserverTexts();
  in.Trans = S(edTrans->text());
  in.Az = S(edAz->text());
  in.Hc = S(edHc->text());
  in.Today = platform::LocalToday();
  const nav::PlanetAlertPass pass = nav::RunPlanetAlertPass(Names, in);
  switch (pass.Stop.Outcome) {
    case nav::PlanetAlertOutcome::BadPosition:
      nav::ShowObserverFault(pass.Stop.Fault);
      if (ShowSettings) ShowSettings();
      return;
    case nav::PlanetAlertOutcome::BadHour:
      platform::ShowMessage(nav::kBadHourMessage);
      return;
    case nav::PlanetAlertOutcome::Failed:
      nav::ShowComputationError(pass.Stop.Message);
      return;
    default:
      break;
  }
  if (pass.Lines.empty()) return;
  // Must come before the lines are appended: a run clears Memo1 and would wipe them. It may also
  // have shown the window already, hence the test below.
  RunAlmaOnce();
  if (isHidden()) show();
  // Each showing of the main window runs the alerts again: one line per body and evening.
  for (const std::string& line : pass.Lines)
    if (!MemoHasLine(Memo1, Q(line))) Memo1->appendPlainText(Q(line));
}

void TAlmForm::cbPlanetClick() { Panel2->setVisible(cbPlanet->isChecked()); }

void TAlmForm::SaveAlmaSettings() {
  platform::IniFile ini(nav::SettingsPath());
  nav::AlmaSettings s;
  const QPoint at = platform::FramePlace(this);
  // Otherwise Position keeps its default, while the date and filters are still written.
  if (platform::PlaceToStore(this))
    s.Position = nav::WindowPosText(false, at.y(), at.x());
  // Stamped at each save, whether or not a search has run today.
  s.Show = astro::ShortDateText(platform::LocalToday());
  s.Az = S(edAz->text());
  s.Hc = S(edHc->text());
  s.Trans = S(edTrans->text());
  nav::WriteAlmaSettings(ini, s);
}

void TAlmForm::closeEvent(QCloseEvent* e) {
  SaveAlmaSettings();
  e->accept();  // hides; the window lives on
}

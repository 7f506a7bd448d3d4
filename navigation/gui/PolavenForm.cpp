/*
 * Takes the observer's place, weather, date and time, and starts the computation for the body
 * whose button is pressed. A button stores the body's name in the hidden Label9, BodyRequestNow
 * gathers the controls into one request, and the Celestial Body window computes and shows it;
 * corrections to the minutes and a computed Delta come back into the boxes. The window also
 * installs itself as the library's observer inputs, observer source and navigation link, so other
 * windows read the same controls. Most slots are connected before FormCreate fills the boxes, so
 * texts set in code can trigger them too. Closing saves the settings and frees the windows it
 * opened, while this one is just hidden.
 */
#include "PolavenForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "AlmanacForm.h"
#include "AngleText.h"
#include "Clock.h"
#include "Folders.h"
#include "IdentifyForm.h"
#include "IniFile.h"
#include "JupiterForm.h"
#include "Locale.h"
#include "MenuBar.h"
#include "NavWindow.h"
#include "Notifier.h"
#include "ObserverCheck.h"
#include "PlaceList.h"
#include "PlanetForm.h"
#include "ResStrings.h"
#include "SingleWindow.h"
#include "StarForm.h"
#include "TextFit.h"
#include "TextUtil.h"
#include "ScreenPlace.h"

TPolavenForm* PolavenForm = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The clock button, its click and TodayLocal go through this function, so they agree on one
// source, platform::clock().
QDateTime NowUtc() {
  auto now = platform::clock().Now();
  qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The calendar date in the computer's own zone, which can differ from the UTC date: at 23:30 UTC
// in a zone two hours ahead it is already the next day.
QDate TodayLocal() {
  return NowUtc().toLocalTime().date();
}

// The time of day in the form that edtTime's mask takes.
QString TimeText(const QDateTime& t) { return t.time().toString(QStringLiteral("HH:mm:ss")); }

// QDate gives plain ints while chrono's month and day want unsigned values, hence the casts.
std::chrono::year_month_day Ymd(const QDate& d) {
  return std::chrono::year{d.year()} / std::chrono::month{static_cast<unsigned>(d.month())} /
         std::chrono::day{static_cast<unsigned>(d.day())};
}

// The window's designed client area, and its rows of body buttons: six
// buttons 66 px wide, 70 px apart from x = 8.
constexpr int kClientWidth = 430, kClientHeight = 345;
constexpr int kButtonLeft = 8, kButtonWidth = 66, kButtonStep = 70;

// Returns the widget with its own type, so that creating, naming, placing and storing it fit in
// one expression. A null name leaves the widget unnamed.
template <class W>
W* Put(W* w, const char* name, int x, int y, int width, int height) {
  if (name) w->setObjectName(name);
  w->setGeometry(x, y, width, height);
  return w;
}

QLabel* Caption(QWidget* parent, const char* text, int x, int y, int width = 82) {
  return Put(new QLabel(QString::fromUtf8(text), parent), nullptr, x, y, width, 17);
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* hint, int x, int y, int width) {
  auto* e = Put(new QLineEdit(parent), name, x, y, width, 21);
  if (hint) e->setToolTip(QString::fromUtf8(hint));
  return e;
}

}  // namespace

// CustomizeWindowHint limits the title bar to the hints listed, which leaves out the minimise and
// maximise buttons. The body builds the controls, connects them, reserves room for their texts,
// installs the library hooks and fills in the values last.
TPolavenForm::TPolavenForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("PolavenForm");
  setWindowTitle("Polaven");

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  QAction* close1 = platform::NamedEntry(MainMenu1, "Close1", "&Close Form");
  QAction* print1 = platform::NamedEntry(MainMenu1, "Print1", "&Print");
  QAction* about1 = platform::NamedEntry(MainMenu1, "About1", "&About");
  QAction* help = platform::NamedEntry(MainMenu1, "Help", "&Help");

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(MainMenu1);
  layout->addWidget(client);
  // Ties the window to the size of its client area. When SpreadBodyButtons widens the client, the
  // window follows without being resized itself.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  cbxPlace = Put(new QComboBox(client), "cbxPlace", 8, 8, 160, 22);
  cbxPlace->setEditable(true);
  // Pressing Enter on a typed place must not add it to the drop-down list, which is what an
  // editable box would do by default.
  cbxPlace->setInsertPolicy(QComboBox::NoInsert);
  cbxPlace->setMaxVisibleItems(16);
  cbxPlace->lineEdit()->setMaxLength(20);
  cbxPlace->setToolTip("Select from drop-down list. Countries are in alphabetical order according to ARRL");
  BitBtn1 = Put(new QPushButton("S", client), "BitBtn1", 172, 8, 24, 22);
  BitBtn1->setToolTip("Select from drop-down list. Countries in alphabetical order according to ARRL.");
  btClock1 = Put(new QPushButton(client), "btClock1", 300, 7, 122, 25);

  Caption(client, "Latitude", 8, 42);
  Edit1 = Edit(client, "Edit1", "Degrees", 92, 40, 32);
  Edit2 = Edit(client, "Edit2", "Minutes", 128, 40, 44);
  auto* latPanel = Put(new QWidget(client), "LatPanel", 178, 40, 130, 21);
  RadioButton1 = Put(new QRadioButton("North", latPanel), "RadioButton1", 0, 0, 62, 21);
  RadioButton2 = Put(new QRadioButton("South", latPanel), "RadioButton2", 64, 0, 62, 21);

  Caption(client, "Longitude", 8, 68);
  Edit3 = Edit(client, "Edit3", "Degrees", 92, 66, 32);
  Edit4 = Edit(client, "Edit4", "Minutes", 128, 66, 44);
  auto* lonPanel = Put(new QWidget(client), "LonPanel", 178, 66, 130, 21);
  RadioButton3 = Put(new QRadioButton("West", lonPanel), "RadioButton3", 0, 0, 62, 21);
  RadioButton4 = Put(new QRadioButton("East", lonPanel), "RadioButton4", 64, 0, 62, 21);

  Caption(client, "Obs Height", 8, 102);
  edtHeight = Edit(client, "edtHeight", nullptr, 92, 100, 44);
  Caption(client, "Pressure", 8, 128);
  edtPressure = Edit(client, "edtPressure", "Integer millibars", 92, 126, 44);
  Caption(client, "mb", 140, 128, 24);
  Caption(client, "Temperature", 8, 154);
  edtTemperature = Edit(client, "edtTemperature", "Integer degrees", 92, 152, 44);

  // The date and time column lines up with itself: its rows need not meet
  // the rows of the weather boxes beside it.
  auto* column = Put(new QWidget(client), "TimeColumn", 200, 100, 222, 169);
  platform::KeepApart(column);
  Caption(column, "Date ", 0, 2, 80);
  DateTimePicker1 = Put(new QDateEdit(column), "DateTimePicker1", 90, 0, 110, 21);
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
  DateTimePicker1->setDisplayFormat(Q(platform::NumericDateFormat(platform::locale().ShortDateFormat())));
  lbWeekday = Put(new QLabel(column), "lbWeekday", 90, 22, 110, 15);
  Caption(column, "Utc - Local Time", 0, 42, 110);
  Edit5 = Edit(column, "Edit5", "Difference in hours", 112, 40, 40);
  Caption(column, "hours", 156, 42, 40);
  Caption(column, "Time Utc", 0, 68, 80);
  edtTime = Edit(column, "edtTime", "hh:mm:ss", 90, 66, 70);
  // In the mask 0 marks an optional digit and 9 a required one, so the first hour digit may be
  // left blank while the others are needed. The underscore is what an empty position shows.
  edtTime->setInputMask("09:99:99;_");
  edtTime->setMaxLength(8);
  Caption(column, "Local Time", 0, 94, 80);
  edLocTime = Edit(column, "edLocTime", nullptr, 90, 92, 70);
  edLocTime->setReadOnly(true);
  auto* timePanel = Put(new QWidget(column), "TimePanel", 0, 118, 200, 21);
  rbPcTime = Put(new QRadioButton("PC Time", timePanel), "rbPcTime", 0, 0, 80, 21);
  rbOthTime = Put(new QRadioButton("Other Time", timePanel), "rbOthTime", 90, 0, 100, 21);
  rbPcTime->setChecked(true);
  chBChr = Put(new QCheckBox("B.C.", column), "chBChr", 0, 146, 60, 21);
  Panel4 = Put(new QWidget(column), "Panel4", 90, 144, 130, 25);
  Caption(Panel4, "Delta", 0, 4, 36);
  edDelta = Edit(Panel4, "edDelta", "Latest value may be given", 40, 2, 60);
  Label9 = Put(new QLabel(client), "Label9", 8, 250, 60, 15);
  // Never shown: Label9 carries the chosen body's name from the buttons to BodyRequestNow.
  Label9->setVisible(false);

  // Holds the address of each member pointer, so the loop below can create the button and store it
  // in the right member.
  struct Body {
    QPushButton** button;
    const char* name;
    const char* caption;
  };
  const Body bodies[] = {{&Sun, "Sun", "Sun"},         {&Moon, "Moon", "Moon"},
                         {&Mercury, "Mercury", "Mercury"}, {&Venus, "Venus", "Venus"},
                         {&Mars, "Mars", "Mars"},      {&Jupiter, "Jupiter", "Jupiter"},
                         {&Saturn, "Saturn", "Saturn"}, {&Uranus, "Uranus", "Uranus"},
                         {&Neptune, "Neptune", "Neptune"}, {&Stars, "Stars", "Stars"},
                         {&Identify, "Identify", "Identify"}, {&Almanac, "Almanac", "Almanac"}};
  // Six buttons to a row: for i = 7, Uranus, column 1 and row 1 give x = 8 + 70 = 78 and y = 282 +
  // 30 = 312.
  for (int i = 0; i < 12; ++i)
    *bodies[i].button = Put(new QPushButton(bodies[i].caption, client), bodies[i].name,
                            kButtonLeft + (i % 6) * kButtonStep, 282 + (i / 6) * 30, kButtonWidth, 25);
  Moon->setToolTip("Click two times");

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);

  connect(Timer1, &QTimer::timeout, this, &TPolavenForm::TmtCounter);
  connect(close1, &QAction::triggered, this, &QWidget::close);
  connect(print1, &QAction::triggered, this, &TPolavenForm::Print1Click);
  connect(about1, &QAction::triggered, this, &TPolavenForm::AboutRequested);
  connect(help, &QAction::triggered, this, &TPolavenForm::HelpClick);
  connect(btClock1, &QPushButton::clicked, this, &TPolavenForm::btClock1Click);
  connect(edtTime, &QLineEdit::textChanged, this, &TPolavenForm::UtcToLoc);
  connect(Edit5, &QLineEdit::textChanged, this, &TPolavenForm::ShowLocalTime);
  // Any other text in the box is the user's, kept for every date.
  connect(edDelta, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text != filledDelta_) filledDelta_.clear();
  });
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TPolavenForm::DateTimePicker1Change);
  connect(rbPcTime, &QRadioButton::clicked, this, &TPolavenForm::ShowPcTime);
  connect(rbOthTime, &QRadioButton::clicked, this, &TPolavenForm::rbOthTimeClick);
  // Only the user's typing or picking applies a place, not a text set in code.
  connect(cbxPlace->lineEdit(), &QLineEdit::textEdited, this, &TPolavenForm::cbxPlaceChange);
  connect(cbxPlace, &QComboBox::textActivated, this, &TPolavenForm::cbxPlaceChange);
  connect(BitBtn1, &QPushButton::clicked, this, &TPolavenForm::SavePlace);
  connect(Edit1, &QLineEdit::textChanged, this, &TPolavenForm::Edit1Change);
  connect(Edit2, &QLineEdit::textChanged, this, &TPolavenForm::Edit2Change);
  connect(Edit4, &QLineEdit::textChanged, this, &TPolavenForm::Edit4Change);
  connect(edtHeight, &QLineEdit::textChanged, this, &TPolavenForm::edtHeightChange);

  const std::pair<QPushButton*, const char*> computed[] = {
      {Sun, "SUN"},     {Moon, "MOON"},       {Venus, "VENUS"},     {Jupiter, "JUPITER"},
      {Mars, "MARS"},   {Mercury, "MERCURY"}, {Saturn, "SATURN"},   {Neptune, "NEPTUNE"},
      {Uranus, "URANUS"}};
  // The name is copied into each lambda through an init capture, because capturing a structured
  // binding directly is allowed only from C++20 on.
  for (const auto& [button, body] : computed)
    connect(button, &QPushButton::clicked, this,
            [this, body = body] { BodyClick(body); });
  // Opens the list without computing anything. The computation starts when the star window calls
  // OnStarValues, which EnsureStarForm sets up.
  connect(Stars, &QPushButton::clicked, this, [this] {
    Label9->setText("STAR");
    platform::ShowInFront(EnsureStarForm());
  });
  connect(Identify, &QPushButton::clicked, this, &TPolavenForm::IdentifyClick);
  connect(Almanac, &QPushButton::clicked, this, &TPolavenForm::AlmanacClick);

  // Room for the widest value each observer box takes, whether typed or kept.
  const std::pair<QLineEdit*, std::string nav::PolavenSettings::*> observerBoxes[] = {
      {Edit1, &nav::PolavenSettings::LatDeg},  {Edit2, &nav::PolavenSettings::LatMin},
      {Edit3, &nav::PolavenSettings::LonDeg},  {Edit4, &nav::PolavenSettings::LonMin},
      {edtHeight, &nav::PolavenSettings::Height}, {edtPressure, &nav::PolavenSettings::Pressure},
      {edtTemperature, &nav::PolavenSettings::Temperature}, {Edit5, &nav::PolavenSettings::Dif},
      {edDelta, &nav::PolavenSettings::Delta}};
  const std::vector<nav::PolavenSettings> widest = nav::WidestObserverTexts();
  // Each pair joins a box with the settings field shown in it, so the same loop can pick that
  // field out of every widest sample.
  for (const auto& [box, field] : observerBoxes) {
    QStringList texts;
    for (const nav::PolavenSettings& s : widest) texts << Q(s.*field);
    platform::ReserveTexts(box, texts);
  }
  // Room for any time of day and weekday name.
  platform::ReserveTexts(edLocTime, {"23:59:59"});
  QStringList weekdays;
  // Seven consecutive dates contain each weekday once, whatever day the first one is.
  for (int d = 1; d <= 7; ++d) weekdays << Q(astro::DayName(std::chrono::year{2024} / 1 / d));
  platform::ReserveTexts(lbWeekday, weekdays);
  platform::FitToTexts(this);
  // Has to follow the fit, since it evens out the button widths and positions that the fit has
  // left.
  SpreadBodyButtons();

  // Each call returns the object installed until now, and the destructor needs these to undo the
  // installation.
  previousInputs_ = astro::SetObserverInputs(this);
  previousSource_ = nav::SetObserverSource(this);
  previousLink_ = nav::SetNavigationLink(this);
  // Runs when the controls, connections and hooks are in place, because filling the boxes sets off
  // the slots.
  FormCreate();
  Timer1->start();
}

TPolavenForm::~TPolavenForm() {
  // Give the library back what it had, unless someone installed another meanwhile.
  if (&astro::observerInputs() == this) astro::SetObserverInputs(previousInputs_);
  // Setting a null source is the way to learn the current one, as the call returns what it
  // replaced. The next line then installs either the earlier source, if this window was current,
  // or puts the other one back.
  nav::ObserverSource* current = nav::SetObserverSource(nullptr);
  nav::SetObserverSource(current == this ? previousSource_ : current);
  if (nav::navigationLink() == this) nav::SetNavigationLink(previousLink_);
}

// The body buttons stay two rows of six equal buttons across the window, as
// designed: the fit stretches each by the room that opened above it.
void TPolavenForm::SpreadBodyButtons() {
  QPushButton* const rows[2][6] = {{Sun, Moon, Mercury, Venus, Mars, Jupiter},
                                   {Saturn, Uranus, Neptune, Stars, Identify, Almanac}};
  constexpr int kGap = kButtonStep - kButtonWidth;
  const int left = Sun->x();
  int right = 0, least = 0;
  for (const auto& row : rows)
    for (QPushButton* b : row) {
      // QRect's right() is the last pixel inside the button, so 1 is added to get the edge itself.
      right = std::max(right, b->geometry().right() + 1);
      // The width a button needs is its text plus its own borders, and the borders are found as
      // the whole width minus the part left for text. The widest need of the twelve applies to
      // them all.
      least = std::max(least, b->fontMetrics().horizontalAdvance(b->text()) + b->width() -
                                  platform::ButtonTextRect(b).width());
    }
  // Widens the span if six buttons of the needed width and the five gaps between them do not fit
  // in it.
  right = std::max(right, left + 6 * least + 5 * kGap);
  for (const auto& row : rows)
    for (int i = 0; i < 6; ++i) {
      // Computing each edge from the total spreads the rounding instead of adding it up. With left
      // 8 and right 427 the total is 423: the buttons start at 8, 78, 149, 219, 290 and 360, are
      // 66 or 67 wide, and the last one ends exactly at 427.
      const int x = left + i * (right - left + kGap) / 6;
      const int next = left + (i + 1) * (right - left + kGap) / 6;
      row[i]->setGeometry(x, row[i]->y(), next - kGap - x, row[i]->height());
    }
  QWidget* client = Sun->parentWidget();
  // The designed numbers give 430 - (8 + 350 + 66) = 6 pixels.
  const int margin = kClientWidth - (kButtonLeft + 5 * kButtonStep + kButtonWidth);  // right of the last button
  // The client area is only ever widened here; a row that fits leaves its width alone.
  if (right + margin > client->minimumWidth()) client->setFixedWidth(right + margin);
}

// Fills the window once, from general to specific: the computer's time first, then the stored
// settings over it, then today's date. The signal blockers last for the whole function, so the
// range checks of the four boxes stay silent throughout.
void TPolavenForm::FormCreate() {
  // Stored texts are checked by the computations that read them, with one
  // message; the typing checks wait for the user's own typing.
  const QSignalBlocker quiet1(Edit1), quiet2(Edit2), quiet4(Edit4), quietHeight(edtHeight);
  platform::IniFile ini(nav::SettingsPath());
  ShowPcTime();
  PlaceWindow(ini);
  const nav::PolavenSettings s = nav::ReadPolavenSettings(ini);
  ApplySettings(s);
  if (s.Stored) {
    // Selecting the other time applies the stored place, so the stored difference is written after
    // it and is the value that stays.
    if (s.OtherTime) {
      rbOthTime->setChecked(true);
      rbOthTimeClick();
      if (s.DifStored) Edit5->setText(Q(s.Dif));
    }
    // A window not yet assigned to a screen falls back on the primary one; without any screen the
    // layout update is skipped.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
      nav::UpdateLayout(ini, nav::ScreenClass(screen->logicalDotsPerInch(), screen->geometry().width()));
  }
  DateTimePicker1->setDate(TodayLocal());
  // Called directly because setDate emits its signal only when the date changes. If the picker
  // already held today's date, the weekday and the Delta panel would otherwise not be set.
  DateTimePicker1Change();
  LoadPlaceList();
  TmtCounter();
}

// The texts are put in unchecked, as they were stored. A stored Delta counts as the user's own
// here, since filledDelta_ is still empty at this point.
void TPolavenForm::ApplySettings(const nav::PolavenSettings& s) {
  Edit1->setText(Q(s.LatDeg));
  Edit2->setText(Q(s.LatMin));
  Edit3->setText(Q(s.LonDeg));
  Edit4->setText(Q(s.LonMin));
  edtHeight->setText(Q(s.Height));
  cbxPlace->setEditText(Q(s.Place));
  edtTemperature->setText(Q(s.Temperature));
  edtPressure->setText(Q(s.Pressure));
  edDelta->setText(Q(s.Delta));
  (s.North ? RadioButton1 : RadioButton2)->setChecked(true);
  (s.West ? RadioButton3 : RadioButton4)->setChecked(true);
}

// If nothing is stored, the text "-1" does not parse and the window stays where the system puts
// it. The KeepPlace callback saves all the settings and not just the place, so the observer's
// values are kept along with it.
void TPolavenForm::PlaceWindow(const platform::IniFile& ini) {
  int top = 0, left = 0;
  if (nav::ParseWindowPos(ini.ReadString(nav::kPolavenSection, "fPolaven", "-1"), top, left))
    platform::MoveOnScreen(this, QPoint(left, top));
  platform::KeepPlace(this, [this] { SavePolavenSettings(); });
}

// A copy of the raw texts, without any check. Both the computations and the settings file get
// their values from here, so a change to one field affects both.
nav::PolavenSettings TPolavenForm::ControlTexts() const {
  nav::PolavenSettings s;
  s.Stored = true;
  s.LatDeg = S(Edit1->text());
  s.LatMin = S(Edit2->text());
  s.North = RadioButton1->isChecked();
  s.LonDeg = S(Edit3->text());
  s.LonMin = S(Edit4->text());
  s.West = RadioButton3->isChecked();
  s.Height = S(edtHeight->text());
  s.Pressure = S(edtPressure->text());
  s.Temperature = S(edtTemperature->text());
  s.Place = S(cbxPlace->currentText());
  // A Delta filled in belongs to the date it was computed for: only the
  // user's own is read and stored.
  s.Delta = filledDelta_.isEmpty() ? S(edDelta->text()) : std::string();
  s.OtherTime = rbOthTime->isChecked();
  s.DifStored = true;
  s.Dif = S(Edit5->text());
  return s;
}

void TPolavenForm::SavePolavenSettings() {
  platform::IniFile ini(nav::SettingsPath());
  platform::IniValues place;
  const QPoint at = platform::FramePlace(this);
  // When the place is not fit to store, the list stays empty and the other settings are written
  // without a place.
  if (platform::PlaceToStore(this))
    place.emplace_back("fPolaven", nav::WindowPosText(true, at.y(), at.x()));
  nav::WritePolavenSettings(ini, ControlTexts(), place);
}

void TPolavenForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  RefreshLocalTime();
  // A missing place list is said once a showing, after the window is up;
  // the place box then looks names up quietly and keeps what is typed.
  if (!e->spontaneous() && !nav::PlaceListExists())
    QMetaObject::invokeMethod(this, [] { nav::SayPlaceListMissing(); }, Qt::QueuedConnection);
}

// The settings are saved first, while the window still has its place and the child windows still
// exist. Accepting the event hides this window and leaves its values in the controls for the next
// showing.
void TPolavenForm::closeEvent(QCloseEvent* e) {
  SavePolavenSettings();
  // The star list and the Celestial Body window go with it, each closed
  // first so that it keeps its place; made again on use.
  platform::CloseAndFree({starForm_, ownPlanetForm_, JupiterForm, IdentifyForm});  // each clears its variable
  // The freed windows must not be reached again: EnsureStarForm and CelestialBodyWindow create a
  // new one only when they find a null pointer here.
  starForm_ = nullptr;
  ownPlanetForm_ = nullptr;
  emit Closed();
  e->accept();  // hidden, never freed before the program ends
}

// Time and date.

void TPolavenForm::ShowLocalTime() {
  edLocTime->setText(Q(nav::ZoneLocalTime(S(edtTime->text()), S(Edit5->text()))));
}

void TPolavenForm::TmtCounter() { btClock1->setText(TimeText(NowUtc())); }

// The order matters for what is left in the boxes. Setting edtTime and Edit5 each recomputes the
// local time through their signals, the first time still with the old difference; the last line
// then writes the local time that belongs to this reading.
void TPolavenForm::ShowPcTime() {
  std::string utc, local, dif;
  astro::LocalUtcOffsetText(utc, local, dif);
  btClock1->setText(Q(utc));
  edtTime->setText(Q(utc));
  Edit5->setText(Q(dif));
  edLocTime->setText(Q(local));
}

// Every show event ends here, so the time box is set again from the clock button, whose text
// TmtCounter renews each second.
void TPolavenForm::RefreshLocalTime() {
  edtTime->setText(Q(astro::GetFields(S(btClock1->text()), " ", 1, 1)));
  ShowLocalTime();
}

// Date and time come from one reading of the clock, so they cannot fall on different sides of
// midnight. Both are in UTC, unlike the local date that FormCreate sets.
void TPolavenForm::btClock1Click() {
  const QDateTime now = NowUtc();
  DateTimePicker1->setDate(now.date());
  edtTime->setText(TimeText(now));
  ShowLocalTime();
}

// Runs on each change of edtTime, whether typed or set in code, so even a partly typed time closes
// the satellite window.
void TPolavenForm::UtcToLoc() {
  ShowLocalTime();
  CloseJupiterWindow();
}

// The satellites shown belong to the old instant.
void TPolavenForm::CloseJupiterWindow() {
  // The pointer may be set while the window is hidden, because closing it does not free it; the
  // visibility test avoids closing it twice.
  if (JupiterForm && JupiterForm->isVisible()) JupiterForm->close();
}

void TPolavenForm::DateTimePicker1Change() {
  const QDate d = DateTimePicker1->date();
  // The Delta box appears from 2011 on; with a date in 2010 the panel is still hidden.
  Panel4->setVisible(d.year() > 2010);
  lbWeekday->setText(Q(astro::DayName(Ymd(d))));
  CloseJupiterWindow();
}

// An empty place box has nothing to apply, so the time difference already in Edit5 stays as it is.
void TPolavenForm::rbOthTimeClick() {
  if (!cbxPlace->currentText().isEmpty()) ApplyPlace();
}

// Buttons and menu.

void TPolavenForm::BodyClick(const char* body) {
  // The name has to be in Label9 before the computation, which reads the body from there and not
  // from an argument.
  Label9->setText(body);
  ComputeCelestialBody();
}

// Takes everything from the controls at the moment of the call, so a request does not change when
// the user types on. Star keeps its default value until the star window has been created.
nav::BodyRequest TPolavenForm::BodyRequestNow() const {
  nav::BodyRequest r;
  r.Controls = ControlTexts();
  const QDate d = DateTimePicker1->date();
  r.Date = std::chrono::year_month_day(std::chrono::year(d.year()),
                                       std::chrono::month(static_cast<unsigned>(d.month())),
                                       std::chrono::day(static_cast<unsigned>(d.day())));
  r.Time = S(edtTime->text());
  r.Body = S(Label9->text());
  if (starForm_) r.Star = starForm_->ChosenStar();
  return r;
}

// A window supplied through PlanetFormProvider takes precedence and belongs to whoever supplies
// it. Otherwise one is created on first use as a child of this window, with the Window flag making
// it a separate top-level window.
TPlanetForm* TPolavenForm::CelestialBodyWindow() {
  if (PlanetFormProvider) return PlanetFormProvider();
  if (!ownPlanetForm_) {
    ownPlanetForm_ = new TPlanetForm(this);
    ownPlanetForm_->setWindowFlag(Qt::Window, true);
  }
  return ownPlanetForm_;
}

void TPolavenForm::ComputeCelestialBody() {
  TPlanetForm* planet = CelestialBodyWindow();
  const nav::BodyResult r = planet->ComputeBody(BodyRequestNow());
  // The result asks for these corrections instead of making them, as the minute boxes belong to
  // this window. They are carried out for every outcome, also when the location is refused.
  if (r.SetEdit2ToZero) Edit2->setText("0.0");
  if (r.SetEdit4ToZero) Edit4->setText("0.0");
  // Brings this window to the front because the values to correct are in it. The Delta box is left
  // untouched in this case.
  if (r.Result == nav::BodyResult::Outcome::BadLocation) {
    platform::ShowInFront(this);
    return;
  }
  // Given only for a box that is empty or was filled in before: the date's own value.
  if (!r.DeltaBoxText.empty()) {
    edDelta->setText(Q(r.DeltaBoxText));
    // Must follow setText: the textChanged handler clears filledDelta_ when the new text differs
    // from the old one. While it is set, ControlTexts passes on an empty Delta, so the next date
    // gets a value of its own.
    filledDelta_ = edDelta->text();
  }
}

// Creates the star window once and gives it the callback that starts a computation for the star
// chosen in it. After closeEvent has freed the window, the next call makes a new one.
TStarForm* TPolavenForm::EnsureStarForm() {
  if (!starForm_) {
    starForm_ = new TStarForm(this);
    starForm_->setWindowFlag(Qt::Window, true);
    starForm_->OnStarValues = [this] {
      // The chosen star, whatever body the buttons named last.
      Label9->setText("STAR");
      ComputeCelestialBody();
    };
  }
  return starForm_;
}

// The leading :: picks the free function, which takes an owner. Inside the class the plain name
// would find this member instead.
void TPolavenForm::EnsureIdentifyForm() { ::EnsureIdentifyForm(this); }

void TPolavenForm::EnsureJupiterForm() { ::EnsureJupiterForm(this); }

void TPolavenForm::IdentifyClick() {
  // The result is not used; the call makes sure that the Celestial Body window exists before the
  // identify window is shown.
  CelestialBodyWindow();
  EnsureIdentifyForm();
  platform::ShowInFront(IdentifyForm);
}

// Reached through nav::navigationLink(): the satellite button of the Celestial Body window reads
// its instant this way.
nav::BodyRequest TPolavenForm::InputsNow() const { return BodyRequestNow(); }
std::string TPolavenForm::LocalTimeText() const { return S(edLocTime->text()); }
std::string TPolavenForm::WeekdayText() const { return S(lbWeekday->text()); }

void TPolavenForm::SetZeroMinutes(bool Latitude, bool Longitude) {
  if (Latitude) Edit2->setText("0.0");
  if (Longitude) Edit4->setText("0.0");
}

void TPolavenForm::ShowNavigationWindow() { platform::ShowInFront(this); }

void TPolavenForm::Print1Click() { nav::PrintWindowImage(this); }

void TPolavenForm::AlmanacClick() {
  // Created once and reused afterwards. The callback gives the almanac a way back to this window
  // without knowing its class.
  if (!AlmanacForm) {
    // Owned by the main window, as from its menu.
    AlmanacForm = new TAlmanacForm(parentWidget());
    AlmanacForm->setWindowFlag(Qt::Window, true);
    AlmanacForm->ShowNavigationWindow = [this] {
      show();
      raise();
    };
  }
  AlmanacForm->show();
  AlmanacForm->raise();
  AlmanacForm->ShowBCNote();
}

void TPolavenForm::HelpClick() { nav::OpenNavigationHelp(); }

// Input checks: they beep, show the range and select the text; nothing is blocked.

void TPolavenForm::Edit1Change() {
  // An empty box is skipped, so deleting the text to type a new number sets off no check. A value
  // out of range is selected, and the next key replaces it.
  if (!Edit1->text().isEmpty() && !astro::CheckIntRange(S(Edit1->text()), 90)) Edit1->selectAll();
}

void TPolavenForm::Edit2Change() {
  // Degrees and minutes are checked together, since minutes that are fine at 45 degrees can take
  // the sum past 90.
  if (!Edit2->text().isEmpty() && !astro::CheckDegMin(S(Edit1->text()), S(Edit2->text()), 90))
    Edit2->selectAll();
}

void TPolavenForm::Edit4Change() {
  // The same joint check for longitude, with 180 degrees as the limit.
  if (!Edit4->text().isEmpty() && !astro::CheckDegMin(S(Edit3->text()), S(Edit4->text()), 180))
    Edit4->selectAll();
}

void TPolavenForm::edtHeightChange() {
  if (!edtHeight->text().isEmpty() && !astro::CheckRealRange(S(edtHeight->text()), 8900))
    edtHeight->selectAll();
}

// Observer inputs of the library.

bool TPolavenForm::IsBC() const { return chBChr->isChecked(); }
std::string TPolavenForm::UtcMinusLocalText() const { return S(Edit5->text()); }
std::string TPolavenForm::HeightText() const { return S(edtHeight->text()); }
std::string TPolavenForm::PressureText() const { return S(edtPressure->text()); }
std::string TPolavenForm::TemperatureText() const { return S(edtTemperature->text()); }

nav::ObserverPosition TPolavenForm::CurrentObserver() const {
  // Goes through ControlTexts like a body computation does, so both start from the same observer.
  return nav::ObserverFromTexts(ControlTexts());
}

/*
 * Runs a small window that counts time up as a stopwatch or down to an alarm. Start hands the
 * number fields and a monotonic time to timer_; Tick then advances it and writes the time it shows
 * back into the fields. When the timer rings, Tick brings a hidden window forward and starts the
 * sound, and once that ends the button colour and the fields are restored. Hiding the window lets
 * a run go on, while closing stops it and saves mode, numbers, sound and place, which the next
 * showing reads back.
 */
#include "EggForm.h"

#include <algorithm>

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "SoundPlayer.h"
#include "TextFit.h"
#include "TextUtil.h"
#include "ScreenPlace.h"
#include "SingleWindow.h"

TEggForm* EggForm = nullptr;

namespace {

constexpr int kClientWidth = 162, kClientHeight = 200;
// Used from a logical DPI of 120 upwards, which is 125 percent of the usual 96.
constexpr int kLargeWidth = 170, kLargeHeight = 233;
constexpr char kSection[] = "EggForm";
const char* const kSounds[] = {"Qtc.wav",  "bird.wav",    "bugle.wav", "baby.wav",
                               "horn.wav", "rooster.wav", "ship.wav",  "siren.wav"};

// An up-down beside an edit: it steps the edit's number.
QSpinBox* UpDownFor(QWidget* parent, QLineEdit* edit, int lo, int hi, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  // Set before the connects: a lower limit of 1 moves the value up from 0, and that signal would
  // otherwise overwrite the edit's text.
  spin->setRange(lo, hi);
  spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  spin->setGeometry(edit->x() + edit->width(), edit->y(), 18, edit->height());
  QObject::connect(spin, &QSpinBox::valueChanged, edit, [edit](int v) {
    if (edit->text() != QString::number(v)) edit->setText(QString::number(v));
  });
  // textEdited comes from the user's typing and not from setText, so the step handler above does
  // not call back into this one.
  QObject::connect(edit, &QLineEdit::textEdited, spin, [spin](const QString& t) {
    bool ok = false;
    int v = t.toInt(&ok);
    if (ok) {
      // Without the block the spin box would write its own number back during typing: 99 in a
      // field limited to 60 would turn into 60, and 05 into 5.
      QSignalBlocker quiet(spin);
      spin->setValue(v);
    }
  });
  return spin;
}

}  // namespace

TEggForm::TEggForm(QWidget* parent) : QWidget(parent) {
  setObjectName("EggForm");
  setWindowTitle("EggClock");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);

  rbTime = new QRadioButton("Time", this);
  rbTime->setObjectName("rbTime");
  rbTime->setGeometry(8, 6, 64, 20);
  rbTime->setChecked(true);
  rbAlarm = new QRadioButton("Alarm", this);
  rbAlarm->setObjectName("rbAlarm");
  rbAlarm->setGeometry(84, 6, 70, 20);

  cbxSound = new QComboBox(this);
  cbxSound->setObjectName("cbxSound");
  cbxSound->setEditable(true);
  cbxSound->setEditText("Qtc.wav");
  cbxSound->setToolTip("Alarm sound");
  cbxSound->setGeometry(8, 32, 118, 22);
  cbxSound->hide();
  btTest = new QPushButton("T", this);
  btTest->setObjectName("btTest");
  btTest->setToolTip("Testi");
  btTest->setGeometry(130, 32, 24, 22);

  Label17 = new QLabel("Repeats", this);
  Label17->setObjectName("Label17");
  Label17->setGeometry(8, 62, 56, 20);
  Label17->hide();
  edMax = new QLineEdit("1", this);
  edMax->setObjectName("edMax");
  edMax->setMaxLength(2);
  edMax->setGeometry(66, 62, 30, 21);
  edMax->hide();
  UpDown2 = UpDownFor(this, edMax, 1, 20, "UpDown2");
  UpDown2->hide();

  edHrs = new QLineEdit("0", this);
  edHrs->setObjectName("edHrs");
  edHrs->setGeometry(8, 96, 34, 21);
  UpDown3 = UpDownFor(this, edHrs, 0, 1440, "UpDown3");
  edMin = new QLineEdit("0", this);
  edMin->setObjectName("edMin");
  edMin->setGeometry(64, 96, 26, 21);
  UpDown1 = UpDownFor(this, edMin, 0, 60, "UpDown1");
  edSec = new QLineEdit("00", this);
  edSec->setObjectName("edSec");
  edSec->setGeometry(118, 96, 36, 21);
  // These labels stay hidden; btOkClick stores the numbers of the latest start in them.
  for (auto** l : {&lbHrs, &lbMin, &lbSec}) {
    *l = new QLabel(this);
    (*l)->hide();
  }
  lbHrs->setObjectName("lbHrs");
  lbMin->setObjectName("lbMin");
  lbSec->setObjectName("lbSec");

  btOk = new QPushButton("&Start", this);
  btOk->setObjectName("btOk");
  btOk->setDefault(true);
  btOk->setGeometry(8, 130, 70, 26);
  btStop = new QPushButton("S&top", this);
  btStop->setObjectName("btStop");
  btStop->setGeometry(84, 130, 70, 26);
  btZero = new QPushButton("&Zero", this);
  btZero->setObjectName("btZero");
  btZero->setGeometry(8, 164, 70, 26);
  SetButtonColor(Qt::black);

  connect(rbTime, &QRadioButton::clicked, this, [this] { rbTimeClick(); });
  connect(rbAlarm, &QRadioButton::clicked, this, [this] { rbAlarmClick(); });
  connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
  connect(btStop, &QPushButton::clicked, this, [this] { btStopClick(); });
  connect(btZero, &QPushButton::clicked, this, [this] { btZeroClick(); });
  connect(btTest, &QPushButton::clicked, this, [this] { btTestClick(); });
  if (logicalDpiY() >= 120) setFixedSize(kLargeWidth, kLargeHeight);
  // Room for the longest numbers the fields take: the up-downs' limits.
  platform::ReserveTexts(edHrs, {"1440"});
  platform::ReserveTexts(edMin, {"60"});
  platform::ReserveTexts(edSec, {"59"});
  platform::ReserveTexts(edMax, {"20"});
  platform::FitToTexts(this);
  // StoreEggSettings and not SaveEggSettings, because the latter also unlocks the fields, and
  // those must stay locked during a run.
  platform::KeepPlace(this, [this] { StoreEggSettings(); });
}

// The global pointer is cleared only if it names this window, so destroying another instance
// leaves it valid.
TEggForm::~TEggForm() {
  if (EggForm == this) EggForm = nullptr;
}

void TEggForm::SetButtonColor(Qt::GlobalColor c) {
  QPalette p = btOk->palette();
  p.setColor(QPalette::ButtonText, c);
  btOk->setPalette(p);
}

void TEggForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The alarm started in StartEggAlarmThread shares this flag, so it follows spontaneous events
  // too. FormShow is kept for showings the program asks for, not those the window system reports,
  // such as restoring a minimized window.
  visible_->store(true);
  if (!e->spontaneous()) FormShow();
}

void TEggForm::hideEvent(QHideEvent* e) {
  visible_->store(false);
  QWidget::hideEvent(e);
}

void TEggForm::closeEvent(QCloseEvent* e) {
  // Makes the next FormShow read the settings again. The timer is stopped before saving, so the
  // numbers stored are those the fields show at closing.
  closed_ = true;
  timer_.Stop();
  SaveEggSettings();
  QWidget::closeEvent(e);
}

// The keys of one mode into the fields: when resetMissing, a key that is not
// stored or not all digits gives 0; otherwise it leaves its field alone.
void TEggForm::LoadFields(bool stopwatch, bool resetMissing) {
  platform::IniFile ini(platform::MainSettingsFile());
  const char* keys[3] = {"EggHrs", "EggMin", "EggSec"};
  // The commas join three assignments into one statement, so all of them depend on the if.
  if (!stopwatch) keys[0] = "AlHrs", keys[1] = "AlMin", keys[2] = "AlSec";
  QLineEdit* edits[3] = {edHrs, edMin, edSec};
  const char* zero[3] = {"0", "0", "00"};
  // Each field is decided by itself: if only AlMin is stored and resetMissing is false, the
  // minutes change while hours and seconds stay.
  for (int i = 0; i < 3; ++i) {
    std::string v = ini.ReadString(kSection, keys[i], "-1");
    if (ini.ValueExists(kSection, keys[i]) && astro::IsDigitsOnly(v))
      edits[i]->setText(QString::fromStdString(v));
    else if (resetMissing)
      edits[i]->setText(zero[i]);
  }
}

void TEggForm::FormShow() {
  // Hidden with the main window, not closed: the window comes back as it was
  // and a running timer goes on.
  if (!closed_) return;
  closed_ = false;
  platform::IniFile ini(platform::MainSettingsFile());
  std::string f = ini.ReadString(kSection, "fEgg", "-1");
  // fEgg holds a leading 0, then top, then left: a window at x 300 and y 120 is stored as
  // "0,120,300". If either number cannot be read, the window goes below its owner instead.
  int top = 0, left = 0;
  if (ini.ValueExists(kSection, "fEgg") &&
      astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 2, 1)), top) &&
      astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 3, 1)), left)) {
    platform::MoveOnScreen(this, QPoint(left, top));
  } else if (QWidget* owner = parentWidget()) {
    // Below a main window at the screen's edge it would hang off the screen.
    platform::MoveOnScreen(this, QPoint(owner->x(), owner->y() + owner->frameGeometry().height()));
  }
  if (ini.ValueExists(kSection, "EggSnd")) cbxSound->setEditText(QString::fromStdString(ini.ReadString(kSection, "EggSnd", "")));
  if (ini.ValueExists(kSection, "EggMax")) edMax->setText(QString::fromStdString(ini.ReadString(kSection, "EggMax", "")));
  // Loads the mode that is still checked, with zeros for missing keys. If the stored mode is the
  // other one, its click handler loads that mode's numbers over these, and a key missing there
  // leaves the number set here.
  LoadFields(rbTime->isChecked(), true);
  // Without a stored StopWatch key this is false, so the alarm mode is chosen.
  bool stopwatch = ini.ReadString(kSection, "StopWatch", "-1") == "1";
  if (stopwatch && !rbTime->isChecked()) {
    // setChecked does not emit clicked, so the handler has to be called by hand.
    rbTime->setChecked(true);
    rbTimeClick();
  } else if (!stopwatch && !rbAlarm->isChecked()) {
    rbAlarm->setChecked(true);
    rbAlarmClick();
  }
  timer_.Stop();
  // clear() empties the edit text too, and the first item added would take its place, so the text
  // is held and put back. Clearing also keeps repeated showings from doubling the list.
  QString text = cbxSound->currentText();
  cbxSound->clear();
  for (const char* s : kSounds) cbxSound->addItem(s);
  cbxSound->setEditText(text);
}

void TEggForm::rbAlarmClick() {
  // Keys that are not stored leave the numbers of the other mode in the fields.
  LoadFields(false, false);
  for (QWidget* w : {static_cast<QWidget*>(edHrs), static_cast<QWidget*>(cbxSound),
                     static_cast<QWidget*>(Label17), static_cast<QWidget*>(edMax),
                     static_cast<QWidget*>(UpDown2)})
    w->show();
  UpDown1->setEnabled(true);
  UpDown3->setEnabled(true);
}

void TEggForm::rbTimeClick() {
  LoadFields(true, false);
  edHrs->show();
  // The sound and the repeat count are offered in alarm mode only; btTest stays visible in both
  // modes.
  for (QWidget* w : {static_cast<QWidget*>(cbxSound), static_cast<QWidget*>(Label17),
                     static_cast<QWidget*>(edMax), static_cast<QWidget*>(UpDown2)})
    w->hide();
  UpDown1->setEnabled(true);
  UpDown3->setEnabled(true);
}

void TEggForm::btOkClick() {
  SetButtonColor(Qt::red);
  // Empty fields become zeros before they are read, so the labels and the timer get the same
  // numbers.
  if (edHrs->text().isEmpty()) edHrs->setText("0");
  if (edMin->text().isEmpty()) edMin->setText("0");
  if (edSec->text().isEmpty()) edSec->setText("00");
  lbHrs->setText(edHrs->text());
  lbMin->setText(edMin->text());
  lbSec->setText(edSec->text());
  shell::EggFields fields{edHrs->text().toStdString(), edMin->text().toStdString(),
                          edSec->text().toStdString()};
  auto mode = rbTime->isChecked() ? shell::EggTimer::Mode::Stopwatch : shell::EggTimer::Mode::Countdown;
  // Monotonic time is used so that setting the system clock does not lengthen or shorten a run.
  // When Start refuses, the fields have not been locked yet and stay editable.
  if (!timer_.Start(mode, fields, platform::clock().Monotonic())) {
    SetButtonColor(Qt::black);  // red means running
    return;
  }
  // Tick writes the fields during a run, and a step of an up-down would put its own number over
  // the time shown.
  edMin->setReadOnly(true);
  UpDown1->setEnabled(false);
  UpDown3->setEnabled(false);
}

void TEggForm::btStopClick() {
  SetButtonColor(Qt::black);
  timer_.Stop();
  UpDown1->setEnabled(true);
  UpDown3->setEnabled(true);
  // Stores the numbers as they stand at the stop, under the keys of the checked mode, and makes
  // edMin writable again.
  SaveEggSettings();
}

void TEggForm::btZeroClick() {
  edHrs->setText("0");
  edMin->setText("0");
  edSec->setText("00");
}

void TEggForm::btTestClick() {
  platform::soundPlayer().Play(platform::SoundFilePath(cbxSound->currentText().toStdString()), [](bool) {});
}

// Storing plus unlocking, for the places where a run has ended: Stop and closing.
void TEggForm::SaveEggSettings() {
  StoreEggSettings();
  edMin->setReadOnly(false);
  UpDown1->setEnabled(true);
  UpDown3->setEnabled(true);
}

void TEggForm::StoreEggSettings() {
  platform::IniFile ini(platform::MainSettingsFile());
  const bool stopwatch = rbTime->isChecked();
  const QPoint at = platform::FramePlace(this);
  // Top is written before left, and FormShow reads fields 2 and 3 in that order. The number keys
  // must match those in LoadFields, which picks them by the same mode.
  ini.RewriteSection(kSection, {{"fEgg", "0," + std::to_string(at.y()) + "," + std::to_string(at.x())},
                                {"EggSnd", cbxSound->currentText().toStdString()},
                                {"EggMax", edMax->text().toStdString()},
                                {"StopWatch", stopwatch ? "1" : "0"},
                                {stopwatch ? "EggSec" : "AlSec", edSec->text().toStdString()},
                                {stopwatch ? "EggMin" : "AlMin", edMin->text().toStdString()},
                                {stopwatch ? "EggHrs" : "AlHrs", edHrs->text().toStdString()}});
}

// setText emits no textEdited, so a running time does not feed back into the up-downs.
void TEggForm::ShowFields() {
  const shell::EggFields& f = timer_.Shown();
  edHrs->setText(QString::fromStdString(f.hrs));
  edMin->setText(QString::fromStdString(f.min));
  edSec->setText(QString::fromStdString(f.sec));
}

void TEggForm::Tick() {
  // Closing stops the timer; while the window is only hidden (with the main
  // window in the tray) it runs on and comes forward to ring.
  if (timer_.Stopped()) return;
  shell::EggTimer::Tick t = timer_.Advance(platform::clock().Monotonic());
  // Fields are rewritten only when the shown time has changed, so the ticks in between leave
  // cursor and selection alone.
  if (t.changed) ShowFields();
  if (t.rang) {
    edMin->setReadOnly(false);
    UpDown1->setEnabled(true);
    // Before the sound: it stops as soon as the window is hidden.
    if (!isVisible()) platform::ShowInFront(this);
    StartEggAlarmThread();
  }
}

void TEggForm::StartEggAlarmThread() {
  std::shared_ptr<TEggAlarm> alarm =
      StartAlarmThread(cbxSound->currentText(), edMax->text(), visible_);
  // The number of the run this alarm belongs to. If run 4 is still sounding when the user starts
  // run 5, the numbers differ at its end and the button stays red for the new run.
  unsigned run = timer_.Run();
  auto restore = [this, run] {
    if (run == timer_.Run()) SetButtonColor(Qt::black);
    // With this as the context object, Qt drops the call if the window is destroyed during the
    // delay. The run is passed on once more because a new one may start in that time as well.
    QTimer::singleShot(RestoreDelayMs, this, [this, run] {
      if (timer_.RestoreAfterAlarm(run)) ShowFields();
    });
  };
  // An alarm that is already over gets its restore at once; otherwise the restore waits for its
  // end.
  if (alarm->Done()) restore();
  else alarm->SetOnDone(restore);
}

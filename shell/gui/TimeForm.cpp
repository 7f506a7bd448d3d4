/*
 * Asks a time server for the time, shows it beside the computer's clock with the difference, and
 * can set the clock from it. The hidden label lbCon carries the state: GetTimes puts "1" there
 * along with TimeOffset, and while it reads "1" TmtCounter shows the computer's time plus that
 * offset every second. Init puts it back to "0". FormCreate restores the stored place and server,
 * and Settings writes them back.
 */
#include "TimeForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <chrono>
#include <climits>
#include <cmath>

#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "SingleWindow.h"
#include "TextFit.h"
#include "TextUtil.h"
#include "ScreenPlace.h"

// A QPointer empties itself when the window is deleted on closing, so Instance can tell that a new
// one is needed and the destructor has nothing to clear.
QPointer<TTimeForm> TimeForm;

namespace {

QString Res(int id) { return QString::fromStdString(astro::ResStr(id)); }

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  return l;
}

}  // namespace

TTimeForm::TTimeForm(QWidget* owner) : QMainWindow(owner, Qt::Window) {
  setObjectName("TimeForm");
  setWindowTitle("Time Card");
  setAttribute(Qt::WA_DeleteOnClose);
  // Set already during construction; a further window made directly does not take the place of the
  // first.
  if (!TimeForm) TimeForm = this;

  auto* client = new QWidget(this);
  client->setObjectName("TimeFormClient");
  setCentralWidget(client);

  Sulje1 = menuBar()->addAction("&Close");
  Sulje1->setObjectName("Sulje1");
  connect(Sulje1, &QAction::triggered, this, &TTimeForm::Sulje1Click);

  MakeLabel(client, "Label1", "Open Internet connection", 8, 8, 150, 17);
  btGetTime = new QPushButton("&Get Time", client);
  btGetTime->setObjectName("btGetTime");
  btGetTime->setGeometry(8, 28, 100, 25);
  connect(btGetTime, &QPushButton::clicked, this, &TTimeForm::btGetTimeClick);

  MakeLabel(client, "Label2", "Host:", 120, 60, 36, 17);
  cbHost1 = new QComboBox(client);
  cbHost1->setObjectName("cbHost1");
  cbHost1->setGeometry(160, 56, 200, 24);
  cbHost1->setEditable(true);
  cbHost1->setInsertPolicy(QComboBox::InsertAlphabetically);
  cbHost1->lineEdit()->setMaxLength(34);
  cbHost1->setToolTip("Part of the hosts functions, part doesn't");
  for (const auto& h : shell::TimeServers()) cbHost1->addItem(QString::fromStdString(h));

  MakeLabel(client, "Label3", "Port:", 120, 88, 36, 17);
  edPort = new QLineEdit(client);
  edPort->setObjectName("edPort");
  edPort->setGeometry(160, 84, 50, 24);
  edPort->setText(QString::number(shell::timeClientSettings().port));

  MakeLabel(client, "Label4", "Right Local Time", 8, 120, 110, 17);
  Edit1 = new QLineEdit(client);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(120, 116, 90, 24);

  MakeLabel(client, "Label5", "Pc Local Time", 8, 148, 110, 17);
  btClock = new QPushButton(client);
  btClock->setObjectName("btClock");
  btClock->setGeometry(120, 144, 90, 25);

  MakeLabel(client, "Label6", "Time difference", 8, 178, 110, 17);
  lbDiff = MakeLabel(client, "lbDiff", QString(), 120, 178, 90, 17);

  btRepair = new QPushButton("&Adjust Time", client);
  btRepair->setObjectName("btRepair");
  btRepair->setGeometry(240, 144, 100, 25);
  connect(btRepair, &QPushButton::clicked, this, &TTimeForm::btRepairClick);

  // Never seen by the user: its text is the flag that TmtCounter tests.
  lbCon = MakeLabel(client, "lbCon", "0", 240, 178, 20, 17);
  lbCon->hide();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  setStatusBar(StatusBar1);
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(StatusBar1);
    panels_[i]->setObjectName(QString("StatusBar1Panel%1").arg(i));
    panels_[i]->setMinimumWidth(100);
    // The second panel takes the rest, so that longer outcomes stay readable.
    StatusBar1->addWidget(panels_[i], i);
  }
  panels_[0]->setFixedWidth(100);

  TmtTimer1 = new QTimer(this);
  TmtTimer1->setObjectName("TmtTimer1");
  TmtTimer1->setInterval(1000);
  connect(TmtTimer1, &QTimer::timeout, this, &TTimeForm::TmtCounter);

  resize(380, 270);
  // Room for every status word, the longest difference and clock text.
  platform::ReserveTexts(panels_[0], {Res(65196), Res(65159)});
  platform::ReserveTexts(panels_[1], {Res(65188), Res(65183), Res(65148), Res(65160)});
  platform::ReserveTexts(lbDiff, {"-86399.99 s"});
  platform::ReserveTexts(btClock, {"23:59:59"});
  platform::FitToTexts(this);
  // Comes last because it touches the fields, panels and timer made above, and so that a stored
  // size overrides the designed one.
  FormCreate();
}

TTimeForm::~TTimeForm() = default;

// The owner counts only when the window is made; later calls return the existing one whatever they
// pass.
TTimeForm* TTimeForm::Instance(QWidget* owner) {
  if (!TimeForm) TimeForm = new TTimeForm(owner);
  return TimeForm;
}

TTimeForm* TTimeForm::ShowWindow(QWidget* owner) {
  TTimeForm* f = Instance(owner);
  platform::ShowInFront(f);
  return f;
}

void TTimeForm::FormCreate() {
  Init();
  const platform::IniFile ini(platform::MainSettingsFile());
  const std::string pos = ini.ReadString("MamForm", "fTim", "-1");
  // The default "-1" stands for no stored entry, which leaves the designed place.
  if (pos != "-1") {
    int v[4];
    bool good = true;
    for (int i = 0; i < 4; ++i) {
      // Skips the leading 0 that Settings writes and takes top, left, height and width.
      // "0,40,60,270,380" gives 40, 60, 270, 380: a window 380 wide and 270 high at x 60, y 40.
      // INT_MIN marks a field that is no number.
      v[i] = platform::StrToIntDef(astro::GetFields(pos, ",", i + 2, 1), INT_MIN);
      good = good && v[i] != INT_MIN;
    }
    // A damaged entry keeps the designed place.
    if (good && v[2] > 0 && v[3] > 0) {
      resize(v[3], v[2]);
      platform::MoveOnScreen(this, QPoint(v[1], v[0]));
    }
  }
  cbHost1->setEditText(QString::fromStdString(shell::StoredTimeServer(ini)));
  TmtTimer1->start();
  // Hooked up only after the stored place and server are in, so that a store cannot replace them
  // with the designed values.
  platform::KeepPlace(this, [this] { Settings(); });
}

// Resetting the flag matters as much as emptying the fields: with "1" left there, the next tick
// would fill Edit1 again.
void TTimeForm::Init() {
  lbCon->setText("0");
  Edit1->clear();
  lbDiff->clear();
  SetPanel(0, QString());
  SetPanel(1, QString());
}

// The order top, left, height, width must match what FormCreate reads. The place is written only
// when PlaceToStore agrees, the server name each time.
void TTimeForm::Settings() {
  platform::IniFile ini(platform::MainSettingsFile());
  if (platform::PlaceToStore(this)) {
    const QPoint at = platform::FramePlace(this);
    const QString pos = QString("0,%1,%2,%3,%4").arg(at.y()).arg(at.x()).arg(height()).arg(width());
    ini.WriteString("MamForm", "fTim", pos.toStdString());
  }
  ini.WriteString("TimeForm", "TimeServer", cbHost1->currentText().toStdString());
}

// Blanks around a typed or pasted name are dropped before it is used for a query.
std::string TTimeForm::Host() const { return cbHost1->currentText().trimmed().toStdString(); }

// The tooltip repeats the text, so an outcome too long for its panel can still be read.
void TTimeForm::SetPanel(int panel, const QString& text) {
  panels_[panel]->setText(text);
  panels_[panel]->setToolTip(text);
}

QString TTimeForm::PanelText(int panel) const { return panels_[panel]->text(); }

shell::SyncResult TTimeForm::SyncClock() { return shell::SyncClock(Host()); }

// Returns whether the server answered with a time. Panel 1 is left with a text that btGetTimeClick
// replaces in both cases, and btRepairClick only on success.
bool TTimeForm::GetTimes() {
  TimeOffset = 0;
  bool ok = false;
  const shell::TimeQueryResult q = shell::QueryTime(Host());
  if (q.ok()) {
    ServerTimeText = shell::TimeOfDayText(*q.time);
    Edit1->setText("    " + QString::fromStdString(ServerTimeText));
    // Both sides as instants, so that midnight between them does not count.
    const double diff = shell::DiffSeconds(q.ServerNow(), platform::clock().Now());
    // The label keeps the fraction, while the running clock uses whole seconds: a difference of
    // 2.6 gives an offset of 3, so 12:00:00 on the computer shows as 12:00:03. A positive offset
    // means that the computer is behind.
    TimeOffset = static_cast<int>(std::nearbyint(diff));
    lbDiff->setText(QString::fromStdString(shell::DiffText(diff)));
    lbCon->setText("1");
    ok = true;
  } else if (q.status == shell::TimeQueryStatus::ConnectFailed) {
    lbCon->setText("0");
  }
  SetPanel(1, Res(65188));
  return ok;
}

// Starts from cleared fields, so nothing of an earlier query remains if this one fails. A failure
// also disables the adjust button until a later query succeeds.
void TTimeForm::btGetTimeClick() {
  Init();
  SetPanel(0, Res(65196));
  if (GetTimes()) {
    btRepair->setEnabled(true);
    SetPanel(1, Res(65183));
  } else {
    btRepair->setEnabled(false);
    SetPanel(1, Res(65148));
  }
}

void TTimeForm::btRepairClick() {
  SetPanel(0, Res(65159));
  platform::Beep();
  // The user has the difference in front of him, so no step limit here.
  const shell::SyncResult r = shell::SetClockFromServer(Host(), std::nullopt);
  switch (r.status) {
    case shell::SyncStatus::Repaired:
      // The old offset no longer fits the clock just set: an offset of 3 would make the right time
      // run 3 seconds ahead. Asking again gives the offset and difference that remain.
      lbDiff->clear();
      if (GetTimes()) SetPanel(1, Res(65160));
      break;
    case shell::SyncStatus::NoContact:
      // A failed connection brings its own error text, shown as a message; other failures to get
      // the time only mark the panel.
      if (r.query.status == shell::TimeQueryStatus::ConnectFailed) {
        platform::ShowMessage(r.query.error);
        break;
      }
      SetPanel(1, Res(65188));
      break;
    // These three outcomes share one path because r.text already says what happened.
    case shell::SyncStatus::TooFar:
    case shell::SyncStatus::NotPermitted:
    case shell::SyncStatus::SetFailed:
      SetPanel(1, QString::fromStdString(r.text));
      break;
  }
}

void TTimeForm::TmtCounter() {
  // One reading serves both clocks, so they cannot fall on different sides of a second and seem to
  // differ by one more than the offset.
  const auto now = platform::clock().Now();
  PcTimeText = shell::TimeOfDayText(now);
  btClock->setText(QString::fromStdString(PcTimeText));
  if (lbCon->text() == "1") {
    ServerTimeText = shell::TimeOfDayText(now + std::chrono::seconds(TimeOffset));
    Edit1->setText("    " + QString::fromStdString(ServerTimeText));
  }
}

void TTimeForm::Sulje1Click() {
  Init();
  close();
}

// The timer stops and the settings are stored while the widgets still exist; the window is deleted
// once the close is accepted. Init, run earlier by the menu entry, leaves the host box alone, so
// its text is still there to store.
void TTimeForm::closeEvent(QCloseEvent* event) {
  TmtTimer1->stop();
  Settings();
  QMainWindow::closeEvent(event);
}

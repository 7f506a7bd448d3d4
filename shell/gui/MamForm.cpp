#include "MamForm.h"

#include <QAction>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <filesystem>

#include "AMClock.h"
#include "AboutBox.h"
#include "AlmForm.h"
#include "AlmanacForm.h"
#include "Alarm.h"
#include "AlarmList.h"
#include "BckForm.h"
#include "AlertFile.h"
#include "CalForm.h"
#include "ConvForm.h"
#include "EggForm.h"
#include "Edi3Form.h"
#include "Folders.h"
#include "Form2.h"
#include "Form3.h"
#include "HeldMessages.h"
#include "Locale.h"
#include "MessForm.h"
#include "MonvelForm.h"
#include "MsgForm.h"
#include "PlanetAlert.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "PolavenSettings.h"
#include "MainForm.h"
#include "RivomatForms.h"
#include "SetForm.h"
#include "StartupForms.h"
#include "TextFit.h"
#include "VantorForm.h"
#include "SunMoon.h"
#include "TimeForm.h"
#include "UniForm.h"
#include "VerForm.h"
#include "IniFile.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDesignedWidth = 116;
constexpr int kDesignedHeight = 205;
constexpr int kPanelHeight = 177;

shell::ScreenInfo CurrentScreen() {
  shell::ScreenInfo s;
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    s.width = sc->geometry().width();
    s.height = sc->geometry().height();
    s.ppi = qRound(sc->logicalDotsPerInch());
  }
  return s;
}

QDate LocalDate() {
  shell::LocalDateTime now = shell::LocalNow();
  return QDate(now.year, now.month, now.day);
}

std::chrono::year_month_day ToYmd(const QDate& d) {
  return std::chrono::year{d.year()} / std::chrono::month{static_cast<unsigned>(d.month())} /
         std::chrono::day{static_cast<unsigned>(d.day())};
}

QString JoinLines(const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << QString::fromStdString(s);
  return l.join('\n');
}

// A window made from the menu belongs to the main window but stays a window.
template <class T>
T* OwnedWindow(QWidget* owner) {
  T* w = new T(owner);
  if (!w->isWindow()) w->setWindowFlag(Qt::Window, true);
  return w;
}

void ShowInFront(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

// A small clock face for the tray and the window.
QIcon MakeAppIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 255, 230));
  p.setPen(QPen(Qt::darkBlue, 2));
  p.drawEllipse(2, 2, 28, 28);
  p.drawLine(16, 16, 16, 7);
  p.drawLine(16, 16, 23, 16);
  return QIcon(pm);
}

}  // namespace

std::string DataSubDir() { return astro::ResStr(65210); }

TMamForm::TMamForm(QWidget* parent) : QWidget(parent) {
  setObjectName("MamForm");
  setWindowTitle("Kaprol3");
  setToolTip("Options with the right mouse button, alert list with the left one.");
  setWindowIcon(MakeAppIcon());
  OpenDocument = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ShowAlmForm = [this] { ShowInFront(EnsureAlmForm()); };
  CreateComponents();
  FormCreate();
}

TMamForm::~TMamForm() {
  if (TrayIcon) TrayIcon->hide();
}

void TMamForm::CreateComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setFixedHeight(kPanelHeight);
  Panel1->setToolTip("Open Memo by clicking this corner.");
  layout->addWidget(Panel1);

  AMClock1 = new TAMClock(Panel1);
  AMClock1->setObjectName("AMClock1");
  AMClock1->setGeometry(3, 1, 100, 100);
  AMClock1->setToolTip("Click to correct the time through internet");
  AMClock1->Loaded();
  connect(AMClock1, &TAMClock::OnMinute, this, [this](quint16 m) { AMClock1Minute(m); });
  connect(AMClock1, &TAMClock::OnSecond, this, [this](quint16 s) { AMClock1Second(s); });
  AMClock1->installEventFilter(this);

  edUtc = new QLineEdit(Panel1);
  edUtc->setObjectName("edUtc");
  edUtc->setGeometry(24, 106, 38, 21);

  lbUtc = new QLabel("UT", Panel1);
  lbUtc->setObjectName("lbUtc");
  QFont bold = lbUtc->font();
  bold.setBold(true);
  bold.setPixelSize(9);
  lbUtc->setFont(bold);
  lbUtc->move(3, 110);
  lbUtc->hide();

  DateTimePicker1 = new QDateEdit(LocalDate(), Panel1);
  DateTimePicker1->setObjectName("DateTimePicker1");
  DateTimePicker1->setDisplayFormat(QString::fromStdString(platform::locale().ShortDateFormat()));
  DateTimePicker1->setCalendarPopup(true);
  Calendar = new QCalendarWidget(DateTimePicker1);
  Calendar->setObjectName("Calendar");
  Calendar->setFirstDayOfWeek(Qt::Monday);
  Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  DateTimePicker1->setCalendarWidget(Calendar);
  Calendar->installEventFilter(this);
  DateTimePicker1->setGeometry(-1, 135, 83, 21);
  DateTimePicker1->setToolTip("Click open the Alarm List of the day");
  // A whole date must fit the designed width beside its drop-down button.
  QFont small = DateTimePicker1->font();
  small.setPixelSize(10);
  DateTimePicker1->setFont(small);

  lbWeekday = new QLabel(Panel1);
  lbWeekday->setObjectName("lbWeekday");
  lbWeekday->move(2, 159);
  lbWeekday->setToolTip("Click open the Alarm List of the week");
  lbWeekday->installEventFilter(this);
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });

  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setGeometry(65, 99, 40, 37);
  Image1->setToolTip("Open and close the Alarm List by clicking the Moon");
  Image1->installEventFilter(this);

  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setPixelSize(12);
  lbHc = new QLabel(Panel1);
  lbHc->setObjectName("lbHc");
  lbHc->setFont(courier);
  lbHc->move(79, 136);
  lbHc->setToolTip("Height of Moon");
  lbAz = new QLabel(Panel1);
  lbAz->setObjectName("lbAz");
  lbAz->setFont(courier);
  lbAz->move(88, 148);
  lbAz->setToolTip("Direction of Moon");

  MemoT = new QPlainTextEdit(this);
  MemoT->setObjectName("MemoT");
  // In the compact window the memo shrinks away; the panel never does.
  MemoT->setMinimumHeight(0);
  MemoT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  layout->addWidget(MemoT, 1);

  CreatePopupMenu();
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Anywhere in the window the right button gives the window's menu, also
  // over the controls that have an edit menu of their own.
  for (QWidget* w : {static_cast<QWidget*>(edUtc), static_cast<QWidget*>(DateTimePicker1),
                     static_cast<QWidget*>(MemoT), static_cast<QWidget*>(MemoT->verticalScrollBar()),
                     static_cast<QWidget*>(MemoT->horizontalScrollBar())})
    w->setContextMenuPolicy(Qt::NoContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

  for (QWidget* w : {static_cast<QWidget*>(lbWeekday), static_cast<QWidget*>(Image1), static_cast<QWidget*>(AMClock1),
                     static_cast<QWidget*>(DateTimePicker1)})
    w->setCursor(Qt::PointingHandCursor);
}

void TMamForm::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto entry = [this](const char* name, const char* caption, void (TMamForm::*click)()) {
    QAction* a = PopupMenu1->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    if (click) connect(a, &QAction::triggered, this, click);
    return a;
  };
  auto separator = [this](const char* name) { PopupMenu1->addSeparator()->setObjectName(name); };
  Alarm1 = entry("Alarm1", "&Alarms", &TMamForm::Alarm1Click);
  Alma1 = entry("Alma1", "A&lma", &TMamForm::Alma1Click);
  Almanac1 = entry("Almanac1", "Alma&nac", &TMamForm::Almanac1Click);
  Kolvex1 = entry("Kolvex1", "Kol&vex", &TMamForm::Kolvex1Click);
  Convert1 = entry("Convert1", "&Conversions", &TMamForm::Convert1Click);
  EggClock1 = entry("EggClock1", "&EggClock", &TMamForm::EggClock1Click);
  Rivomat1 = entry("Rivomat1", "&Rivomat", &TMamForm::Rivomat1Click);
  Polaven1 = entry("Polaven1", "&Polaven", &TMamForm::Polaven1Click);
  Sprunta3 = entry("Sprunta3", "Sprun&ta3", &TMamForm::Sprunta3Click);
  separator("N1");
  Backup1 = entry("Backup1", "Bac&kup", &TMamForm::Backup1Click);
  Calendar1 = entry("Calendar1", "Alarm List", &TMamForm::Calendar1Click);
  CheckTime1 = entry("CheckTime1", "C&heck Time", &TMamForm::CheckTime1Click);
  separator("N3");
  Settings1 = entry("Settings1", "Settin&gs", &TMamForm::Settings1Click);
  StayOnTop1 = entry("StayOnTop1", "Sta&yOnTop", nullptr);
  StayOnTop1->setCheckable(true);
  connect(StayOnTop1, &QAction::toggled, this, &TMamForm::SetStayOnTop);
  Close1 = entry("Close1", "C&lose", nullptr);
  connect(Close1, &QAction::triggered, this, &QWidget::close);
  separator("N2");
  Readme1 = entry("Readme1", "Hel&p", &TMamForm::Readme1Click);
  Update1 = entry("Update1", "&Update", &TMamForm::Update1Click);
  About1 = entry("About1", "A&bout", &TMamForm::About1Click);
}

void TMamForm::ApplyLayout() {
  if (!screen_.large()) {
    resize(kDesignedWidth, kDesignedHeight);
    return;
  }
  resize(138, 230);
  AMClock1->setGeometry(15, 0, 102, 100);
  Panel1->setFixedHeight(196);
  edUtc->setGeometry(32, 111, edUtc->width(), 24);
  lbUtc->move(4, 115);
  DateTimePicker1->setGeometry(0, 145, 97, DateTimePicker1->height());
  lbWeekday->move(2, 174);
  Image1->move(83, 100);
  lbHc->move(97, 145);
  lbAz->move(106, 162);
}

void TMamForm::FormCreate() {
  screen_ = CurrentScreen();
  ApplyLayout();
  // The weekday label's texts: every day of a two-digit week (week 53 of 2020).
  QStringList weekdays;
  const std::chrono::sys_days monday = std::chrono::year{2020} / 12 / 28;
  for (int d = 0; d < 7; ++d) {
    const std::chrono::year_month_day date{monday + std::chrono::days{d}};
    shell::AlertToday t;
    if (shell::MakeAlertToday({static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                               static_cast<int>(static_cast<unsigned>(date.day())), 0, 0},
                              t))
      weekdays << QString::fromStdString(t.weekdayText);
  }
  platform::ReserveTexts(lbWeekday, weekdays);
  platform::ReserveTexts(edUtc, {"23:59"});
  const platform::TextFit fit(this);

  // Folders, and the seed files on the first run; nothing is ever overwritten.
  if (!platform::ChooseFolders(platform::ProgramDir(), DataSubDir()))
    platform::ShowMessage(astro::ResStr(65214));
  if (!fs::exists(shell::AlertFilePath())) {
    for (const char* f : {"Kaprol3.txt", "Mstars.dat", "settings.ini", "kolvex.ini"})
      astro::CopyDataFileIfMissing(f);
    astro::CopyDataFileIfMissing(astro::ResStr(65204));
    astro::CopyDataFileIfMissing(astro::ResStr(65227));
  }
  if (!fs::exists(platform::DataDir + astro::ResStr(65204)))
    astro::CopyDataFileIfMissing(astro::ResStr(65204));

  platform::IniFile ini(platform::MainSettingsFile());
  shell::MainSettings m = shell::ReadMainSettings(ini, screen_, width(), height());
  int top = m.top, left = m.left;
  // Never place the window where no screen shows it.
  QRect wanted(left, top, width(), m.height);
  bool visible = false;
  for (QScreen* sc : QGuiApplication::screens())
    if (sc->geometry().intersects(wanted)) visible = true;
  if (!visible) {
    top = 0;
    left = screen_.width - width();
  }
  move(left, top);
  resize(width(), m.height);
  SavedHeight = m.savedHeight;
  setMinimumHeight(shell::MinimumMainHeight(screen_) + fit.AddedHeight(Panel1));

  MemoLineWidth = m.memoLineWidth;
  MemoLineCount = m.memoLineCount;
  lbSound = QString::fromStdString(m.sound);
  lbMax = QString::fromStdString(m.max);
  lbMessColor = QString::fromStdString(m.messColor);
  lbTextColor = QString::fromStdString(m.textColor);
  lbFile = QString::fromStdString(m.file);
  if (m.utc) {
    lbDigital = "1";
    lbUtc->show();
  }
  if (m.moonAz) lbMoonAz = "1";
  CalendarScrollSetting = m.calendarScroll;
  PlanetAlerts = m.planetAlerts;
  ExpandedHeight = m.expandedHeight;
  if (m.onTop) {
    inStayOnTopChange_ = true;
    StayOnTop1->setChecked(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    inStayOnTopChange_ = false;
  }

  CreateTrayIcon();
}

void TMamForm::CreateTrayIcon() {
  // The program runs on where the desktop has no notification area.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  TrayIcon = new QSystemTrayIcon(windowIcon(), this);
  TrayIcon->setObjectName("TrayIcon");
  TrayIcon->setToolTip(QApplication::applicationName().isEmpty() ? "Kaprol3"
                                                                 : QApplication::applicationName());
  connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger) {
      show();
      raise();
    } else if (r == QSystemTrayIcon::Context) {
      hide();
    }
  });
  TrayIcon->show();
}

void TMamForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous() && !inStayOnTopChange_) {
    // The window reaches the screen only after this; its boxes wait for it.
    platform::HeldMessages hold;
    FormShow();
  }
}

void TMamForm::FormShow() {
  shell::CheckAlertFileResult check = shell::CheckAlertFile(shell::AlertFilePath());
  if (!check.message.empty()) platform::ShowMessage(check.message);
  AlertsEnabled = true;
  if (EggForm) EggForm->StopTimer();
  if (lbFile != "lbFile") {
    if (lbFile == "Calendar" && SavedHeight > 230) {
      FillUpcomingMemo();
    } else {
      std::vector<std::string> lines;
      if (platform::ReadTextLines(lbFile.toStdString(), lines)) MemoT->setPlainText(JoinLines(lines));
    }
  }
  AmCounter();
  EnsureAlmForm();
  UpdateMoonImage();
  if (Edi3Form) Edi3Form->edMarks->setText(QString::number(MemoLineWidth));
  RollForwardYearlyAlerts();
  if (PlanetAlerts) RunPlanetAlerts("KUU");
}

void TMamForm::RunPlanetAlerts(const char* Moon) {
  for (nav::Planet planet : nav::kAlertPlanets) AlmForm->PlanetAlert(nav::BodyOf(planet).Name);
  AlmForm->PlanetAlert(Moon);
}

void TMamForm::RollForwardYearlyAlerts() {
  shell::RollForwardResult r =
      shell::RollForwardYearlyAlerts(shell::AlertFilePath(), shell::SerialOf(shell::LocalNow()));
  if (!r.errorLines.empty()) {
    TForm3* result = EnsureForm3(this);
    for (const auto& e : r.errorLines) result->Memo1->appendPlainText(QString::fromStdString(e));
    result->show();
  }
  if (!r.message.empty()) platform::ShowMessage(r.message);
}

void TMamForm::AmCounter() {
  ShowClockHHMM();
  {
    QSignalBlocker quiet(DateTimePicker1);  // the day list opens only on the user's change
    DateTimePicker1->setDate(LocalDate());
  }
  shell::AlertPassResult r = shell::AmCounter(shell::AlertFilePath(), shell::LocalNow(), alertState_);
  if (!r.weekdayText.empty()) lbWeekday->setText(QString::fromStdString(r.weekdayText));
  lbWeekday->adjustSize();
  lbError = QString::fromStdString(alertState_.lastError);
  PerformAlertActions(r.actions);
}

void TMamForm::PerformAlertActions(const std::vector<shell::AlertAction>& actions) {
  using K = shell::AlertAction::Kind;
  for (const shell::AlertAction& a : actions) {
    QString text = QString::fromStdString(a.text);
    QString text2 = QString::fromStdString(a.text2);
    switch (a.kind) {
      case K::HideEmail:
        if (MessForm) MessForm->btEmail->hide();
        break;
      case K::SetSound:
        lbSound = text;
        lbMax = text2;
        break;
      case K::RunProgram:
        // Started directly, never through a shell.
        if (!QProcess::startDetached(text, {}))
          QDesktopServices::openUrl(QUrl::fromLocalFile(text));
        break;
      case K::OpenDocument:
        QDesktopServices::openUrl(QUrl::fromLocalFile(text));
        break;
      case K::ShowMessage:
        ShowAlertMessage(text);
        break;
      case K::TimeSync: {
        shell::SyncResult sync = TTimeForm::Instance(this)->SyncClock();
        if (sync.ok()) {
          ShowAlertMessage(QString::fromStdString(astro::ResStr(65130)));
          if (MessForm) StartAlarmThread(text, text2, MessForm->VisibleFlag());
        } else {
          ShowAlertMessage(QString::fromStdString(sync.text));
        }
        break;
      }
      case K::OfferEmail:
        if (MessForm) {
          MessForm->lbEmail->setText(text);
          MessForm->btEmail->show();
        }
        break;
      case K::StartSound:
        if (MessForm) StartAlarmThread(text, text2, MessForm->VisibleFlag());
        break;
      case K::Beep:
        platform::Beep();
        break;
      case K::ReportError:
        platform::ShowMessage(a.text);
        break;
      case K::AlertsOff:
        AlertsEnabled = false;
        break;
    }
  }
}

void TMamForm::closeEvent(QCloseEvent* e) {
  SaveMainSettings();
  e->accept();
  if (TrayIcon) TrayIcon->hide();
  QApplication::quit();
}

void TMamForm::SaveMainSettings() {
  platform::IniFile ini(platform::MainSettingsFile());
  shell::MainWindowState st;
  st.top = y();
  st.left = x();
  st.height = height();
  st.expandedHeight = ExpandedHeight;
  st.sound = lbSound.toStdString();
  st.max = lbMax.toStdString();
  st.messColor = lbMessColor.toStdString();
  st.textColor = lbTextColor.toStdString();
  st.file = lbFile.toStdString();
  st.digital = lbDigital.toStdString();
  st.onTop = StayOnTop1->isChecked();
  if (!shell::SaveMainSettings(ini, st, screen_))
    platform::ShowMessage(astro::ResStr(65214) + ": " + ini.FileName().string());
  if (!shell::ReadBackupFolder(ini).empty()) BackupAlertFile();
  AlertsEnabled = false;
}

void TMamForm::BackupAlertFile() {
  platform::IniFile ini(platform::MainSettingsFile());
  std::string folder = shell::ReadBackupFolder(ini);
  std::string error;
  if (!shell::BackupAlertFile(shell::AlertFilePath().string(), folder, error)) {
    // The program is about to end: a box makes sure the user sees it.
    platform::ShowMessage(astro::ResStr(65144) + "\n" + error);
  }
}

void TMamForm::ToggleExpanded() {
  if (height() >= 250) {
    ExpandedHeight = height();
    resize(width(), shell::CompactMainHeight(screen_));
  } else {
    MemoT->clear();
    resize(width(), ExpandedHeight);
  }
}

void TMamForm::FillUpcomingMemo() {
  int today = shell::SerialOf(shell::LocalNow());
  ToggleExpanded();
  if (height() <= 224) return;  // it was collapsed
  Qt::ScrollBarPolicy bars = CalendarScrollSetting ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  MemoT->setHorizontalScrollBarPolicy(bars);
  MemoT->setVerticalScrollBarPolicy(bars);
  std::vector<std::string> lines;
  if (fs::exists(shell::AlertFilePath())) shell::ReadAlertLines(shell::AlertFilePath(), lines);
  if (UniForm) UniForm->Memo1->setPlainText(JoinLines(lines));
  MemoT->setPlainText(JoinLines(shell::UpcomingMemoLines(lines, today, MemoLineWidth, MemoLineCount)));
}

void TMamForm::DateTimePicker1Change() {
  DayListMode = true;
  if (CalForm && CalForm->isVisible()) CalForm->close();
  if (CalForm && CalForm->isVisible()) return;
  QDate d = DateTimePicker1->date();
  shell::AlertToday day;
  if (shell::MakeAlertToday({d.year(), d.month(), d.day(), 0, 0}, day)) {
    lbWeekday->setText(QString::fromStdString(day.weekdayText));
    lbWeekday->adjustSize();
  }
  ListDayAlerts(d);
}

void TMamForm::ListDayAlerts(const QDate& d) {
  if (!CalForm || !fs::exists(shell::AlertFilePath())) return;
  if (!CalForm->isVisible()) {
    ShowInFront(CalForm);
    CalForm->Memo1->clear();
  }
  std::vector<std::string> memo = CalForm->Lines();
  bool header = DayListMode || memo.empty() || memo[0].empty();
  std::vector<std::string> lines;
  shell::ReadAlertLines(shell::AlertFilePath(), lines);
  CalForm->AddLines(shell::ListDayAlerts(lines, ToYmd(d), shell::DateOf(shell::LocalNow()), header));
}

void TMamForm::lbWeekdayClick() {
  DayListMode = false;
  if (!CalForm) return;
  switch (shell::DecideWeekLabelClick(CalForm->isVisible(), CalForm->Lines(), lbWeekday->text().toStdString())) {
    case shell::WeekLabelClick::Close:
      CalForm->close();
      return;
    case shell::WeekLabelClick::Ignore:
      return;
    case shell::WeekLabelClick::BuildWeek:
      break;
  }
  std::vector<std::string> lines;
  if (fs::exists(shell::AlertFilePath())) shell::ReadAlertLines(shell::AlertFilePath(), lines);
  CalForm->Memo1->clear();
  ShowInFront(CalForm);
  CalForm->AddLines(
      shell::ListWeekAlerts(lines, ToYmd(DateTimePicker1->date()), shell::DateOf(shell::LocalNow())));
}

void TMamForm::Calendar1Click() {
  if (height() <= 230) {
    FillUpcomingMemo();
  } else {
    ExpandedHeight = height();
    resize(width(), screen_.large() ? 230 : 205);
  }
}

void TMamForm::AMClock1Minute(int Minute) {
  if (AlertsEnabled) AmCounter();
  if (Minute % 10 == 0) UpdateMoonImage();
}

void TMamForm::AMClock1Second(int Second) {
  (void)Second;
  if (EggForm) EggForm->Tick();
}

void TMamForm::ShowAlertMessage(const QString& Text) { ShowInMessageWindow(Text); }

void ShowInMessageWindow(const QString& Text) {
  if (MessForm) MessForm->ShowAlertMessage(Text);
  else platform::ShowMessage(Text.toStdString());
}

void TMamForm::SetStayOnTop(bool on) {
  if (inStayOnTopChange_) return;
  inStayOnTopChange_ = true;
  bool wasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (wasVisible) show();  // changing the flag hides the window
  inStayOnTopChange_ = false;
}

bool TMamForm::eventFilter(QObject* watched, QEvent* event) {
  // The right button belongs to the popup menu alone.
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Image1) {
      Calendar1Click();
      return true;
    }
    if (watched == lbWeekday) {
      lbWeekdayClick();
      return true;
    }
    if (watched == AMClock1) {
      TTimeForm::ShowWindow(this);
      return true;
    }
  }
  if (watched == Calendar && event->type() == QEvent::Show) DateTimePicker1DropDown();
  return QWidget::eventFilter(watched, event);
}

// Time, date and Moon.

void TMamForm::ShowClockHHMM() { edUtc->setText(QString::fromStdString(shell::ClockHHMMNow(lbDigital == "1"))); }

void TMamForm::DateTimePicker1DropDown() {
  Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  // The month with its week column must fit whole.
  QWidget* popup = Calendar->window();
  if (popup != this) popup->resize(popup->size().expandedTo(popup->minimumSizeHint()));
}

shell::MoonObserver TMamForm::MoonObserver() const {
  const nav::ObserverPosition p = nav::CurrentObserver();
  shell::MoonObserver o;
  o.latitude = p.Latitude;
  o.longitude = p.Longitude;
  o.height = p.Height;
  o.pressure = p.Pressure;
  o.temperature = p.Temperature;
  return o;
}

void TMamForm::UpdateMoonPosition() {
  TMainMoonSink sink(*this);
  const bool degrees = lbMoonAz == "1";
  shell::MoonDisplay d = shell::UpdateMoonPosition(shell::UtcNow(), MoonObserver(), degrees);
  lbHc->setText(QString::fromStdString(d.heightText));
  lbHc->adjustSize();
  if (degrees) lbAz->move(82, lbAz->y());
  lbAz->setText(QString::fromStdString(d.directionText));
  lbAz->adjustSize();
}

void TMamForm::UpdateMoonImage() {
  UpdateMoonPosition();
  const int w = Image1->width(), h = Image1->height();
  const QColor back = Panel1->palette().color(Panel1->backgroundRole());
  astro::TPixelCanvas canvas(w, h, back.rgb() & 0xFFFFFF);
  astro::DrawMoonPhase(lblPros.toStdString(), lbFas.toStdString(), w, h, canvas);
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | canvas.At(x, y));
  Image1->setPixmap(QPixmap::fromImage(image));
}

TMainMoonSink::TMainMoonSink(TMamForm& form) : form_(form), previous_(astro::SetResultSink(this)) {}

TMainMoonSink::~TMainMoonSink() { astro::SetResultSink(previous_); }

void TMainMoonSink::ShowMainMoon(const std::string& LitPercent, const std::string& Elongation) {
  form_.lblPros = QString::fromStdString(LitPercent);
  form_.lbFas = QString::fromStdString(Elongation);
}

void TMainMoonSink::AddRow(const std::string& Label, const std::string& Value) {
  if (previous_) previous_->AddRow(Label, Value);
}

void TMainMoonSink::ShowMoonPhase(const std::string& LitPercent, const std::string& Elongation) {
  if (previous_) previous_->ShowMoonPhase(LitPercent, Elongation);
}

void TMainMoonSink::ShowMagnitude(const std::string& Text) {
  if (previous_) previous_->ShowMagnitude(Text);
}

void TMainMoonSink::HideMagnitude() {
  if (previous_) previous_->HideMagnitude();
}

void TMainMoonSink::ShowRiseNote(const std::string& Text) {
  if (previous_) previous_->ShowRiseNote(Text);
}

// Popup menu.

void TMamForm::Alarm1Click() {
  if (MessForm && MessForm->isVisible()) MessForm->hide();
  if (!Edi3Form) Edi3Form = new TEdi3Form();
  ShowInFront(Edi3Form);
}

void TMamForm::Alma1Click() {
  ShowInFront(EnsureAlmForm());
  AlmForm->RunAlma();
  if (PlanetAlerts) RunPlanetAlerts("MOON");
}

TAlmForm* TMamForm::EnsureAlmForm() {
  if (!AlmForm) {
    AlmForm = OwnedWindow<TAlmForm>(this);
    AlmForm->ShowSettings = [this] { ShowSettingsDialog(this); };
  }
  return AlmForm;
}

void TMamForm::CreateAlmanacForm() {
  if (AlmanacForm) return;
  AlmanacForm = OwnedWindow<TAlmanacForm>(this);
  AlmanacForm->ShowNavigationWindow = [] {
    if (PolavenForm) ShowInFront(PolavenForm);
  };
}

void TMamForm::Almanac1Click() {
  CreateAlmanacForm();
  ShowInFront(AlmanacForm);
}

void TMamForm::Kolvex1Click() { TMonvelForm::ShowWindow(this); }
void TMamForm::Convert1Click() { TConvForm::ShowWindow(this); }
void TMamForm::EggClock1Click() {
  if (!EggForm) EggForm = OwnedWindow<TEggForm>(this);
  ShowInFront(EggForm);
}
void TMamForm::Rivomat1Click() {
  RouteRivomatNotices([](const char* text) { ShowMsg(QString::fromUtf8(text)); });
  if (!MainForm) MainForm = new TMainForm(this);
  if (!MsgForm) MsgForm = new TMsgForm(this);
  if (!Form2) Form2 = new TForm2(this);
  EnsureForm3(this);
  ShowInFront(MainForm);
}
void TMamForm::Sprunta3Click() { OpenVantorForm(this); }
void TMamForm::Update1Click() { TVerForm::ShowWindow(this); }

void TMamForm::Polaven1Click() {
  if (!PolavenForm) PolavenForm = OwnedWindow<TPolavenForm>(this);
  PolavenForm->PlanetFormProvider = EnsurePlanetForm;
  ShowInFront(PolavenForm);
  // The navigation tool's hidden companions.
  if (!PlanetForm) PlanetForm = OwnedWindow<TPlanetForm>(this);
  PolavenForm->EnsureStarForm();
  PolavenForm->EnsureJupiterForm();
  PolavenForm->EnsureIdentifyForm();
  CreateAlmanacForm();
}

void TMamForm::Backup1Click() {
  if (!BckForm) BckForm = OwnedWindow<TBckForm>(this);
  ShowInFront(BckForm);
}

void TMamForm::Settings1Click() {
  ShowSettingsDialog(this);
  if (ShowAlmForm) ShowAlmForm();
}

void TMamForm::CheckTime1Click() { TTimeForm::ShowWindow(this); }

void TMamForm::Readme1Click() { OpenReadme(OpenDocument); }

void OpenReadme(const std::function<bool(const QUrl&)>& open) {
  const std::string name = astro::ResStr(65205);
  const fs::path file = fs::path(platform::ProgramDir()) / name;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    ShowInMessageWindow(QString::fromStdString(astro::ResStr(65149) + name));
    return;
  }
  if (!open(QUrl::fromLocalFile(QString::fromStdString(file.string()))))
    ShowInMessageWindow(QString::fromStdString(astro::ResStr(65146)));
}

void TMamForm::About1Click() {
  if (!AboutBox) AboutBox = OwnedWindow<TAboutBox>(this);
  AboutBox->exec();
}

void CreateMessForm() {
  // The message window takes its colours from the main window's settings.
  MessForm = MamForm ? new TMessForm(MamForm->lbMessColor, MamForm->lbTextColor) : new TMessForm();
}

void DestroyMessForm() {
  delete MessForm;
  MessForm = nullptr;
}

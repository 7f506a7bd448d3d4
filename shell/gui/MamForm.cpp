#include "MamForm.h"

#include <QAction>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <filesystem>

#include "AMClock.h"
#include "Alarm.h"
#include "AlertFile.h"
#include "Folders.h"
#include "MessForm.h"
#include "StartupForms.h"
#include "TimeForm.h"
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

QString Ini() { return QString::fromStdString(platform::DataDir + "settings.ini"); }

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

  DateTimePicker1 = new QDateEdit(QDate::currentDate(), Panel1);
  DateTimePicker1->setObjectName("DateTimePicker1");
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setGeometry(-1, 135, 83, 21);
  DateTimePicker1->setToolTip("Click open the Alarm List of the day");

  lbWeekday = new QLabel(Panel1);
  lbWeekday->setObjectName("lbWeekday");
  lbWeekday->move(2, 159);
  lbWeekday->setToolTip("Click open the Alarm List of the week");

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

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  StayOnTop1 = PopupMenu1->addAction("Sta&yOnTop");
  StayOnTop1->setObjectName("StayOnTop1");
  StayOnTop1->setCheckable(true);
  connect(StayOnTop1, &QAction::toggled, this, &TMamForm::SetStayOnTop);
  Close1 = PopupMenu1->addAction("C&lose");
  Close1->setObjectName("Close1");
  connect(Close1, &QAction::triggered, this, &QWidget::close);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

  for (QWidget* w : {static_cast<QWidget*>(lbWeekday), static_cast<QWidget*>(Image1), static_cast<QWidget*>(AMClock1),
                     static_cast<QWidget*>(DateTimePicker1)})
    w->setCursor(Qt::PointingHandCursor);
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

  // Folders, and the seed files on the first run; nothing is ever overwritten.
  if (!platform::ChooseFolders(platform::ProgramDir(), DataSubDir()))
    platform::ShowMessage(astro::ResStr(65214));
  if (!fs::exists(platform::DataDir + astro::ResStr(65225))) {
    for (const char* f : {"Kaprol3.txt", "Mstars.dat", "settings.ini", "kolvex.ini"})
      astro::CopyDataFileIfMissing(f);
    astro::CopyDataFileIfMissing(astro::ResStr(65204));
    astro::CopyDataFileIfMissing(astro::ResStr(65227));
  }
  if (!fs::exists(platform::DataDir + astro::ResStr(65204)))
    astro::CopyDataFileIfMissing(astro::ResStr(65204));

  platform::IniFile ini(Ini().toStdString());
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
  setMinimumHeight(shell::MinimumMainHeight(screen_));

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
  if (!e->spontaneous() && !inStayOnTopChange_) FormShow();
}

void TMamForm::FormShow() {
  shell::CheckAlertFileResult check = shell::CheckAlertFile(shell::AlertFilePath());
  if (!check.message.empty()) platform::ShowMessage(check.message);
  AlertsEnabled = true;
  if (lbFile != "lbFile") {
    if (lbFile == "Calendar" && SavedHeight > 230) {
      FillUpcomingMemo();
    } else {
      std::vector<std::string> lines;
      if (platform::ReadTextLines(lbFile.toStdString(), lines)) {
        QStringList l;
        for (const auto& s : lines) l << QString::fromStdString(s);
        MemoT->setPlainText(l.join('\n'));
      }
    }
  }
  AmCounter();
  RollForwardYearlyAlerts();
}

void TMamForm::RollForwardYearlyAlerts() {
  shell::RollForwardResult r =
      shell::RollForwardYearlyAlerts(shell::AlertFilePath(), shell::SerialOf(shell::LocalNow()));
  std::string text;
  for (const auto& e : r.errorLines) text += e + "\n";
  if (!r.message.empty()) text += r.message;
  if (!text.empty()) platform::ShowMessage(text);
}

void TMamForm::AmCounter() {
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
  platform::IniFile ini(Ini().toStdString());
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
  if (!ini.ReadString("MamForm", "Backup", "").empty()) BackupAlertFile();
  AlertsEnabled = false;
}

void TMamForm::BackupAlertFile() {
  platform::IniFile ini(Ini().toStdString());
  std::string folder = ini.ReadString("MamForm", "Backup", "");
  std::string error;
  if (!shell::BackupAlertFile(platform::DataDir + astro::ResStr(65225), folder, error)) {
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

void TMamForm::FillUpcomingMemo() { ToggleExpanded(); }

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
  (void)Minute;  // the Moon display every tenth minute comes with the Moon work
}

void TMamForm::AMClock1Second(int Second) { (void)Second; }

void TMamForm::ShowAlertMessage(const QString& Text) {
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
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == Image1) {
      Calendar1Click();
      return true;
    }
    if (watched == AMClock1) {
      TTimeForm::ShowWindow(this);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CreateMessForm() {
  // The message window takes its colours from the main window's settings.
  MessForm = MamForm ? new TMessForm(MamForm->lbMessColor, MamForm->lbTextColor) : new TMessForm();
}

void DestroyMessForm() {
  delete MessForm;
  MessForm = nullptr;
}

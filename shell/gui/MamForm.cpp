// The main window's creation and layout, its place and settings, the tray
// icon and the clicks on its controls. The clock, the alert pass and the
// Moon are in MamFormClock.cpp, the popup menu's windows in MamFormMenu.cpp.
#include "MamForm.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "AMClock.h"
#include "AlertFile.h"
#include "AlmForm.h"
#include "DesktopOpen.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "ScreenPlace.h"
#include "SeedFiles.h"
#include "SettingsDialog.h"
#include "ShellActions.h"
#include "SingleWindow.h"
#include "TextFit.h"
#include "TextUtil.h"
#include "TimeForm.h"
#include "UnsavedWork.h"

TMamForm* MamForm = nullptr;

namespace {

constexpr int kDesignedWidth = 116;
constexpr int kDesignedHeight = 205;
constexpr int kPanelHeight = 177;

// Without a primary screen, width, height and ppi keep the initial values of ScreenInfo; the font
// size is filled in either way.
shell::ScreenInfo CurrentScreen() {
  shell::ScreenInfo s;
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    s.width = sc->geometry().width();
    s.height = sc->geometry().height();
    s.ppi = qRound(sc->logicalDotsPerInch());
  }
  s.fontPoints = platform::AppFontPoints();
  return s;
}

}  // namespace

std::string DataSubDir() { return astro::ResStr(65210); }

TMamForm::TMamForm(QWidget* parent) : QWidget(parent) {
  setObjectName("MamForm");
  setWindowTitle("Kaprol3");
  setToolTip("Options with the right mouse button, alert list with the left one.");
  setWindowIcon(ProgramIcon());
  OpenDocument = platform::OpenWithDesktop;
  ShowAlmForm = [this] {
    TAlmForm* alma = EnsureAlmForm();
    alma->RunAlmaOnce();  // never its design texts
    platform::ShowInFront(alma);
  };
  // The components must exist before FormCreate, which resizes and measures them and writes the
  // settings into them.
  CreateComponents();
  FormCreate();
}

TMamForm::~TMamForm() {
  // The pointer is null where no tray icon was made; otherwise the icon is a child of this window
  // and is deleted with it.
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
  platform::SetDesignedFont(lbUtc, bold);
  lbUtc->move(3, 110);
  lbUtc->hide();

  DateTimePicker1 = new QDateEdit(LocalDate(), Panel1);
  DateTimePicker1->setObjectName("DateTimePicker1");
  DateTimePicker1->setDisplayFormat(QString::fromStdString(platform::locale().ShortDateFormat()));
  // This must come before setCalendarWidget, which Qt refuses while the calendar popup is off.
  DateTimePicker1->setCalendarPopup(true);
  Calendar = new QCalendarWidget(DateTimePicker1);
  Calendar->setObjectName("Calendar");
  Calendar->setFirstDayOfWeek(Qt::Monday);
  Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  DateTimePicker1->setCalendarWidget(Calendar);
  // The calendar is watched for its Show event, by which eventFilter learns that the month has
  // dropped down.
  Calendar->installEventFilter(this);
  DateTimePicker1->setGeometry(-1, 135, 83, 21);
  DateTimePicker1->setToolTip("Click open the Alarm List of the day");
  // A whole date must fit the designed width beside its drop-down button.
  QFont small = DateTimePicker1->font();
  small.setPixelSize(10);
  platform::SetDesignedFont(DateTimePicker1, small);
  // Its arrow, like the other controls, acts on the left button only.
  DateTimePicker1->installEventFilter(this);

  lbWeekday = new QLabel(Panel1);
  lbWeekday->setObjectName("lbWeekday");
  lbWeekday->move(2, 159);
  lbWeekday->setToolTip("Click open the Alarm List of the week");
  lbWeekday->installEventFilter(this);
  // Connected after the constructor has set today's date, so building the picker does not run
  // DateTimePicker1Change.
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
  platform::SetDesignedFont(lbHc, courier);
  lbHc->move(79, 136);
  lbHc->setToolTip("Height of Moon");
  lbAz = new QLabel(Panel1);
  lbAz->setObjectName("lbAz");
  platform::SetDesignedFont(lbAz, courier);
  lbAz->move(88, 148);
  lbAz->setToolTip("Direction of Moon");

  MemoT = new QPlainTextEdit(this);
  MemoT->setObjectName("MemoT");
  // In the compact window the memo shrinks away; the panel never does.
  MemoT->setMinimumHeight(0);
  MemoT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  // The stretch gives the memo whatever height the fixed panel leaves: 205 - 177 = 28 pixels in
  // the designed window, 230 - 196 = 34 in the large one, before texts are fitted.
  layout->addWidget(MemoT, 1);

  CreatePopupMenu();
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Anywhere in the window the right button gives the window's menu, also
  // over the controls that have an edit menu of their own.
  for (QWidget* w : {static_cast<QWidget*>(edUtc), static_cast<QWidget*>(DateTimePicker1),
                     static_cast<QWidget*>(MemoT), static_cast<QWidget*>(MemoT->verticalScrollBar()),
                     static_cast<QWidget*>(MemoT->horizontalScrollBar())})
    w->setContextMenuPolicy(Qt::NoContextMenu);
  // A child with NoContextMenu leaves the request to its parent, so it ends up here as the
  // window's own. The position is in window coordinates and has to be mapped to the screen for the
  // popup.
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

  for (QWidget* w : {static_cast<QWidget*>(lbWeekday), static_cast<QWidget*>(Image1), static_cast<QWidget*>(AMClock1),
                     static_cast<QWidget*>(DateTimePicker1)})
    w->setCursor(Qt::PointingHandCursor);
}

// Screens that are not large keep the positions set in CreateComponents and only get the window
// size. For the others the controls move to places of their own, while the fields keep the widths
// or heights they have. It has to run before FormCreate measures the window or shifts lbAz, as it
// would undo that shift.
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

// The order of steps matters: the layout gives the width and height that are handed to
// ReadMainSettings, the folders and seed files are settled before the settings file is opened, and
// the texts are fitted before the stored height and place are applied.
void TMamForm::FormCreate() {
  screen_ = CurrentScreen();
  ApplyLayout();

  // Folders, and the seed files missing there; nothing is ever overwritten.
  const shell::StartChoice start = shell::ChooseStartFolders(platform::ProgramDir());
  // A failed choice of folders is reported, but the start goes on.
  if (!start.ok) platform::ShowMessage(astro::ResStr(65214));
  if (start.folders == shell::StartFolders::FollowOnce) FollowPortableMarker();
  shell::CopyMissingSeedFiles();

  platform::IniFile ini(platform::MainSettingsFile());
  shell::MainSettings m = shell::ReadMainSettings(ini, screen_, width(), height());

  // The texts the labels below the clock can show: every day of a two-digit
  // week (week 53 of 2020), the Moon's height and direction.
  QStringList weekdays;
  // 28 December 2020 is a Monday, and the seven days from it run to Sunday, 3 January 2021, all in
  // ISO week 53. Going through sys_days carries the dates over the year's end. A day that
  // MakeAlertToday rejects adds no text.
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
  auto texts = [](const std::vector<std::string>& v) {
    QStringList l;
    for (const std::string& t : v) l << QString::fromStdString(t);
    return l;
  };
  platform::ReserveTexts(lbHc, texts(shell::MoonHeightTexts()));
  // The direction's kind is chosen at start: compass points, or degrees further left.
  if (m.moonAz) lbAz->move(82, lbAz->y());
  platform::ReserveTexts(lbAz, texts(shell::MoonDirectionTexts(m.moonAz)));
  const platform::TextFit fit(this);
  // Read after the fit, so that it includes any width the fit gave the window.
  designedWidth_ = width();

  // Only the height comes from the settings; the width stays the fitted one.
  resize(width(), m.height);
  // Never where no screen shows it.
  platform::MoveOnScreen(this, QPoint(m.left, m.top));
  SavedHeight = m.savedHeight;
  // The height the fit added to the panel also raises the lower limit: 10 pixels more for the
  // texts make the minimum 10 pixels higher. If the stored height is below that limit, Qt enlarges
  // the window when the minimum is set.
  addedHeight_ = fit.AddedHeight(Panel1);
  setMinimumHeight(shell::MinimumMainHeight(screen_) + addedHeight_);

  MemoLineWidth = m.memoLineWidth;
  MemoLineCount = m.memoLineCount;
  lbSound = QString::fromStdString(m.sound);
  lbMax = QString::fromStdString(m.max);
  lbMessColor = QString::fromStdString(m.messColor);
  lbTextColor = QString::fromStdString(m.textColor);
  lbFile = QString::fromStdString(m.file);
  // The state text becomes "1" only when the setting is on; otherwise the initial "lbDigital"
  // stays, and StoreMainSettings passes on whichever it finds.
  if (m.utc) {
    lbDigital = "1";
    lbUtc->show();
  }
  if (m.moonAz) lbMoonAz = "1";
  CalendarScrollSetting = m.calendarScroll;
  PlanetAlerts = m.planetAlerts;
  ExpandedHeight = m.expandedHeight;
  // While the guard is set SetStayOnTop returns at once, so checking the action cannot start a
  // second change. The window flag is then set directly, without showing the window.
  if (m.onTop) {
    inStayOnTopChange_ = true;
    StayOnTop1->setChecked(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    inStayOnTopChange_ = false;
  }

  CreateTrayIcon();
  // This comes last because StoreMainSettings reads the fields filled above; a save before that
  // would write their initial values over the user's settings.
  platform::KeepPlace(this, [this] { StoreMainSettings(); });
}

void TMamForm::CreateTrayIcon() {
  // The program runs on where the desktop has no notification area.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  TrayIcon = new QSystemTrayIcon(windowIcon(), this);
  TrayIcon->setObjectName("TrayIcon");
  TrayIcon->setToolTip(QApplication::applicationName().isEmpty() ? "Kaprol3"
                                                                 : QApplication::applicationName());
  connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // Trigger is the plain click and Context the request for a menu; other reasons, such as a
    // double or middle click, do nothing here.
    if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::Context) TrayClick(r == QSystemTrayIcon::Trigger);
  });
  TrayIcon->show();
}

void TMamForm::TrayClick(bool left) {
  if (left) platform::ShowInFront(this);
  else hide();
}

void TMamForm::closeEvent(QCloseEvent* e) {
  // Windows holding unsaved work ask first; staying in one keeps the program running.
  if (!platform::CloseWindowsWithUnsavedWork()) {
    e->ignore();
    return;
  }
  // Saving comes before the event is accepted, while the window still has the place and height to
  // be stored.
  SaveMainSettings();
  e->accept();
  if (TrayIcon) TrayIcon->hide();
  QApplication::quit();
}

// Meant for closing rather than for a save in passing: besides storing the settings it makes the
// backup, if a backup folder is set, and turns the alerts off. StoreMainSettings does neither.
void TMamForm::SaveMainSettings() {
  StoreMainSettings();
  platform::IniFile ini(platform::MainSettingsFile());
  if (!shell::ReadBackupFolder(ini).empty()) BackupAlertFile();
  AlertsEnabled = false;
}

// Collects the present state of window and fields into one MainWindowState and writes it in a
// single call. The settings file is opened anew each time, so no open copy is shared with the
// other methods.
void TMamForm::StoreMainSettings() {
  platform::IniFile ini(platform::MainSettingsFile());
  shell::MainWindowState st;
  const QPoint at = platform::FramePlace(this);
  st.top = at.y();
  st.left = at.x();
  st.height = height();
  st.expandedHeight = ExpandedHeight;
  // The fitted extra height goes along, so that the saving code can tell it from the height of the
  // compact window.
  st.compactAdded = addedHeight_;
  st.sound = lbSound.toStdString();
  st.max = lbMax.toStdString();
  st.messColor = lbMessColor.toStdString();
  st.textColor = lbTextColor.toStdString();
  st.file = lbFile.toStdString();
  st.digital = lbDigital.toStdString();
  st.onTop = StayOnTop1->isChecked();
  // A failed save is reported with the file's name, but the caller is not told and closing goes
  // on. The qualifier is needed, since within the class the plain name means the member function.
  if (!shell::SaveMainSettings(ini, st, screen_))
    platform::ShowMessage(astro::ResStr(65214) + ": " + ini.FileName().string());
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

void TMamForm::SetStayOnTop(bool on) {
  // The guard stops a call that arrives while FormCreate or an outer call is still changing the
  // flag.
  if (inStayOnTopChange_) return;
  inStayOnTopChange_ = true;
  // Noted before the change, because afterwards the window is hidden in either case; one that was
  // in the tray stays there.
  bool wasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (wasVisible) show();  // changing the flag hides the window
  inStayOnTopChange_ = false;
}

// Handles the events of the controls that had this filter installed. Returning true keeps an event
// from its control; what is not handled goes on to the base class and then to the control.
bool TMamForm::eventFilter(QObject* watched, QEvent* event) {
  // The right button belongs to the popup menu alone.
  if (watched == DateTimePicker1 &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
    return true;
  // Clicks act on the press. The second press of a double click arrives as MouseButtonDblClick, so
  // it does not act again. A left press on the date picker matches no case below and reaches the
  // picker as usual.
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
  // The event is not consumed, so the calendar still appears after DateTimePicker1DropDown has
  // run.
  if (watched == Calendar && event->type() == QEvent::Show) DateTimePicker1DropDown();
  return QWidget::eventFilter(watched, event);
}

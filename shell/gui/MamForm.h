#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "AlertScheduler.h"
#include "MainDisplay.h"
#include "MainSettings.h"
#include "ResultSink.h"

class QAction;
class TAlmForm;
class TEdi3Form;
class TPlanetForm;
class QCalendarWidget;
class QDate;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QUrl;
class TAMClock;
class TMamForm;

// Takes the library's Moon texts for the main window (mode "V") into lblPros
// and lbFas; everything else goes on to the sink it covers. Installed while it lives.
class TMainMoonSink : public astro::ResultSink {
 public:
  explicit TMainMoonSink(TMamForm& form);
  ~TMainMoonSink() override;
  TMainMoonSink(const TMainMoonSink&) = delete;
  TMainMoonSink& operator=(const TMainMoonSink&) = delete;

  void ShowMainMoon(const std::string& LitPercent, const std::string& Elongation) override;
  void AddRow(const std::string& Label, const std::string& Value) override;
  void ShowMoonPhase(const std::string& LitPercent, const std::string& Elongation) override;
  void ShowMagnitude(const std::string& Text) override;
  void HideMagnitude() override;
  void ShowRiseNote(const std::string& Text) override;

 private:
  TMamForm& form_;
  astro::ResultSink* previous_;
};

// The resident main window: clock, digital time, date, Moon, memo, tray icon.
// It makes the windows of its popup menu and hands each what it needs of it;
// none of them includes this header.
class TMamForm : public QWidget {
  Q_OBJECT
 public:
  explicit TMamForm(QWidget* parent = nullptr);
  ~TMamForm() override;

  // Components.
  QFrame* Panel1;
  TAMClock* AMClock1;
  QLineEdit* edUtc;
  QLabel* lbUtc;
  QDateEdit* DateTimePicker1;
  QLabel* lbWeekday;
  QLabel* Image1;
  QLabel* lbHc;
  QLabel* lbAz;
  QPlainTextEdit* MemoT;
  QCalendarWidget* Calendar;  // the date picker's drop-down month
  QMenu* PopupMenu1;
  QAction* Alarm1;
  QAction* Alma1;
  QAction* Almanac1;
  QAction* Kolvex1;
  QAction* Convert1;
  QAction* EggClock1;
  QAction* Rivomat1;
  QAction* Polaven1;
  QAction* Sprunta3;
  QAction* Backup1;
  QAction* Calendar1;
  QAction* CheckTime1;
  QAction* Settings1;
  QAction* StayOnTop1;
  QAction* Close1;
  QAction* Readme1;
  QAction* Update1;
  QAction* About1;
  QSystemTrayIcon* TrayIcon = nullptr;
  // The tray icon's clicks: the left one shows the window (in front, also
  // when it was minimized), the right one hides it to the tray.
  void TrayClick(bool left);

  // Hidden state labels: texts that other parts of the program read and write.
  QString lbSound = "lbSound";
  QString lbMax = "5";
  QString lbMessColor = "clBtnFace";
  QString lbTextColor = "clBlack";
  QString lbFile = "lbFile";
  QString lbDigital = "lbDigital";
  QString lbMoonAz = "lbMoonAz";
  QString lbError = "lbError";
  QString lblPros;
  QString lbFas = "lbFas";

  // State shared with the alert pass, the memo and the settings.
  bool AlertsEnabled = false;
  int SavedHeight = -1;
  int ExpandedHeight = 0;
  int MemoLineWidth = 19;
  int MemoLineCount = 0;
  bool CalendarScrollSetting = false;
  bool PlanetAlerts = false;
  bool DayListMode = false;

  const shell::ScreenInfo& Screen() const { return screen_; }

  void FormShow();
  void SaveMainSettings();
  // Its settings and place alone, as the end of the session stores them.
  void StoreMainSettings();
  void BackupAlertFile();
  void ToggleExpanded();
  void Calendar1Click();
  void FillUpcomingMemo();
  // The alarm list window: the picked day, or the week of the picked day.
  void DateTimePicker1Change();
  void lbWeekdayClick();
  void ListDayAlerts(const QDate& day);
  void AMClock1Minute(int Minute);
  // The per-minute alert pass over the alert file.
  void AmCounter();
  // Shows the running tasks' errors of the yearly roll-forward.
  void RollForwardYearlyAlerts();
  void AMClock1Second(int Second);
  void ShowAlertMessage(const QString& Text);
  void SetStayOnTop(bool on);

  // Time, date and Moon below the clock.
  void ShowClockHHMM();
  void DateTimePicker1DropDown();
  void UpdateMoonImage();
  void UpdateMoonPosition();
  // The Moon's height and direction texts into their labels.
  void ShowMoonTexts(const QString& height, const QString& direction);
  // Where the Moon is seen from: the navigation window's observer.
  shell::MoonObserver MoonObserver() const;

  // Popup menu entries.
  void Alarm1Click();
  void Alma1Click();
  void Almanac1Click();
  void Kolvex1Click();
  void Convert1Click();
  void EggClock1Click();
  void Rivomat1Click();
  void Polaven1Click();
  void CreateAlmanacForm();
  TAlmForm* EnsureAlmForm();
  // A new alert editor, linked to this window's memo and document opener.
  TEdi3Form* NewAlertEditor();
  // The planet alerts of the four planets and the Moon under the name Moon.
  void RunPlanetAlerts(const char* Moon);
  void Sprunta3Click();
  void Backup1Click();
  void CheckTime1Click();
  void Settings1Click();
  void Readme1Click();
  void Update1Click();
  void About1Click();

  // Shows the Alma window after the settings dialog.
  std::function<void()> ShowAlmForm;
  // Follows a "portable.ini" beside the program by the settings dialog's
  // rule and says what it did; once in a turn of the event loop, so that one
  // opening (a start, a menu entry) shows one box.
  void FollowPortableMarker();

  // Opens a document with the desktop's program; tests put a fake here.
  std::function<bool(const QUrl&)> OpenDocument;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void CreateComponents();
  void ApplyLayout();
  void CreateTrayIcon();
  void CreatePopupMenu();
  void PerformAlertActions(const std::vector<shell::AlertAction>& actions);
  static QDate LocalDate();
  // Sets the width, keeping the right edge where it stands, on the screen.
  void SetWidth(int w);
  shell::ScreenInfo screen_;
  int designedWidth_ = 0;  // the width the window's controls need
  int addedHeight_ = 0;    // the room the texts took below the clock: compact is that much taller
  shell::AlertPassState alertState_;
  bool inStayOnTopChange_ = false;
  // False when the marker was followed in this turn of the event loop
  // already, or while one opening that has followed it goes on.
  bool TakeMarkerTurn();
  bool markerFollowed_ = false;
  bool markerHeld_ = false;
};

// The program's main window; made first at start, empty before.
extern TMamForm* MamForm;

// The Celestial Body window, created (owned by the main window) when absent.
TPlanetForm* EnsurePlanetForm();

// Folder below the per-user data folder, from the message table.
std::string DataSubDir();

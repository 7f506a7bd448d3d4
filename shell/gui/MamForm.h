#pragma once
#include <QString>
#include <QWidget>

#include "AlertScheduler.h"
#include "MainSettings.h"

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class TAMClock;

// The resident main window: clock, digital time, date, Moon, memo, tray icon.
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
  QMenu* PopupMenu1;
  QAction* StayOnTop1;
  QAction* Close1;
  QSystemTrayIcon* TrayIcon = nullptr;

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
  void BackupAlertFile();
  void ToggleExpanded();
  void Calendar1Click();
  void FillUpcomingMemo();
  void AMClock1Minute(int Minute);
  // The per-minute alert pass over the alert file.
  void AmCounter();
  // Shows the running tasks' errors of the yearly roll-forward.
  void RollForwardYearlyAlerts();
  void AMClock1Second(int Second);
  void ShowAlertMessage(const QString& Text);
  void SetStayOnTop(bool on);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void CreateComponents();
  void ApplyLayout();
  void CreateTrayIcon();
  void PerformAlertActions(const std::vector<shell::AlertAction>& actions);
  shell::ScreenInfo screen_;
  shell::AlertPassState alertState_;
  bool inStayOnTopChange_ = false;
};

// The alert message window is made between the line buffer and the alarm list.
void CreateMessForm();
void DestroyMessForm();

// Folder below the per-user data folder, from the message table.
std::string DataSubDir();

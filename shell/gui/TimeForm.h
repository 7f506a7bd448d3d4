#pragma once
#include <QMainWindow>
#include <QPointer>
#include <string>

#include "TimeSync.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;

// "Time Card": asks a time server for the time, shows it beside the
// computer's time and can set the computer's clock from it. Frees itself
// when closed.
class TTimeForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TTimeForm(QWidget* owner = nullptr);
  ~TTimeForm() override;

  // The program's single time check window, created (hidden) with owner when
  // there is none.
  static TTimeForm* Instance(QWidget* owner);
  // Creates it when needed and shows it in front.
  static TTimeForm* ShowWindow(QWidget* owner);

  // Sets the clock from the server in the host box, at most one day's step;
  // never throws. The text is what the caller shows.
  shell::SyncResult SyncClock();
  // One query shown in the window; true when the server answered.
  bool GetTimes();
  // Empties the displays.
  void Init();
  // Writes the position and the server into settings.ini.
  void Settings();

  // Text of status panel 0 or 1.
  QString PanelText(int panel) const;

  // Server minus computer in whole seconds from the last good query.
  int TimeOffset = 0;
  std::string ServerTimeText;
  std::string PcTimeText;

 public slots:
  void btGetTimeClick();
  void btRepairClick();
  void TmtCounter();
  void Sulje1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  std::string Host() const;
  void SetPanel(int panel, const QString& text);

  QComboBox* cbHost1;
  QLineEdit* edPort;
  QPushButton* btGetTime;
  QLineEdit* Edit1;
  QPushButton* btClock;
  QLabel* lbDiff;
  QPushButton* btRepair;
  QStatusBar* StatusBar1;
  QLabel* panels_[2];
  QLabel* lbCon;
  QTimer* TmtTimer1;
  QAction* Sulje1;
};

// The open time check window; empty when none is open.
extern QPointer<TTimeForm> TimeForm;

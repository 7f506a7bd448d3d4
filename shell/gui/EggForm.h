#pragma once
#include <QWidget>
#include <atomic>
#include <memory>

#include "Alarm.h"
#include "EggTimer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The countdown's alarm is the alert sound, stopped when the egg window hides.
using TEggAlarm = TAlarm;

// The egg timer ("EggClock"): a stopwatch or a countdown advanced by the main
// window's clock once a second; the arithmetic is shell::EggTimer.
class TEggForm : public QWidget {
  Q_OBJECT
 public:
  explicit TEggForm(QWidget* parent = nullptr);

  QRadioButton* rbTime;
  QRadioButton* rbAlarm;
  QComboBox* cbxSound;
  QLabel* Label17;
  QLineEdit* edMax;
  QSpinBox* UpDown2;
  QPushButton* btTest;
  QLineEdit* edHrs;
  QLineEdit* edMin;
  QLineEdit* edSec;
  QSpinBox* UpDown3;
  QSpinBox* UpDown1;
  QLabel* lbHrs;
  QLabel* lbMin;
  QLabel* lbSec;
  QPushButton* btStop;
  QPushButton* btZero;
  QPushButton* btOk;

  void rbTimeClick();
  void rbAlarmClick();
  void btOkClick();
  void btStopClick();
  void btZeroClick();
  void btTestClick();
  void SaveEggSettings();
  void StoreEggSettings();

  // The main window's second: advances a running timer, also while the
  // window is hidden with the main window; a countdown that ends there shows it.
  void Tick();
  bool EggStopped() const { return timer_.Stopped(); }
  void StopTimer() { timer_.Stop(); }
  const shell::EggTimer& Timer() const { return timer_; }

  // The pause between the alarm's end and the return of the start values (tests shorten it).
  static inline int RestoreDelayMs = 2500;
  ~TEggForm() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormShow();
  void LoadFields(bool stopwatch, bool resetMissing);
  void ShowFields();
  void SetButtonColor(Qt::GlobalColor c);
  void StartEggAlarmThread();

  shell::EggTimer timer_;
  bool closed_ = true;  // not shown since made or closed: the next showing loads the settings
  std::shared_ptr<std::atomic<bool>> visible_ = std::make_shared<std::atomic<bool>>(false);
};

// Made by the menu entry on first use, then kept.
extern TEggForm* EggForm;

#pragma once
#include <chrono>
#include <functional>
#include <QWidget>
#include <string>
#include <vector>

#include "YearEvents.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// "Alma": the events of today and tomorrow at the user's place, and the
// evening planet alerts. Created hidden by the main window and never freed:
// closing hides it.
class TAlmForm : public QWidget {
  Q_OBJECT

 public:
  // followMarker: the creation's first step, and again at each showing, which
  // follows a "portable.ini" beside the program into the program folder when
  // the rule the main window shares with the settings dialog allows it;
  // none: the data folder stays.
  explicit TAlmForm(QWidget* parent = nullptr, const std::function<void()>& followMarker = {});
  ~TAlmForm() override;

  // The daily run: today's year searched, today's and tomorrow's events listed;
  // shown when either memo holds a line.
  void RunAlma();
  // Before the window is shown by anything but a run, and as the clock turns:
  // a window that has not run yet, or ran for another day or another observer
  // than the one in use, runs now, so it never shows its design texts,
  // yesterday's events nor a place changed since.
  void RunAlmaOnce();
  // The evening pass: the four planets, then the Moon under the name Moon.
  // One check of the observer and at most one message; each passing body's
  // line in Memo1.
  void PlanetAlerts(const std::string& Moon);
  // The pass over one body.
  void PlanetAlert(const std::string& Name);
  // Opens the settings dialog after a bad position; set by the main window.
  std::function<void()> ShowSettings;

  QLabel *lbToday, *lbTomorrow, *lbPlace, *lbPosition, *lbDif;
  QPlainTextEdit *Memo1, *Memo2;
  QCheckBox* cbPlanet;
  QWidget* Panel2;
  QLineEdit *edTrans, *edAz, *edHc;
  // Hidden copies of the observer, filled at each run.
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *edtHeight, *edtPressure, *edtTemperature;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void FormCreate(const std::function<void()>& followMarker);
  void SaveAlmaSettings();
  void cbPlanetClick();
  void ShowObserver(const nav::YearObserver& O);
  void RunPlanetAlerts(const std::vector<std::string>& Names);

  nav::TYearEventSearch search_{nav::PairTextSet::Alma};
  bool ran_ = false;  // RunAlma has filled the labels
  std::chrono::year_month_day day_{};  // the day it ran for
  nav::YearObserver ranWith_;  // the observer of the last run
  std::function<void()> followMarker_;
};

// The one Alma window, empty until the main window creates it.
extern TAlmForm* AlmForm;

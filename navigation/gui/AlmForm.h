#pragma once
#include <functional>
#include <QWidget>
#include <string>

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
  explicit TAlmForm(QWidget* parent = nullptr);
  ~TAlmForm() override;

  // The daily run: today's year searched, today's and tomorrow's events listed;
  // shown when either memo holds a line.
  void RunAlma();
  // One body's alert line in Memo1 when it passes the filters.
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

 private:
  void FormCreate();
  void SaveAlmaSettings();
  void cbPlanetClick();
  void ShowObserver(const nav::YearObserver& O);

  nav::TYearEventSearch search_{nav::PairTextSet::Alma};
};

// The one Alma window, empty until the main window creates it.
extern TAlmForm* AlmForm;

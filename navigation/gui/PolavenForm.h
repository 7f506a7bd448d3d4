#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "ComputeBody.h"
#include "NavigationLink.h"

#include "PolavenSettings.h"
#include "ResultSink.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTimer;
class TPlanetForm;
class TStarForm;

namespace platform {
class IniFile;
}

// The navigation window "Polaven": the observer's position, date, universal
// time and weather that every navigation computation reads, a running UT
// clock, and the buttons that start the other navigation windows. Created
// hidden at start and only hidden when closed.
class TPolavenForm : public QWidget,
                     public astro::ObserverInputs,
                     public nav::ObserverSource,
                     public nav::NavigationLink {
  Q_OBJECT

 public:
  explicit TPolavenForm(QWidget* parent = nullptr);
  ~TPolavenForm() override;

  // Place list operations on this window's controls.
  std::string FindPlace(const std::string& Name);
  void SavePlace();
  void ApplyPlace();
  void LoadPlaceList();

  void SavePolavenSettings();
  void ShowPcTime();
  void RefreshLocalTime();
  void TmtCounter();  // the clock tick

  // astro::ObserverInputs, read from the controls at the moment of use.
  bool IsBC() const override;
  std::string UtcMinusLocalText() const override;
  std::string HeightText() const override;
  std::string PressureText() const override;
  std::string TemperatureText() const override;

  // nav::ObserverSource: the position and weather as the controls show them now.
  nav::ObserverPosition CurrentObserver() const override;
  nav::PolavenSettings ControlTexts() const;
  nav::PolavenSettings CurrentTexts() const override { return ControlTexts(); }

  // What the Celestial Body window computes now: these controls, Label9's
  // body and the star list's chosen star.
  nav::BodyRequest BodyRequestNow() const;
  // Computes the body named in Label9 in the Celestial Body window.
  void ComputeCelestialBody();
  // The star list, created hidden when absent; freed when this window closes.
  TStarForm* EnsureStarForm();
  TStarForm* StarForm() const { return starForm_; }
  // The identification and Jupiter windows, created hidden when absent (the
  // program-wide IdentifyForm and JupiterForm); freed when this window closes.
  void EnsureIdentifyForm();
  void EnsureJupiterForm();
  // "Identify": the identification window (and the Celestial Body window) when absent, shown.
  void IdentifyClick();

  // nav::NavigationLink
  nav::BodyRequest InputsNow() const override;
  std::string LocalTimeText() const override;
  std::string WeekdayText() const override;
  void SetZeroMinutes(bool Latitude, bool Longitude) override;
  void ShowNavigationWindow() override;
  // Gives the Celestial Body window, creating it when absent. Without one set
  // this window keeps its own.
  std::function<TPlanetForm*()> PlanetFormProvider;

  QMenuBar* MainMenu1;
  QComboBox* cbxPlace;
  QPushButton* BitBtn1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
  QLineEdit *edtHeight, *edtPressure, *edtTemperature;
  QDateEdit* DateTimePicker1;
  QLabel* lbWeekday;
  QLineEdit *edtTime, *edLocTime;
  QPushButton* btClock1;
  QRadioButton *rbPcTime, *rbOthTime;
  QCheckBox* chBChr;
  QWidget* Panel4;
  QLineEdit* edDelta;
  QLabel* Label9;
  QTimer* Timer1;
  QPushButton *Sun, *Moon, *Jupiter, *Mars, *Mercury, *Saturn, *Venus, *Neptune, *Uranus;
  QPushButton *Stars, *Identify, *Almanac;

 signals:
  // "&About": the About box is the main program's.
  void AboutRequested();
  // After the settings were saved on close: the owner frees the child navigation windows.
  void Closed();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  void SpreadBodyButtons();
  void ApplySettings(const nav::PolavenSettings& s);
  void PlaceWindow(const platform::IniFile& ini);
  void btClock1Click();
  void UtcToLoc();
  void DateTimePicker1Change();
  void rbOthTimeClick();
  void cbxPlaceChange();
  void BodyClick(const char* body);
  TPlanetForm* CelestialBodyWindow();
  void CloseJupiterWindow();
  void Edit1Change();
  void Edit2Change();
  void Edit4Change();
  void edtHeightChange();
  void Print1Click();
  void HelpClick();
  void AlmanacClick();
  // edLocTime from edtTime and Edit5; empty for a refused difference.
  void ShowLocalTime();

  // The Delta T put into edDelta for the last date, while the box still shows
  // it; empty when the box holds the user's text.
  QString filledDelta_;
  TStarForm* starForm_ = nullptr;
  TPlanetForm* ownPlanetForm_ = nullptr;
  astro::ObserverInputs* previousInputs_;
  nav::ObserverSource* previousSource_;
  nav::NavigationLink* previousLink_;
};

// The program's navigation window, made by the main program; empty until then.
extern TPolavenForm* PolavenForm;

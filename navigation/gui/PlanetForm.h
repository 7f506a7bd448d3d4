#pragma once
#include <QImage>
#include <QWidget>
#include <string>

#include "ComputeBody.h"
#include "ResultSink.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

// The Celestial Body window: where one body stands for the navigation
// window's observer and instant. While it exists it is the library's result
// sink (memo rows, magnitude, the Moon's phase, the rise note).
class TPlanetForm : public QWidget, public astro::ResultSink {
 public:
  explicit TPlanetForm(QWidget* parent = nullptr);
  ~TPlanetForm() override;

  // Runs the computation for Request and shows it; a stop returns its outcome
  // after showing its message.
  nav::BodyResult ComputeBody(const nav::BodyRequest& Request);
  void ClearResults();
  void Print1Click();
  void btnSatellitClick();

  // astro::ResultSink
  void AddRow(const std::string& Label, const std::string& Value) override;
  void ShowMoonPhase(const std::string& LitPercent, const std::string& Elongation) override;
  void ShowMagnitude(const std::string& Text) override;
  void HideMagnitude() override;
  void ShowRiseNote(const std::string& Text) override;

  QMenuBar* MainMenu1;
  QLabel* Label12;
  QLineEdit *Edit1, *Edit3, *Edit5, *Edit7, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;
  QWidget* Panel2;
  QLabel* lbMagn;
  QLineEdit* edMagn;
  QPlainTextEdit *Memo1, *Memo2;
  QLineEdit *Edit4, *Edit6, *Edit8;
  QWidget* pnlTwilight;
  QLineEdit *Edit14, *Edit15, *Edit16, *Edit17, *Edit18, *Edit19;
  QLabel* Label22;
  QLabel* PaintBox1;  // the phase picture, kept as an image
  QLabel *lblPros, *lbFas;
  QPushButton* btnSatellit;
  QLineEdit* Edit20;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void PaintBox1Paint();
  // A refused computation: no value of an earlier one stays beside the new input.
  void ClearValues();
  void FitMemos();
  void GrowMemos(int wider1, int wider2, int higher);
  ResultSink* previousSink_;
};

// The program's Celestial Body window, made by the main program; empty until then.
extern TPlanetForm* PlanetForm;

#pragma once
#include <QWidget>
#include <array>

#include "Identify.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPrinter;
class QPushButton;

// "Identify": which body a sextant altitude and a compass azimuth belong to,
// at the navigation window's place and instant. Frees itself when closed.
class TIdentifyForm : public QWidget {
 public:
  explicit TIdentifyForm(QWidget* parent = nullptr);
  ~TIdentifyForm() override;

  // OK: the corrected altitude, the observed point and the search.
  void Ok1Click();
  void Print1Click();
  // The window's image on an open printer (no dialog).
  void PrintTo(QPrinter& Printer);

  QMenuBar* MainMenu1;
  QLineEdit *edtHmDeg, *edtHmMin, *edtAzim;
  QComboBox* cbMg;
  QPushButton* Ok1;
  QWidget* pnlObsHeight;
  QLineEdit *edtAppHeight, *edtObsDeg, *edtObsMin, *edtDeclination, *edtLHA, *edHei2, *edAzi2;
  std::array<QWidget*, 3> pnlSearch;
  std::array<QLabel*, 3> lblName;
  std::array<QLineEdit*, 3> edtDec, edtLHAs, edtHei, edtAzi, edMag;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void edtHmDegChange();
  void edtHmMinChange();
  void edtAzimChange();
};

// The program-wide window, empty while none exists.
extern TIdentifyForm* IdentifyForm;
// Creates it hidden, owned by Owner, when absent.
TIdentifyForm* EnsureIdentifyForm(QWidget* Owner);

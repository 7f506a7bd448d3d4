#pragma once
#include <QWidget>
#include <array>
#include <functional>

#include "StarFile.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QPrinter;
class QPushButton;
class QTableWidget;

// The star list "Star": the star file in a grid; a click copies a star into
// the edits that the Celestial Body window reads for "STAR".
class TStarForm : public QWidget {
 public:
  explicit TStarForm(QWidget* parent = nullptr);

  void ClearStarEdits();
  void LoadStarGrid();
  void StringGrid1Click();
  void btnValuesClick();
  void Print1Click();
  void PrintStarlist1Click();
  // Prints the list on an open printer (no dialog).
  void PrintStarlist(QPrinter& Printer);
  // Edit1..Edit5: name, RA, Dec, PrpA, PrpD (and SAO, Vmag).
  nav::StarRow ChosenStar() const;

  // "Star Values" with a star chosen: the navigation window computes it.
  std::function<void()> OnStarValues;

  QMenuBar* MainMenu1;
  QTableWidget* StringGrid1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
  QLabel* lblNumberStars;
  QPushButton* btnValues;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // Columns as wide as their heading and widest value, the headings above them.
  void FitColumns();

  std::array<QLabel*, 7> headings_{};
};

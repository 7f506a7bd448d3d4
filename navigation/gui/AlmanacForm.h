#pragma once
#include <QWidget>
#include <functional>

#include "RateGate.h"
#include "YearEvents.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "Almanac": the events of a chosen year in a grid, printable. Freed on close.
class TAlmanacForm : public QWidget, private nav::ScanProgress {
  Q_OBJECT

 public:
  explicit TAlmanacForm(QWidget* parent = nullptr);
  ~TAlmanacForm() override;

  void CountClick();
  // Prints the grid on a printer already chosen.
  void PrintTo(QPrinter& Printer);
  // The "B.C." label and the numbering note as the navigation window's box says.
  void ShowBCNote();

  // Shows the navigation window after bad observer input ("total").
  std::function<void()> ShowNavigationWindow;

  const nav::TYearEventSearch& Search() const { return search_; }

  QMenuBar* MainMenu1;
  QAction *Close1, *Print1, *Help1;
  QLabel *Label1, *lbBChr;
  QLineEdit* edYear;
  QWidget *Panel3, *Panel2;
  QRadioButton *RadioButton1, *RadioButton2;
  QPushButton* Count;
  QProgressBar* ProgressBar1;
  QTableWidget* StringGrid1;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  void edYearChange();
  void RadioButton1Click();
  void RadioButton2Click();
  void ClearGrid();
  void BuildAlmanac();
  void FillAlmanacGrid();
  // The grid as wide as its column and the scroll bar.
  void FitGridWidth();
  void Print1Click();

  // The pair scan's progress.
  void Start(int MaxDays) override;
  void Step(int DoneDays) override;
  void Finish() override;

  nav::TYearEventSearch search_{nav::PairTextSet::Almanac};
  platform::RateGate repaintGate_;
  int doneDays_ = 0;
};

// The one Almanac window, empty while none exists.
extern TAlmanacForm* AlmanacForm;

#pragma once
#include <QLabel>
#include <QMainWindow>

#include <array>
#include <functional>
#include <string>

#include "Converter.h"
#include "TextFit.h"

namespace kolvex {
struct RatePage;
}

class QAction;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QStatusBar;

// A label that reports a click, for the link-like "Updated:".
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// "Kolvex": converts one amount into 47 currencies at once. Frees itself
// when closed.
class TMonvelForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMonvelForm(QWidget* owner = nullptr);
  ~TMonvelForm() override;

  // Creates the single converter window with owner when there is none, and shows it.
  static TMonvelForm* ShowWindow(QWidget* owner);
  // The screen's pixels per inch; tests pin it.
  static std::function<int()> PixelsPerInch;

  QLineEdit* RateEdit(const std::string& code) const;
  QLineEdit* SumEdit(const std::string& code) const;
  QRadioButton* SourceButton(const std::string& code) const;

  QLineEdit* edFeed;
  QLabel* lblFeed;
  TClickLabel* lbRefresh;
  QLabel* lbDate;
  QLineEdit* edUrl;
  QCheckBox* cbUpdate;
  QStatusBar* StatusBar1;
  QLabel* StatusText;  // the last update's result, in StatusBar1
  QAction* Close1;
  QAction* Size1;
  QAction* GetRates1;
  QAction* OwnSave1;
  QAction* Reset1;
  QAction* Help1;

 public slots:
  void CountThemClick();
  // The click of the source button of row `index` (bt + code + Click).
  void SourceClick(int index);
  // A rate box changed: the sums follow the rates they use.
  void RateChange();
  void SaveSettings();
  void Size1Click();
  void GetRates1Click();
  void OwnSave1Click();
  void Reset1Click();
  void Help1Click();
  void Close1Click();
  void lbRefreshClick();
  // The downloaded rates into the rate boxes, with the date and the result.
  void ShowRatePage(const kolvex::RatePage& page);
  void ShowStatus(const std::string& text);  // the result of the last update, with refused rates

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void CreateComponents();
  void FormCreate();
  kolvex::RowTexts RateTexts() const;
  // The rate each stored row would write now: its box's, or the last good
  // one in place of a refused text.
  kolvex::RowTexts KeptRates() const;
  // Counts every sum from the source of row i.
  void Count(size_t i, bool amountEdited = false);
  void Apply(const kolvex::ConversionResult& r);
  int SelectedIndex() const;
  // A size of the layout, wider by the sum boxes' growth in the columns shown.
  QSize Widened(QSize size, int columns) const;
  // A size of the layout with the room the texts took in it.
  QSize Fitted(QSize designed) const;
  // One of the two sizes, showing `columns` columns: the small-screen size
  // with the texts' room; on a screen of the larger class at least its larger
  // size, which already holds the room of larger fonts.
  QSize SizeFor(QSize small, QSize large, int columns, bool largeClass) const;
  // The full size: every row, within the screen's free area, where the rows
  // scroll (ShowRows).
  QSize FullSize() const;
  // The compact size peeks at the first rows; the full one scrolls to every
  // row the screen cannot hold.
  void ShowRows(bool all);
  // The status wraps where the window is too narrow for it; the window grows
  // by its extra lines, so that the rows keep their room.
  void FitStatus();

  platform::TextFit fit_;
  QScrollArea* rows_ = nullptr;  // holds the rows, as large as they need
  std::array<QRadioButton*, kolvex::kCurrencyCount> bt_{};
  std::array<QLineEdit*, kolvex::kCurrencyCount> edc_{};
  std::array<QLineEdit*, kolvex::kCurrencyCount> ed_{};
  int sumGrowth_ = 0;  // pixels the sum boxes are wider than designed
  int statusGrowth_ = 0;  // pixels the window is taller for the status's extra lines
  std::string updateStatus_;  // the last update's result
  std::string refusal_;       // what the last count refused
  kolvex::RowTexts lastGood_;  // the stored rows' rates last read, downloaded or stored
};

// The program's converter window, or nullptr.
extern TMonvelForm* MonvelForm;

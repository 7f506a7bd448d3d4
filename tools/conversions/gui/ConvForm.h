#pragma once
#include <QMainWindow>

#include <QRect>
#include <QSize>

#include <array>
#include <vector>

#include "UnitConversions.h"

class QAction;
class QPrinter;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Conversions": a typed value between units in eight groups. Frees itself
// when closed.
class TConvForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TConvForm(QWidget* owner = nullptr);
  ~TConvForm() override;

  // Creates the single window with owner when there is none, and shows it.
  static TConvForm* ShowWindow(QWidget* owner);

  QLineEdit* Edit(units::Group g) const { return edits_[static_cast<size_t>(g)]; }
  const std::vector<QRadioButton*>& UnitButtons(units::Group g) const { return buttons_[static_cast<size_t>(g)]; }
  QLabel* pnlResult(int n) const { return results_[static_cast<size_t>(n - 1)]; }
  QLabel* pnlChoice(int n) const { return choices_[static_cast<size_t>(n - 1)]; }

  QAction* CloseForm1;
  QAction* Print1;

 public slots:
  void edtTemperatureChange() { Recompute(units::Group::Temperature); }
  void edtSpeedChange() { Recompute(units::Group::Speed); }
  void edtLengthChange() { Recompute(units::Group::Length); }
  void edtPressureChange() { Recompute(units::Group::Pressure); }
  void edtMassChange() { Recompute(units::Group::Mass); }
  void edVolumeChange() { Recompute(units::Group::Volume); }
  void edtAreaChange() { Recompute(units::Group::Area); }
  void edtAngleChange() { Recompute(units::Group::Angle); }
  void Print1Click();

 public:
  // The window's image, scaled to fit the page.
  void PrintImage(QPrinter& printer);

 private:
  void Recompute(units::Group g);

  static constexpr int kGroups = 8;
  static constexpr int kRows = 18;
  std::array<QLineEdit*, kGroups> edits_{};
  std::array<std::vector<QRadioButton*>, kGroups> buttons_{};
  std::array<QLabel*, kRows> results_{};
  std::array<QLabel*, kRows> choices_{};
  struct Designed {
    QWidget* widget;
    QRect geometry;
    QSize least;
  };
  std::vector<Designed> designed_;  // the controls' fitted design
  QSize designedSize_, designedLeast_;
  QSize grown_{0, 0};  // what the last recount added to the window
};

// The program's conversions window, or nullptr.
extern TConvForm* ConvForm;

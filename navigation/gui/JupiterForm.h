#pragma once
#include <QStringList>
#include <QImage>
#include <QWidget>
#include <array>

#include "GalileanSatellites.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPrinter;

// The picture of Jupiter's disc, kept as an image so a repaint shows it again.
class TSatellitePaintBox : public QWidget {
 public:
  explicit TSatellitePaintBox(QWidget* parent);
  QImage& Image() { return image_; }
  void Clear();  // blank, in the box's colour

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage image_;
};

// "The 4 Satellites of Jupiter": Io, Europa, Ganymede and Callisto beside
// Jupiter at the navigation window's instant. Hidden when closed.
class TJupiterForm : public QWidget {
 public:
  explicit TJupiterForm(QWidget* parent = nullptr);
  ~TJupiterForm() override;

  // JD0 at 0h of the date, Hours of dynamical time: computes, keeps and shows.
  void GalileanSatellites(double JD0, double Hours);
  void ShowSatellites(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                      double Y4);
  void DrawSatellite(int Digit, double x, double y);
  void CopyPolavenTime();
  void cbTelescopeClick();
  // Prints at once on the default printer; without one it says so.
  void Print1Click();
  void PrintTo(QPrinter& Printer);

  QMenuBar* MainMenu1;
  TSatellitePaintBox* PaintBox1;
  std::array<QLabel*, 4> Letters;  // above, below, left, right of the picture
  std::array<QLineEdit*, 4> edX, edY, edPx, edPy;
  QPlainTextEdit* Memo1;
  QLineEdit *edDate, *edLocTime;
  QLabel *Label14, *lbLocal, *lbWeekday;
  QCheckBox* cbTelescope;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ShowLetters();
  // The legend's lines: the note on clamped coordinates and the four names.
  static QStringList Legend();
  void FitLegend();
};

// The program-wide window, empty while none exists.
extern TJupiterForm* JupiterForm;
// Creates it hidden, owned by Owner, when absent.
TJupiterForm* EnsureJupiterForm(QWidget* Owner);

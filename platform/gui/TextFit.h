#pragma once
#include <QFont>
#include <QStringList>
#include <map>
#include <vector>

#include "StyleRects.h"

class QRect;
class QTableView;
class QWidget;

namespace platform {

// Windows are laid out in the designed pixels of a small font; where the
// user's font needs more room for a text, the text wins. TextFit widens (and
// heightens) the controls whose text does not fit and opens the layout by as
// much at that place: everything right of (below) the control moves on, what
// spans the place grows, and so do the control's parents and the window.
// Room opens across all the panels a window places by pixels, so that their
// columns stay in line. Order, relative positions and the designed sizes of
// everything else stay.
class TextFit {
 public:
  // Grows: the window is made as large as its controls need. Kept: the window
  // shows part of its controls on purpose and sets its own sizes through X()
  // and Y(); only its menu bar sets a smallest width.
  enum class Window { Grows, Kept };

  TextFit() = default;
  // Fits the window's controls as they stand now; call it once the window has
  // its designed size and controls. A window that grows stays within its
  // screen's free area where its combo boxes can yield (ScreenBound.h).
  explicit TextFit(QWidget* window, Window size = Window::Grows);

  // A designed coordinate of `container` (the window, or a panel that a
  // layout places), in its own pixels, after the fit: the room opened before
  // it is added.
  int X(const QWidget* container, int x) const;
  int Y(const QWidget* container, int y) const;
  // The room opened inside `container` in all.
  int AddedWidth(const QWidget* container) const;
  int AddedHeight(const QWidget* container) const;

 private:
  friend class TextFitter;
  struct Strip {
    int at;
    int by;
  };
  using Strips = std::map<const QWidget*, std::vector<Strip>>;
  void FitOnce(QWidget* window, Window size);
  static int Moved(const Strips& strips, const QWidget* container, int v);
  static int Added(const Strips& strips, const QWidget* container);
  Strips across_, down_;
};

// Fits a window whose sizes need not be known afterwards.
inline void FitToTexts(QWidget* window) { TextFit fit(window); }

// Texts that `control` shows at other times (status words, results): the fit
// makes room for the widest of them and its current text. A combo box gets
// room for its widest item anyway.
void ReserveTexts(QWidget* control, const QStringList& texts);

// Room opened inside `panel` stays there: its controls line up with each
// other only, not with the columns of the rest of the window (a row of unit
// buttons of its own). The panel grows as one control.
void KeepApart(QWidget* panel);

// Grows columns to their header and widest cell, and rows and the header to
// the text's height; designed sizes are never reduced. Call it after filling.
void FitGridToTexts(QTableView* grid);

// How much larger the user's font is than the normal desktop font (9 points
// on a screen of 96 pixels per inch), never below 1: the application font's
// size and the screen's font resolution together.
double UserFontScale();
// The application font's size in points.
double AppFontPoints();

// A font that a window's design sets in pixels or points is a minimum: at a
// larger user font it grows by as much as the user's font did. Pixel sizes
// follow UserFontScale(); point sizes follow the application font alone, the
// screen's font resolution already grows them. Sets the grown font on `w`
// and marks it, so that the window text tests know the font follows the user's.
void SetDesignedFont(QWidget* w, const QFont& designed);
QFont DesignedFont(const QFont& designed);
// Whether w's font came from SetDesignedFont.
bool HasDesignedFont(const QWidget* w);

// Widens control's window as far as control's text needs now (a result that
// came after the window was laid out), never past its screen's free area (a
// shown window moves back onto it); for a status bar, its message and the
// labels in it.
void WidenWindowFor(QWidget* control);

}  // namespace platform

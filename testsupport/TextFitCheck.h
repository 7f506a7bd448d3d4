#pragma once
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// One text that the user cannot read whole.
struct CutText {
  QString window;  // objectName of the window
  QString widget;  // objectName (or class) of the control; "Grid[row,col]" for cells
  QString text;
  QString why;     // what cuts it, with the pixels
};

// A cut the window makes on purpose, with the reason; widget "*" takes every
// control of the window, and `why`, when given, only cuts whose cause starts so.
struct KnownCut {
  const char* window;
  const char* widget;
  const char* reason;
  const char* why = nullptr;
};

// Finds every visible text of a shown window that is cut: labels, buttons, check
// boxes, radio buttons, group titles, tabs, header sections, grid cells,
// edits, menu bar entries and status bar texts. A text is cut when its
// advance (mnemonic "&" removed) or its height does not fit the rectangle the
// style draws it in, when that rectangle is clipped by a parent or the window
// edge, or when a visible sibling covers it.
std::vector<CutText> FindCutTexts(QWidget* window);

// The cuts not in the known list, as readable lines.
QStringList UnexpectedCuts(const std::vector<CutText>& cuts, const std::vector<KnownCut>& known);

// Checks every visible top-level window; windows already checked are passed over
// when `seen` holds them.
std::vector<CutText> FindCutTextsInVisibleWindows(QStringList* seen = nullptr);

// With KAPROL_WINDOW_SHOTS naming a folder (and an X display), saves a picture
// of every shown window there, named after the test, the window and its size.
void SaveWindowShots(const std::string& testName);
// The running test's name followed by `state`, for SaveWindowShots.
std::string ShotName(const std::string& state = "");

// Sets the application font to the default font times `scale` for its lifetime.
class ScaledAppFont {
 public:
  explicit ScaledAppFont(double scale);
  ~ScaledAppFont();
  ScaledAppFont(const ScaledAppFont&) = delete;
  ScaledAppFont& operator=(const ScaledAppFont&) = delete;

 private:
  QFont original_;
};

}  // namespace testsupport

#pragma once
#include <QFont>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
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
// style draws it in (a push button's less the margin the style keeps between
// text and frame), when that rectangle is clipped by a parent or the window
// edge, when a visible sibling covers it or a label stands on it with no
// pixel between, or when it runs up to the mark of a check box or radio
// button beside it with less than a blank between. Also:
// - a label that stands less than a blank before the box or text it names
//   (not the unit of a box just before it, such as "°");
// - a heading in a row of three or more texts that leaves the column of
//   boxes below it by a third of its width while the column could hold it;
// - a group box's title covered by a control inside the box;
// - combo boxes: every item must fit the box's face, since any can be shown;
//   a box that the screen holds narrower (platform::ShowsItemsInList) must
//   show every item whole in its open list instead, and the chosen one as its
//   tooltip while the face cuts it;
// - lists: every line whole in the view, none behind its scroll bar (a
//   window whose list holds names of any length lists that as a known cut);
// - trees: every item whole in its rectangle (not elided) and within reach
//   of the view's scroll bar; expanded branches are walked, a folder model as
//   far as it has read;
// - memos: no line of the program's breaks onto a second line (word wrap
//   on), none runs past an edge no scroll bar reaches (word wrap off), none
//   lies below the bottom while the vertical scroll bar is off; memos
//   paired by PairMemos keep each line beside its partner's;
// - tabs: none hidden behind the bar's scroll arrows;
// - the window itself lies on the free area of its screen;
// - fonts: at a larger user font (platform::UserFontScale() above 1) a font
//   that a window sets in pixels must come from platform::SetDesignedFont.
//
// The check sees what the window shows now. A window test therefore shows
// what the user can meet before it looks:
// - extreme values: type the longest values a result control can show (the
//   largest and the most negative number, the longest name, the longest
//   status) and run the window's own computation, or call the routine the
//   window shows its result through; look after each one;
// - combo boxes need nothing: their items are all checked;
// - trees: expand the branches whose names should be seen (the longest
//   folder names of a temporary folder, side by side with a sibling that
//   starts alike);
// - paired memos: PairMemos(labels, values) once the window exists.
// The larger user font is a test mode of its own: ctest runs each window text
// test also with QT_ENABLE_HIGHDPI_SCALING=0 and QT_FONT_DPI=120, where the
// platform grows every font set in points (kaprol_add_window_text_test).
std::vector<CutText> FindCutTexts(QWidget* window);

// Two memos whose lines pair a label with a value: the check wants line n of
// `labels` level with line n of `values`.
void PairMemos(QWidget* labels, QWidget* values);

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

// The application font scales every window text test runs at, and their names
// in the tests' names (DefaultFont, Font125, Font150).
inline constexpr double kFontScales[] = {1.0, 1.25, 1.5};
std::string FontScaleName(const ::testing::TestParamInfo<double>& p);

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

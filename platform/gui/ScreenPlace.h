#pragma once
// Windows open where the user can see them: a stored place that lies off
// every screen (a screen removed, a smaller one, a hand-edited setting) and a
// window that grew past the screen's edge come back onto the screen.
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Where a window of wanted's size goes: wanted's place, moved as little as
// needed to lie whole on the free area of the screen that shows most of it
// (the primary screen when none does). A window larger than that area keeps
// its top left corner in the area.
QPoint KeptOnScreen(const QRect& wanted);

// Moves window to a stored place, the top left corner of its frame (as
// FramePlace gives it), kept on the screen; it opens there to the pixel,
// however long the window manager takes to frame it.
// A window that has a place of its own for a stored place lying on no screen
// at all (a screen since removed) gives it as `elsewhere`.
void MoveOnScreen(QWidget* window, const QPoint& topLeft, std::optional<QPoint> elsewhere = {});

// Where window's frame goes to lie beside owner's frame and cover none of
// it: right of it, else left of it, else below or above it, on the free area
// of owner's screen; where no side has room (owner fills the screen), a
// corner of the screen where it covers none of owner's buttons, boxes and edits.
QPoint BesideWindow(const QWidget* window, const QWidget* owner);

// Moves a window that grew or was placed past a screen's edge back onto it.
void KeepOnScreen(QWidget* window);

// Where the top left corner of window's frame lies: the place to store.
QPoint FramePlace(const QWidget* window);

// Whether window's place is one to store: it has been on the screen and is
// in its normal state (not minimized, maximized or full screen). A window
// never shown has only the place it was given, not one the user left it at.
bool PlaceToStore(const QWidget* window);

// A window that keeps its place stores it however it goes away. `store` is
// the window's own save on closing (its place where PlaceToStore allows, and
// what else it keeps), which its close runs, also when its owner or the
// program's Close closes it. KeepPlace runs it where no close does: when the
// window is hidden without one (a dialog's Escape, the tray), and at the end
// of the session or of the program while the window is open.
void KeepPlace(QWidget* window, std::function<void()> store);

// Closes each of windows that is open and then frees it: an owner freeing
// the windows it made lets each store its place first.
void CloseAndFree(std::initializer_list<QWidget*> windows);

}  // namespace platform

#pragma once
// Windows open where the user can see them: a stored place that lies off
// every screen (a screen removed, a smaller one, a hand-edited setting) and a
// window that grew past the screen's edge come back onto the screen.
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace platform {

// Where a window of wanted's size goes: wanted's place, moved as little as
// needed to lie whole on the free area of the screen that shows most of it
// (the primary screen when none does). A window larger than that area keeps
// its top left corner in the area.
QPoint KeptOnScreen(const QRect& wanted);

// Moves window to a stored place, the top left corner of its frame (as its
// x() and y() give it), kept on the screen; it opens there to the pixel.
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

// Whether window's place is one to store: it has been on the screen and is
// in its normal state (not minimized, maximized or full screen). A window
// never shown has only the place it was given, not one the user left it at.
bool PlaceToStore(const QWidget* window);

}  // namespace platform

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

// Moves window to a stored place (its top left corner), kept on the screen.
// A window that has a place of its own for a stored place lying on no screen
// at all (a screen since removed) gives it as `elsewhere`.
void MoveOnScreen(QWidget* window, const QPoint& topLeft, std::optional<QPoint> elsewhere = {});

// Moves a window that grew or was placed past a screen's edge back onto it.
void KeepOnScreen(QWidget* window);

}  // namespace platform

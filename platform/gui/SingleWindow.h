#pragma once
// Windows that come to the front when asked for, and windows of which a
// program keeps one.
class QWidget;

namespace platform {

// Shows the window (restored when minimized), brings it to the front and
// gives it the focus.
void ShowInFront(QWidget* window);

// The one window that instance holds (a plain or a guarded pointer), made
// with owner when there is none, shown in front.
template <class Window, class Holder>
Window* ShowSingleWindow(Holder& instance, QWidget* owner) {
  if (!instance) instance = new Window(owner);
  ShowInFront(instance);
  return instance;
}

}  // namespace platform

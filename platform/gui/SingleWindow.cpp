#include "SingleWindow.h"

#include <QWidget>

namespace platform {

void ShowInFront(QWidget* window) {
  // A minimized window would stay an icon: it comes back as it was before.
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace platform

#include "SingleWindow.h"

#include <QWidget>

namespace platform {

void ShowInFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace platform

#include "ScreenPlace.h"

#include "ScreenBound.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

// The window with its frame, as the window system draws it.
QRect Outline(const QWidget* window, const QPoint& topLeft) {
  if (window->isVisible()) return QRect(topLeft, window->frameGeometry().size());
  return QRect(topLeft, window->size().grownBy(FrameMargins(window)));
}

// Before a window is first shown its frame is not known: it is checked again
// once the window is on the screen with its frame.
class CheckAtShow : public QObject {
 public:
  static constexpr const char* kName = "kaprolCheckAtShow";
  explicit CheckAtShow(QWidget* window) : QObject(window) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        KeepOnScreen(static_cast<QWidget*>(parent()));
        deleteLater();
      });
    }
    return false;
  }
};

}  // namespace

QPoint KeptOnScreen(const QRect& wanted) {
  const QRect area = FreeAreaFor(wanted);
  const int x = std::max(area.left(), std::min(wanted.left(), area.right() + 1 - wanted.width()));
  const int y = std::max(area.top(), std::min(wanted.top(), area.bottom() + 1 - wanted.height()));
  return {x, y};
}

void MoveOnScreen(QWidget* window, const QPoint& topLeft, std::optional<QPoint> elsewhere) {
  QRect wanted = Outline(window, topLeft);
  if (elsewhere) {
    bool seen = false;
    for (const QScreen* s : QGuiApplication::screens())
      if (s->availableGeometry().intersects(wanted)) seen = true;
    if (!seen) wanted.moveTopLeft(*elsewhere);
  }
  window->move(KeptOnScreen(wanted));
  if (!window->isVisible() && !window->findChild<QObject*>(CheckAtShow::kName, Qt::FindDirectChildrenOnly))
    new CheckAtShow(window);
}

void KeepOnScreen(QWidget* window) {
  const QPoint at = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
  const QPoint kept = KeptOnScreen(Outline(window, at));
  if (kept != at) window->move(kept);
}

}  // namespace platform

#include "ScreenPlace.h"

#include "ScreenBound.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The window with its frame, as the window system draws it.
QRect Outline(const QWidget* window, const QPoint& topLeft) {
  if (window->isVisible()) return QRect(topLeft, window->frameGeometry().size());
  return QRect(topLeft, window->size().grownBy(FrameMargins(window)));
}

// Whether the window system has drawn the window's frame yet.
bool Framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// Before a window is framed by the window manager its frame is not known:
// once it is, the frame goes where it was meant to, on the screen. Without a
// window manager no frame comes; the check then ends soon.
class CheckAtShow : public QObject {
 public:
  static constexpr const char* kName = "kaprolCheckAtShow";
  CheckAtShow(QWidget* window, const QPoint& wanted) : QObject(window), wanted_(wanted) {
    setObjectName(kName);
    window->installEventFilter(this);
    if (window->isVisible()) Start();
  }
  void Want(const QPoint& wanted) { wanted_ = wanted; }
  QPoint Wanted() const { return wanted_; }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) Start();
    // The window manager's framing moves the window: look at once.
    if (started_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
      QTimer::singleShot(0, this, [this] { Check(); });
    return false;
  }

 private:
  // Looks for the frame 250 times 40 ms apart: a window whose showing keeps
  // a busy machine waiting still gets its ten seconds.
  static constexpr int kLooks = 250, kLookAgainMs = 40;
  QWidget* Window() const { return static_cast<QWidget*>(parent()); }
  void Start() {
    if (started_) return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { Check(); });
  }
  void Check() {
    if (done_) return;
    QWidget* w = Window();
    if (Framed(w)) {
      if (w->frameGeometry().topLeft() != wanted_) w->move(wanted_);
      KeepOnScreen(w);
      Done();
      return;
    }
    if (!kept_) KeepOnScreen(w);
    kept_ = true;
    // The frame comes when the window manager takes the window: look again.
    if (++looks_ < kLooks) QTimer::singleShot(kLookAgainMs, this, [this] { Check(); });
    else Done();
  }
  void Done() {
    if (done_) return;
    done_ = true;
    Window()->removeEventFilter(this);
    deleteLater();
  }
  QPoint wanted_;
  int looks_ = 0;
  bool started_ = false, kept_ = false, done_ = false;
};

// A window not yet framed goes by its client area when the frame is known
// from the windows shown: a size set at its showing (a fixed layout) would
// otherwise move it by its frame.
void PlaceUnframed(QWidget* window, const QPoint& frameAt) {
  const QMargins m = FrameMargins(window);
  if (m.isNull()) {
    window->move(frameAt);
    return;
  }
  const bool resized = window->testAttribute(Qt::WA_Resized);
  window->setGeometry(QRect(frameAt + QPoint(m.left(), m.top()), window->size()));
  window->setAttribute(Qt::WA_Resized, resized);
}

CheckAtShow* PendingCheck(QWidget* window) {
  return window->findChild<CheckAtShow*>(CheckAtShow::kName, Qt::FindDirectChildrenOnly);
}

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
  const QPoint at = KeptOnScreen(wanted);
  if (window->isVisible() && Framed(window)) {
    window->move(at);
    return;
  }
  PlaceUnframed(window, at);
  if (CheckAtShow* check = PendingCheck(window)) check->Want(at);
  else new CheckAtShow(window, at);
}

void KeepOnScreen(QWidget* window) {
  if (!window->isVisible() || !Framed(window)) {
    // A window placed before it was framed: by its frame's place, not its client area's.
    if (CheckAtShow* check = PendingCheck(window)) {
      const QPoint kept = KeptOnScreen(Outline(window, check->Wanted()));
      if (kept != check->Wanted()) MoveOnScreen(window, kept);
      return;
    }
  }
  const QPoint at = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
  const QPoint kept = KeptOnScreen(Outline(window, at));
  if (kept != at) window->move(kept);
}

QPoint BesideWindow(const QWidget* window, const QWidget* owner) {
  const QRect by = owner->frameGeometry();
  const QSize size = Outline(window, QPoint()).size();
  const QRect area = FreeAreaFor(by);
  struct Side {
    QPoint at;
    int room;
  };
  const Side sides[] = {{{by.right() + 1, by.top()}, area.right() - by.right()},
                        {{by.left() - size.width(), by.top()}, by.left() - area.left()},
                        {{by.left(), by.bottom() + 1}, area.bottom() - by.bottom()},
                        {{by.left(), by.top() - size.height()}, by.top() - area.top()}};
  for (int i = 0; i < 4; ++i) {
    const int need = i < 2 ? size.width() : size.height();
    if (sides[i].room >= need) return KeptOnScreen(QRect(sides[i].at, size));
  }
  // No side has room: a corner of the screen where it covers none of owner's
  // buttons, boxes and edits (a list may lie under it).
  std::vector<QRect> controls;
  for (const QWidget* w : owner->findChildren<QWidget*>())
    if (w->isVisible() && (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)))
      controls.emplace_back(w->mapToGlobal(QPoint(0, 0)), w->size());
  const QPoint corners[] = {{area.right() + 1 - size.width(), area.top()},
                            {area.left(), area.top()},
                            {area.right() + 1 - size.width(), area.bottom() + 1 - size.height()},
                            {area.left(), area.bottom() + 1 - size.height()}};
  for (const QPoint& corner : corners) {
    const QRect r(corner, size);
    if (std::none_of(controls.begin(), controls.end(), [&](const QRect& c) { return c.intersects(r); }))
      return corner;
  }
  const Side* best = &sides[0];
  for (const Side& s : sides)
    if (s.room > best->room) best = &s;
  return KeptOnScreen(QRect(best->at, size));
}

bool PlaceToStore(const QWidget* window) {
  if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return false;
  // Made at its first showing: a window never shown holds no place of the user's.
  return window->testAttribute(Qt::WA_WState_Created);
}

}  // namespace platform

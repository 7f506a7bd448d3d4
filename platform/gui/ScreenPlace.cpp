#include "ScreenPlace.h"

#include "ScreenBound.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <typeinfo>
#include <vector>

namespace platform {
namespace {

// The window's frame as the window system has it. Qt's own copy of it can
// lag behind (a window hidden, moved and shown again keeps no frame in it).
QRect FrameRect(const QWidget* window) {
  if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) return handle->frameGeometry();
  return window->frameGeometry();
}

// The window with its frame, as the window system draws it.
QRect Outline(const QWidget* window, const QPoint& topLeft) {
  return QRect(topLeft, window->size().grownBy(FrameMargins(window)));
}

// Puts the top left corner of the window's frame at `at`. Once the window
// has a handle, the window system is asked to put the frame there: before the
// window manager frames the window, that is how it frames it, however long
// it takes; a window not made yet opens with its frame where move() says.
void PlaceFrame(QWidget* window, const QPoint& at) {
  window->move(at);
  if (QWindow* handle = window->windowHandle()) {
    // A hidden window's new size reaches its handle only as it shows, and
    // then places the client area: the handle takes it first.
    if (handle->size() != window->size()) handle->resize(window->size());
    handle->setFramePosition(at);
  }
}

// Runs a window's save where no close of its own runs it: when the window is
// hidden without a close (a dialog's Escape, the tray), and at the end of the
// session or of the program while it is still open.
class PlaceKeeper : public QObject {
 public:
  PlaceKeeper(QWidget* window, std::function<void()> store) : QObject(window), store_(std::move(store)) {
    window->installEventFilter(this);
    if (window->isVisible()) Shown();
    if (!qApp->property(kHooked).toBool()) {
      qApp->setProperty(kHooked, true);
      QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, &StoreOpen);
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &StoreOpen);
    }
    Kept().push_back(this);
  }
  ~PlaceKeeper() override { std::erase(Kept(), this); }
  static PlaceKeeper* Of(const QWidget* window) {
    for (PlaceKeeper* k : Kept())
      if (k->parent() == window) return k;
    return nullptr;
  }
  void Keep(std::function<void()> store) { store_ = std::move(store); }
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
        Shown();
        break;
      case QEvent::Close:
        // The window's close stores it. An ignored close is over once the
        // events it brought are handled.
        closing_ = true;
        QTimer::singleShot(0, this, [this] { closing_ = false; });
        break;
      case QEvent::Hide:
        if (e->spontaneous()) break;  // minimized
        if (open_ && !closing_ && !Freed()) store_();
        open_ = closing_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* Window() const { return static_cast<QWidget*>(parent()); }
  void Shown() {
    open_ = true;
    shownAs_ = &typeid(*Window());
  }
  // A window being freed is hidden after its own part is gone: nothing of it
  // can run then.
  bool Freed() const { return !shownAs_ || typeid(*Window()) != *shownAs_; }
  static constexpr const char* kHooked = "kaprolPlacesKept";
  static std::vector<PlaceKeeper*>& Kept() {
    static std::vector<PlaceKeeper*> kept;
    return kept;
  }
  static void StoreOpen() {
    const std::vector<PlaceKeeper*> kept = Kept();
    for (PlaceKeeper* k : kept)  // one save may free another window
      if (std::find(Kept().begin(), Kept().end(), k) != Kept().end() && k->open_) k->store_();
  }
  std::function<void()> store_;
  const std::type_info* shownAs_ = nullptr;
  bool open_ = false, closing_ = false;
};

// A window placed before its showing is placed again as it shows, before
// the window system shows it: what happened to it meanwhile (made, made a
// window of its own) does not move its frame; a move by the program since
// is kept. A size the program gives the window while it is shown (fitted
// texts, a fixed layout) would have the window system place its client area
// before the window is framed: until then each new size asks for the
// frame's place again; after, it keeps the window on the screen.
class PlaceAtShow : public QObject {
 public:
  static constexpr const char* kName = "kaprolPlaceAtShow";
  explicit PlaceAtShow(QWidget* window) : QObject(window) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  static PlaceAtShow* Of(const QWidget* window) {
    return window->findChild<PlaceAtShow*>(kName, Qt::FindDirectChildrenOnly);
  }
  void Want(const QPoint& at) {
    at_ = at;
    placed_ = Window()->pos();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    QWidget* window = Window();
    switch (e->type()) {
      case QEvent::Show:
        if (shown_) break;
        shown_ = true;
        if (window->pos() != placed_) at_ = window->pos();
        at_ = KeptOnScreen(Outline(window, at_));
        PlaceFrame(window, at_);
        QTimer::singleShot(0, this, [this] { KeepOnScreen(Window()); });
        break;
      case QEvent::Resize:
        if (!shown_ || e->spontaneous()) break;
        if (Framed(window)) KeepOnScreen(window);
        else PlaceFrame(window, at_ = KeptOnScreen(Outline(window, at_)));
        break;
      case QEvent::Hide:
        if (!shown_) break;
        window->removeEventFilter(this);
        deleteLater();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* Window() const { return static_cast<QWidget*>(parent()); }
  static bool Framed(const QWidget* w) { return w->windowHandle() && !w->windowHandle()->frameMargins().isNull(); }
  QPoint at_, placed_;
  bool shown_ = false;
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
  const QPoint at = KeptOnScreen(wanted);
  PlaceFrame(window, at);
  if (window->isVisible()) return;
  PlaceAtShow* pending = PlaceAtShow::Of(window);
  if (!pending) pending = new PlaceAtShow(window);
  pending->Want(at);
}

void KeepOnScreen(QWidget* window) {
  const QPoint at = FramePlace(window);
  const QPoint kept = KeptOnScreen(Outline(window, at));
  if (kept != at) PlaceFrame(window, kept);
}

QPoint FramePlace(const QWidget* window) {
  return FrameRect(window).topLeft();
}

QPoint BesideWindow(const QWidget* window, const QWidget* owner) {
  // The owner's frame. Before the window manager has framed it, the frame
  // lies where the owner was placed and is as large as the frames of the
  // windows shown make it (its client area alone would leave the box over
  // its edge).
  const QWindow* handle = owner->isVisible() ? owner->windowHandle() : nullptr;
  QRect by = FrameRect(owner);
  if (!handle || handle->frameMargins().isNull()) by.setSize(owner->size().grownBy(FrameMargins(owner)));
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

void KeepPlace(QWidget* window, std::function<void()> store) {
  if (PlaceKeeper* kept = PlaceKeeper::Of(window)) kept->Keep(std::move(store));
  else new PlaceKeeper(window, std::move(store));
}

void CloseAndFree(std::initializer_list<QWidget*> windows) {
  // One window's close or freeing may free another it owns.
  std::vector<QPointer<QWidget>> left(windows.begin(), windows.end());
  for (QPointer<QWidget>& w : left) {
    if (w && w->isVisible()) w->close();
    delete w.data();
  }
}

}  // namespace platform

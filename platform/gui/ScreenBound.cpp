#include "ScreenBound.h"

#include "StyleRects.h"
#include "TextMeasure.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

namespace platform {
namespace {

constexpr const char* kListShown = "kaprolItemsInList";
constexpr const char* kOwnHint = "kaprolOwnHint";

// The list as wide as a face that shows the longest item whole, beside the
// scroll bar the list has when it holds more items than it shows at once; no
// wider than the screen.
void WidenList(QComboBox* box) {
  int text = 0;
  for (int i = 0; i < box->count(); ++i) text = std::max(text, box->fontMetrics().horizontalAdvance(box->itemText(i)));
  int width = text + box->width() - ComboTextRect(box).width();
  if (box->count() > box->maxVisibleItems()) width += box->view()->verticalScrollBar()->sizeHint().width();
  box->view()->setMinimumWidth(std::clamp(width, 0, FreeArea(box).width()));
}

// The chosen item as the tooltip while the face cuts it.
void ShowChosenAsTip(QComboBox* box) {
  const QString chosen = box->currentText();
  const bool cut = box->fontMetrics().horizontalAdvance(chosen) > ComboTextRect(box).width();
  box->setToolTip(cut ? chosen : box->property(kOwnHint).toString());
}

}  // namespace

QRect FreeAreaFor(const QRect& r) {
  const QScreen* best = nullptr;
  qint64 most = 0;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect both = s->availableGeometry() & r;
    const qint64 area = qint64(both.width()) * both.height();
    if (area > most) {
      most = area;
      best = s;
    }
  }
  if (!best) best = QGuiApplication::primaryScreen();
  return best ? best->availableGeometry() : r;
}

QRect FreeArea(const QWidget* w) {
  const QScreen* s = w->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

QMargins FrameMargins(const QWidget* window) {
  auto margins = [](const QWidget* w) {
    // The window system's: Qt's own copy can lag behind a window shown again.
    if (const QWindow* handle = w->windowHandle(); handle && w->isVisible()) return handle->frameMargins();
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
  };
  const bool frameless = window->windowFlags() & Qt::FramelessWindowHint || window->windowType() == Qt::Popup ||
                         window->windowType() == Qt::ToolTip;
  if (window->isVisible() && (frameless || !margins(window).isNull())) return margins(window);
  // The window system draws every window's frame alike (also one it has not framed yet).
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
        !margins(w).isNull())
      return margins(w);
  return {};
}

QSize RoomOnScreen(const QWidget* window) {
  const QMargins m = FrameMargins(window);
  return FreeArea(window).size().shrunkBy(m).expandedTo(QSize(0, 0));
}

void ShowItemsInList(QComboBox* box) {
  if (!box->property(kListShown).toBool()) {
    box->setProperty(kListShown, true);
    box->setProperty(kOwnHint, box->toolTip());
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box] { ShowChosenAsTip(box); });
    QAbstractItemModel* model = box->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      QObject::connect(model, signal, box, [box] { WidenList(box); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, [box] { WidenList(box); });
    QObject::connect(model, &QAbstractItemModel::modelReset, box, [box] { WidenList(box); });
  }
  WidenList(box);
  ShowChosenAsTip(box);
}

bool ShowsItemsInList(const QComboBox* box) { return box->property(kListShown).toBool(); }

namespace textfit {

ScreenBound::ScreenBound(QWidget* window) : window_(window) {
  for (QComboBox* c : window->findChildren<QComboBox*>())
    if (c->window() == window) boxes_.push_back({c, Place(c).width()});
  if (boxes_.empty()) return;  // nothing could yield: no fit is done again
  auto note = [this](QWidget* w) {
    noted_.push_back({w, Place(w), w->minimumSize(), w->maximumSize(), w->testAttribute(Qt::WA_Resized)});
  };
  note(window);
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window) note(w);
}

void ScreenBound::Restore() {
  for (const Noted& n : noted_) {
    n.w->setMinimumSize(n.least);
    n.w->setMaximumSize(n.most);
    if (n.w == window_) n.w->resize(n.geometry.size());
    else n.w->setGeometry(n.geometry);
    n.w->setAttribute(Qt::WA_Resized, n.resized);
  }
  for (QLayout* l : window_->findChildren<QLayout*>()) l->invalidate();
}

bool ScreenBound::FitsWith(int allowance, const std::function<void()>& refit) {
  Restore();
  for (const Box& b : boxes_) b.box->setProperty(kWidestAllowed, b.designed + allowance);
  refit();
  for (const Box& b : boxes_) b.box->setProperty(kWidestAllowed, QVariant());
  return window_->width() <= RoomOnScreen(window_).width();
}

void ScreenBound::Keep(const std::function<void()>& refit) {
  if (boxes_.empty() || window_->width() <= RoomOnScreen(window_).width()) return;
  int most = 0;
  for (const Box& b : boxes_) most = std::max(most, b.box->width() - b.designed);
  if (most <= 0) return;
  // The largest growth every box may keep with the window on the screen;
  // none at all when even that does not bring it there.
  int lo = 0, hi = most - 1, best = 0, last = -1;
  while (lo <= hi) {
    last = (lo + hi) / 2;
    if (FitsWith(last, refit)) {
      best = last;
      lo = last + 1;
    } else {
      hi = last - 1;
    }
  }
  if (last != best) FitsWith(best, refit);
  for (const Box& b : boxes_) {
    const QSize need = NeedSize(b.box);
    if (need.isValid() && need.width() > b.box->width()) ShowItemsInList(b.box);
  }
}

}  // namespace textfit
}  // namespace platform

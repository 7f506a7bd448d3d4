// Where a control's text is seen: its parents' clipping and the siblings
// stacked over it.
#include "TextSight.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <vector>

namespace testsupport::textcheck {

QString Name(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  QString n = w->metaObject()->className();
  if (w->parentWidget() && !w->isWindow()) n += " in " + Name(w->parentWidget());
  return n;
}

QString Px(const QSize& s) { return QString("%1x%2").arg(s.width()).arg(s.height()); }

// The part of w (in its own coordinates) that its parents let the user see; a
// scrolled viewport does not count as a cut.
QRect VisiblePart(const QWidget* w, const QWidget* window, QString* clippedBy) {
  QRect r = w->rect();
  QPoint offset;
  for (const QWidget* cur = w; cur != window && cur->parentWidget(); cur = cur->parentWidget()) {
    const QWidget* p = cur->parentWidget();
    offset += cur->pos();
    // A viewport that scrolls brings all it holds into sight; one whose
    // scroll bars are off shows only what lies in it.
    auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
    if (area && area->viewport() == p &&
        (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
         area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff))
      return w->rect();
    const QRect inParent(-offset, p->size());
    if (!inParent.contains(r) && clippedBy && clippedBy->isEmpty()) *clippedBy = Name(p);
    r &= inParent;
    if (p->isWindow()) break;
  }
  return r;
}

// What a text inks of its line box: the font's unused ascent and descent
// cover nothing.
QRect InkOf(const QRect& line, const QFontMetrics& fm, const QString& text) {
  const QRect tight = fm.tightBoundingRect(text);
  const int baseline = line.top() + fm.ascent();
  return QRect(line.left(), baseline + tight.top(), line.width(), tight.height());
}

namespace {

// A sibling's pixels that hide what lies below: a label's text, or the whole
// of any other control.
QRect Opaque(const QWidget* s) {
  auto* l = qobject_cast<const QLabel*>(s);
  if (!l || !l->pixmap().isNull() || l->wordWrap() || Qt::mightBeRichText(l->text())) return s->geometry();
  if (l->text().isEmpty()) return {};
  const QSize line = l->fontMetrics().size(0, l->text());
  const QRect box = QStyle::alignedRect(l->layoutDirection(), l->alignment(), line, l->contentsRect());
  return InkOf(box, l->fontMetrics(), l->text()).translated(l->pos());
}

// Siblings that are seen: visible controls of w's window, not w itself.
std::vector<const QWidget*> SeenSiblings(const QWidget* w) {
  std::vector<const QWidget*> out;
  const QWidget* p = w->parentWidget();
  if (!p) return out;
  for (const QObject* o : p->children()) {
    auto* s = qobject_cast<const QWidget*>(o);
    if (s && s != w && !s->isWindow() && s->isVisible()) out.push_back(s);
  }
  return out;
}

// A panel that only holds controls shows nothing of its own where they are not.
bool BarePanel(const QWidget* s) {
  const QMetaObject* m = s->metaObject();
  return (m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject) && !s->children().isEmpty();
}

bool OnOneLine(const QRect& a, const QRect& b) {
  const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  return shared * 2 >= std::min(a.height(), b.height());
}

}  // namespace

// A visible sibling stacked above w that covers part of ink (w's coordinates).
const QWidget* CoveringSibling(const QWidget* w, const QRect& ink) {
  const QWidget* p = w->parentWidget();
  if (!p) return nullptr;
  const QRect inParent = ink.translated(w->pos());
  const QObjectList& kids = p->children();
  bool above = false;
  for (const QObject* o : kids) {
    if (o == w) {
      above = true;
      continue;
    }
    auto* s = qobject_cast<const QWidget*>(o);
    if (!above || !s || s->isWindow() || !s->isVisible()) continue;
    // Glyph boxes that merely touch side by side hide nothing; one text
    // standing on another reads as one.
    const QRect both = Opaque(s) & inParent;
    if (both.width() > 1 && both.height() > 1) return s;
    if (qobject_cast<const QLabel*>(s)) {
      const QRect stacked = Opaque(s).adjusted(0, -1, 0, 1) & inParent;
      if (stacked.width() > 1 && stacked.height() > 0) return s;
    }
  }
  return nullptr;
}

const QWidget* CoveringChild(const QWidget* w, const QRect& ink) {
  for (const QObject* o : w->children()) {
    auto* c = qobject_cast<const QWidget*>(o);
    if (!c || c->isWindow() || !c->isVisible()) continue;
    const QRect both = Opaque(c) & ink;
    if (both.width() > 1 && both.height() > 1) return c;
  }
  return nullptr;
}

const QWidget* CloserThanABlank(const QWidget* w, const QRect& line, int* gap) {
  const QRect text = line.translated(w->pos());
  const int end = text.left() + text.width();
  const int blank = w->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  auto box = [](const QWidget* s) {
    return qobject_cast<const QLineEdit*>(s) || qobject_cast<const QComboBox*>(s) || qobject_cast<const QAbstractSpinBox*>(s);
  };
  // A framed label shows a value, its frame keeping it apart.
  auto textLabel = [](const QWidget* s) {
    auto* l = qobject_cast<const QLabel*>(s);
    return l && l->pixmap().isNull() && l->frameWidth() == 0;
  };
  if (!textLabel(w)) return nullptr;
  // The unit of the box just before it ("30 ° 15'") names nothing after it.
  for (const QWidget* s : SeenSiblings(w)) {
    const QRect r = s->geometry();
    if (box(s) && r.right() < text.left() && text.left() - r.right() - 1 < blank && OnOneLine(r, text)) return nullptr;
  }
  for (const QWidget* s : SeenSiblings(w)) {
    if (!box(s) && !textLabel(s)) continue;
    const QRect part = Opaque(s);
    if (part.isEmpty() || part.left() <= text.left() || part.left() >= end + blank || !OnOneLine(part, text)) continue;
    if (gap) *gap = part.left() - end;
    return s;
  }
  return nullptr;
}

const QWidget* OffItsColumn(const QWidget* w, const QRect& line) {
  const QRect text = line.translated(w->pos());
  // A heading stands in a row of three or more texts with no box on it.
  int texts = 1;
  for (const QWidget* s : SeenSiblings(w)) {
    if (!OnOneLine(s->geometry(), w->geometry())) continue;
    if (!qobject_cast<const QLabel*>(s)) return nullptr;
    ++texts;
  }
  if (texts < 3) return nullptr;
  const int closeBelow = w->fontMetrics().height();
  // The first row of boxes right below the text that shares pixels across with it.
  std::vector<const QWidget*> row;
  int top = INT_MAX;
  for (const QWidget* s : SeenSiblings(w)) {
    if (qobject_cast<const QLabel*>(s) || BarePanel(s)) continue;
    const QRect r = s->geometry();
    if (r.top() <= text.bottom() || r.top() - w->geometry().bottom() > closeBelow) continue;
    if (std::min(r.right(), text.right()) < std::max(r.left(), text.left())) continue;
    if (!row.empty() && r.top() > top + 2) continue;
    if (!row.empty() && r.top() < top - 2) row.clear();
    top = std::min(top, r.top());
    row.push_back(s);
  }
  // Its column is the one it stands over most; leaving that by a third of
  // its width, it reads as the next column's.
  const QWidget* column = nullptr;
  int most = 0;
  for (const QWidget* s : row) {
    const QRect r = s->geometry();
    const int shared = std::min(r.right(), text.right()) - std::max(r.left(), text.left()) + 1;
    if (shared > most) {
      most = shared;
      column = s;
    }
  }
  if (!column) return nullptr;
  const QRect r = column->geometry();
  const int outside = std::max(0, r.left() - text.left()) + std::max(0, text.right() - r.right());
  return r.width() >= text.width() && outside * 3 > text.width() ? column : nullptr;
}

}  // namespace testsupport::textcheck

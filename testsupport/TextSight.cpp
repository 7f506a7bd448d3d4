// Where a control's text is seen: its parents' clipping and the siblings
// stacked over it.
#include "TextSight.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QStyle>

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

}  // namespace testsupport::textcheck

/*
 * Works out how large a control must be for its texts, and answers the questions about place and
 * kind that the fitter asks while it opens room. NeedSize is the centre: it measures the widest
 * current or reserved text and adds whatever part of the control is not text room. An invalid size
 * means the control asks for nothing, so callers test isValid before using it. Sizes are read
 * through Place, because a control that was never resized has no meaningful size of its own yet.
 */
#include "TextMeasure.h"

#include "StyleRects.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace platform::textfit {
namespace {

// The current text comes first even when empty, so the list is never empty; callers join it to
// learn whether there is any text.
QStringList TextsOf(const QWidget* w, const QString& current) {
  QStringList texts{current};
  texts += w->property(kReservedTexts).toStringList();
  return texts;
}

// Width and height grow separately: texts of 40x12 and 30x26 give 40x26, which may be no single
// text's size.
QSize WidestText(const QFontMetrics& fm, int flags, const QStringList& texts) {
  QSize s;
  for (const QString& t : texts) s = s.expandedTo(fm.size(flags, t));
  return s;
}

}  // namespace

// Compares the extents on the other axis: for Across, the rows two controls share. Bottoms are
// inclusive, hence the + 1: rows 0 to 19 and 18 to 37 share 2, which still counts as apart, while
// a third shared row makes them neighbours.
bool SideBySide(const QRect& p, const QRect& q, Axis a) {
  constexpr int kTouch = 2;
  return a == Axis::Across ? std::min(p.bottom(), q.bottom()) - std::max(p.top(), q.top()) + 1 > kTouch
                           : std::min(p.right(), q.right()) - std::max(p.left(), q.left()) + 1 > kTouch;
}

// Controls whose child widgets, if they have some, are their own working parts. The fitter
// measures such a control whole and does not go inside it.
bool Compound(const QWidget* w) {
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
         qobject_cast<const QTabBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
         qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QProgressBar*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QSplitter*>(w) || qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenu*>(w);
}

std::vector<QWidget*> Kids(const QWidget* c) {
  std::vector<QWidget*> kids;
  // Dialogs and other windows parented to c are left out, since they have places of their own;
  // hidden children are kept.
  for (QObject* o : c->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) kids.push_back(w);
  return kids;
}

bool HasKids(const QWidget* c) { return !Kids(c).empty(); }

bool InLayout(const QLayout* l, const QWidget* w) {
  if (!l) return false;
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* item = l->itemAt(i);
    if (item->widget() == w) return true;
    if (item->layout() && InLayout(item->layout(), w)) return true;
  }
  // A layout's menu bar is not among its counted items, so it needs its own test.
  return l->menuBar() == w;
}

// Qt sets WA_Resized once a size has been given explicitly. Until then the geometry holds only a
// default size, so the size hint stands in for it.
QRect Place(const QWidget* w) {
  return w->testAttribute(Qt::WA_Resized) ? w->geometry() : QRect(w->pos(), w->sizeHint());
}

void SetExtent(QWidget* w, Axis a, int extent) {
  const QRect r = Place(w);
  if (a == Axis::Across) w->resize(extent, r.height());
  else w->resize(r.width(), extent);
}

QSize NeedSize(QWidget* w) {
  // Polishing applies the style and its fonts; metrics read before it could belong to another
  // font.
  w->ensurePolished();
  const QSize size = Place(w).size();
  const QSize now = w->size();
  // What is not text room stays as it is: a control 100 wide with room for 88 and a text of 120
  // needs 132.
  auto need = [&](const QSize& text, const QRect& room) { return text + (now - room.size()); };
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (!l->pixmap().isNull()) return {};
    const QStringList texts = TextsOf(l, l->text());
    if (texts.join(QString()).isEmpty()) return {};
    // A wrapped text keeps its width and asks for height instead.
    if (l->wordWrap()) return QSize(size.width(), l->heightForWidth(size.width()));
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    // A negative indent means Qt's own choice, which for a framed label is half the width of an x.
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance('x') / 2;
    if (indent > 0) room.setWidth(room.width() - indent);
    // Without a buddy a label draws its ampersands, so they must be measured too.
    return need(WidestText(l->fontMetrics(), l->buddy() ? Qt::TextShowMnemonic : 0, texts), room);
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (qobject_cast<QToolButton*>(b) || b->text().isEmpty()) return {};
    return need(WidestText(b->fontMetrics(), Qt::TextShowMnemonic, TextsOf(b, b->text())), ButtonTextRect(b));
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title().isEmpty()) return {};
    const QRect label = GroupBoxTitleRect(g);
    const int text = g->fontMetrics().size(Qt::TextShowMnemonic, g->title()).width();
    // The title's left inset is repeated on the right: left 9 and a text of 80 give 98.
    return QSize(2 * label.left() + std::max(text, label.width()), size.height());
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // What the program puts there, and a masked value whole; typed text scrolls.
    QString shown = e->isReadOnly() ? e->displayText() : QString();
    if (!e->inputMask().isEmpty()) {
      shown = e->displayText();
      const QString mask = e->inputMask();
      const QChar blank = mask.contains(';') ? mask.back() : QChar(' ');
      // Blanks are measured as digits, so the box fits the value once filled in: with the mask
      // 99:99;_ an empty edit is measured as 00:00.
      shown.replace(blank, QChar('0'));
    }
    const QStringList texts = TextsOf(e, shown);
    if (texts.join(QString()).isEmpty()) return {};
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    // The edit keeps two pixels beside its text on each side.
    const QRect room =
        e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins()).adjusted(2, 0, -2, 0);
    QSize text;
    for (const QString& t : texts)
      text = text.expandedTo(QSize(e->fontMetrics().horizontalAdvance(t), e->fontMetrics().height()));
    return need(text, room);
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Any item can come to the face, and so can a text kept for it.
    QStringList texts = TextsOf(c, QString());
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    const QRect room = ComboTextRect(c);
    // As high as its face needs for a line of the font, also while empty:
    // what comes there later (typed or chosen) is a line of it.
    const int height = std::max(size.height(), c->fontMetrics().height() + (now.height() - room.height()));
    if (texts.join(QString()).isEmpty()) return QSize(size.width(), height);
    int text = 0;
    for (const QString& t : texts) text = std::max(text, c->fontMetrics().horizontalAdvance(t));
    int width = text + (now.width() - room.width());
    // A cap holds the width down, but never below the present size: a need of 150 under a cap of
    // 120 gives 120 at size 100, and 140 at size 140.
    if (const QVariant most = c->property(kWidestAllowed); most.isValid())
      width = std::min(width, std::max(most.toInt(), size.width()));
    return QSize(width, height);
  }
  if (auto* m = qobject_cast<QMenuBar*>(w)) return QSize(m->sizeHint().width(), size.height());
  // A date shows whole beside its button, as the box's own size hint has it.
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return QSize(d->sizeHint().width(), size.height());
  return {};
}

// The result is in the same pixels as r. Its height is that of the glyphs, but its width is that
// of the whole line. A control other than a label counts as inked all over, and a label without
// text gives an empty rectangle.
QRect Ink(const QWidget* w, const QRect& r) {
  auto* l = qobject_cast<const QLabel*>(w);
  if (!l) return r;
  QStringList texts;
  for (const QString& t : TextsOf(l, l->text()))
    if (!t.isEmpty()) texts << t;
  if (texts.isEmpty()) return {};
  if (!l->pixmap().isNull() || l->wordWrap() || texts.join(QString()).contains('\n')) return r;
  const QFontMetrics fm = l->fontMetrics();
  QRect tight;
  for (const QString& t : texts) tight |= fm.tightBoundingRect(t);
  const QSize line = WidestText(fm, 0, texts);
  const QRect box = QStyle::alignedRect(l->layoutDirection(), l->alignment(), line, QRect(QPoint(), r.size()));
  // tightBoundingRect measures from the baseline, so its top is usually negative: with r.y() 50,
  // box top 4, ascent 12 and tight top -9, the ink starts at 57.
  const int baseline = box.top() + fm.ascent();
  return QRect(r.x() + box.x(), r.y() + baseline + tight.top(), box.width(), tight.height());
}

bool IsTextLabel(const QWidget* w) {
  auto* l = qobject_cast<const QLabel*>(w);
  return l && l->pixmap().isNull() && !l->wordWrap();
}

bool IsBox(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w);
}

// Where the text ends once it is need wide. For r.x() 10, width 100 and need 60 that is 70 when
// left aligned, 90 centred and 110 right aligned. A text that fills or exceeds the width is taken
// to run on to the right, whatever its alignment.
int TextEnd(const QWidget* w, const QRect& r, int need) {
  const int left = r.x() + need;
  auto* l = qobject_cast<const QLabel*>(w);
  if (!l || need >= r.width()) return left;
  if (l->alignment() & Qt::AlignRight) return r.x() + r.width();
  if (l->alignment() & Qt::AlignHCenter) return r.x() + (r.width() + need) / 2;
  return left;
}

// The mark's left edge counted from w's own left, or -1 where there is none; 0 is a valid answer,
// so callers test for >= 0.
int MarkStart(const QWidget* w) {
  QStyle::SubElement mark;
  if (qobject_cast<const QCheckBox*>(w)) mark = QStyle::SE_CheckBoxIndicator;
  else if (qobject_cast<const QRadioButton*>(w)) mark = QStyle::SE_RadioButtonIndicator;
  else {
    // A panel of buttons: its first mark.
    int first = -1;
    if (!Compound(w))
      for (const QWidget* k : Kids(w))
        if (const int m = MarkStart(k); m >= 0 && !k->isHidden() && (first < 0 || k->x() + m < first)) first = k->x() + m;
    return first;
  }
  QStyleOptionButton opt;
  opt.initFrom(w);
  return w->style()->subElementRect(mark, &opt, w).left();
}

bool TextAtEnd(const QWidget* w) {
  return IsTextLabel(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// Whether room opened across the control may widen it; one that does not stretch only moves. A
// label without text, such as a picture, keeps its size.
bool Stretches(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w))
    return l->pixmap().isNull() && !TextsOf(l, l->text()).join(QString()).isEmpty();
  // Qt's own controls stretch; a control of ours that paints itself does not.
  const QMetaObject* m = w->metaObject();
  return QByteArray(m->className()).startsWith('Q') || HasKids(w);
}

// Limits are only ever raised, the maximum first so that the minimum never exceeds it. A control
// fixed at 80 that needs 100 ends up fixed at 100.
void RaiseMinimum(QWidget* w, Axis a, int extent) {
  if (a == Axis::Across) {
    if (w->maximumWidth() < extent) w->setMaximumWidth(extent);
    if (w->minimumWidth() < extent) w->setMinimumWidth(extent);
  } else {
    if (w->maximumHeight() < extent) w->setMaximumHeight(extent);
    if (w->minimumHeight() < extent) w->setMinimumHeight(extent);
  }
}

}  // namespace platform::textfit

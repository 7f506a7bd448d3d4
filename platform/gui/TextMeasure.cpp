#include "TextMeasure.h"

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
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace platform {

QRect GroupBoxTitleRect(const QGroupBox* box) {
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.lineWidth = 1;
  opt.textAlignment = box->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (box->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

QRect ComboTextRect(const QComboBox* box) {
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  opt.editable = box->isEditable();
  opt.frame = box->hasFrame();
  opt.subControls = QStyle::SC_All;
  const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
  if (const QLineEdit* e = box->lineEdit())
    return field.marginsRemoved(e->textMargins()).adjusted(2, 0, -2, 0);  // the edit's own side margins
  return field.adjusted(1, 0, -1, 0);  // where the style draws the current item
}

QRect ButtonTextRect(const QAbstractButton* b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  QStyle::SubElement element = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(b)) element = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(b)) element = QStyle::SE_RadioButtonContents;
  auto* p = qobject_cast<const QPushButton*>(b);
  if (p) {
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
  }
  QRect room = b->style()->subElementRect(element, &opt, b);
  if (!b->icon().isNull()) room.setLeft(room.left() + b->iconSize().width() + 4);
  // A framed button keeps the air its style gives a button of its own size
  // between the text and the frame: a text up to the frame reads as cut.
  if (p && !p->isFlat()) {
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2;
    room.adjust(margin, 0, -margin, 0);
  }
  return room;
}

namespace textfit {
namespace {

QStringList TextsOf(const QWidget* w, const QString& current) {
  QStringList texts{current};
  texts += w->property(kReservedTexts).toStringList();
  return texts;
}

QSize WidestText(const QFontMetrics& fm, int flags, const QStringList& texts) {
  QSize s;
  for (const QString& t : texts) s = s.expandedTo(fm.size(flags, t));
  return s;
}

}  // namespace

bool SideBySide(const QRect& p, const QRect& q, Axis a) {
  constexpr int kTouch = 2;
  return a == Axis::Across ? std::min(p.bottom(), q.bottom()) - std::max(p.top(), q.top()) + 1 > kTouch
                           : std::min(p.right(), q.right()) - std::max(p.left(), q.left()) + 1 > kTouch;
}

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
  return l->menuBar() == w;
}

QRect Place(const QWidget* w) {
  return w->testAttribute(Qt::WA_Resized) ? w->geometry() : QRect(w->pos(), w->sizeHint());
}

void SetExtent(QWidget* w, Axis a, int extent) {
  const QRect r = Place(w);
  if (a == Axis::Across) w->resize(extent, r.height());
  else w->resize(r.width(), extent);
}

QSize NeedSize(QWidget* w) {
  w->ensurePolished();
  const QSize size = Place(w).size();
  const QSize now = w->size();
  auto need = [&](const QSize& text, const QRect& room) { return text + (now - room.size()); };
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (!l->pixmap().isNull()) return {};
    const QStringList texts = TextsOf(l, l->text());
    if (texts.join(QString()).isEmpty()) return {};
    if (l->wordWrap()) return QSize(size.width(), l->heightForWidth(size.width()));
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance('x') / 2;
    if (indent > 0) room.setWidth(room.width() - indent);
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
    return QSize(2 * label.left() + std::max(text, label.width()), size.height());
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // What the program puts there, and a masked value whole; typed text scrolls.
    QString shown = e->isReadOnly() ? e->displayText() : QString();
    if (!e->inputMask().isEmpty()) {
      shown = e->displayText();
      const QString mask = e->inputMask();
      const QChar blank = mask.contains(';') ? mask.back() : QChar(' ');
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
    if (texts.join(QString()).isEmpty()) return {};
    const QRect room = ComboTextRect(c);
    int text = 0;
    for (const QString& t : texts) text = std::max(text, c->fontMetrics().horizontalAdvance(t));
    return QSize(text + (now.width() - room.width()), size.height());
  }
  if (auto* m = qobject_cast<QMenuBar*>(w)) return QSize(m->sizeHint().width(), size.height());
  // A date shows whole beside its button, as the box's own size hint has it.
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return QSize(d->sizeHint().width(), size.height());
  return {};
}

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
  const int baseline = box.top() + fm.ascent();
  return QRect(r.x() + box.x(), r.y() + baseline + tight.top(), box.width(), tight.height());
}

bool IsTextLabel(const QWidget* w) {
  auto* l = qobject_cast<const QLabel*>(w);
  return l && l->pixmap().isNull() && !l->wordWrap();
}

bool Stretches(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w))
    return l->pixmap().isNull() && !TextsOf(l, l->text()).join(QString()).isEmpty();
  // Qt's own controls stretch; a control of ours that paints itself does not.
  const QMetaObject* m = w->metaObject();
  return QByteArray(m->className()).startsWith('Q') || HasKids(w);
}

void RaiseMinimum(QWidget* w, Axis a, int extent) {
  if (a == Axis::Across) {
    if (w->maximumWidth() < extent) w->setMaximumWidth(extent);
    if (w->minimumWidth() < extent) w->setMinimumWidth(extent);
  } else {
    if (w->maximumHeight() < extent) w->setMaximumHeight(extent);
    if (w->minimumHeight() < extent) w->setMinimumHeight(extent);
  }
}

}  // namespace textfit
}  // namespace platform

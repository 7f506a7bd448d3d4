#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace platform {
namespace {

constexpr const char* kReservedTexts = "kaprolReservedTexts";
constexpr int kGap = 2;  // between a text that grew over its neighbour and that neighbour

enum class Axis { Across, Down };

int Start(const QRect& r, Axis a) { return a == Axis::Across ? r.x() : r.y(); }
int Extent(const QRect& r, Axis a) { return a == Axis::Across ? r.width() : r.height(); }
int End(const QRect& r, Axis a) { return Start(r, a) + Extent(r, a); }
int Extent(const QSize& s, Axis a) { return a == Axis::Across ? s.width() : s.height(); }
// Whether two rectangles share pixels on the other axis.
bool SideBySide(const QRect& p, const QRect& q, Axis a) {
  return a == Axis::Across ? (p.top() < q.bottom() + 1 && q.top() < p.bottom() + 1)
                           : (p.left() < q.right() + 1 && q.left() < p.right() + 1);
}

// Controls whose inner widgets are their own business.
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

// Where the control stands; one that sizes itself when shown counts at that size.
QRect Place(const QWidget* w) {
  return w->testAttribute(Qt::WA_Resized) ? w->geometry() : QRect(w->pos(), w->sizeHint());
}

void SetExtent(QWidget* w, Axis a, int extent) {
  const QRect r = Place(w);
  if (a == Axis::Across) w->resize(extent, r.height());
  else w->resize(r.width(), extent);
}

void Shift(QWidget* w, Axis a, int by) {
  if (a == Axis::Across) w->move(w->x() + by, w->y());
  else w->move(w->x(), w->y() + by);
}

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

// The size the control needs for its texts, from the room its style leaves
// for text at its present size (it may be smaller than the control); an
// invalid size when it shows no text.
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
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b)) element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(b)) element = QStyle::SE_RadioButtonContents;
    if (auto* p = qobject_cast<QPushButton*>(b)) {
      if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
      if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
      if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    QRect room = b->style()->subElementRect(element, &opt, b);
    if (!b->icon().isNull()) room.setLeft(room.left() + b->iconSize().width() + 4);
    return need(WidestText(b->fontMetrics(), Qt::TextShowMnemonic, TextsOf(b, b->text())), room);
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title().isEmpty()) return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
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
  if (auto* m = qobject_cast<QMenuBar*>(w)) return QSize(m->sizeHint().width(), size.height());
  return {};
}

// The pixels a label's text inks: its line box less the font's unused
// ascent and descent. Other controls cover their whole rectangle.
QRect Ink(const QWidget* w) {
  const QRect r = Place(w);
  auto* l = qobject_cast<const QLabel*>(w);
  if (l && l->text().isEmpty() && l->property(kReservedTexts).toStringList().isEmpty()) return {};
  if (!l || l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap()) return r;
  const QFontMetrics fm = l->fontMetrics();
  const QRect tight = fm.tightBoundingRect(l->text());
  const QSize line = fm.size(0, l->text());
  const QRect box = QStyle::alignedRect(l->layoutDirection(), l->alignment(), line, QRect(QPoint(), r.size()));
  const int baseline = box.top() + fm.ascent();
  return QRect(r.x() + box.x(), r.y() + baseline + tight.top(), box.width(), tight.height());
}

// Pictures and painted controls keep their size when room opens across them.
bool Stretches(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w))
    return l->pixmap().isNull() && !TextsOf(l, l->text()).join(QString()).isEmpty();
  const QMetaObject* m = w->metaObject();
  return !(m != &QWidget::staticMetaObject && m->superClass() == &QWidget::staticMetaObject && !HasKids(w));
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

}  // namespace

class TextFitter {
 public:
  TextFitter(TextFit& out, const QWidget* window, bool keepWindow)
      : out_(out), window_(window), keepWindow_(keepWindow) {}

  // Fits c's controls along one axis; the room c needs in addition.
  int Fit(QWidget* c, Axis a) {
    std::map<QWidget*, int> grown;
    for (QWidget* k : Kids(c))
      if (!Compound(k) && HasKids(k))
        if (int g = Fit(k, a); g > 0) grown[k] = g;

    const QLayout* layout = c->layout();
    int inner = End(c->contentsRect(), a);
    // A window that shows part of its controls: they stand where they stand.
    if (keepWindow_)
      for (QWidget* k : Kids(c))
        if (!InLayout(layout, k)) inner = std::max(inner, End(Place(k), a));
    std::map<int, Cut> cuts;  // by place
    auto cut = [&](int at, int by, QWidget* grower, int growth, bool edge) {
      Cut& k = cuts[at];
      k.by = std::max(k.by, by);
      k.edge = k.edge || edge;
      if (grower) k.growers[grower] = std::max(k.growers[grower], growth);
    };
    for (QWidget* k : Kids(c)) {
      QRect r = Place(k);
      const QSize needSize = NeedSize(k);
      const int need = needSize.isValid() ? Extent(needSize, a) : -1;
      if (InLayout(layout, k)) {
        if (grown[k] > 0 && !(keepWindow_ && c == window_)) RaiseMinimum(k, a, Extent(k->size(), a) + grown[k]);
        else if (need > 0) RaiseMinimum(k, a, need);
        continue;
      }
      if (!k->testAttribute(Qt::WA_Resized)) {
        // It sizes itself to its text: no designed size to widen, only room to find.
        if (need <= 0) continue;
        r.setSize(needSize);
        if (!k->property(kReservedTexts).toStringList().isEmpty()) k->resize(needSize);
      }
      const int want = std::max(Extent(r, a) + grown[k], need);
      if (want > Extent(r, a)) cut(End(r, a), want - Extent(r, a), k, want - Extent(r, a), false);
      if (need <= 0) continue;
      // A control that stood over its neighbour and now needs the room: the
      // neighbour moves on.
      // Where its text ends: a control drawn wider than its text by design
      // overlaps nothing with the rest of its rectangle.
      const int needEnd = Start(r, a) + std::max(need, grown[k] > 0 ? want : 0);
      QRect ink = Ink(k);
      ink.setLeft(r.left());
      ink.setWidth(std::max(r.width(), a == Axis::Across ? want : 0));
      for (QWidget* s : Kids(c)) {
        if (s == k || InLayout(layout, s)) continue;
        const QRect q = Place(s);
        if (Start(q, a) > Start(r, a) && Start(q, a) < End(r, a) && Start(q, a) < needEnd + kGap &&
            SideBySide(ink, Ink(s), a) && !q.contains(r))
          cut(Start(q, a), needEnd + kGap - Start(q, a), nullptr, 0, false);
      }
      if (needEnd > inner) cut(Extent(c->size(), a), needEnd - inner, nullptr, 0, true);
    }
    int total = 0;
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
      Open(c, a, it->first, it->second);
      total += it->second.by;
    }
    return total;
  }

 private:
  struct Cut {
    int by = 0;
    bool edge = false;
    std::map<QWidget*, int> growers;
  };

  // Opens room of cut.by at `at` inside c.
  void Open(QWidget* c, Axis a, int at, const Cut& cut) {
    (a == Axis::Across ? out_.across_ : out_.down_)[c].push_back({at, cut.by});
    for (QWidget* s : Kids(c)) {
      if (InLayout(c->layout(), s)) continue;
      const QRect r = Place(s);
      if (auto g = cut.growers.find(s); g != cut.growers.end()) {
        SetExtent(s, a, Extent(r, a) + g->second);
      } else if (Start(r, a) >= at) {
        Shift(s, a, cut.by);
      } else if (End(r, a) > at && !cut.edge && s->testAttribute(Qt::WA_Resized) && Stretches(s)) {
        SetExtent(s, a, Extent(r, a) + cut.by);
        if (!Compound(s) && !s->layout() && HasKids(s)) Open(s, a, at - Start(r, a), Cut{cut.by, false, {}});
      }
    }
  }

  TextFit& out_;
  const QWidget* window_;
  bool keepWindow_;
};

TextFit::TextFit(QWidget* window, Window size) {
  if (QLayout* l = window->layout()) l->activate();
  TextFitter fitter(*this, window, size == Window::Kept);
  const QSize before = window->size();
  const int across = fitter.Fit(window, Axis::Across);
  const int down = fitter.Fit(window, Axis::Down);
  QSize want = before + QSize(across, down);
  if (QLayout* l = window->layout()) {
    l->invalidate();
    l->activate();
    want = want.expandedTo(window->minimumSizeHint());
  }
  // A menu bar shows all its entries: none hides behind the extension mark.
  int menuWidth = 0;
  for (QMenuBar* m : window->findChildren<QMenuBar*>())
    if (m->window() == window) menuWidth = std::max(menuWidth, m->sizeHint().width());
  want.setWidth(std::max(want.width(), menuWidth));
  if (size == Window::Kept) {
    if (menuWidth > window->minimumWidth()) window->setMinimumWidth(menuWidth);
    return;
  }
  if (want == before && menuWidth <= window->minimumWidth()) return;
  if (window->minimumSize() == window->maximumSize()) {
    window->setFixedSize(want);
    return;
  }
  // A designed smallest size grows by the room the texts took.
  if (window->minimumSize() != QSize(0, 0)) {
    QSize least = window->minimumSize() + (want - before).expandedTo(QSize(0, 0));
    if (window->layout()) least = least.expandedTo(window->minimumSizeHint());
    window->setMinimumSize(least);
  }
  if (menuWidth > window->minimumWidth()) window->setMinimumWidth(menuWidth);
  window->resize(want);
}

int TextFit::X(const QWidget* container, int x) const {
  auto it = across_.find(container);
  if (it == across_.end()) return x;
  int moved = x;
  for (const Strip& s : it->second)
    if (s.at <= x) moved += s.by;
  return moved;
}

int TextFit::Y(const QWidget* container, int y) const {
  auto it = down_.find(container);
  if (it == down_.end()) return y;
  int moved = y;
  for (const Strip& s : it->second)
    if (s.at <= y) moved += s.by;
  return moved;
}

int TextFit::AddedWidth(const QWidget* container) const {
  int sum = 0;
  if (auto it = across_.find(container); it != across_.end())
    for (const Strip& s : it->second) sum += s.by;
  return sum;
}

int TextFit::AddedHeight(const QWidget* container) const {
  int sum = 0;
  if (auto it = down_.find(container); it != down_.end())
    for (const Strip& s : it->second) sum += s.by;
  return sum;
}

void ReserveTexts(QWidget* control, const QStringList& texts) { control->setProperty(kReservedTexts, texts); }

void FitGridToTexts(QTableView* grid) {
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  QHeaderView* header = grid->horizontalHeader();
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  QStyleOptionViewItem opt;
  opt.initFrom(grid);
  opt.font = grid->font();
  opt.fontMetrics = QFontMetrics(opt.font);
  opt.widget = grid;
  opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  opt.decorationSize = grid->iconSize().isValid() ? grid->iconSize() : QSize(16, 16);
  int rowHeight = grid->verticalHeader()->defaultSectionSize();
  const int line = grid->showGrid() ? 1 : 0;  // the grid line takes a pixel of each cell
  for (int c = 0; c < model->columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    int width = grid->columnWidth(c);
    if (!header->isHidden()) {
      const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      if (!caption.isEmpty()) width = std::max(width, header->fontMetrics().horizontalAdvance(caption) + 2 * margin);
    }
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex index = model->index(r, c);
      if (index.data(Qt::DisplayRole).toString().isEmpty()) continue;
      const QSize cell = grid->itemDelegateForIndex(index)->sizeHint(opt, index);
      width = std::max(width, cell.width() + line);
      rowHeight = std::max(rowHeight, cell.height() + line);
    }
    if (width > grid->columnWidth(c)) grid->setColumnWidth(c, width);
  }
  if (rowHeight > grid->verticalHeader()->defaultSectionSize()) {
    grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  }
  if (!header->isHidden() && header->height() < header->sizeHint().height() &&
      header->minimumHeight() == header->maximumHeight())
    header->setFixedHeight(header->sizeHint().height());
}

void WidenWindowFor(QWidget* control) {
  QWidget* window = control->window();
  int need = 0;
  if (auto* bar = qobject_cast<QStatusBar*>(control)) {
    // Where the bar draws its message: 6 pixels in, 12 off the far end.
    need = bar->fontMetrics().horizontalAdvance(bar->currentMessage()) + 18;
    if (auto* grip = bar->findChild<QSizeGrip*>(); grip && grip->isVisible()) need += grip->width();
    need -= bar->width();
  } else {
    const QSize s = NeedSize(control);
    if (!s.isValid()) return;
    const int right = control->mapTo(window, QPoint(s.width(), 0)).x();
    need = std::max(s.width() - control->width(), right - window->width());
  }
  if (need > 0) window->resize(window->width() + need, window->height());
}

}  // namespace platform

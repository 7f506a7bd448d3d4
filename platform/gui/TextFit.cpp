#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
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
#include <QScreen>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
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
constexpr const char* kOwnSpace = "kaprolOwnSpace";
constexpr const char* kDesignedFont = "kaprolDesignedFont";
constexpr double kNormalPoints = 9;  // the desktop font most desktops start with
constexpr double kNormalDpi = 96;
constexpr int kGap = 2;  // air between a grown text and the control it now reaches
constexpr int kStackedAir = 3;  // between the ink of a text and of one below it

enum class Axis { Across, Down };

int Start(const QRect& r, Axis a) { return a == Axis::Across ? r.x() : r.y(); }
int Extent(const QRect& r, Axis a) { return a == Axis::Across ? r.width() : r.height(); }
int End(const QRect& r, Axis a) { return Start(r, a) + Extent(r, a); }
int Extent(const QSize& s, Axis a) { return a == Axis::Across ? s.width() : s.height(); }
// Whether two rectangles share more than a touching edge on the other axis.
bool SideBySide(const QRect& p, const QRect& q, Axis a) {
  constexpr int kTouch = 2;
  return a == Axis::Across ? std::min(p.bottom(), q.bottom()) - std::max(p.top(), q.top()) + 1 > kTouch
                           : std::min(p.right(), q.right()) - std::max(p.left(), q.left()) + 1 > kTouch;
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

// The pixels a label's texts ink when it stands at r: its line box less the
// font's unused ascent and descent. Other controls cover their whole rectangle.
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

// Pictures and painted controls keep their size when room opens across them.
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

}  // namespace

// Controls placed by pixels form spaces: the window, or a control that a
// layout places, with every control inside placed by pixels (panels within
// panels included). Room opens across a whole space at once, so that columns
// in different panels stay in line.
class TextFitter {
 public:
  TextFitter(TextFit& out, const QWidget* window, bool keepWindow)
      : out_(out), window_(window), keepWindow_(keepWindow) {}

  // Fits c and what it holds along one axis; the room c's own pixel-placed
  // controls need in addition.
  int Fit(QWidget* c, Axis a) {
    const QLayout* layout = c->layout();
    for (QWidget* k : Kids(c)) {
      if (!InLayout(layout, k)) continue;
      int grown = 0;
      if (!Compound(k) && HasKids(k)) grown = Fit(k, a);
      const QSize needSize = NeedSize(k);
      if (grown > 0 && !(keepWindow_ && c == window_)) RaiseMinimum(k, a, Extent(k->size(), a) + grown);
      else if (needSize.isValid()) RaiseMinimum(k, a, Extent(needSize, a));
    }
    return FitSpace(c, a);
  }

 private:
  struct Member {
    QWidget* w;
    QRect r;          // in the space's pixels
    QRect inner;      // its parent's contents, in the space's pixels
  };

  // The controls placed by pixels in `space`, parents before their children.
  void Gather(QWidget* c, const QPoint& origin, std::vector<Member>& out, Axis a) {
    const QRect inner = c->contentsRect().translated(origin);
    for (QWidget* k : Kids(c)) {
      if (InLayout(c->layout(), k)) continue;
      const QRect r = Place(k).translated(origin);
      out.push_back({k, r, inner});
      if (Compound(k) || !HasKids(k)) continue;
      if (k->layout()) {
        // Its own layout places what it holds: fit that, then count it as one control.
        Fit(k, a);
        continue;
      }
      if (k->property(kOwnSpace).toBool()) {
        // Its controls line up with each other only: it counts as one control.
        grown_[k] = FitSpace(k, a);
        continue;
      }
      Gather(k, r.topLeft(), out, a);
    }
  }

  int FitSpace(QWidget* space, Axis a) {
    std::vector<Member> members;
    Gather(space, QPoint(), members, a);
    if (members.empty()) return 0;
    std::map<int, int> cuts;  // place -> room
    auto cut = [&](int at, int by) {
      if (by > 0) cuts[at] = std::max(cuts[at], by);
    };
    // Room opened inside a control for a neighbour it ran into: the control
    // itself does not stretch across it.
    std::map<const QWidget*, std::vector<int>> pushed;
    std::map<const QWidget*, int> ownGrowth;  // its own growth, inside what it opened for a neighbour
    const int spaceEnd = Extent(space->size(), a);
    struct PastEdge {
      int start, needEnd, innerEnd, outerEnd;
    };
    std::vector<PastEdge> pastEdge;
    // A label's ink is measured once for each place it stands at: the loop
    // below asks for every pair of members, and measuring ink shapes text.
    std::map<const Member*, std::pair<QRect, QRect>> inks;
    auto inkOf = [&](const Member& n) {
      auto [it, added] = inks.try_emplace(&n);
      if (added || it->second.first != n.r) it->second = {n.r, Ink(n.w, n.r)};
      return it->second.second;
    };
    // Panels kept apart come last: room that opens across them first
    // stretches them, and only what their own controls need beyond it is added.
    std::vector<Member*> order;
    for (Member& m : members)
      if (!grown_.count(m.w)) order.push_back(&m);
    for (Member& m : members)
      if (grown_.count(m.w)) order.push_back(&m);
    for (Member* mp : order) {
      Member& m = *mp;
      QWidget* k = m.w;
      QSize needSize = NeedSize(k);
      if (k->layout() && !Compound(k)) needSize = needSize.isValid() ? needSize.expandedTo(k->minimumSizeHint())
                                                                      : k->minimumSizeHint();
      if (auto g = grown_.find(k); g != grown_.end() && g->second > 0) {
        int opened = 0;
        for (const auto& [at, by] : cuts)
          if (at > Start(m.r, a) && at < End(m.r, a)) opened += by;
        const int more = std::max(0, g->second - opened);
        needSize = m.r.size() + (a == Axis::Across ? QSize(more, 0) : QSize(0, more));
      }
      if (!needSize.isValid()) continue;
      const int need = Extent(needSize, a);
      if (!k->testAttribute(Qt::WA_Resized)) {
        // It sizes itself to its text: no designed size to widen, only room to find.
        m.r.setSize(needSize);
        if (!k->property(kReservedTexts).toStringList().isEmpty()) k->resize(needSize);
      }
      // A label that grows keeps a little air before its neighbour.
      const int air = qobject_cast<QLabel*>(k) && a == Axis::Across ? kGap : 0;
      int pushedBy = 0;  // what opened inside it for a neighbour moves its end on too
      // Where its text ends; a control drawn wider than its text overlaps
      // nothing with the rest of its rectangle.
      const int needEnd = Start(m.r, a) + need;
      // A neighbour that starts where the text now runs moves on.
      const QRect textInk = inkOf(m);
      QRect ink = textInk;
      ink.setLeft(m.r.left());
      ink.setWidth(std::max(m.r.width(), a == Axis::Across ? need : 0));
      for (const Member& n : members) {
        if (n.w == k || n.w->parentWidget() != k->parentWidget()) continue;
        const QRect inkN = inkOf(n);
        if (a == Axis::Down && IsTextLabel(k) && IsTextLabel(n.w)) {
          // Texts stacked on texts keep air between what they ink, or they
          // read as one; their line boxes may overlap.
          if (textInk.isEmpty() || inkN.isEmpty()) continue;
          const int below = textInk.bottom() + 1 + kStackedAir;
          if (inkN.top() > textInk.top() && inkN.top() < below && SideBySide(ink, inkN, a) && !n.r.contains(m.r))
            cut(Start(n.r, a), below - inkN.top());
          continue;
        }
        // Two texts one above the other that a larger font brings together
        // stay one above the other: the room opens downwards.
        if (a == Axis::Across && IsTextLabel(k) && IsTextLabel(n.w) && !textInk.isEmpty() && !inkN.isEmpty() &&
            std::min(textInk.bottom(), inkN.bottom()) - std::max(textInk.top(), inkN.top()) + 1 <
                std::min(textInk.height(), inkN.height()) / 2)
          continue;
        // A text that reaches another text keeps a blank's width from it, or
        // the two read as one word ("RepeatsSound").
        const int gap = a == Axis::Across && IsTextLabel(k) && IsTextLabel(n.w)
                            ? std::max(kGap, k->fontMetrics().horizontalAdvance(QLatin1Char(' ')))
                            : kGap;
        if (Start(n.r, a) > Start(m.r, a) && Start(n.r, a) < End(m.r, a) && Start(n.r, a) < needEnd + gap &&
            SideBySide(ink, inkN, a) && !n.r.contains(m.r)) {
          cut(Start(n.r, a), needEnd + gap - Start(n.r, a));
          pushed[k].push_back(Start(n.r, a));
          pushedBy = std::max(pushedBy, needEnd + gap - Start(n.r, a));
        }
      }
      const int growth = need > Extent(m.r, a) ? need + air - Extent(m.r, a) : 0;
      cut(End(m.r, a), growth - pushedBy);
      if (pushedBy > 0) ownGrowth[k] = std::min(growth, pushedBy);
      // A text that runs past its parent's edge widens the parent there.
      int innerEnd = End(m.inner, a);
      if (keepWindow_ && k->parentWidget() == space) innerEnd = std::max(innerEnd, End(m.r, a));
      const int outerEnd = k->parentWidget() == space ? spaceEnd
                                                       : End(m.inner, a) + (Extent(k->parentWidget()->size(), a) -
                                                                            End(k->parentWidget()->contentsRect(), a));
      if (needEnd > innerEnd) pastEdge.push_back({Start(m.r, a), needEnd, innerEnd, outerEnd});
    }
    // Room opened between such a text's start and its parent's edge (its own
    // included) moves the edge already; only the rest widens the parent.
    for (const PastEdge& e : pastEdge) {
      int opened = 0;
      for (const auto& [at, by] : cuts)
        if (at > e.start && at <= e.innerEnd) opened += by;
      cut(e.outerEnd, e.needEnd - e.innerEnd - opened);
    }
    if (cuts.empty()) return 0;

    auto moved = [&](int x) {
      int to = x;
      for (const auto& [at, by] : cuts)
        if (at <= x) to += by;
      return to;
    };
    // New places in the space's pixels, then each relative to its parent.
    std::map<const QWidget*, QPoint> placed;
    placed[space] = QPoint();
    for (const Member& m : members) {
      QWidget* k = m.w;
      const int start = moved(Start(m.r, a));
      int extent = Extent(m.r, a);
      if (k->testAttribute(Qt::WA_Resized) && Stretches(k)) {
        extent = moved(End(m.r, a)) - start;
        if (auto p = pushed.find(k); p != pushed.end()) {
          std::sort(p->second.begin(), p->second.end());
          p->second.erase(std::unique(p->second.begin(), p->second.end()), p->second.end());
          for (int at : p->second)
            if (at > Start(m.r, a) && at < End(m.r, a)) extent -= cuts[at];
          extent += ownGrowth[k];
        }
      }
      QPoint at = m.r.topLeft();
      if (a == Axis::Across) at.setX(start);
      else at.setY(start);
      placed[k] = at;
      const QPoint rel = at - placed[k->parentWidget()];
      k->move(rel);
      if (k->testAttribute(Qt::WA_Resized)) SetExtent(k, a, extent);
    }
    int total = 0;
    auto& strips = (a == Axis::Across ? out_.across_ : out_.down_)[space];
    for (const auto& [at, by] : cuts) {
      strips.push_back({at, by});
      total += by;
    }
    return total;
  }

  TextFit& out_;
  const QWidget* window_;
  bool keepWindow_;
  std::map<const QWidget*, int> grown_;  // room opened inside a control that keeps apart
};

TextFit::TextFit(QWidget* window, Window size) {
  if (QLayout* l = window->layout()) l->activate();
  TextFitter fitter(*this, window, size == Window::Kept);
  const QSize before = window->size();
  const QSize leastBefore = window->minimumSize();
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
  if (leastBefore != QSize(0, 0)) {
    QSize least = leastBefore + (want - before).expandedTo(QSize(0, 0));
    if (window->layout()) least = least.expandedTo(window->minimumSizeHint());
    window->setMinimumSize(least);
  }
  if (menuWidth > window->minimumWidth()) window->setMinimumWidth(menuWidth);
  window->resize(want);
}

int TextFit::Moved(const Strips& strips, const QWidget* container, int v) {
  int moved = v;
  if (auto it = strips.find(container); it != strips.end())
    for (const Strip& s : it->second)
      if (s.at <= v) moved += s.by;
  return moved;
}

int TextFit::X(const QWidget* container, int x) const { return Moved(across_, container, x); }

int TextFit::Y(const QWidget* container, int y) const { return Moved(down_, container, y); }

int TextFit::Added(const Strips& strips, const QWidget* container) {
  int sum = 0;
  if (auto it = strips.find(container); it != strips.end())
    for (const Strip& s : it->second) sum += s.by;
  return sum;
}

int TextFit::AddedWidth(const QWidget* container) const { return Added(across_, container); }

int TextFit::AddedHeight(const QWidget* container) const { return Added(down_, container); }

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

namespace {

// The application font's size in points.
double AppPoints() {
  const QFont f = QApplication::font();
  if (f.pointSizeF() > 0) return f.pointSizeF();
  const QScreen* s = QGuiApplication::primaryScreen();
  return f.pixelSize() * 72.0 / (s ? s->logicalDotsPerInch() : kNormalDpi);
}

double ScreenFontDpi() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->logicalDotsPerInch() : kNormalDpi;
}

}  // namespace

double UserFontScale() { return std::max(1.0, AppPoints() / kNormalPoints * ScreenFontDpi() / kNormalDpi); }

QFont DesignedFont(const QFont& designed) {
  QFont f = designed;
  if (designed.pixelSize() > 0) f.setPixelSize(std::max(designed.pixelSize(), qRound(designed.pixelSize() * UserFontScale())));
  else if (designed.pointSizeF() > 0)
    f.setPointSizeF(std::max(designed.pointSizeF(), designed.pointSizeF() * AppPoints() / kNormalPoints));
  return f;
}

void SetDesignedFont(QWidget* w, const QFont& designed) {
  w->setFont(DesignedFont(designed));
  w->setProperty(kDesignedFont, true);
}

bool HasDesignedFont(const QWidget* w) { return w->property(kDesignedFont).toBool(); }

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

void ReserveTexts(QWidget* control, const QStringList& texts) { control->setProperty(kReservedTexts, texts); }

void KeepApart(QWidget* panel) { panel->setProperty(kOwnSpace, true); }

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

namespace {

// How much wider control must be for its text now, counting its window's edge.
int Shortfall(QWidget* control) {
  if (auto* bar = qobject_cast<QStatusBar*>(control)) {
    int need = 0;
    if (!bar->currentMessage().isEmpty()) {
      // Where the bar draws its message: 6 pixels in, 12 off the far end.
      need = bar->fontMetrics().horizontalAdvance(bar->currentMessage()) + 18 - bar->width();
      if (auto* grip = bar->findChild<QSizeGrip*>(); grip && grip->isVisible()) need += grip->width();
    }
    // And the labels that keep a result in the bar.
    for (QLabel* l : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (!l->isHidden()) need = std::max(need, Shortfall(l));
    return need;
  }
  const QSize s = NeedSize(control);
  if (!s.isValid()) return 0;
  QWidget* window = control->window();
  const int right = control->mapTo(window, QPoint(s.width(), 0)).x();
  return std::max(s.width() - control->width(), right - window->width());
}

}  // namespace

void WidenWindowFor(QWidget* control) {
  QWidget* window = control->window();
  if (const int need = Shortfall(control); need > 0) window->resize(window->width() + need, window->height());
}

}  // namespace platform

#include "TextFit.h"

#include "ScreenBound.h"
#include "ScreenPlace.h"
#include "StyleRects.h"
#include "TextMeasure.h"

#include <QAbstractItemDelegate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>

namespace platform {

using namespace textfit;

namespace {

constexpr int kGap = 2;  // air between a grown text and the control it now reaches
constexpr int kStackedAir = 3;  // between the ink of a text and of one below it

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
      const int blank = std::max(kGap, k->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
      // A label names the box or text after it, and keeps a blank from it,
      // unless it is the unit of a box just before it ("30 ° 15'").
      // A framed label shows a value, its frame keeping it apart.
      auto plain = [](const QWidget* w) { return IsTextLabel(w) && static_cast<const QLabel*>(w)->frameWidth() == 0; };
      bool names = a == Axis::Across && plain(k);
      for (const Member& q : members)
        if (names && q.w != k && q.w->parentWidget() == k->parentWidget() && IsBox(q.w) && End(q.r, a) <= Start(m.r, a) &&
            Start(m.r, a) - End(q.r, a) < blank && SideBySide(ink, q.r, a))
          names = false;
      // A heading in a row of texts (no box on its line) over a column of
      // boxes: where its text runs on over the column beside, that column
      // moves on with the headings right of it.
      int texts = 0;
      bool boxOnLine = false;
      for (const Member& q : members)
        if (names && q.w != k && q.w->parentWidget() == k->parentWidget() &&
            std::min(m.r.bottom(), q.r.bottom()) - std::max(m.r.top(), q.r.top()) + 1 >= std::min(m.r.height(), q.r.height()) / 2) {
          if (IsTextLabel(q.w)) ++texts;
          else boxOnLine = true;
        }
      if (texts >= 2 && !boxOnLine)
        for (const Member& n : members)
          if (IsBox(n.w) && n.w->parentWidget() == k->parentWidget() && n.r.top() > m.r.bottom() &&
              n.r.top() - m.r.bottom() <= k->fontMetrics().height() && Start(n.r, a) > Start(m.r, a) &&
              Start(n.r, a) < End(m.r, a) && Start(n.r, a) < Start(m.r, a) + need + blank)
            cut(Start(n.r, a), Start(m.r, a) + need + blank - Start(n.r, a));
      if (a == Axis::Down)
        if (auto* g = qobject_cast<QGroupBox*>(k); g && !g->title().isEmpty()) {
          // What the box frames stands clear below the ink of its title.
          const QRect title = GroupBoxTitleRect(g);
          const int below = Start(m.r, a) + title.top() + g->fontMetrics().ascent() +
                            g->fontMetrics().tightBoundingRect(g->title()).bottom() + 1 + kGap;
          for (const Member& n : members)
            if (n.w->parentWidget() == k && !n.w->isHidden() && Start(n.r, a) < below &&
                std::min(n.r.right(), m.r.x() + title.right()) > std::max(n.r.left(), m.r.x() + title.left()))
              cut(Start(n.r, a), below - Start(n.r, a));
        }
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
        // the two read as one word ("RepeatsSound"); so it does from the mark
        // of a check box or radio button, which reads as a letter.
        const int mark = a == Axis::Across && TextAtEnd(k) ? MarkStart(n.w) : -1;
        int gap = kGap;
        if (a == Axis::Across && IsTextLabel(k) && IsTextLabel(n.w)) gap = blank;
        else if (mark >= 0) gap = std::max(kGap, blank - mark);
        else if (names && IsBox(n.w)) gap = blank;
        // A box or text that stood clear of the label moves on as the text
        // comes nearer than a blank.
        if (names && (IsBox(n.w) || plain(n.w)) && Start(n.r, a) >= End(m.r, a) && SideBySide(ink, inkN, a))
          cut(End(m.r, a), TextEnd(k, m.r, need) + gap - Start(n.r, a));
        // A mark that stood clear of the text at the designed size moves on
        // as the text grows towards it.
        if (mark >= 0 && Start(n.r, a) >= End(m.r, a) && SideBySide(ink, inkN, a))
          cut(End(m.r, a), needEnd + gap - Start(n.r, a));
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
  if (size == Window::Kept) {
    FitOnce(window, size);
    return;
  }
  ScreenBound bound(window);
  FitOnce(window, size);
  bound.Keep([&] {
    across_.clear();
    down_.clear();
    FitOnce(window, size);
  });
}

void TextFit::FitOnce(QWidget* window, Window size) {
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
  const int need = Shortfall(control);
  if (need <= 0) return;
  // Never past the screen's free area: there the text is cut, as it is now.
  const int room = std::max(window->width(), RoomOnScreen(window).width());
  window->resize(std::min(window->width() + need, room), window->height());
  if (window->isVisible()) KeepOnScreen(window);
}

}  // namespace platform

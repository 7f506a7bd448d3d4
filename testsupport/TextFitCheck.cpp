#include "TextFitCheck.h"

#include <gtest/gtest.h>

#include "TextFit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QSizeGrip>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <map>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>

namespace testsupport {
namespace {

constexpr const char* kPairedWith = "kaprolTextCheckPairedWith";
constexpr int kMostItems = 5000;  // items of a view that the check reads

QString Name(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  QString n = w->metaObject()->className();
  if (w->parentWidget() && !w->isWindow()) n += " in " + Name(w->parentWidget());
  return n;
}

QString Px(const QSize& s) { return QString("%1x%2").arg(s.width()).arg(s.height()); }

// Controls that belong to a compound control check themselves.
bool InsideCompound(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p))
      return true;
  return false;
}

// The part of w (in its own coordinates) that its parents let the user see; a
// scrolled viewport does not count as a cut.
QRect VisiblePart(const QWidget* w, const QWidget* window, QString* clippedBy) {
  QRect r = w->rect();
  QPoint offset;
  for (const QWidget* cur = w; cur != window && cur->parentWidget(); cur = cur->parentWidget()) {
    const QWidget* p = cur->parentWidget();
    offset += cur->pos();
    auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
    if (area && area->viewport() == p) return w->rect();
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

// The size an item's delegate asks for to show it whole.
QSize ItemNeed(const QAbstractItemView* v, const QModelIndex& index) {
  QStyleOptionViewItem opt;
  opt.initFrom(v);
  opt.font = v->font();
  opt.fontMetrics = QFontMetrics(opt.font);
  opt.widget = v;
  opt.textElideMode = v->textElideMode();
  opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  opt.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(16, 16);
  return v->itemDelegateForIndex(index)->sizeHint(opt, index);
}

class Checker {
 public:
  explicit Checker(QWidget* window) : window_(window) {}

  std::vector<CutText> Run() {
    CheckOnScreen();
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (w->window() != window_ || !w->isVisible() || InsideCompound(w, window_)) continue;
      if (auto* l = qobject_cast<QLabel*>(w)) CheckLabel(l);
      else if (auto* b = qobject_cast<QPushButton*>(w)) CheckButton(b, true);
      else if (auto* c = qobject_cast<QCheckBox*>(w)) CheckButton(c, false);
      else if (auto* r = qobject_cast<QRadioButton*>(w)) CheckButton(r, false);
      else if (auto* g = qobject_cast<QGroupBox*>(w)) CheckGroupBox(g);
      else if (auto* t = qobject_cast<QTabBar*>(w)) CheckTabBar(t);
      else if (auto* h = qobject_cast<QHeaderView*>(w)) CheckHeader(h);
      else if (auto* e = qobject_cast<QLineEdit*>(w)) CheckEdit(e);
      else if (auto* m = qobject_cast<QMenuBar*>(w)) CheckMenuBar(m);
      else if (auto* s = qobject_cast<QStatusBar*>(w)) CheckStatusBar(s);
      else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) CheckDate(d);
      else if (auto* c = qobject_cast<QComboBox*>(w)) CheckCombo(c);
      if (auto* v = qobject_cast<QTableView*>(w)) CheckCells(v);
      else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QHeaderView*>(w)) CheckItems(v);
      else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) CheckMemo(m, m->document(), m->lineWrapMode() != QPlainTextEdit::NoWrap);
      else if (auto* m = qobject_cast<QTextEdit*>(w)) CheckMemo(m, m->document(), m->lineWrapMode() != QTextEdit::NoWrap);
      CheckFont(w);
    }
    return cuts_;
  }

 private:
  void Add(const QWidget* w, const QString& text, const QString& why) {
    cuts_.push_back({window_->objectName(), Name(w), text, why});
  }
  void Add(const QString& widget, const QString& text, const QString& why) {
    cuts_.push_back({window_->objectName(), widget, text, why});
  }

  // text of `size` drawn aligned in `room` (w's coordinates). Across, the
  // text's advance counts; down, the pixels its glyphs ink.
  void CheckTextRect(const QWidget* w, const QString& text, const QSize& size, const QRect& room,
                     Qt::Alignment align) {
    if (size.width() > room.width()) {
      Add(w, text, "needs " + Px(size) + " px, has " + Px(room.size()));
      return;
    }
    const QRect drawn = QStyle::alignedRect(w->layoutDirection(), align, size, room);
    const QRect ink = text.contains('\n') ? drawn : InkOf(drawn, w->fontMetrics(), text);
    if (ink.top() < room.top() || ink.bottom() > room.bottom()) {
      Add(w, text, "needs " + Px(size) + " px, has " + Px(room.size()));
      return;
    }
    QString clipper;
    const QRect seen = VisiblePart(w, window_, &clipper);
    if (!seen.contains(ink)) {
      Add(w, text, "clipped by " + (clipper.isEmpty() ? QString("the window") : clipper));
      return;
    }
    if (const QWidget* s = CoveringSibling(w, ink)) Add(w, text, "covered by " + Name(s));
  }

  void CheckLabel(QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    QString text = l->text();
    QSize size;
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance('x') / 2;
    if (indent > 0) {
      const Qt::Alignment a = l->alignment();
      if (a & Qt::AlignLeft) room.setLeft(room.left() + indent);
      if (a & Qt::AlignRight) room.setRight(room.right() - indent);
      if (a & Qt::AlignTop) room.setTop(room.top() + indent);
      if (a & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
    }
    if (l->wordWrap()) {
      if (l->heightForWidth(l->width()) > l->height())
        Add(l, text, QString("wrapped text needs %1 px high, has %2").arg(l->heightForWidth(l->width())).arg(l->height()));
      return;
    }
    if (rich) {
      QTextDocument doc;
      doc.setDefaultFont(l->font());
      doc.setDocumentMargin(0);
      doc.setHtml(text);
      size = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
      text = doc.toPlainText();
    } else {
      const int flags = l->buddy() ? Qt::TextShowMnemonic : 0;
      size = l->fontMetrics().size(flags, text);
    }
    CheckTextRect(l, text, size, room, l->alignment());
  }

  // A push button's text keeps the style's margin from the frame.
  void CheckButton(QAbstractButton* b, bool centred) {
    if (b->text().isEmpty()) return;
    const QRect room = platform::ButtonTextRect(b);
    const QSize size = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    CheckTextRect(b, b->text(), size, room,
                  centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  }

  // The style sizes the title's rectangle to the title; it must lie inside the box.
  void CheckGroupBox(QGroupBox* g) {
    if (g->title().isEmpty()) return;
    const QRect label = platform::GroupBoxTitleRect(g);
    if (!g->rect().contains(label)) {
      Add(g, g->title(), "title runs past the frame");
      return;
    }
    CheckTextRect(g, g->title(), label.size(), label, Qt::AlignCenter);
  }

  void CheckTabBar(QTabBar* t) {
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isTabVisible(i)) continue;
      const QRect tab = t->tabRect(i);
      const QSize size = t->fontMetrics().size(Qt::TextShowMnemonic, t->tabText(i));
      if (!t->rect().contains(tab)) {
        Add(QString("%1[tab %2]").arg(Name(t)).arg(i), t->tabText(i), "tab runs past the bar");
        continue;
      }
      bool hidden = false;
      for (const QToolButton* arrow : t->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (arrow->isVisible() && arrow->geometry().intersects(tab)) hidden = true;
      if (hidden) {
        Add(QString("%1[tab %2]").arg(Name(t)).arg(i), t->tabText(i), "behind the scroll arrows");
        continue;
      }
      CheckTextRect(t, t->tabText(i), size, tab, Qt::AlignCenter);
    }
  }

  void CheckHeader(QHeaderView* h) {
    if (!h->model()) return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
      const QString text = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const int need = h->fontMetrics().horizontalAdvance(text) + 2 * margin;
      const int has = h->orientation() == Qt::Horizontal ? h->sectionSize(i) : h->width();
      if (need > has)
        Add(QString("%1[section %2]").arg(Name(h)).arg(i), text,
            QString("needs %1 px, has %2").arg(need).arg(has));
    }
  }

  // One line per column: how many cells are cut, and the widest of them.
  template <class View>
  void CheckCells(View* v) {
    QAbstractItemModel* m = v->model();
    if (!m || qobject_cast<QFileSystemModel*>(m)) return;
    const int rows = std::min(m->rowCount(), 5000);
    for (int c = 0; c < m->columnCount(); ++c) {
      if (v->isColumnHidden(c) || v->columnWidth(c) == 0) continue;
      int cut = 0;
      QString worst, why;
      int worstWidth = 0;
      for (int r = 0; r < rows; ++r) {
        const QModelIndex index = m->index(r, c);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const QSize need = ItemNeed(v, index);
        int width = v->columnWidth(c);
        int height = need.height();
        if constexpr (std::is_base_of_v<QTableView, View>) {
          height = v->rowHeight(r);
          if (v->showGrid()) {  // the grid line is drawn over the cell's last pixels
            --width;
            --height;
          }
        }
        if (need.width() > width || need.height() > height) {
          ++cut;
          if (need.width() >= worstWidth) {
            worstWidth = need.width();
            worst = text;
            why = QString("row %1 needs %2 px, has %3").arg(r).arg(Px(need), Px(QSize(width, height)));
          }
        }
      }
      if (cut > 0) Add(QString("%1[column %2]").arg(Name(v)).arg(c), worst, QString("%1 cells cut; %2").arg(cut).arg(why));
    }
  }

  // Every item can be the one the box shows: each must fit its face.
  void CheckCombo(QComboBox* c) {
    const QRect room = platform::ComboTextRect(c);
    QStringList texts;
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    int cut = 0, widest = 0;
    QString worst;
    for (const QString& t : texts) {
      const int need = c->fontMetrics().horizontalAdvance(t);
      if (need <= room.width()) continue;
      ++cut;
      if (need > widest) {
        widest = need;
        worst = t;
      }
    }
    if (cut > 0)
      Add(c, worst, QString("%1 of %2 items cut; needs %3 px, has %4").arg(cut).arg(texts.size()).arg(widest).arg(room.width()));
    else if (c->currentIndex() >= 0 && c->currentText() == c->itemText(c->currentIndex()))
      CheckTextRect(c, c->currentText(), QSize(c->fontMetrics().horizontalAdvance(c->currentText()), c->fontMetrics().height()),
                    room, Qt::AlignLeft | Qt::AlignVCenter);
  }

  // Items of a list or a tree: each name whole in its rectangle, and where
  // the view is narrower, reachable by scrolling. Collapsed branches are not
  // looked at; a folder model only as far as it has read the folders. One
  // line per column: how many items are cut, and the widest of them.
  void CheckItems(QAbstractItemView* v) {
    QAbstractItemModel* m = v->model();
    if (!m) return;
    auto* tree = qobject_cast<QTreeView*>(v);
    auto* list = qobject_cast<QListView*>(v);
    QScrollBar* bar = v->horizontalScrollBar();
    const bool scrolls = v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int shift = scrolls ? bar->value() : 0;
    const int reach = v->viewport()->width() + (scrolls ? bar->maximum() : 0);
    struct Column {
      int cut = 0, widest = 0;
      QString text, why;
    };
    std::map<int, Column> columns;
    int seen = 0;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      const int rows = m->rowCount(parent);
      for (int r = 0; r < rows && seen < kMostItems; ++r) {
        if ((tree && tree->isRowHidden(r, parent)) || (list && list->isRowHidden(r))) continue;
        for (int c = 0; c < m->columnCount(parent); ++c) {
          if ((tree && tree->isColumnHidden(c)) || (list && c != list->modelColumn())) continue;
          const QModelIndex index = m->index(r, c, parent);
          const QString text = index.data(Qt::DisplayRole).toString();
          ++seen;
          if (text.isEmpty()) continue;
          const QRect rect = v->visualRect(index);
          if (rect.isEmpty()) continue;
          const QSize need = ItemNeed(v, index);
          QString problem;
          if (need.width() > rect.width())
            problem = QString("row %1 needs %2 px, has %3").arg(r).arg(need.width()).arg(rect.width());
          else if (rect.left() + shift + need.width() > reach)
            problem = QString("row %1 ends at %2 px, the view reaches %3").arg(r).arg(rect.left() + shift + need.width()).arg(reach);
          if (problem.isEmpty()) continue;
          Column& col = columns[c];
          ++col.cut;
          if (need.width() >= col.widest) {
            col.widest = need.width();
            col.text = text;
            col.why = problem;
          }
        }
        if (tree) {
          const QModelIndex first = m->index(r, 0, parent);
          if (tree->isExpanded(first)) walk(first);
        }
      }
    };
    walk(v->rootIndex());
    for (const auto& [c, col] : columns)
      if (col.cut > 0) Add(QString("%1[column %2]").arg(Name(v)).arg(c), col.text, QString("%1 items cut; %2").arg(col.cut).arg(col.why));
  }

  // A memo shows the program's lines whole: none breaks onto a second line,
  // none runs past an edge that no scroll bar reaches, and a memo paired with
  // another keeps each line beside its partner.
  void CheckMemo(QAbstractScrollArea* memo, QTextDocument* doc, bool wraps) {
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const bool scrolls = memo->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int reach = memo->viewport()->width() + (scrolls ? memo->horizontalScrollBar()->maximum() : 0);
    int cut = 0, blocks = 0;
    QString worst, why;
    for (QTextBlock b = doc->begin(); b.isValid() && blocks < kMostItems; b = b.next(), ++blocks) {
      layout->blockBoundingRect(b);  // lays the line out
      if (b.text().isEmpty() || !b.layout()) continue;
      const int lines = b.layout()->lineCount();
      int width = 0;
      for (int i = 0; i < lines; ++i) width = std::max(width, qCeil(b.layout()->lineAt(i).naturalTextWidth()));
      const int end = qCeil(doc->documentMargin()) + width;
      QString problem;
      if (wraps && lines > 1) problem = QString("line %1 breaks into %2 lines at %3 px").arg(blocks + 1).arg(lines).arg(memo->viewport()->width());
      else if (!wraps && end > reach)
        problem = QString("line %1 needs %2 px, the memo shows %3").arg(blocks + 1).arg(end).arg(reach);
      if (problem.isEmpty()) continue;
      if (++cut == 1) {
        worst = b.text();
        why = problem;
      }
    }
    if (cut > 0) Add(memo, worst, QString("%1 lines cut; %2").arg(cut).arg(why));
    if (auto* partner = memo->property(kPairedWith).value<QWidget*>()) CheckPair(memo, partner);
  }

  static int LineTop(QWidget* memo, const QTextBlock& b, QWidget* window) {
    QRect r;
    if (auto* p = qobject_cast<QPlainTextEdit*>(memo)) r = p->cursorRect(QTextCursor(b));
    else if (auto* t = qobject_cast<QTextEdit*>(memo)) r = t->cursorRect(QTextCursor(b));
    auto* area = static_cast<QAbstractScrollArea*>(memo);
    return area->viewport()->mapTo(window, r.topLeft()).y();
  }

  void CheckPair(QWidget* labels, QWidget* values) {
    auto docOf = [](QWidget* w) -> QTextDocument* {
      if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->document();
      if (auto* t = qobject_cast<QTextEdit*>(w)) return t->document();
      return nullptr;
    };
    QTextDocument* left = docOf(labels);
    QTextDocument* right = docOf(values);
    if (!left || !right || !values->isVisible()) return;
    int line = 0;
    for (QTextBlock a = left->begin(), b = right->begin(); a.isValid() && b.isValid() && line < kMostItems;
         a = a.next(), b = b.next(), ++line) {
      const int ya = LineTop(labels, a, window_), yb = LineTop(values, b, window_);
      if (std::abs(ya - yb) > 1) {
        Add(labels, a.text(),
            QString("line %1 stands %2 px from its value \"%3\" in %4").arg(line + 1).arg(ya - yb).arg(b.text(), Name(values)));
        return;
      }
    }
  }

  // What lies past the screen's edge nobody sees.
  void CheckOnScreen() {
    const QScreen* screen = window_->screen();
    if (!window_->isWindow() || !screen) return;
    const QRect frame = window_->frameGeometry();
    const QRect area = screen->availableGeometry();
    if (!area.contains(frame))
      Add(window_, window_->windowTitle(),
          QString("the window at %1,%2 %3 runs past the screen's %4").arg(frame.x()).arg(frame.y()).arg(Px(frame.size()), Px(area.size())));
  }

  // At a larger user font a font the window sets in pixels must grow too.
  void CheckFont(QWidget* w) {
    if (!w->testAttribute(Qt::WA_SetFont) || w->font().pixelSize() <= 0 || platform::UserFontScale() <= 1.0) return;
    if (platform::HasDesignedFont(w)) return;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (p->font().pixelSize() == w->font().pixelSize() && p->testAttribute(Qt::WA_SetFont)) return;  // the parent's, reported there
    Add(w, Name(w), QString("its font of %1 px stays at a user font %2 times the normal").arg(w->font().pixelSize()).arg(platform::UserFontScale()));
  }

  void CheckEdit(QLineEdit* e) {
    if (e->displayText().isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins tm = e->textMargins();
    room = room.marginsRemoved(tm).adjusted(2, 0, -2, 0);  // the edit's own side margins
    const QSize size(e->fontMetrics().horizontalAdvance(e->displayText()), e->fontMetrics().height());
    CheckTextRect(e, e->displayText(), size, room, e->alignment());
  }

  // A date box's text in its edit part, beside the drop-down button.
  void CheckDate(QDateTimeEdit* d) {
    auto* e = d->findChild<QLineEdit*>();
    if (!e || d->text().isEmpty()) return;
    const QRect room = e->geometry().adjusted(2, 0, -2, 0);  // the edit's own side margins
    const QSize size(d->fontMetrics().horizontalAdvance(d->text()), d->fontMetrics().height());
    if (size.width() > room.width())
      Add(d, d->text(), "needs " + Px(size) + " px, has " + Px(room.size()));
  }

  void CheckMenuBar(QMenuBar* m) {
    auto* more = m->findChild<QToolButton*>("qt_menubar_ext_button");
    const bool extended = more && more->isVisible();
    for (QAction* a : m->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QRect g = m->actionGeometry(a);
      if (extended && (g.isEmpty() || g.right() >= more->x()))
        Add(QString("%1[%2]").arg(Name(m), a->objectName()), a->text(), "hidden behind \u00bb");
      else if (!g.isEmpty())
        CheckTextRect(m, a->text(), m->fontMetrics().size(Qt::TextShowMnemonic, a->text()), g, Qt::AlignCenter);
    }
  }

  void CheckStatusBar(QStatusBar* s) {
    const QString text = s->currentMessage();
    if (text.isEmpty()) return;
    // Where the status bar draws its message.
    int left = 6, right = s->width() - 12;
    if (auto* grip = s->findChild<QSizeGrip*>(); grip && grip->isVisible()) right = grip->x();
    for (QWidget* c : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (c->isVisible() && !qobject_cast<QSizeGrip*>(c) && c->x() > left) right = std::min(right, c->x() - 1);
    const QRect room(left, 0, right - left, s->height());
    CheckTextRect(s, text, QSize(s->fontMetrics().horizontalAdvance(text), s->fontMetrics().height()), room,
                  Qt::AlignLeft | Qt::AlignVCenter);
  }

  QWidget* window_;
  std::vector<CutText> cuts_;
};

bool IsKnown(const CutText& c, const std::vector<KnownCut>& known) {
  for (const KnownCut& k : known) {
    if (c.window != QLatin1String(k.window)) continue;
    const QString w = QString::fromLatin1(k.widget);
    if (k.why && !c.why.startsWith(QLatin1String(k.why))) continue;
    if (w == "*" || c.widget == w || c.widget.startsWith(w + "[")) return true;
  }
  return false;
}

}  // namespace

std::vector<CutText> FindCutTexts(QWidget* window) { return Checker(window).Run(); }

QStringList UnexpectedCuts(const std::vector<CutText>& cuts, const std::vector<KnownCut>& known) {
  QStringList lines;
  for (const CutText& c : cuts)
    if (!IsKnown(c, known)) lines << QString("%1 / %2: \"%3\" %4").arg(c.window, c.widget, c.text, c.why);
  return lines;
}

std::vector<CutText> FindCutTextsInVisibleWindows(QStringList* seen) {
  std::vector<CutText> all;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::Popup) continue;
    if (seen) {
      if (seen->contains(w->objectName())) continue;
      seen->append(w->objectName());
    }
    for (CutText& c : FindCutTexts(w)) all.push_back(std::move(c));
  }
  return all;
}

void SaveWindowShots(const std::string& testName) {
  const QString folder = qEnvironmentVariable("KAPROL_WINDOW_SHOTS");
  if (folder.isEmpty() || QGuiApplication::platformName() != "xcb") return;
  QDir().mkpath(folder);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::Popup) continue;
    QApplication::processEvents();
    // Drawn by the window itself: a screen capture would show what other
    // windows cover, as no window manager brings the window in front.
    const QString name = QString("%1/%2-%3-%4x%5.png")
                             .arg(folder, QString::fromStdString(testName).replace('/', '_'), w->objectName())
                             .arg(w->width())
                             .arg(w->height());
    w->grab().save(name);
  }
}

std::string ShotName(const std::string& state) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? info->name() : "window";
  if (const QScreen* s = QGuiApplication::primaryScreen(); s && qRound(s->logicalDotsPerInch()) != 96)
    name += "-FontDpi" + std::to_string(qRound(s->logicalDotsPerInch()));
  if (const QScreen* s = QGuiApplication::primaryScreen(); s && s->size() != QSize(1600, 1200))
    name += "-Screen" + std::to_string(s->size().width()) + "x" + std::to_string(s->size().height());
  return state.empty() ? name : name + "-" + state;
}

void PairMemos(QWidget* labels, QWidget* values) { labels->setProperty(kPairedWith, QVariant::fromValue(values)); }

std::string FontScaleName(const ::testing::TestParamInfo<double>& p) {
  return p.param == 1.0 ? std::string("DefaultFont") : "Font" + std::to_string(qRound(p.param * 100));
}

ScaledAppFont::ScaledAppFont(double scale) : original_(QApplication::font()) {
  QFont f = original_;
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * scale);
  else f.setPixelSize(qRound(f.pixelSize() * scale));
  QApplication::setFont(f);
}

ScaledAppFont::~ScaledAppFont() { QApplication::setFont(original_); }

}  // namespace testsupport

#include "TextFitCheckItems.h"

#include <QAbstractItemDelegate>
#include <QFileSystemModel>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <map>

namespace testsupport::textcheck {
namespace {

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

}  // namespace

// One line per column: how many cells are cut, and the widest of them.
void CheckCells(QTableView* v, const Report& add) {
  QAbstractItemModel* m = v->model();
  if (!m || qobject_cast<QFileSystemModel*>(m)) return;
  const int rows = std::min(m->rowCount(), kMostItems);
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
      int height = v->rowHeight(r);
      if (v->showGrid()) {  // the grid line is drawn over the cell's last pixels
        --width;
        --height;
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
    if (cut > 0) add(QString("%1[column %2]").arg(Name(v)).arg(c), worst, QString("%1 cells cut; %2").arg(cut).arg(why));
  }
}

// Each name whole in its rectangle. A tree's deeper branches stand further
// right: there an item may be reached by scrolling. A list's lines are read
// down the list: one that runs behind the edge, where only the scroll bar
// would bring it, is cut, since scrolling to it hides the start of the others.
// Collapsed branches are not looked at; a folder model only as far as it has
// read the folders. One line per column: how many items are cut, and the
// widest of them.
void CheckItems(QAbstractItemView* v, const Report& add) {
  QAbstractItemModel* m = v->model();
  if (!m) return;
  auto* tree = qobject_cast<QTreeView*>(v);
  auto* list = qobject_cast<QListView*>(v);
  QScrollBar* bar = v->horizontalScrollBar();
  const bool scrolls = !list && v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
  const int shift = scrolls ? bar->value() : 0;
  const int shown = v->viewport()->width();
  const int reach = shown + (scrolls ? bar->maximum() : 0);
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
        else if (list && (rect.left() < 0 || rect.left() + need.width() > shown))
          problem = QString("row %1 spans %2 to %3 px, the list shows 0 to %4 without scrolling")
                        .arg(r)
                        .arg(rect.left())
                        .arg(rect.left() + need.width())
                        .arg(shown);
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
    if (col.cut > 0) add(QString("%1[column %2]").arg(Name(v)).arg(c), col.text, QString("%1 items cut; %2").arg(col.cut).arg(col.why));
}

}  // namespace testsupport::textcheck

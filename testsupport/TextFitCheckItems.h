#pragma once
// The cut-text check's part for the items of views: grid cells, list and
// tree items. TextFitCheck.cpp checks the controls' own texts and calls it.
#include <QSize>
#include <QString>
#include <functional>

#include "TextSight.h"

class QAbstractItemView;
class QTableView;
class QWidget;

namespace testsupport::textcheck {

inline constexpr int kMostItems = 5000;  // items of a view that the check reads

// Reports one cut: the control (or "view[column n]"), the text, what cuts it.
using Report = std::function<void(const QString& widget, const QString& text, const QString& why)>;

// Cells of a grid: each whole in its column and row.
void CheckCells(QTableView* v, const Report& add);
// Items of a list or a tree: each whole in its rectangle; a list's items whole
// in the view, a tree's within reach of its scroll bar.
void CheckItems(QAbstractItemView* v, const Report& add);

}  // namespace testsupport::textcheck

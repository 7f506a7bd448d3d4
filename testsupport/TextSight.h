#pragma once
// What of a control's text the user sees, for the cut-text check.
#include <QFontMetrics>
#include <QRect>
#include <QString>

class QWidget;

namespace testsupport::textcheck {

// The control's objectName, or its class within its parent's name.
QString Name(const QWidget* w);
QString Px(const QSize& s);
// The part of w (in its own coordinates) that its parents let the user see; a
// scrolled viewport does not count as a cut. The first parent that clips it
// goes to clippedBy.
QRect VisiblePart(const QWidget* w, const QWidget* window, QString* clippedBy);
// What a text inks of its line box: the font's unused ascent and descent
// cover nothing.
QRect InkOf(const QRect& line, const QFontMetrics& fm, const QString& text);
// A visible sibling stacked above w that covers part of ink (w's coordinates).
const QWidget* CoveringSibling(const QWidget* w, const QRect& ink);

}  // namespace testsupport::textcheck

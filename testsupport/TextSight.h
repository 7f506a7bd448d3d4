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
// A visible child of w that covers part of ink (w's coordinates): a group
// box's title under the controls it frames.
const QWidget* CoveringChild(const QWidget* w, const QRect& ink);
// The control beside a label's text (line: w's coordinates, the text's
// advance across and its ink down) that starts less than a blank after the
// text ends, with the pixels between in `gap`: the two read as one.
const QWidget* CloserThanABlank(const QWidget* w, const QRect& line, int* gap);
// The control right below a heading (a label's text as above, in a row of
// three or more texts) whose column the text leaves by more than a third of
// its width although the column could hold it.
const QWidget* OffItsColumn(const QWidget* w, const QRect& line);

}  // namespace testsupport::textcheck

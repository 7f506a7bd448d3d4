#pragma once
// How the text fit measures controls: where they stand, what they hold and
// the room their texts need. Shared by the fit and the widening of windows.
#include <QRect>
#include <QSize>
#include <QStringList>
#include <vector>

class QLayout;
class QWidget;

namespace platform::textfit {

inline constexpr const char* kReservedTexts = "kaprolReservedTexts";
inline constexpr const char* kOwnSpace = "kaprolOwnSpace";
// The widest a combo box may grow, while the screen bound holds it narrower.
inline constexpr const char* kWidestAllowed = "kaprolWidestAllowed";

enum class Axis { Across, Down };

inline int Start(const QRect& r, Axis a) { return a == Axis::Across ? r.x() : r.y(); }
inline int Extent(const QRect& r, Axis a) { return a == Axis::Across ? r.width() : r.height(); }
inline int End(const QRect& r, Axis a) { return Start(r, a) + Extent(r, a); }
inline int Extent(const QSize& s, Axis a) { return a == Axis::Across ? s.width() : s.height(); }
// Whether two rectangles share more than a touching edge on the other axis.
bool SideBySide(const QRect& p, const QRect& q, Axis a);

// Controls whose inner widgets are their own business.
bool Compound(const QWidget* w);
std::vector<QWidget*> Kids(const QWidget* c);
bool HasKids(const QWidget* c);
bool InLayout(const QLayout* l, const QWidget* w);
// Where the control stands; one that sizes itself when shown counts at that size.
QRect Place(const QWidget* w);
void SetExtent(QWidget* w, Axis a, int extent);
// The size the control needs for its texts, from the room its style leaves
// for text at its present size (it may be smaller than the control); an
// invalid size when it shows no text.
QSize NeedSize(QWidget* w);
// The pixels a label's texts ink when it stands at r: its line box less the
// font's unused ascent and descent. Other controls cover their whole rectangle.
QRect Ink(const QWidget* w, const QRect& r);
bool IsTextLabel(const QWidget* w);
// A box that a label names: an edit, a combo box or a spin box.
bool IsBox(const QWidget* w);
// Where a label's text ends when it stands at r and needs `need` pixels across.
int TextEnd(const QWidget* w, const QRect& r, int need);
// Where the mark of a check box or radio button starts inside it, or the
// first mark of a panel of them; -1 for other controls. A text that runs up
// to a mark reads as one with it.
int MarkStart(const QWidget* w);
// Whether the control's text ends at its far side, where a neighbour's mark
// can stand beside it: labels, check boxes and radio buttons.
bool TextAtEnd(const QWidget* w);
// Pictures and painted controls keep their size when room opens across them.
bool Stretches(const QWidget* w);
void RaiseMinimum(QWidget* w, Axis a, int extent);

}  // namespace platform::textfit

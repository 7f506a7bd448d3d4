#pragma once
// How the text fit measures controls: where they stand, what they hold and
// the room their texts need. Shared by the fit and the widening of windows;
// where the style draws a control's text is also the window text check's.
#include <QRect>
#include <QSize>
#include <QStringList>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLayout;
class QWidget;

namespace platform {

// Where the style draws a group box's title.
QRect GroupBoxTitleRect(const QGroupBox* box);
// Where a combo box shows its current item's text.
QRect ComboTextRect(const QComboBox* box);
// Where a button's text may stand: a push button's keeps the style's
// margin from the frame on each side.
QRect ButtonTextRect(const QAbstractButton* button);

}  // namespace platform

namespace platform::textfit {

inline constexpr const char* kReservedTexts = "kaprolReservedTexts";
inline constexpr const char* kOwnSpace = "kaprolOwnSpace";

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
// Pictures and painted controls keep their size when room opens across them.
bool Stretches(const QWidget* w);
void RaiseMinimum(QWidget* w, Axis a, int extent);

}  // namespace platform::textfit

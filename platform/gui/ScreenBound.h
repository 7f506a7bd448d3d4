#pragma once
// A window never grows past the free area of its screen (the screen less the
// desktop's panels and docks). Where a grown text would push it past, the text
// shows whole another way: a combo box keeps the width the screen allows,
// lists every item whole in its drop-down list and shows the chosen one as a
// tooltip; lists, grids and memos scroll.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;

namespace platform {

// The free area of the screen that shows most of `r`; the primary screen's
// when none shows any of it.
QRect FreeAreaFor(const QRect& r);
// The free area of the screen `w` is on, or that its window opens on.
QRect FreeArea(const QWidget* w);
// What the window system draws around `window` (title bar, borders): its own
// frame once framed, before that the frame of another framed window, else none.
QMargins FrameMargins(const QWidget* window);
// The largest size `window` can take and still lie whole, frame included, on
// the free area of its screen.
QSize RoomOnScreen(const QWidget* window);

// A combo box narrower than its longest item: its list widens to show every
// item whole, and while its face cuts the chosen item, the item is its
// tooltip (its own hint otherwise). The fit does it for a box the screen
// narrows; it follows later items and choices.
void ShowItemsInList(QComboBox* box);
// Whether the box shows its items so (the window text tests accept its face).
bool ShowsItemsInList(const QComboBox* box);

namespace textfit {

// Keeps a window that the text fit grows within its screen: the fit runs,
// and when the window came out wider than the screen allows, the designed
// state is put back and the fit runs again with the combo boxes that grew
// held narrower, as little as needed, until the window fits.
class ScreenBound {
 public:
  // Notes the window's designed state; call it before the fit.
  explicit ScreenBound(QWidget* window);
  // After the first fit: fits again through `refit` until the window lies
  // within its screen, where the combo boxes can yield enough.
  void Keep(const std::function<void()>& refit);

 private:
  struct Noted {
    QWidget* w;
    QRect geometry;
    QSize least, most;
    bool resized;
  };
  struct Box {
    QComboBox* box;
    int designed;  // its width before the fit
  };
  void Restore();
  bool FitsWith(int allowance, const std::function<void()>& refit);

  QWidget* window_;
  std::vector<Noted> noted_;
  std::vector<Box> boxes_;
};

}  // namespace textfit
}  // namespace platform

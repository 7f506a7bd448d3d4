#pragma once
// Where the style draws the texts of controls that hold more than their text.
#include <QRect>

class QAbstractButton;
class QComboBox;
class QGroupBox;

namespace platform {

// Where the style draws a group box's title.
QRect GroupBoxTitleRect(const QGroupBox* box);
// Where a combo box shows its current item's text.
QRect ComboTextRect(const QComboBox* box);
// Where a button's text may stand: a push button's keeps the style's
// margin from the frame on each side.
QRect ButtonTextRect(const QAbstractButton* button);

}  // namespace platform

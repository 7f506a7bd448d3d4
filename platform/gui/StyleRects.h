#pragma once
// Where the style draws the texts of controls that hold more than their text.
#include <QRect>

class QComboBox;
class QGroupBox;

namespace platform {

// Where the style draws a group box's title.
QRect GroupBoxTitleRect(const QGroupBox* box);
// Where a combo box shows its current item's text.
QRect ComboTextRect(const QComboBox* box);

}  // namespace platform

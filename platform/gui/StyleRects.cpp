/*
 * Copies a control's public state into a style option and asks the control's own style where its
 * text goes. The rectangles are in the control's own pixels, because initFrom takes the option's
 * rectangle from the widget. NeedSize subtracts them from the control's size to learn how much of
 * it is frame, mark or arrow, so a rectangle that is too wide here makes a control come out too
 * narrow there.
 */
#include "StyleRects.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

namespace platform {

QRect GroupBoxTitleRect(const QGroupBox* box) {
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.lineWidth = 1;
  opt.textAlignment = box->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  // The style places the title after the check mark only if the mark is among the subcontrols.
  if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (box->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

QRect ComboTextRect(const QComboBox* box) {
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  opt.editable = box->isEditable();
  opt.frame = box->hasFrame();
  opt.subControls = QStyle::SC_All;
  const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
  if (const QLineEdit* e = box->lineEdit())
    return field.marginsRemoved(e->textMargins()).adjusted(2, 0, -2, 0);  // the edit's own side margins
  return field.adjusted(1, 0, -1, 0);  // where the style draws the current item
}

QRect ButtonTextRect(const QAbstractButton* b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  QStyle::SubElement element = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(b)) element = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(b)) element = QStyle::SE_RadioButtonContents;
  auto* p = qobject_cast<const QPushButton*>(b);
  if (p) {
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
  }
  QRect room = b->style()->subElementRect(element, &opt, b);
  // Only the left edge moves: a left of 6 with an icon 16 wide becomes 26, and the right edge
  // stays.
  if (!b->icon().isNull()) room.setLeft(room.left() + b->iconSize().width() + 4);
  // A framed button keeps the air its style gives a button of its own size
  // between the text and the frame: a text up to the frame reads as cut.
  if (p && !p->isFlat()) {
    // Half the style's margin comes off each side, rounded down: 7 gives 3 left and 3 right.
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2;
    room.adjust(margin, 0, -margin, 0);
  }
  return room;
}

}  // namespace platform

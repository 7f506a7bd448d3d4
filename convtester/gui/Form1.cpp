/*
 * Shows one tab per conversion family and converts the typed value into every type of the chosen
 * family. Showing the window fills the tabs, a tab change refills the type list, and a new type or
 * text rebuilds the results; each stage ends by calling the next. The value box holds the number
 * that counts, and the up-down only follows it. Signals are blocked wherever one control is
 * updated on behalf of another, so that each change runs the chain once.
 */
#include "Form1.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "ConvRegistry.h"
#include "ExactNumber.h"
#include "ScreenBound.h"
#include "ScreenPlace.h"
#include "UpDownStep.h"

namespace {

constexpr int kIncDecLimit = 32000;
constexpr int kDesignedTypesWidth = 150;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Case-insensitive text order of the locale.
bool LessText(const QString& a, const QString& b) {
  return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
}

// The arrows beside the value box: no number of their own, so nothing can
// fall behind the box; a step starts from the box's number.
class TUpDown : public QSpinBox {
 public:
  TUpDown(QLineEdit* buddy, QWidget* parent) : QSpinBox(parent), buddy_(buddy) {
    lineEdit()->hide();
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  void stepBy(int steps) override {
    if (steps == 0) return;
    const int v = conv::StepWholeNumber(buddy_->text().toStdString(), steps, minimum(), maximum());
    {
      // With signals blocked, the box is written once, by the setText below. That call is needed
      // even when the up-down's number stays the same: after typing 3 and then 2.5 it still holds
      // 3, so a step up to 3 would emit no change.
      QSignalBlocker quiet(this);
      setValue(v);
    }
    buddy_->setText(QString::number(v));
  }

  // Wide enough for the arrows alone.
  QSize sizeHint() const override {
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const int probe = 100;
    opt.rect = QRect(0, 0, probe, QSpinBox::sizeHint().height());
    // The style lays out a trial box 100 pixels wide; the distance from the up arrow's left edge
    // to the right end, plus the frame, is the width the arrows need.
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
    const int frame = style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &opt, this);
    return {probe - up.left() + frame, opt.rect.height()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // The box's number, not the up-down's own, decides where a step goes.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  QLineEdit* buddy_;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle("Conversion Tester");
  resize(420, 466);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  ConvFamilies = new QTabBar(this);
  ConvFamilies->setObjectName("ConvFamilies");
  // Every family's tab shows whole: the window is as wide as they need.
  ConvFamilies->setUsesScrollButtons(false);
  // This tab carries no family id and stays only until FormShow replaces it.
  ConvFamilies->addTab("Testing");
  outer->addWidget(ConvFamilies);

  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  ConvTypes = new QListWidget(page);
  ConvTypes->setObjectName("ConvTypes");
  ConvTypes->setFixedWidth(kDesignedTypesWidth);
  grid->addWidget(ConvTypes, 0, 0, 2, 1);
  auto* valueRow = new QHBoxLayout;
  ConvValue = new QLineEdit("1", page);
  ConvValue->setObjectName("ConvValue");
  valueRow->addWidget(ConvValue);
  ConvValueIncDec = new TUpDown(ConvValue, page);
  ConvValueIncDec->setObjectName("ConvValueIncDec");
  ConvValueIncDec->setRange(-kIncDecLimit, kIncDecLimit);
  ConvValueIncDec->setValue(1);
  valueRow->addWidget(ConvValueIncDec);
  grid->addLayout(valueRow, 0, 1);
  ConvResults = new QListWidget(page);
  ConvResults->setObjectName("ConvResults");
  ConvResults->setFocusPolicy(Qt::NoFocus);
  ConvResults->setStyleSheet("QListWidget { background: palette(window); }");
  grid->addWidget(ConvResults, 1, 1);
  outer->addWidget(page, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  auto* panel = new QLabel(StatusBar1);
  panel->setFixedWidth(50);
  StatusBar1->addWidget(panel);
  outer->addWidget(StatusBar1);

  // The signals are connected after the controls have their first values, so building the form
  // runs none of these handlers.
  connect(ConvFamilies, &QTabBar::currentChanged, this, &TForm1::ConvFamiliesChange);
  connect(ConvTypes, &QListWidget::itemClicked, this, &TForm1::ConvTypesClick);
  // Keyboard and program selections arrive here; a click on the row that is already current
  // arrives only through itemClicked.
  connect(ConvTypes, &QListWidget::currentRowChanged, this, &TForm1::ConvTypesClick);
  connect(ConvValue, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The up-down follows a typed whole number.
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok && v >= -kIncDecLimit && v <= kIncDecLimit) {
      // Without the block, setValue would write its number back into the box while the user types,
      // turning "007" into "7". Fractions and numbers beyond the limit leave the up-down as it
      // was.
      QSignalBlocker block(ConvValueIncDec);
      ConvValueIncDec->setValue(v);
    }
    ConvValueChange();
  });
  // Serves direct setValue calls on the up-down; stepBy blocks this signal and writes the box
  // itself.
  connect(ConvValueIncDec, &QSpinBox::valueChanged, this,
          [this](int v) { ConvValue->setText(QString::number(v)); });
}

// Each show event reads the registry afresh and returns to the first tab.
void TForm1::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
}

void TForm1::FormShow() {
  // Removing and adding tabs moves the current index; blocked, the type list is filled once, by
  // the explicit call at the end.
  QSignalBlocker block(ConvFamilies);
  while (ConvFamilies->count() > 0) ConvFamilies->removeTab(0);
  std::vector<std::pair<QString, int>> families;
  for (conv::TConvFamily f : conv::GetConvFamilies()) families.emplace_back(Q(conv::ConvFamilyToDescription(f)), f);
  std::stable_sort(families.begin(), families.end(),
                   [](const auto& a, const auto& b) { return LessText(a.first, b.first); });
  // The id travels with the tab as its data, because sorting by text breaks the link between tab
  // position and registry order.
  for (const auto& [text, id] : families) ConvFamilies->setTabData(ConvFamilies->addTab(text), id);
  FitTypeList();
  // With no families the index is -1, which leaves the type list empty and the results at "No base
  // type".
  ConvFamilies->setCurrentIndex(families.empty() ? -1 : 0);
  ConvFamiliesChange();
}

void TForm1::FitTypeList() {
  // The list is as wide as the longest type name of any family, beside its
  // scroll bar, so that a tab's names show whole without scrolling.
  const QFontMetrics fm = ConvTypes->fontMetrics();
  int widest = 0;
  for (conv::TConvFamily f : conv::GetConvFamilies())
    for (conv::TConvType t : conv::GetConvTypes(f))
      widest = std::max(widest, fm.horizontalAdvance(Q(conv::ConvTypeToDescription(t))));
  QStyle* style = ConvTypes->style();
  const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ConvTypes) + 1;
  const int need = widest + 2 * textMargin + 2 * ConvTypes->frameWidth() +
                   style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ConvTypes);
  ConvTypes->setFixedWidth(std::max(kDesignedTypesWidth, need));
}

void TForm1::ConvFamiliesChange() {
  {
    // Clearing, filling and choosing row 0 would each report a row change and convert against a
    // half-filled list.
    QSignalBlocker block(ConvTypes);
    ConvTypes->clear();
    const int index = ConvFamilies->currentIndex();
    // A tab without an id, like the one made in the constructor, lists no types.
    if (index >= 0 && ConvFamilies->tabData(index).isValid()) {
      std::vector<std::pair<QString, int>> types;
      for (conv::TConvType t : conv::GetConvTypes(ConvFamilies->tabData(index).toInt()))
        types.emplace_back(Q(conv::ConvTypeToDescription(t)), t);
      std::stable_sort(types.begin(), types.end(),
                       [](const auto& a, const auto& b) { return LessText(a.first, b.first); });
      for (const auto& [text, id] : types) {
        auto* item = new QListWidgetItem(text, ConvTypes);
        item->setData(Qt::UserRole, id);
      }
    }
    if (ConvTypes->count() > 0) ConvTypes->setCurrentRow(0);
  }
  ConvValueChange();
}

void TForm1::ConvTypesClick() { ConvValueChange(); }

void TForm1::ConvValueChange() {
  ConvResults->setUpdatesEnabled(false);
  ConvResults->clear();
  const auto exact = platform::ReadExactNumber(ConvValue->text().toStdString());
  // Empty or unreadable text converts as 0 rather than as an error.
  const double value = exact ? platform::NearestDouble(*exact) : 0.0;
  QListWidgetItem* selected = ConvTypes->currentItem();
  if (!selected) {
    ConvResults->addItem("No base type");
  } else {
    const int from = selected->data(Qt::UserRole).toInt();
    const QLocale locale;
    // The first conversion that fails ends the loop: lines already added stay, and the error text
    // becomes the last one.
    try {
      for (int i = 0; i < ConvTypes->count(); ++i) {
        const QListWidgetItem* to = ConvTypes->item(i);
        const double result = conv::Convert(value, from, to->data(Qt::UserRole).toInt());
        // A result of -0.0 is replaced by 0.0 so that no minus sign shows. The locale sets the
        // separators, as in "32,566.00" for US English.
        ConvResults->addItem(locale.toString(result == 0 ? 0.0 : result, 'f', 2) + " " + to->text());
      }
    } catch (const conv::EConversionError&) {
      ConvResults->addItem("Cannot parse value");
    }
  }
  ConvResults->setUpdatesEnabled(true);
  FitResults();
}

void TForm1::FitResults() {
  // Each result line shows whole, its unit name at the end: the list widens
  // for the longest line, and the window with it, as far as the screen's free
  // area allows; only past that does the list scroll. It never narrows again,
  // so the window does not jump while the user types.
  const int lines = ConvResults->sizeHintForColumn(0);
  if (lines <= 0) return;
  const int need = lines + 2 * ConvResults->frameWidth() + ConvResults->verticalScrollBar()->sizeHint().width();
  // The part of the window outside the list is taken off the free width: with 1000 pixels free, a
  // window of 420 and a list of 220, the list may reach 800.
  const int most = platform::RoomOnScreen(this).width() - (width() - ConvResults->width());
  const int width = std::min(need, most);
  if (width <= ConvResults->width()) return;
  // A larger minimum width makes the layouts widen the window too, which may carry it past the
  // screen's edge.
  ConvResults->setMinimumWidth(width);
  if (isVisible()) platform::KeepOnScreen(this);
}

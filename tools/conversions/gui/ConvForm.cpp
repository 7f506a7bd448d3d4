#include "ConvForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

#include <algorithm>

#include "Notifier.h"
#include "ScreenPlace.h"
#include "SingleWindow.h"
#include "TextFit.h"

TConvForm* ConvForm = nullptr;

namespace {

using units::Group;

struct GroupLayout {
  Group group;
  const char* caption;
  const char* edit;
  std::vector<const char*> buttons;  // in the order of units::UnitNames
  int defaultButton;
};

const GroupLayout kGroupLayouts[] = {
    {Group::Temperature, "Temperature", "edtTemperature", {"RadioButton1", "RadioButton2"}, 0},
    {Group::Speed, "Speed", "edtSpeed", {"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton12"}, 1},
    {Group::Length, "Length", "edtLength", {"RadioButton6", "RadioButton7", "RadioButton8", "RadioButton16"}, 1},
    {Group::Pressure, "Pressure", "edtPressure", {"RadioButton9", "RadioButton10", "RadioButton11"}, 1},
    {Group::Mass, "Mass", "edtMass", {"rbOunces", "rbPounds", "rbMeters"}, 1},
    {Group::Volume, "Volume", "edVolume", {"rbUSgallons", "rbBIgallons", "rbLiters"}, 0},
    {Group::Area, "Area", "edtArea", {"RadioButton13", "RadioButton14", "RadioButton15"}, 0},
    {Group::Angle, "Angle", "edtAngle", {"RadioButton17", "RadioButton18", "RadioButton19", "RadioButton20"}, 0},
};

// Layout at 96 pixels per inch.
constexpr int kWidth = 452, kHeight = 572;
constexpr int kGroupHeight = 66;
constexpr int kLeft = 34;
constexpr int kEditWidth = 56;
constexpr int kButtonsX = 130;
constexpr int kResultX = 94, kPairStep = 119, kResultWidth = 67, kChoiceWidth = 50;
constexpr int kLineHeight = 22;
constexpr int kTypedRoom = 15;  // characters of a typed number that always show

// The decorative pictures: a thermometer and a compass rose.
QPixmap Picture(bool compass) {
  QPixmap pm(28, 28);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (compass) {
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawEllipse(3, 3, 22, 22);
    p.setBrush(Qt::red);
    p.drawPolygon(QPolygon({QPoint(14, 4), QPoint(17, 14), QPoint(11, 14)}));
  } else {
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRoundedRect(11, 2, 6, 18, 3, 3);
    p.setBrush(Qt::red);
    p.drawEllipse(8, 17, 12, 10);
  }
  return pm;
}

}  // namespace

TConvForm::TConvForm(QWidget* owner) : QMainWindow(owner) {
  setObjectName("ConvForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::Window, true);
  setWindowTitle("Conversions");
  resize(kWidth, kHeight);

  CloseForm1 = menuBar()->addAction("&Close Form");
  CloseForm1->setObjectName("CloseForm1");
  connect(CloseForm1, &QAction::triggered, this, &QWidget::close);
  Print1 = menuBar()->addAction("&Print");
  Print1->setObjectName("Print1");
  connect(Print1, &QAction::triggered, this, &TConvForm::Print1Click);

  auto* body = new QWidget(this);
  setCentralWidget(body);
  for (int i = 0; i < 2; ++i) {
    auto* image = new QLabel(body);
    image->setObjectName(i == 0 ? "Image1" : "Image2");
    image->setPixmap(Picture(i == 1));
    image->setGeometry(4, i == 0 ? 4 : 7 * kGroupHeight + 4, 28, 28);
  }

  const std::array<void (TConvForm::*)(), kGroups> handlers{
      &TConvForm::edtTemperatureChange, &TConvForm::edtSpeedChange, &TConvForm::edtLengthChange,
      &TConvForm::edtPressureChange,    &TConvForm::edtMassChange,  &TConvForm::edVolumeChange,
      &TConvForm::edtAreaChange,        &TConvForm::edtAngleChange};
  for (int r = 1; r <= kRows; ++r) {
    auto* value = new QLabel(body);
    value->setObjectName(QString("pnlResult%1").arg(r));
    value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* unit = new QLabel(body);
    unit->setObjectName(QString("pnlChoice%1").arg(r));
    unit->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Small type, so that "206264.806" and "Fahrenheit" fit their panels.
    QFont small = unit->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    unit->setFont(small);
    value->setFont(small);
    results_[static_cast<size_t>(r - 1)] = value;
    choices_[static_cast<size_t>(r - 1)] = unit;
  }

  for (int gi = 0; gi < kGroups; ++gi) {
    const GroupLayout& g = kGroupLayouts[gi];
    const size_t at = static_cast<size_t>(g.group);
    const int y = gi * kGroupHeight + 4;
    auto* caption = new QLabel(g.caption, body);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setGeometry(kLeft, y, kButtonsX - kLeft, kLineHeight);
    // Each group's buttons on a panel of their own form one radio group.
    auto* panel = new QFrame(body);
    panel->setFrameStyle(QFrame::NoFrame);
    panel->setGeometry(kButtonsX, y, kWidth - kButtonsX, kLineHeight);
    platform::KeepApart(panel);
    const auto& names = units::UnitNames(g.group);
    auto handler = handlers[static_cast<size_t>(gi)];
    const int step = (kWidth - kButtonsX - 4) / std::max<int>(3, static_cast<int>(g.buttons.size()));
    for (size_t b = 0; b < g.buttons.size(); ++b) {
      auto* button = new QRadioButton(QString::fromStdString(names[b]), panel);
      button->setObjectName(g.buttons[b]);
      button->setGeometry(static_cast<int>(b) * step, 0, step - 2, kLineHeight);
      button->setChecked(static_cast<int>(b) == g.defaultButton);
      connect(button, &QRadioButton::clicked, this, handler);
      buttons_[at].push_back(button);
    }
    auto* edit = new QLineEdit(body);
    edit->setObjectName(g.edit);
    edit->setGeometry(kLeft, y + kLineHeight + 4, kEditWidth, kLineHeight);
    connect(edit, &QLineEdit::textChanged, this, handler);
    edits_[at] = edit;
    const auto& rows = units::ResultRows(g.group);
    for (size_t k = 0; k < rows.size(); ++k) {
      const int x = kResultX + static_cast<int>(k) * kPairStep;
      pnlResult(rows[k])->setGeometry(x, y + kLineHeight + 4, kResultWidth, kLineHeight);
      pnlChoice(rows[k])->setGeometry(x + kResultWidth + 2, y + kLineHeight + 4, kChoiceWidth, kLineHeight);
    }
  }

  // Room for every unit name a result row can show, whichever unit is chosen
  // (a hundred inches show in metres, one in centimetres), and for the values
  // of small numbers such as the Beaufort bands.
  std::array<QStringList, kRows> units, values;
  for (int gi = 0; gi < kGroups; ++gi) {
    const auto g = static_cast<Group>(gi);
    for (int u = 0; u < static_cast<int>(units::UnitNames(g).size()); ++u)
      for (const char* x : {"1", "100", "12"})
        for (const units::ResultRow& row : units::ConvertGroup(g, u, x).rows) {
          units[static_cast<size_t>(row.row - 1)] << QString::fromStdString(row.unit);
          if (std::string_view(x) != "100") values[static_cast<size_t>(row.row - 1)] << QString::fromStdString(row.value);
        }
  }
  for (int r = 1; r <= kRows; ++r) {
    platform::ReserveTexts(pnlChoice(r), units[static_cast<size_t>(r - 1)]);
    platform::ReserveTexts(pnlResult(r), values[static_cast<size_t>(r - 1)]);
  }
  platform::FitToTexts(this);
  // The fitted design: each recount starts from it, so the window narrows
  // again when a long value is gone.
  designed_.push_back({body, body->geometry(), body->minimumSize()});
  for (QWidget* w : body->findChildren<QWidget*>()) designed_.push_back({w, w->geometry(), w->minimumSize()});
  designedSize_ = size();
  designedLeast_ = minimumSize();
}

TConvForm::~TConvForm() {
  if (ConvForm == this) ConvForm = nullptr;
}

TConvForm* TConvForm::ShowWindow(QWidget* owner) { return platform::ShowSingleWindow<TConvForm>(ConvForm, owner); }

void TConvForm::Recompute(units::Group g) {
  const size_t at = static_cast<size_t>(g);
  int unit = 0;
  for (size_t b = 0; b < buttons_[at].size(); ++b)
    if (buttons_[at][b]->isChecked()) unit = static_cast<int>(b);
  const units::GroupResult r = units::ConvertGroup(g, unit, edits_[at]->text().toStdString());
  if (r.rewrite) {
    edits_[at]->setText(QString::fromStdString(*r.rewrite));  // recomputes with the whole number
    return;
  }
  for (const units::ResultRow& row : r.rows) {
    pnlResult(row.row)->setText(QString::fromStdString(row.value));
    pnlChoice(row.row)->setText(QString::fromStdString(row.unit));
  }
  // A typed number of up to kTypedRoom characters shows whole, sign
  // included: its box widens as the results do. A longer text scrolls.
  platform::ReserveTexts(edits_[at], {edits_[at]->text().left(kTypedRoom)});
  // A value longer than its panel widens the panel, moves the columns on and
  // widens the window, which stays on the screen: no digit is hidden. The
  // fit starts from the design, so the window follows the values shown now.
  for (const Designed& d : designed_) {
    d.widget->setMinimumSize(d.least);
    d.widget->setGeometry(d.geometry);
  }
  // The size the user gave stays; what the last long value added goes.
  setMinimumSize(designedLeast_);
  resize((size() - grown_).expandedTo(designedSize_));
  const QSize before = size();
  platform::FitToTexts(this);
  grown_ = (size() - before).expandedTo({0, 0});
  platform::KeepOnScreen(this);
  if (!r.message.empty()) platform::ShowMessage(r.message);
}

void TConvForm::Print1Click() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintImage(printer);
}

void TConvForm::PrintImage(QPrinter& printer) {
  const QPixmap image = grab();
  QPainter p(&printer);
  const QRect page = p.viewport();
  const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
  p.setViewport(page.x(), page.y(), size.width(), size.height());
  p.setWindow(image.rect());
  p.drawPixmap(0, 0, image);
}

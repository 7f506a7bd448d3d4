#include "CalForm.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Folders.h"
#include "IniFile.h"
#include "TextUtil.h"
#include "ScreenPlace.h"

TCalForm* CalForm = nullptr;

namespace {
constexpr int kWidth = 633, kHeight = 473;
}

TCalForm::TCalForm(QWidget* parent) : QWidget(parent) {
  setObjectName("CalForm");
  setWindowTitle("Kalenteri");
  resize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  layout->addWidget(Memo1);
  FormCreate();
}

void TCalForm::FormCreate() {
  platform::IniFile ini(platform::MainSettingsFile());
  std::string f = ini.ReadString("CalForm", "fCal", "-1");
  int top = 0, left = 0, height = 0;
  // A stored place that is not numbers is passed over.
  if (f != "-1" && astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 2, 1)), top) &&
      astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 3, 1)), left) &&
      astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 4, 1)), height)) {
    resize(width(), height);
    platform::MoveOnScreen(this, QPoint(left, top));
  }
}

std::vector<std::string> TCalForm::Lines() const {
  std::vector<std::string> lines;
  const QStringList l = Memo1->toPlainText().split('\n');
  if (Memo1->toPlainText().isEmpty()) return lines;
  for (const QString& s : l) lines.push_back(s.toStdString());
  return lines;
}

void TCalForm::AddLines(const std::vector<std::string>& lines) {
  for (const auto& l : lines) Memo1->appendPlainText(QString::fromStdString(l));
}

void TCalForm::SaveCalendarPosition() {
  platform::IniFile ini(platform::MainSettingsFile());
  ini.WriteString("CalForm", "fCal",
                  "0," + std::to_string(y()) + "," + std::to_string(x()) + "," + std::to_string(height()));
}

void TCalForm::closeEvent(QCloseEvent* e) {
  SaveCalendarPosition();
  QWidget::closeEvent(e);
}

/*
 * Shows lines of text in a read-only, unwrapped box and remembers where its window stood. The
 * constructor builds the box and then restores the stored place; AddLines appends text and widens
 * the window to fit, and Lines reads the text back. The place is saved on closing and through the
 * callback given to KeepPlace.
 */
#include "CalForm.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "Folders.h"
#include "IniFile.h"
#include "ScreenBound.h"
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
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Memo1);
  FormCreate();
}

void TCalForm::FormCreate() {
  platform::IniFile ini(platform::MainSettingsFile());
  std::string f = ini.ReadString("CalForm", "fCal", "-1");
  // The stored text is "0,top,left,height", with fields counted from 1: "0,120,300,473" puts the
  // window at x 300, y 120 with height 473. The width is not stored. All three numbers must parse
  // before anything is applied.
  int top = 0, left = 0, height = 0;
  // A stored place that is not numbers is passed over.
  if (f != "-1" && astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 2, 1)), top) &&
      astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 3, 1)), left) &&
      astro::ReadInt(astro::TrimBlanks(astro::GetFields(f, ",", 4, 1)), height)) {
    resize(width(), height);
    platform::MoveOnScreen(this, QPoint(left, top));
  }
  platform::KeepPlace(this, [this] { SaveCalendarPosition(); });
}

std::vector<std::string> TCalForm::Lines() const {
  std::vector<std::string> lines;
  const QStringList l = Memo1->toPlainText().split('\n');
  // Splitting an empty text gives one empty string, so without this check an empty box would
  // report one blank line.
  if (Memo1->toPlainText().isEmpty()) return lines;
  for (const QString& s : l) lines.push_back(s.toStdString());
  return lines;
}

// Appends to what the box holds. Only the lines of this call are measured, and the window never
// narrows. A widest line of 700 with margin 4, frame 1, scroll bar 16 and a box as wide as the
// window needs 700 + 8 + 2 + 1 + 16 = 727.
void TCalForm::AddLines(const std::vector<std::string>& lines) {
  int widest = 0;
  for (const auto& l : lines) {
    const QString line = QString::fromStdString(l);
    Memo1->appendPlainText(line);
    widest = std::max(widest, Memo1->fontMetrics().horizontalAdvance(line));
  }
  // Each line whole on a line of its own: the window widens for the widest
  // as far as its screen allows, and a scroll bar reaches the rest.
  const int need = widest + 2 * qCeil(Memo1->document()->documentMargin()) + 2 * Memo1->frameWidth() + 1 +
                   Memo1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Memo1) + (width() - Memo1->width());
  if (need <= width()) return;
  resize(std::min(need, platform::RoomOnScreen(this).width()), height());
  platform::KeepOnScreen(this);
}

void TCalForm::SaveCalendarPosition() {
  platform::IniFile ini(platform::MainSettingsFile());
  const QPoint at = platform::FramePlace(this);
  // The field order must match what FormCreate reads.
  ini.WriteString("CalForm", "fCal",
                  "0," + std::to_string(at.y()) + "," + std::to_string(at.x()) + "," + std::to_string(height()));
}

void TCalForm::closeEvent(QCloseEvent* e) {
  SaveCalendarPosition();
  QWidget::closeEvent(e);
}

#include "RunPacer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cmath>

namespace {
// New lines go in about 10 times a second.
constexpr std::chrono::milliseconds kLineInterval = 2 * platform::kProgressInterval;
// Laying out and painting the views takes at most a tenth of a run's time,
// however long they grow.
constexpr int kRunTimePerViewTime = 9;
}  // namespace

LineBatch::LineBatch(QListWidget* list) : list_(list) {}
LineBatch::LineBatch(QPlainTextEdit* memo) : memo_(memo) {}
void LineBatch::SetMemo(QPlainTextEdit* memo) { memo_ = memo; }

void LineBatch::Flush() {
  if (waiting_.isEmpty()) return;
  if (memo_) {
    // A run's lines are no edit to undo; recording them would cost a fifth of their time.
    QTextDocument* doc = memo_->document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    memo_->appendPlainText(waiting_.join('\n'));
    doc->setUndoRedoEnabled(undo);
  }
  if (list_) FlushList();
  waiting_.clear();
}

void LineBatch::Clear() {
  waiting_.clear();
  if (memo_) memo_->clear();
  if (list_) list_->clear();
}

// The width a line needs, from the advances of its characters: measuring each
// line whole would cost the list more than the run's own work per file.
int LineBatch::Width(const QString& line, const QFontMetricsF& fm) const {
  qreal w = 0;
  for (QChar c : line) {
    const char16_t u = c.unicode();
    w += u < 128 ? advance_[u] : fm.horizontalAdvance(c);
  }
  return static_cast<int>(std::ceil(w)) + margin_ + 1;
}

void LineBatch::FlushList() {
  const QFontMetricsF fm(list_->font());
  qsizetype first = 0;
  if (margin_ < 0) {
    // The view's own measure of one line gives the margins and the row height.
    auto* probe = new QListWidgetItem(waiting_.front(), list_);
    const QSize size = list_->sizeHintForIndex(list_->model()->index(list_->row(probe), 0));
    for (char16_t u = 0; u < 128; ++u) advance_[u] = fm.horizontalAdvance(QChar(u));
    margin_ = std::max(0, size.width() - static_cast<int>(std::ceil(fm.horizontalAdvance(waiting_.front()))));
    rowHeight_ = size.height();
    probe->setSizeHint(QSize(std::max(size.width(), Width(waiting_.front(), fm)), rowHeight_));
    first = 1;
  }
  // Every row carries its size, so a new batch lays the list out without
  // measuring the rows already there.
  for (qsizetype i = first; i < waiting_.size(); ++i) {
    auto* item = new QListWidgetItem(waiting_[i]);
    item->setSizeHint(QSize(Width(waiting_[i], fm), rowHeight_));
    list_->addItem(item);
  }
  list_->scrollToBottom();
}

RunPacer::RunPacer(std::vector<LineBatch*> batches) : batches_(std::move(batches)), lines_(kLineInterval) {
  loop_.OpenNow();  // the windows show the run's start (and a Cancel already clicked) at once
}

void RunPacer::Flush() {
  for (LineBatch* b : batches_) b->Flush();
}

bool RunPacer::Tick() {
  if (!loop_.Due()) return false;
  const bool lines = lines_.Due();
  if (lines) Flush();
  const auto flushed = platform::clock().Monotonic();
  QApplication::processEvents();
  // The views lay themselves out and paint in the message loop, a cost that
  // grows with their length (adding the lines costs the same however often):
  // it sets the wait before the next batch.
  if (lines) lines_.ShutFor((platform::clock().Monotonic() - flushed) * kRunTimePerViewTime);
  return true;
}

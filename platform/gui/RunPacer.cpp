#include "RunPacer.h"

#include <QApplication>
#include <QEvent>
#include <QThreadPool>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextDocument>
#include <cmath>
#include <memory>
#include <mutex>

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
  Append();
  Show();
}

void LineBatch::Show() {
  if (list_ && shown_ < list_->count()) list_->scrollToBottom();
  if (list_) shown_ = list_->count();
}

void LineBatch::Append() {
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
  shown_ = 0;
  // A run that empties the view before each file mostly finds it empty already.
  if (memo_ && !memo_->document()->isEmpty()) memo_->clear();
  if (list_ && list_->count() > 0) list_->clear();
}

// The advance of a line from its characters' advances: measuring each line
// whole would cost the list more than the run's own work per file. Negative
// for a line the table cannot tell (control characters, or characters that
// another font draws, with other heights).
qreal LineBatch::Advance(const QString& line, const QFontMetricsF& fm) const {
  qreal w = 0;
  for (QChar c : line) {
    const char16_t u = c.unicode();
    if (u < 32) return -1;
    if (u < 128) {
      w += advance_[u];
    } else {
      if (c.isSurrogate() || !font_.supportsCharacter(c)) return -1;
      w += fm.horizontalAdvance(c);
    }
  }
  return w;
}

void LineBatch::FlushList() {
  const QFontMetricsF fm(list_->font());
  if (!tableFilled_) {
    for (char16_t u = 0; u < 128; ++u) advance_[u] = fm.horizontalAdvance(QChar(u));
    font_ = QRawFont::fromFont(list_->font());
    tableFilled_ = true;
  }
  for (const QString& line : waiting_) {
    // Every row carries its size, so a new batch lays the list out without
    // measuring the rows already there.
    auto* item = new QListWidgetItem(line);
    const qreal advance = rowHeight_ > 0 ? Advance(line, fm) : -1;
    if (advance >= 0) item->setSizeHint(QSize(static_cast<int>(std::ceil(advance)) + margin_, rowHeight_));
    list_->addItem(item);
    if (advance >= 0) continue;
    // The view's own measure; the first line the table can tell also gives the
    // margins and the row height of the others.
    const QSize size = list_->sizeHintForIndex(list_->model()->index(list_->row(item), 0));
    item->setSizeHint(size);
    const qreal own = rowHeight_ > 0 ? -1 : Advance(line, fm);
    if (own >= 0) {
      margin_ = std::max(0, size.width() - static_cast<int>(std::ceil(own))) + 1;
      rowHeight_ = size.height();
    }
  }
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
  if (lines)
    for (LineBatch* b : batches_) b->Append();
  // Showing the new lines lays the views out and paints them, a cost that grows
  // with their length (adding the lines costs the same however often): it sets
  // the wait before the next batch.
  const auto appended = platform::clock().Monotonic();
  if (lines)
    for (LineBatch* b : batches_) b->Show();
  QApplication::processEvents();
  if (lines) lines_.ShutFor((platform::clock().Monotonic() - appended) * kRunTimePerViewTime);
  return true;
}

namespace {
// What the worker and the waiting loop share: the worker wakes the loop
// through receiver only while the loop still waits.
struct BesideState {
  std::mutex mutex;
  bool done = false;
  QObject* receiver = nullptr;
};
}  // namespace

bool RunBesideLoop(std::function<void()> work, const std::function<bool()>& stop) {
  auto state = std::make_shared<BesideState>();
  QObject receiver;
  state->receiver = &receiver;
  // The global pool: the program waits for the work before it ends.
  QThreadPool::globalInstance()->start([state, work = std::move(work)] {
    work();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    if (state->receiver) QCoreApplication::postEvent(state->receiver, new QEvent(QEvent::User));
  });
  bool done = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      done = state->done;
    }
    if (done || stop()) break;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  std::lock_guard<std::mutex> lock(state->mutex);
  state->receiver = nullptr;
  return done;
}

#pragma once
#include <QPointer>
#include <QRawFont>
#include <QStringList>
#include <functional>
#include <vector>

#include "RateGate.h"

class QFontMetricsF;
class QListWidget;
class QPlainTextEdit;

// Lines that a long run adds to a list box or memo. They wait and go in
// together, so that the view lays itself out once per batch, not once per line.
class LineBatch {
 public:
  LineBatch() = default;
  explicit LineBatch(QListWidget* list);
  explicit LineBatch(QPlainTextEdit* memo);
  // The memo the lines go to from now on; lines waiting go there too.
  void SetMemo(QPlainTextEdit* memo);

  void Add(const QString& line) { waiting_.append(line); }
  // Appends the waiting lines, then shows them (a list box scrolls to its last line).
  void Flush();
  void Append();
  void Show();
  // Drops the waiting lines and empties the view.
  void Clear();
  qsizetype Waiting() const { return waiting_.size(); }

 private:
  void FlushList();
  qreal Advance(const QString& line, const QFontMetricsF& fm) const;

  QPointer<QListWidget> list_;
  QPointer<QPlainTextEdit> memo_;
  QStringList waiting_;
  // The list's rows, measured once: text margins, row height, advances of ASCII.
  int margin_ = 0, rowHeight_ = 0;
  int shown_ = 0;  // rows of the list when it last showed its last line
  bool tableFilled_ = false;
  qreal advance_[128] = {};
  QRawFont font_;  // the list's own font, without the fonts that stand in for it
};

// Paces a long run on the main thread. After each item the run calls Tick():
// at most once per kProgressInterval the message loop runs once (so Cancel is
// seen; the first time at once), and about every second time the waiting
// lines go in, so the views scroll and repaint about 10 times a second. Lines
// go in less often while long views make laying them out costly: the window
// costs the run a small constant per item however long its lists grow.
class RunPacer {
 public:
  explicit RunPacer(std::vector<LineBatch*> batches);
  // True when the message loop ran.
  bool Tick();
  // Appends every waiting line now (before a message box, at the end of a run).
  void Flush();

 private:
  std::vector<LineBatch*> batches_;
  platform::RateGate loop_, lines_;
};

// Runs work on another thread while the message loop runs here, so that the
// window repaints and answers (Cancel too) while, say, a flush waits for the
// disk. Returns true when the work is done, false as soon as stop() is true
// after an event (the work then finishes on its own).
bool RunBesideLoop(std::function<void()> work, const std::function<bool()>& stop);

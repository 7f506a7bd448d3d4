#include "UnsavedWork.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "Notifier.h"
#include "SingleWindow.h"

namespace platform {
namespace {

// Also across windows: a window's own windows count as its own.
bool OwnedBy(const QWidget* w, const QWidget* owner) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (p == owner) return true;
  return false;
}

}  // namespace

bool ConfirmClose(const std::string& question, const std::function<bool()>& save) {
  switch (notifier().AskYesNoCancel(question)) {
    case Notifier::Reply::Yes:
      return save();
    case Notifier::Reply::No:
      return true;
    case Notifier::Reply::Cancel:
      break;
  }
  return false;
}

bool CloseWindowsWithUnsavedWork(QWidget* owner) {
  QList<QPointer<QWidget>> asking;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* work = dynamic_cast<UnsavedWork*>(w);
    if (!work || w == owner || !w->isVisible() || !work->HasUnsavedWork()) continue;
    if (owner && !OwnedBy(w, owner)) continue;
    asking << w;
  }
  for (const QPointer<QWidget>& w : asking) {
    // Closing one may have closed another (an owned window) already.
    if (!w) continue;
    auto* work = dynamic_cast<UnsavedWork*>(w.data());
    if (!work || !w->isVisible() || !work->HasUnsavedWork()) continue;
    // The user sees which window asks.
    ShowInFront(w);
    if (!w->close()) return false;
  }
  return true;
}

}  // namespace platform

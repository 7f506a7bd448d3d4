#include "HeldMessages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <set>

namespace platform {
namespace {

// The held boxes standing now, by their text.
std::set<std::string>& Standing() {
  static std::set<std::string> texts;
  return texts;
}

void ShowHeld(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    // The same failure told every minute while nobody is at the desk: one box.
    if (!Standing().insert(text).second) continue;
    platform::ShowMessage(text);
    Standing().erase(text);
  }
}

}  // namespace

HeldMessages::HeldMessages() : previous_(SetNotifier(this)) {}

HeldMessages::~HeldMessages() {
  SetNotifier(previous_);
  if (held_.empty()) return;
  if (auto* outer = dynamic_cast<HeldMessages*>(previous_)) {
    outer->held_.insert(outer->held_.end(), held_.begin(), held_.end());
    return;
  }
  if (!QCoreApplication::instance()) {
    ShowHeld(held_);
    return;
  }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [texts = std::move(held_)] { ShowHeld(texts); }, Qt::QueuedConnection);
}

void HeldMessages::ShowMessage(const std::string& text) { held_.push_back(text); }

bool HeldMessages::AskYesNo(const std::string& text) {
  // A question needs its answer now.
  Notifier* self = SetNotifier(previous_);
  const bool yes = notifier().AskYesNo(text);
  SetNotifier(self);
  return yes;
}

Notifier::Reply HeldMessages::AskYesNoCancel(const std::string& text) {
  Notifier* self = SetNotifier(previous_);
  const Reply reply = notifier().AskYesNoCancel(text);
  SetNotifier(self);
  return reply;
}

void HeldMessages::Beep() {
  Notifier* self = SetNotifier(previous_);
  notifier().Beep();
  SetNotifier(self);
}

}  // namespace platform

/*
 * Routes messages and questions to standard error until SetNotifier installs another notifier;
 * questions are then answered No or Cancel at once, so nothing waits for a user.
 */
#include "Notifier.h"

#include <cstdio>

namespace platform {
namespace {
class StderrNotifier : public Notifier {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskYesNo(const std::string& text) override {
    std::fprintf(stderr, "%s (no)\n", text.c_str());
    return false;
  }
  Reply AskYesNoCancel(const std::string& text) override {
    std::fprintf(stderr, "%s (cancel)\n", text.c_str());
    return Reply::Cancel;
  }
  void Beep() override {}
};
StderrNotifier g_default;
Notifier* g_current = &g_default;
}  // namespace

Notifier::Reply Notifier::AskYesNoCancel(const std::string&) { return Reply::Cancel; }

Notifier& notifier() { return *g_current; }

Notifier* SetNotifier(Notifier* n) {
  Notifier* prev = g_current;
  g_current = n ? n : &g_default;
  // The default goes out as nullptr, which SetNotifier accepts as the request to restore it.
  return prev == &g_default ? nullptr : prev;
}

}  // namespace platform

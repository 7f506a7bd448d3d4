#pragma once
#include "Notifier.h"

namespace platform {

// Message boxes titled with the application's name; installed by the program entry.
class QtNotifier : public Notifier {
 public:
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  Reply AskYesNoCancel(const std::string& text) override;
  void Beep() override;
};

}  // namespace platform

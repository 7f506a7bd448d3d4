#pragma once
#include <string>
#include <vector>

#include "Notifier.h"

namespace platform {

// Holds back the message boxes raised while it lives and shows them from the
// event loop once it is gone: a window being shown appears first, and its
// boxes follow instead of keeping it off screen; work driven by a timer runs
// to its end, and the timer keeps ticking while the box stands. A box whose
// text is still standing from an earlier hold is not opened over itself.
// Questions and beeps pass at once. Nested holds hand their boxes to the
// outer one, in order.
class HeldMessages : public Notifier {
 public:
  HeldMessages();
  ~HeldMessages() override;
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  Reply AskYesNoCancel(const std::string& text) override;
  void Beep() override;

 private:
  Notifier* previous_;
  std::vector<std::string> held_;
};

}  // namespace platform

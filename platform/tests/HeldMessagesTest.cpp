#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "HeldMessages.h"
#include "Notifier.h"

namespace {

// A box that stands until whileOpen returns, as a modal box's ShowMessage
// returns only when it is closed.
class StandingBoxes : public platform::Notifier {
 public:
  StandingBoxes() : previous_(platform::SetNotifier(this)) {}
  ~StandingBoxes() override { platform::SetNotifier(previous_); }
  void ShowMessage(const std::string& text) override {
    shown.push_back(text);
    if (whileOpen) {
      const std::function<void()> open = std::move(whileOpen);
      whileOpen = nullptr;
      open();
    }
  }
  bool AskYesNo(const std::string&) override { return true; }
  void Beep() override {}

  std::vector<std::string> shown;
  std::function<void()> whileOpen;

 private:
  platform::Notifier* previous_;
};

void Tell(const std::vector<std::string>& texts) {
  platform::HeldMessages hold;
  for (const std::string& t : texts) platform::ShowMessage(t);
}

}  // namespace

// Work that a timer runs every minute meets the same failure again while its
// first box still stands: that box is not opened a second time over it; other
// boxes are, and once it is closed the same text opens again.
TEST(HeldMessages, ABoxStillStandingIsNotOpenedOverItself) {
  StandingBoxes boxes;
  boxes.whileOpen = [&] {
    Tell({"File could not be saved", "Time error 07x0"});
    QApplication::processEvents();
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"File could not be saved", "Time error 07x0"}));
  };
  Tell({"File could not be saved"});
  EXPECT_TRUE(boxes.shown.empty());  // held until the event loop runs
  QApplication::processEvents();
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"File could not be saved", "Time error 07x0"}));

  Tell({"File could not be saved", "File could not be saved"});
  QApplication::processEvents();
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"File could not be saved", "Time error 07x0",
                                                   "File could not be saved", "File could not be saved"}));
}

#pragma once
#include <string>
#include <vector>

namespace platform {

// Message boxes and beeps of the core go through here, so that tests never
// block on a modal box.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // A Yes/No/Cancel question; Cancel where nobody can answer.
  enum class Reply { Yes, No, Cancel };
  virtual Reply AskYesNoCancel(const std::string& text);
  virtual void Beep() = 0;
};

// The current notifier; by default one that writes to standard error.
Notifier& notifier();
// Installs n (not owned) and returns the previous one; nullptr restores the default.
Notifier* SetNotifier(Notifier* n);

// Shorthands.
inline void ShowMessage(const std::string& text) { notifier().ShowMessage(text); }
inline void Beep() { notifier().Beep(); }

// Keeps what was shown; answers questions with a preset reply.
class RecordingNotifier : public Notifier {
 public:
  RecordingNotifier() : previous_(SetNotifier(this)) {}
  ~RecordingNotifier() override { SetNotifier(previous_); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return reply;
  }
  Reply AskYesNoCancel(const std::string& text) override {
    questions.push_back(text);
    return choice;
  }
  void Beep() override { ++beeps; }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  int beeps = 0;
  bool reply = true;
  Reply choice = Reply::No;

 private:
  Notifier* previous_;
};

}  // namespace platform

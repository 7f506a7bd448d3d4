#pragma once
// Windows that hold work a close would lose: they ask before closing, and
// the program asks them all before it ends.
#include <functional>
#include <string>

class QWidget;

namespace platform {

// Mixed into a window that can hold unsaved work.
class UnsavedWork {
 public:
  virtual ~UnsavedWork() = default;
  virtual bool HasUnsavedWork() const = 0;
};

// Asks whether to save before closing: Yes runs save (the window stays when
// it fails or is called off), No drops the work, Cancel stays. True when the
// window may close.
bool ConfirmClose(const std::string& question, const std::function<bool()>& save);

// Closes every shown window holding unsaved work (only those owned by owner
// when it is given), each asking first; false when one of them stays open.
bool CloseWindowsWithUnsavedWork(QWidget* owner = nullptr);

}  // namespace platform

#pragma once
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlainText.h"
#include "TextFile.h"
#include "RivomatCore.h"

// One OK run of the file utility: the preparation, the questions, the list or
// subfolder walk with the operation of the chosen option, and the summary.
namespace rivomat {

// What a run tells the windows. Texts are UTF-8 (names that are not UTF-8
// are shown as Windows-1252); the files themselves are acted on by their bytes.
class RunSink {
 public:
  virtual ~RunSink() = default;
  // The result window shown; emptied too when empty is set.
  virtual void ShowResult(bool /*empty*/) {}
  virtual void AddLine(const std::string& /*line*/) {}
  // The "Handled Folders and Files" window.
  virtual void ShowLog(bool /*empty*/) {}
  virtual void LogLine(const std::string& /*line*/) {}
  virtual void Notice(const std::string& text) { rivomat::Notice(text); }
  virtual void Box(const std::string& text);
  virtual bool Ask(const std::string& question);
  // After every file (and folder) of a walk: lets the message loop run.
  virtual void Yield() {}
  // Once at the end of a run that wrote files: flushes the file system of folder.
  virtual void Flush(const std::filesystem::path& folder);
};

struct ListEntry {
  std::string name;  // native bytes
  bool selected = false;
};

struct RunRequest {
  Option option = Option::Find;
  std::string label;                 // text of the label box
  std::string search;                // text of the search edit
  std::string oldStr, newStr;        // the "Replace" dialog's edits
  bool caseInsensitive = false;      // its "Case insignificant" box
  std::time_t chosen = 0;            // "Modified after Date": 00:00 local of the picked day
  bool subfolders = false;           // "All Subfolders"
  std::filesystem::path folder;      // the folder list's folder
  std::vector<ListEntry> entries;    // the file list, in order
  std::filesystem::path copyFolder;  // the "Copy to" window's folder
  platform::CopyOptions copyOptions; // tests inject failures here
  int lineNumberValue = 0;           // set by the run from the search text
};

// Shared with the window while a run goes on.
struct RunState {
  bool CancelFlag = false;
  bool running = false;
  int counter = 0;
  int FilesCopied = 0;
};

struct RunOutcome {
  bool wentOn = false;
  bool failed = false;  // an error ended the run (shown through Box)
  std::string error;
};

// Runs the OK button's work. A second call while a run is going on does nothing.
RunOutcome RunOk(const RunRequest& request, RunState& state, RunSink& sink);

// Name rules (ASCII letters only change case).
using platform::LowerAscii;
std::string FirstUpper(const std::string& name);
// Every occurrence of oldStr, found without regard to case, replaced; the name
// unchanged when oldStr is empty or does not occur in it with case.
std::string ReplaceInName(const std::string& name, const std::string& oldStr,
                          const std::string& newStr);
// A name a rename may give: not empty, no "/" or NUL, not "." or "..".
bool AcceptableName(const std::string& name);

// '<name padded>  1.2.2008   9:05:00' for a modification text 'date time'.
std::string ModifiedLine(const std::string& name, const std::string& modified);
// The file's local last-write time (cut to two seconds) as 'date time', when
// later than chosen; else empty. The time is left out at exactly midnight.
std::string ModifiedAfter(const std::filesystem::path& file, std::time_t chosen);

// A text a name is shown by: itself when UTF-8, else read as Windows-1252.
using platform::DisplayName;

}  // namespace rivomat

/*
 * Carries out one press of OK. RunOk takes a plan from PlanRun, puts its question, lets a Walker
 * go through the files and then reports the outcome to the sink. The Walker goes through either
 * the file list (ListWalk) or the folder tree (SearchDir), and both hand their files to
 * HandleFile, which picks the work by option. Counts and the cancel flag live in the RunState
 * shared with the caller. Notices raised during the walk are held back until it is over, and a
 * RunError ends the walk but not the closing steps after it.
 */
#include "RivomatRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "FileOps.h"
#include "Folders.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "RivomatWalker.h"

namespace rivomat {
namespace fs = std::filesystem;
using astro::ResStr;

namespace detail {

namespace {
constexpr int kNoSuccess = 65201;
}  // namespace

// Unlike a RunError this does not end the walk: the box names the file and the next one follows.
void Walker::Failure(const std::string& name) { sink_.Box(ResStr(kNoSuccess) + ": " + DisplayName(name)); }

void Walker::FindName(const std::string& name) {
  // Both sides are lowered, so "AB" finds "xaby". An empty search text would match at position 0
  // of every name, so it is ruled out first.
  std::string needle = LowerAscii(req_.search);
  if (!needle.empty() && LowerAscii(name).find(needle) != std::string::npos) {
    sink_.AddLine(DisplayName(name));
    ++state_.counter;
  }
}

void Walker::Rename(const fs::path& folder, const std::string& name, const std::string& newName,
                    bool countAndList) {
  // Has to pass before the paths are joined: a newName with a slash would make folder / newName
  // point into another folder.
  if (!AcceptableName(newName)) {
    Failure(name);
    return;
  }
  if (!platform::RenameNoReplace(folder / name, folder / newName)) {
    Failure(name);
    return;
  }
  // Lower and FirstUp pass false, so their renames are neither counted nor listed. RepFilStr
  // passes true: it counts in both kinds of walk but lists the new name only in a subfolder run.
  if (countAndList) {
    ++state_.counter;
    if (req_.subfolders) sink_.AddLine(DisplayName(newName));
  }
}

void Walker::Delete(const fs::path& folder, const std::string& name) {
  struct stat st{};
  fs::path p = folder / name;
  // unlink asks for write permission on the folder, not on the file, so a file without any write
  // bit is held back here: 0444 & 0222 is 0 and gives a Failure, 0644 & 0222 is 0200 and goes on.
  // Links are exempt, as unlink removes the link and not its target. When lstat fails, unlink is
  // still tried and its result decides.
  bool readOnly = ::lstat(p.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 0222) == 0;
  if (readOnly || ::unlink(p.c_str()) != 0) Failure(name);
}

void Walker::Modified(const fs::path& folder, const std::string& name) {
  std::string text = ModifiedAfter(folder / name, req_.chosen);
  if (!text.empty()) sink_.AddLine(ModifiedLine(DisplayName(name), text));
}

void Walker::CopyOne(const std::string& name) {
  std::string error;
  platform::CopyOptions options = req_.copyOptions;
  options.sync = false;  // the run flushes the copies once at its end
  CopyResult r = CopyFileChunked(req_.folder / name, req_.copyFolder / name, error, options,
                                 [this](const std::string& text) { sink_.Notice(text); });
  // Failed ends the whole run through the catch in RunOk. A result that is neither Failed nor
  // Copied leaves the count alone and the walk goes on.
  if (r == CopyResult::Failed) throw RunError(error);
  if (r != CopyResult::Copied) return;
  // Every copy goes to the same copyFolder, so noting its file system at the first one is enough
  // for FlushWritten. This relies on RunOk setting FilesCopied to 0 before a copy run.
  if (state_.FilesCopied++ == 0) {
    struct stat st{};
    if (::stat(req_.copyFolder.c_str(), &st) == 0) written_.emplace(st.st_dev, req_.copyFolder);
  }
}

// Returns false when the walk ends after this file ("Line by Number").
bool Walker::HandleFile(const fs::path& folder, const std::string& name, bool selected,
                        bool plainFile) {
  // A label overrides the list's selection both ways: it can take an unselected file and drop a
  // selected one.
  if (!req_.label.empty()) selected = LabelTakes(req_.label, name);
  // Stands before the selection test, so names are searched whether or not their files are
  // selected.
  if (req_.option == Option::FindFnams) {
    FindName(name);
    return true;
  }
  if (!selected) return true;
  switch (req_.option) {
    case Option::Lower: {
      std::string lower = LowerAscii(name);
      if (lower != name) Rename(folder, name, lower, false);
      break;
    }
    case Option::FirstUp: {
      std::string first = FirstUpper(name);
      if (first != name) Rename(folder, name, first, false);
      break;
    }
    case Option::RepFilStr: {
      std::string n = ReplaceInName(name, req_.oldStr, req_.newStr);
      // A name that comes out empty, such as "abc" with "abc" replaced by nothing, is skipped
      // without a message; other unusable names reach Rename and give a Failure.
      if (n != name && !n.empty()) Rename(folder, name, n, true);
      break;
    }
    case Option::Replace:
      if (ReplaceInFile(folder, name)) ++state_.counter;
      break;
    case Option::Find:
      FindInFile(folder, name, plainFile);
      break;
    case Option::ModDte:
      Modified(folder, name);
      break;
    case Option::Delete:
      Delete(folder, name);
      break;
    case Option::Copy:
      // Emptied for each file, so the window ends up with the last one only. The name is added
      // after CopyOne returns, hence not for a copy that throws.
      sink_.ShowResult(true);
      CopyOne(name);
      sink_.AddLine(DisplayName(name) + "  ");
      break;
    case Option::Lines:
      LineByNumber(folder, name);
      return false;
    case Option::Numbers:
      NumberOfLine(folder, name);
      break;
    case Option::FindFnams:
    case Option::Print:
      break;
  }
  return true;
}

void Walker::ListWalk() {
  for (const ListEntry& e : req_.entries) {
    if (Cancelled()) break;
    if (!HandleFile(req_.folder, e.name, e.selected, false)) break;
    // Lets the message loop run, so a cancel made in the window can be seen by the check before
    // the next file.
    sink_.Yield();
  }
}

void Walker::SearchDir(const fs::path& folder) {
  sink_.ShowLog(false);
  // Only the outermost call finds root_ empty; the recursive calls keep the starting folder. If it
  // cannot be resolved, the path as given serves instead.
  if (root_.empty()) {
    std::error_code ec;
    root_ = fs::canonical(folder, ec);
    if (ec) root_ = folder;
  }
  // The entries are collected before any file is handled, so renaming files on the way does not
  // disturb the loops below.
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder, entries)) return;
  for (const auto& e : entries) {
    if (!e.IsFileLike()) continue;
    if (Cancelled()) return;
    sink_.LogLine("  " + DisplayName(e.name));
    // With an empty label no file is selected.
    HandleFile(folder, e.name, false, e.kind == platform::EntryKind::File);
    sink_.Yield();
  }
  // Linked folders are never entered: they may loop or leave the tree.
  for (const auto& e : entries) {
    if (e.kind != platform::EntryKind::Folder) continue;
    // The flag stays set for the rest of the run, so each level of the recursion returns in its
    // turn.
    if (Cancelled()) return;
    sink_.LogLine("*" + DisplayName(e.name));
    SearchDir(folder / e.name);
    sink_.Yield();
  }
}

}  // namespace detail

namespace {

constexpr int kTaskPerformed = 65207;
constexpr int kDirectoryError = 65214;
constexpr int kFilesCopied = 65223;
constexpr int kFilesFound = 65224;
constexpr int kLinesFound = 65229;

// The sink of a walk: notices wait and are shown once each when the walk
// ends, one that came for several files once with their number; everything
// else goes through at once.
class HeldNotices : public RunSink {
 public:
  explicit HeldNotices(RunSink& to) : to_(to) {}
  void ShowResult(bool empty) override { to_.ShowResult(empty); }
  void AddLine(const std::string& line) override { to_.AddLine(line); }
  void ShowLog(bool empty) override { to_.ShowLog(empty); }
  void LogLine(const std::string& line) override { to_.LogLine(line); }
  void Notice(const std::string& text) override {
    // Whole texts are compared and the order of first arrival is kept. Three equal notices make
    // one entry with n = 3, which Release shows as the text followed by " (3 files)".
    for (auto& [t, n] : held_)
      if (t == text) {
        ++n;
        return;
      }
    held_.emplace_back(text, 1);
  }
  void Box(const std::string& text) override { to_.Box(text); }
  bool Ask(const std::string& question) override { return to_.Ask(question); }
  void Yield() override { to_.Yield(); }
  void Flush(const fs::path& folder) override { to_.Flush(folder); }
  void Release() {
    for (const auto& [text, n] : held_) to_.Notice(n > 1 ? text + " (" + std::to_string(n) + " files)" : text);
    held_.clear();
  }

 private:
  RunSink& to_;
  std::vector<std::pair<std::string, int>> held_;
};

}  // namespace

void RunSink::Box(const std::string& text) { platform::ShowMessage(text); }
void RunSink::Flush(const fs::path& folder) { platform::SyncFileSystem(folder); }
bool RunSink::Ask(const std::string& question) { return platform::notifier().AskYesNo(question); }

RunOutcome RunOk(const RunRequest& request, RunState& state, RunSink& sink) {
  RunOutcome out;
  // Yield can run the message loop in the middle of a walk, so a second OK may arrive here while
  // the first is still going on.
  if (state.running) return out;
  state.running = true;
  // Clears running on every way out, early returns and exceptions other than RunError included; if
  // it stayed set, the next call would return at once.
  struct Done {
    RunState& s;
    ~Done() { s.running = false; }
  } done{state};

  if (request.subfolders) sink.ShowLog(true);
  state.CancelFlag = false;
  state.counter = 0;
  RunPlan plan = PlanRun(request.option, request.search);
  if (request.option == Option::Copy) state.FilesCopied = 0;
  if (plan.showResult) sink.ShowResult(true);
  if (!plan.goOn) return out;
  if (!plan.question.empty() && !sink.Ask(plan.question)) return out;
  out.wentOn = true;

  // A copy, as the caller's request is const and two fields are still to be settled. The walker
  // keeps references to req, state and held, so these must outlive it.
  RunRequest req = request;
  req.lineNumberValue = plan.lineNumber;
  // Copy, delete and the line options work on the list only.
  if (RefusesSubfolders(req.option)) req.subfolders = false;
  // Only a notice: the run goes on. It is sent to sink and not to held, so it comes before the
  // walk.
  if (::access(req.folder.c_str(), X_OK) != 0) sink.Notice(ResStr(kDirectoryError));
  HeldNotices held(sink);
  detail::Walker walker(req, state, held);
  try {
    if (req.subfolders) walker.SearchDir(req.folder);
    else walker.ListWalk();
  } catch (const detail::RunError& e) {
    // Only noted here, so that the flush and the held notices come before the error box.
    out.failed = true;
    out.error = e.what();
  }
  // What was written before an error, too.
  walker.FlushWritten();
  held.Release();
  if (out.failed) {
    sink.Box(out.error);
    return out;
  }

  // Also reached after a cancel; the counts then cover the files handled up to that point.
  switch (req.option) {
    case Option::Find:
      sink.AddLine(std::to_string(state.counter) + ResStr(kLinesFound));
      break;
    case Option::FindFnams:
      sink.AddLine(std::to_string(state.counter) + ResStr(kFilesFound));
      break;
    case Option::Replace:
    case Option::RepFilStr:
      sink.AddLine(std::to_string(state.counter));
      break;
    case Option::Copy:
      sink.Notice("* " + std::to_string(state.FilesCopied) + ResStr(kFilesCopied));
      break;
    default:
      sink.Notice(ResStr(kTaskPerformed));
      break;
  }
  return out;
}

}  // namespace rivomat

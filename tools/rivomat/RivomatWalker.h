#pragma once
// Inside one OK run of the file utility: the walk over the file list or the
// folder tree. The run and the walk are in RivomatRun.cpp, the work inside
// the files (replace, find, lines) in RivomatFileText.cpp. Not for the windows.
#include <sys/types.h>

#include <QString>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "Folders.h"
#include "HitLines.h"
#include "RivomatRun.h"
#include "TextUtil.h"

namespace rivomat::detail {
namespace fs = std::filesystem;

// An error that ends the run; shown as the default handler would.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string ToUtf8(const QString& q) { return q.toUtf8().toStdString(); }

// Walks the file list or the folder tree and does the chosen option's work on each file.
class Walker {
 public:
  Walker(const RunRequest& r, RunState& s, RunSink& k)
      : req_(r), state_(s), sink_(k), finder_(r.search) {}

  void ListWalk();
  void SearchDir(const fs::path& folder);
  // One flush of each file system the run wrote to.
  void FlushWritten() {
    for (const auto& [device, folder] : written_) sink_.Flush(folder);
    written_.clear();
  }

 private:
  bool Cancelled() const { return state_.CancelFlag; }
  std::string Label(const fs::path& folder, const std::string& name) const {
    return DisplayName(req_.subfolders ? platform::WithSlash(folder.string()) + name : name);
  }
  void FindName(const std::string& name);
  // plainFile: the walk saw a regular file (not a link).
  bool HandleFile(const fs::path& folder, const std::string& name, bool selected, bool plainFile);
  void Rename(const fs::path& folder, const std::string& name, const std::string& newName,
              bool countAndList);
  void Failure(const std::string& name);
  void Delete(const fs::path& folder, const std::string& name);
  bool ReplaceInFile(const fs::path& folder, const std::string& name);
  void FindInFile(const fs::path& folder, const std::string& name, bool plainFile);
  void LineByNumber(const fs::path& folder, const std::string& name);
  void NumberOfLine(const fs::path& folder, const std::string& name);
  void Modified(const fs::path& folder, const std::string& name);
  void CopyOne(const std::string& name);

  const RunRequest& req_;
  RunState& state_;
  RunSink& sink_;
  fs::path root_;  // the walked folder, resolved
  HitLineFinder finder_;  // "Find in Files"
  std::map<dev_t, fs::path> written_;  // a folder of each file system written to
};

}  // namespace rivomat::detail

#include "RivomatRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "FileOps.h"
#include "Folders.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace rivomat {
namespace fs = std::filesystem;
using astro::ResStr;

namespace {

constexpr int kSearchFinished = 65127;
constexpr int kStringNotFound = 65128;
constexpr int kFileNotFound = 65149;
constexpr int kNoSuccess = 65201;
constexpr int kTaskPerformed = 65207;
constexpr int kDirectoryError = 65214;
constexpr int kFilesCopied = 65223;
constexpr int kFilesFound = 65224;
constexpr int kLinesFound = 65229;

constexpr size_t kFindBlock = 1024;
constexpr size_t kReadBlock = 65536;
constexpr size_t kPaddedName = 17;
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

// An error that ends the run; shown as the default handler would.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ErrorText(const std::string& what, const fs::path& file, int code) {
  return what + " " + DisplayName(file.string()) + ": " + std::strerror(code);
}

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToUtf8(const QString& q) { return q.toUtf8().toStdString(); }

// Windows-1252 bytes of a text; false when a character has none.
bool EncodeCp1252(const QString& text, std::string& out) {
  return platform::EncodeCp1252(ToUtf8(text), out);
}

QString DecodeLine(const std::string& bytes, bool utf8) {
  return utf8 ? FromUtf8(bytes) : FromUtf8(platform::Cp1252ToUtf8(bytes));
}

// Opens a regular file for reading (never blocking on a FIFO); -1 with errno
// set. *size gets its size.
int OpenRegular(const fs::path& p, off_t* size) {
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  if (size) *size = st.st_size;
  return fd;
}

// Reads fd to its end, handing each block to take, and closes it; 0 or the
// errno of a failed read. A short read that reaches the size the file had
// when opened ends it without one more read.
template <size_t kBlock, class Take>
int ReadBlocks(int fd, off_t size, Take&& take) {
  char buf[kBlock];
  off_t total = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return code;
    }
    if (n == 0) break;
    take(buf, static_cast<size_t>(n));
    total += n;
    if (static_cast<size_t>(n) < sizeof buf && total >= size) break;
  }
  ::close(fd);
  return 0;
}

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

class Walker {
 public:
  Walker(const RunRequest& r, RunState& s, RunSink& k)
      : req_(r), state_(s), sink_(k), needle_(astro::LowerCaseNordic(r.search)) {}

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
  void Failure(const std::string& name) {
    sink_.Box(ResStr(kNoSuccess) + ": " + DisplayName(name));
  }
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
  const std::string needle_;  // "Find in Files": the search text, lower-cased
  std::map<dev_t, fs::path> written_;  // a folder of each file system written to
};

void Walker::FindName(const std::string& name) {
  std::string needle = LowerAscii(req_.search);
  if (!needle.empty() && LowerAscii(name).find(needle) != std::string::npos) {
    sink_.AddLine(DisplayName(name));
    ++state_.counter;
  }
}

void Walker::Rename(const fs::path& folder, const std::string& name, const std::string& newName,
                    bool countAndList) {
  if (!AcceptableName(newName)) {
    Failure(name);
    return;
  }
  if (!platform::RenameNoReplace(folder / name, folder / newName)) {
    Failure(name);
    return;
  }
  if (countAndList) {
    ++state_.counter;
    if (req_.subfolders) sink_.AddLine(DisplayName(newName));
  }
}

void Walker::Delete(const fs::path& folder, const std::string& name) {
  struct stat st{};
  fs::path p = folder / name;
  bool readOnly = ::lstat(p.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 0222) == 0;
  if (readOnly || ::unlink(p.c_str()) != 0) Failure(name);
}

// Whether text may hold needle: false only when it surely does not (a plain
// byte search; without regard to case only where both are ASCII).
bool MayHold(const std::string& text, const std::string& needle, bool caseInsensitive) {
  if (!caseInsensitive) return text.find(needle) != std::string::npos;
  auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (!ascii(needle) || !ascii(text)) return true;
  const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto same = [&](char a, char b) { return low(a) == low(b); };
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(), same) != text.end();
}

// Returns false for a file that is not there, not a regular file or empty.
bool Walker::ReplaceInFile(const fs::path& folder, const std::string& name) {
  fs::path file = folder / name;
  // Opened first without following a link: a plain file costs one open, one stat and its reads.
  bool link = false;
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    link = true;
    fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0 && errno == ENOENT) return false;  // gone, or a link to nothing
  if (fd < 0) throw RunError(ErrorText("Cannot read", file, errno));
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  const int code = ReadBlocks<kReadBlock>(fd, st.st_size, [&](const char* b, size_t n) { bytes.append(b, n); });
  if (code != 0) throw RunError(ErrorText("Cannot read", file, code));
  if (bytes.empty()) return false;
  std::string label = Label(folder, name);

  const bool utf8 = platform::IsValidUtf8(bytes);
  size_t start = (utf8 && bytes.compare(0, 3, kUtf8Bom) == 0) ? 3 : 0;
  const QString oldQ = FromUtf8(req_.oldStr), newQ = FromUtf8(req_.newStr);
  std::string oldBytes, newBytes;
  bool oldEncodable = true, encodable = true;
  if (utf8) {
    oldBytes = req_.oldStr;
    newBytes = req_.newStr;
  } else {
    oldEncodable = EncodeCp1252(oldQ, oldBytes);
    encodable = oldEncodable && EncodeCp1252(newQ, newBytes);
  }
  // Most files do not hold the old string: they are left without decoding a line.
  // (Characters outside the file's code page never occur in it.)
  if (oldQ.isEmpty() || !oldEncodable || !MayHold(bytes, oldBytes, req_.caseInsensitive)) return true;
  const bool binary = bytes.find('\0') != std::string::npos;
  const Qt::CaseSensitivity cs = req_.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;

  // A link is followed to its file; in a subfolder walk only inside the walked folder.
  fs::path target = file;
  if (link) {
    std::error_code ec;
    target = fs::canonical(file, ec);
    if (ec) throw RunError(ErrorText("Cannot read", file, ec.value()));
  }
  std::string blocked;
  if (binary) {
    blocked = "Binary file, not changed";
  } else if (!encodable) {
    blocked = "Characters not in the file's code page, not changed";
  } else if (link && req_.subfolders && !target.string().starts_with(platform::WithSlash(root_.string()))) {
    blocked = "Link leads out of the folder, not changed";
  } else if ((st.st_mode & 0222) == 0) {
    blocked = "Read-only file, not changed";
  }

  std::string out(bytes, 0, start);
  bool changed = false, held = false;
  std::vector<std::string> listed;
  size_t i = start;
  while (i < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", i);
    size_t next = end;
    if (end == std::string::npos) {
      end = next = bytes.size();
    } else {
      next = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    std::string line = bytes.substr(i, end - i);
    std::string lineEnd = bytes.substr(end, next - end);
    i = next;
    if (oldQ.isEmpty()) {
      out += line + lineEnd;
      continue;
    }
    QString decoded = DecodeLine(line, utf8);
    if (!blocked.empty()) {
      held = held || decoded.contains(oldQ, cs);
      continue;
    }
    bool found = line.find(oldBytes) != std::string::npos;
    QString replaced = decoded;
    replaced.replace(oldQ, newQ, cs);
    std::string newLine = line;
    if (replaced != decoded) {
      if (utf8) {
        newLine = ToUtf8(replaced);
      } else if (!EncodeCp1252(replaced, newLine)) {
        blocked = "Characters not in the file's code page, not changed";
        held = true;
        continue;
      }
    }
    if (newLine != line) changed = true;
    if (found) listed.push_back(ToUtf8(replaced) + "  (" + label + ")");
    out += newLine + lineEnd;
  }

  if (!blocked.empty()) {
    if (held) sink_.AddLine(blocked + "  (" + label + ")");
    return true;
  }
  for (const std::string& l : listed) sink_.AddLine(l);
  if (!changed) return true;
  errno = 0;
  // Not flushed one by one: the run flushes the file system once at its end.
  if (!platform::WriteBytesAtomic(target, out, false))
    throw RunError(ErrorText("Cannot write", file, errno ? errno : EIO));
  written_.emplace(st.st_dev, target.parent_path());
  return true;
}

void Walker::FindInFile(const fs::path& folder, const std::string& name, bool plainFile) {
  fs::path file = folder / name;
  off_t size = 0;
  int fd = -1;
  if (plainFile) {
    // The walk saw a plain file: opened at once, one stat less per file.
    fd = OpenRegular(file, &size);
    if (fd < 0 && (errno == ENOENT || errno == EINVAL)) return;  // gone, or no longer a plain file
  } else {
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) {
      if (errno == ENOENT) return;  // gone: passed over
      throw RunError(ErrorText("Cannot read", file, errno));
    }
    if (!S_ISREG(st.st_mode)) return;
    fd = OpenRegular(file, &size);
  }
  if (fd < 0) throw RunError(ErrorText("Cannot read", file, errno));
  std::string line;
  auto test = [&] {
    if (!needle_.empty() && astro::LowerCaseNordic(line).find(needle_) != std::string::npos) {
      sink_.AddLine(line + "  (" + Label(folder, name) + ")");
      ++state_.counter;
    }
    line.clear();
  };
  int code = ReadBlocks<kFindBlock>(fd, size, [&](const char* buf, size_t n) {
    for (size_t k = 0; k < n; ++k) {
      unsigned char c = static_cast<unsigned char>(buf[k]);
      if (c == '\r' || c == '\n') test();
      else if (c >= 32 && c <= 125) line += static_cast<char>(c);
    }
  });
  if (code != 0) throw RunError(ErrorText("Cannot read", file, code));
  test();
}

void Walker::LineByNumber(const fs::path& folder, const std::string& name) {
  fs::path file = folder / name;
  std::error_code ec;
  if (!fs::exists(file, ec) && !ec) {
    sink_.Box(ResStr(kFileNotFound));
    return;
  }
  std::string bytes;
  if (!platform::ReadBytes(file, bytes)) throw RunError(ErrorText("Cannot read", file, errno));
  std::vector<std::string> lines = platform::SplitLines(platform::DecodeText(bytes));
  for (size_t k = 0; k < lines.size(); ++k) {
    long long number = static_cast<long long>(k) + 1;
    if (number >= req_.lineNumberValue && !lines[k].empty()) {
      sink_.AddLine(std::to_string(number) + ": " + lines[k]);
      return;
    }
  }
}

void Walker::NumberOfLine(const fs::path& folder, const std::string& name) {
  fs::path file = folder / name;
  std::string bytes;
  if (!platform::ReadBytes(file, bytes)) throw RunError(ErrorText("Cannot read", file, errno));
  std::vector<std::string> lines = platform::SplitLines(platform::DecodeText(bytes));
  std::string needle = LowerAscii(req_.search);
  bool any = false;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (!needle.empty() && LowerAscii(lines[k]).find(needle) != std::string::npos) {
      sink_.AddLine(std::to_string(k + 1) + ": " + lines[k]);
      any = true;
    }
  }
  sink_.Notice(ResStr(any ? kSearchFinished : kStringNotFound));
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
  if (r == CopyResult::Failed) throw RunError(error);
  if (r != CopyResult::Copied) return;
  if (state_.FilesCopied++ == 0) {
    struct stat st{};
    if (::stat(req_.copyFolder.c_str(), &st) == 0) written_.emplace(st.st_dev, req_.copyFolder);
  }
}

// Returns false when the walk ends after this file ("Line by Number").
bool Walker::HandleFile(const fs::path& folder, const std::string& name, bool selected,
                        bool plainFile) {
  if (!req_.label.empty()) selected = LabelTakes(req_.label, name);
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
    sink_.Yield();
  }
}

void Walker::SearchDir(const fs::path& folder) {
  sink_.ShowLog(false);
  if (root_.empty()) {
    std::error_code ec;
    root_ = fs::canonical(folder, ec);
    if (ec) root_ = folder;
  }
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
    if (Cancelled()) return;
    sink_.LogLine("*" + DisplayName(e.name));
    SearchDir(folder / e.name);
    sink_.Yield();
  }
}

}  // namespace

void RunSink::Box(const std::string& text) { platform::ShowMessage(text); }
void RunSink::Flush(const fs::path& folder) { platform::SyncFileSystem(folder); }
bool RunSink::Ask(const std::string& question) { return platform::notifier().AskYesNo(question); }

std::string FirstUpper(const std::string& name) {
  std::string out = LowerAscii(name);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string ReplaceInName(const std::string& name, const std::string& oldStr, const std::string& newStr) {
  if (oldStr.empty() || name.find(oldStr) == std::string::npos) return name;
  if (platform::IsValidUtf8(name) && platform::IsValidUtf8(oldStr) && platform::IsValidUtf8(newStr))
    return ToUtf8(FromUtf8(name).replace(FromUtf8(oldStr), FromUtf8(newStr), Qt::CaseInsensitive));
  // A name that is not UTF-8: ASCII letters without regard to case.
  std::string lowerName = LowerAscii(name), lowerOld = LowerAscii(oldStr), out;
  size_t i = 0;
  while (i < name.size()) {
    size_t at = lowerName.find(lowerOld, i);
    if (at == std::string::npos) break;
    out.append(name, i, at - i);
    out += newStr;
    i = at + oldStr.size();
  }
  out.append(name, i, std::string::npos);
  return out;
}

bool AcceptableName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string ModifiedAfter(const fs::path& file, std::time_t chosen) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  std::time_t t = st.st_mtime;
  std::tm tm{};
  localtime_r(&t, &tm);
  // File-system times of two-second resolution.
  t -= tm.tm_sec % 2;
  tm.tm_sec -= tm.tm_sec % 2;
  if (t <= chosen) return {};
  std::string text = astro::ShortDateText(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  if (tm.tm_hour != 0 || tm.tm_min != 0 || tm.tm_sec != 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    text += " ";
    text += buf;
  }
  return text;
}

std::string ModifiedLine(const std::string& name, const std::string& modified) {
  QString q = FromUtf8(name);
  std::string padded = q.size() >= static_cast<qsizetype>(kPaddedName)
                           ? name + " "
                           : ToUtf8((q + QString(10, ' ')).left(kPaddedName));
  std::string date = astro::GetFields(modified, " ", 1, 1);
  if (date.size() == 9 || date.size() == 8) date = std::string(10 - date.size(), ' ') + date;
  std::string time = astro::GetFields(modified, " ", 2, 1);
  if (time.size() == 7) time = " " + time;
  return padded + date + "  " + time;
}

RunOutcome RunOk(const RunRequest& request, RunState& state, RunSink& sink) {
  RunOutcome out;
  if (state.running) return out;
  state.running = true;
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

  RunRequest req = request;
  req.lineNumberValue = plan.lineNumber;
  // Copy, delete and the line options work on the list only.
  if (RefusesSubfolders(req.option)) req.subfolders = false;
  if (::access(req.folder.c_str(), X_OK) != 0) sink.Notice(ResStr(kDirectoryError));
  HeldNotices held(sink);
  Walker walker(req, state, held);
  try {
    if (req.subfolders) walker.SearchDir(req.folder);
    else walker.ListWalk();
  } catch (const RunError& e) {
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

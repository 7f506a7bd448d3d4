#include "Sprunta3.h"

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "DriveHelpers.h"
#include "FileOps.h"
#include "Folders.h"
#include "Locale.h"
#include "Mask.h"
#include "TextUtil.h"

namespace sprunta3 {
namespace fs = std::filesystem;

const char* const kFromSection = "FromBox";
const char* const kToSection = "ToFolder";

namespace {

constexpr char kNotSet[] = "FROM DIRECTORY or TO FOLDER has not been set";
constexpr char kNothingExcluded[] = "/";
constexpr char kLineGap[] = "   ";
constexpr std::int64_t kBytesPerKB = 1000;
constexpr std::int64_t kFatStepSeconds = 2;

std::string DatePattern() { return platform::NumericDateFormat(platform::locale().ShortDateFormat()); }

// Floor division, so that times before 1970 fall into the right step.
std::int64_t Step(std::int64_t seconds) {
  return seconds >= 0 ? seconds / kFatStepSeconds : -((-seconds + kFatStepSeconds - 1) / kFatStepSeconds);
}

bool IsFromSection(const std::string& section) { return section == kFromSection; }

// Key of path in section and the number of keys before the first missing or empty one.
int FindKey(const platform::IniFile& ini, const std::string& section, const std::string& path,
            int* count) {
  int found = -1;
  for (int k = 0;; ++k) {
    std::string v = ini.ReadString(section, std::to_string(k), "");
    if (v.empty()) {
      if (count) *count = k;
      return found;
    }
    if (found < 0 && HistoryPath(v, IsFromSection(section)) == path) found = k;
  }
}

std::string ErrnoText(int code) { return std::strerror(code); }

// File systems that match names without regard to case (FAT, exFAT, NTFS,
// HFS+, SMB shares): there "Readme" finds a target "README".
bool IgnoresCase(const std::string& folder) {
  struct statfs fs{};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44UL:      // FAT
    case 0x2011BAB0UL:  // exFAT
    case 0x7366746eUL:  // NTFS
    case 0x482bUL:      // HFS+
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
      return true;
    default:
      return false;
  }
}

// The nearest folder of path that exists.
std::string ExistingFolder(std::string path) {
  std::error_code ec;
  while (!path.empty() && !fs::is_directory(path, ec)) {
    std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash == std::string::npos) return "/";
    path = path.substr(0, slash + 1);
  }
  return path.empty() ? "/" : path;
}

class Walker {
 public:
  Walker(const RunSetup& s, RunSink& sink)
      : s_(s), sink_(sink), ignoresCase_(IgnoresCase(ExistingFolder(s.target))) {}

  void Folder(const std::string& rel) {
    const std::string src = s_.source + rel;
    std::vector<platform::FolderEntry> entries;
    int error = 0;
    if (!platform::ListFolder(src, entries, &error)) {
      // A missing source root gives an empty run; an unreadable folder is a failure.
      if (!(rel.empty() && error == ENOENT)) Fail(src, "cannot read the folder: " + ErrnoText(error));
      return;
    }
    const std::string tdir = s_.target + rel;
    std::vector<std::string> names;
    for (const auto& e : entries)
      if (e.IsFileLike()) names.push_back(e.name);
    platform::RemoveCopyLeftovers(tdir, names);
    TargetFolder target;
    target.path = tdir;
    target.ignoresCase = ignoresCase_;
    for (const auto& e : entries) {
      if (stop_) return;
      if (e.kind == platform::EntryKind::Folder) continue;
      if (e.kind == platform::EntryKind::Link && e.target == platform::EntryKind::Folder) continue;
      if (!platform::MatchesMask(e.name, s_.mask) || s_.exclusions.Excludes(e.name)) continue;
      File(src + e.name, e, target);
      stop_ = sink_.Yield();
    }
    if (!s_.subfolders) return;
    for (const auto& e : entries) {
      if (stop_) return;
      // Linked folders are not entered: a link back up would loop for ever.
      if (e.kind != platform::EntryKind::Folder) continue;
      Folder(rel + e.name + "/");
      stop_ = stop_ || sink_.Yield();
    }
  }

  RunResult result;

 private:
  // The target folder's names, read once, to tell a name in other letter case
  // on a case-insensitive file system from the file itself.
  struct TargetFolder {
    std::string path;
    bool ignoresCase = false;
    bool read = false, made = false;
    std::set<std::string> names;
    bool Holds(const std::string& name) {
      if (!ignoresCase) return true;
      if (!read) {
        read = true;
        std::vector<platform::FolderEntry> entries;
        if (platform::ListFolder(path, entries))
          for (auto& e : entries) names.insert(std::move(e.name));
      }
      return names.count(name) > 0;
    }
  };

  void Fail(const std::string& line, const std::string& reason) {
    result.failures.push_back(line + kLineGap + reason);
    sink_.Failed(line, reason);
  }

  void File(const std::string& from, const platform::FolderEntry& e, TargetFolder& target) {
    const std::string to = target.path + e.name;
    struct stat st{};
    if (::stat(from.c_str(), &st) != 0) {
      // A link to nothing; FIFOs and devices are never opened (a FIFO blocks).
      if (e.kind == platform::EntryKind::Link) Fail(to, "not copied: the link leads nowhere");
      return;
    }
    if (!S_ISREG(st.st_mode)) return;
    const FileTime srcTime{static_cast<std::int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
    // Made only for a file that is listed: a rerun passes most files by.
    auto line = [&] { return to + kLineGap + DateTimeText(static_cast<std::time_t>(st.st_mtim.tv_sec)); };

    struct stat tst{};
    if (::lstat(to.c_str(), &tst) == 0) {
      if (S_ISDIR(tst.st_mode)) {
        Fail(line(), "not copied: a folder of that name is in the target");
        return;
      }
      if (!target.Holds(e.name)) {
        Fail(line(), "not copied: the target holds that name in other letter case");
        return;
      }
      const FileTime targetTime{static_cast<std::int64_t>(tst.st_mtim.tv_sec), tst.st_mtim.tv_nsec};
      if (!IsNewer(srcTime, targetTime)) {
        // A copy dated later than its source but holding its bytes (cut off
        // before its time was set again, or made where a rename stamps the
        // file) gets the source's time back, so that a later change of the
        // source dated before that time is not passed by.
        if (IsNewer(targetTime, srcTime) && S_ISREG(tst.st_mode) && tst.st_size == st.st_size &&
            platform::SameBytes(from, to))
          platform::SetFileTimes(to, st.st_atim, st.st_mtim);
        return;
      }
    } else if (!target.made) {
      std::error_code ec;
      fs::create_directories(target.path, ec);
      if (ec) {
        Fail(line(), "not copied: cannot make the folder: " + ec.message());
        return;
      }
      target.made = true;
    }

    platform::CopyOptions options;
    options.overwrite = true;
    options.sync = false;  // the whole target is flushed once at the end
    // The time read before copying: a source changed meanwhile goes again next run.
    options.keepTimes = true;
    std::string error;
    if (platform::CopyFileSafe(from, to, options, error) != platform::CopyStatus::Copied) {
      Fail(line(), "not copied: " + error);
      return;
    }
    ++result.copied;
    result.totalKB += static_cast<std::int64_t>(st.st_size) / kBytesPerKB;
    sink_.Copied(line());
  }

  const RunSetup& s_;
  RunSink& sink_;
  bool ignoresCase_;
  bool stop_ = false;
};

}  // namespace

fs::path SettingsFile() { return fs::path(platform::ProgramDir() + "settings.ini"); }

std::string HistoryPath(const std::string& value, bool withDateTime) {
  if (!withDateTime) return value;
  std::size_t at = value.rfind('_');
  return at == std::string::npos ? value : value.substr(0, at);
}

std::string HistoryDateTime(const std::string& value) {
  std::size_t at = value.rfind('_');
  return at == std::string::npos ? std::string() : value.substr(at + 1);
}

std::vector<std::string> LoadHistory(const platform::IniFile& ini, const std::string& section) {
  std::vector<std::string> paths;
  for (int k = 0;; ++k) {
    std::string v = ini.ReadString(section, std::to_string(k), "");
    if (v.empty()) return paths;
    std::string p = HistoryPath(v, IsFromSection(section));
    bool seen = false;
    for (const auto& q : paths) seen = seen || q == p;
    if (!seen) paths.push_back(p);
  }
}

std::string FindHistoryValue(const platform::IniFile& ini, const std::string& section,
                             const std::string& path) {
  int k = FindKey(ini, section, path, nullptr);
  return k < 0 ? std::string() : ini.ReadString(section, std::to_string(k), "");
}

bool RecordHistory(platform::IniFile& ini, const std::string& section, const std::string& path,
                   const std::string& nowText) {
  if (path.empty()) return true;
  int count = 0;
  int k = FindKey(ini, section, path, &count);
  // A new path takes the first free key, never another path's.
  if (k < 0) k = count;
  return ini.WriteString(section, std::to_string(k),
                         IsFromSection(section) ? path + "_" + nowText : path);
}

bool RemoveHistory(platform::IniFile& ini, const std::string& section, const std::string& path) {
  int count = 0;
  int k = FindKey(ini, section, path, &count);
  if (k < 0) return false;
  for (int i = k; i + 1 < count; ++i)
    ini.WriteString(section, std::to_string(i), ini.ReadString(section, std::to_string(i + 1), ""));
  ini.DeleteKey(section, std::to_string(count - 1));
  return true;
}

std::string DateTimeText(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return platform::FormatDatePattern(DatePattern(), tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         " " + time;
}

std::optional<std::time_t> ParseDateTimeText(const std::string& text) {
  const std::string t = astro::TrimBlanks(text);
  std::size_t blank = t.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  const QDate date = QDate::fromString(QString::fromStdString(t.substr(0, blank)),
                                       QString::fromStdString(DatePattern()));
  QTime time = QTime::fromString(QString::fromStdString(astro::TrimBlanks(t.substr(blank + 1))),
                                 "H:mm:ss");
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return static_cast<std::time_t>(QDateTime(date, time).toSecsSinceEpoch());
}

std::string TimeOfDateTime(const std::string& text) {
  return astro::ExtractFields(astro::TrimBlanks(text), " ", 1, 1);
}

std::string WeekdayName(int sundayFirst) {
  static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  return sundayFirst >= 1 && sundayFirst <= 7 ? names[sundayFirst - 1] : "";
}

bool Exclusions::Excludes(const std::string& name) const {
  return name.find(first) != std::string::npos || name.find(second) != std::string::npos;
}

Exclusions ParseExclusions(const std::string& prevText) {
  Exclusions x;
  std::size_t bar = prevText.find('|');
  if (bar == std::string::npos) {
    x.first = prevText;
  } else {
    x.first = prevText.substr(0, bar);
    std::size_t bar2 = prevText.find('|', bar + 1);
    x.second = prevText.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1);
  }
  // An empty string occurs in every name: it would exclude everything.
  if (x.first.empty()) x.first = kNothingExcluded;
  if (x.second.empty()) x.second = kNothingExcluded;
  return x;
}

bool IsNewer(FileTime source, FileTime target) { return Step(source.seconds) > Step(target.seconds); }

RunResult CopyTree(const RunSetup& setup, RunSink& sink) {
  // A relative source counts as missing: it would depend on the working folder.
  if (setup.source.empty() || setup.source[0] != '/') return {};
  Walker w(setup, sink);
  w.Folder("");
  // One flush of the target's file system instead of one per file.
  if (w.result.copied > 0) sink.Flush(setup.target);
  return w.result;
}

void RunSink::Flush(const std::string& target) { platform::SyncFileSystem(target); }

std::string CheckRunTexts(const std::string& fromText, const std::string& toText) {
  if (fromText.empty() || toText.empty()) return kNotSet;
  // No drive letters here: a relative path would depend on the working folder.
  auto notAbsolute = [](const char* which, const std::string& text) {
    return std::string("The ") + which + " folder " + text +
           " is not an absolute path (one that begins with /): nothing was copied.";
  };
  if (fromText[0] != '/') return notAbsolute("source", fromText);
  if (toText[0] != '/') return notAbsolute("target", toText);
  bool noDisk = false;
  if (!platform::DriveReady(toText, noDisk))
    return "The file system of the target folder " + toText + " is not available: nothing was copied.";
  // A mistyped source would give an empty run that reads as "nothing needed copying".
  std::error_code e;
  const fs::file_status st = fs::status(fromText, e);
  if (st.type() == fs::file_type::not_found)
    return "The source folder " + fromText + " does not exist: nothing was copied.";
  if (e) return "The source folder " + fromText + " cannot be read (" + e.message() + "): nothing was copied.";
  if (!fs::is_directory(st)) return "The source folder " + fromText + " is not a folder: nothing was copied.";
  return {};
}

std::string CheckOverlap(const std::string& source, const std::string& target) {
  std::error_code e1, e2;
  const std::string s = platform::WithSlash(fs::weakly_canonical(source, e1).string());
  const std::string t = platform::WithSlash(fs::weakly_canonical(target, e2).string());
  if (e1 || e2) return {};
  if (t.compare(0, s.size(), s) == 0)
    return "The target folder " + target + " lies inside the source folder " + source +
           ": nothing was copied.";
  if (s.compare(0, t.size(), t) == 0)
    return "The source folder " + source + " lies inside the target folder " + target +
           ": nothing was copied.";
  return {};
}

std::string SizeText(std::int64_t totalKB) {
  if (totalKB < 1000) return std::to_string(totalKB) + " KB";
  // Tenths with halves rounded up, in whole numbers.
  auto tenths = [](std::int64_t kb, std::int64_t unit) {
    std::int64_t t = (kb * 10 + unit / 2) / unit;
    return std::to_string(t / 10) + "." + std::to_string(t % 10);
  };
  if (totalKB > 999999) return tenths(totalKB, 1000000) + " GB";
  return tenths(totalKB, 1000) + " MB";
}

std::string SummaryText(int copied, std::int64_t totalKB) {
  return std::to_string(copied) + " files copied, in all  " + SizeText(totalKB);
}

std::string ElapsedText(std::int64_t ms) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Time: %lld:%02lld:%03lld", static_cast<long long>(ms / 60000),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return buf;
}

std::string SamePath(const std::string& fromText, const std::string& toText,
                     const std::function<std::string(const std::string&)>& mountOf,
                     std::string* message) {
  if (fromText.empty()) {
    if (message) *message = "From Directory is empty";
    return {};
  }
  std::string rest;
  const std::string home = "/home/";
  std::size_t userEnd = fromText.compare(0, home.size(), home) == 0
                            ? fromText.find('/', home.size())
                            : std::string::npos;
  if (userEnd != std::string::npos && userEnd + 1 < fromText.size()) {
    // The profile root and the user name go: the rest is the same for every user.
    rest = platform::WithSlash(fromText.substr(userEnd + 1));
  } else {
    rest = fromText[0] == '/' ? fromText.substr(1) : fromText;
  }
  if (!toText.empty() && toText[0] == '/') return platform::WithSlash(mountOf(toText)) + rest;
  return "X:/" + rest;
}

}  // namespace sprunta3

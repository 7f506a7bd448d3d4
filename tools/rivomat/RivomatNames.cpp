/*
 * Computes new file names and the text lines for files changed after a given time; it renames
 * nothing and reads only file status. The functions stand alone, except that ModifiedLine splits
 * the text ModifiedAfter returns.
 */
#include <sys/stat.h>

#include <QString>

#include <cstdio>
#include <ctime>
#include <string>

#include "RivomatRun.h"
#include "RivomatWalker.h"
#include "TextUtil.h"

// The names a rename gives, and the lines of "Modified after Date".
namespace rivomat {
namespace fs = std::filesystem;
using detail::FromUtf8;
using detail::ToUtf8;

namespace {
constexpr size_t kPaddedName = 17;
}  // namespace

std::string FirstUpper(const std::string& name) {
  std::string out = LowerAscii(name);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// An exact-case match must exist before anything changes, but then matches in any case are
// replaced: "old" to "new" turns "old OLD.txt" into "new new.txt" and leaves "OLD.txt" alone.
std::string ReplaceInName(const std::string& name, const std::string& oldStr, const std::string& newStr) {
  if (oldStr.empty() || name.find(oldStr) == std::string::npos) return name;
  if (platform::IsValidUtf8(name) && platform::IsValidUtf8(oldStr) && platform::IsValidUtf8(newStr))
    return ToUtf8(FromUtf8(name).replace(FromUtf8(oldStr), FromUtf8(newStr), Qt::CaseInsensitive));
  // A name that is not UTF-8: ASCII letters without regard to case.
  std::string lowerName = LowerAscii(name), lowerOld = LowerAscii(oldStr), out;
  // Positions found in the lowered copy are applied to the original, so lowering must keep the
  // byte count. The search resumes behind each match, so inserted text is not searched again.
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

// Returns an empty text for a failed stat, a directory, or a time not later than chosen. At
// exactly midnight the time is left out.
std::string ModifiedAfter(const fs::path& file, std::time_t chosen) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  std::time_t t = st.st_mtime;
  std::tm tm{};
  localtime_r(&t, &tm);
  // File-system times of two-second resolution.
  t -= tm.tm_sec % 2;
  // Must follow the change to t, which needs the odd second still in tm: 12:00:05 becomes 12:00:04
  // in both.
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

// Lengths count characters, not bytes: a 12-character name gets five blanks to reach 17. Short
// dates and times are padded on the left so that their ends line up.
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

}  // namespace rivomat

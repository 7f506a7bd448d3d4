/*
 * Reads, checks, sorts and rewrites the alert file, which has one alert per line in TAB-separated
 * fields. Small helpers split lines, count fields from 1 and convert between dates and day
 * serials, and the larger functions rest on them. CheckAlertFile creates a missing file or
 * converts one with the old field order, and RollForwardYearlyAlerts moves yearly alerts that have
 * passed. A copy to another place is staged beside its target and then renamed, so a failed copy
 * leaves the target alone. Outcomes go back to the caller as status values and message texts.
 */
#include "AlertFile.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <system_error>

#include "FileOps.h"
#include "Folders.h"
#include "IniFile.h"
#include "ResStrings.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace shell {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Day 0 of the serials; 1 March 2025 is 45717 days later.
constexpr sys_days kSerialZero = sys_days{1899y / December / 30};

// Day words as the alert editor writes them.
const char* const kDayWords[] = {"Daily",    "Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday",   "Saturday", "Sunday", "Workdays"};

bool IsAlarmTimeText(const std::string& s) {
  // "730" and "0730" pass, while a five-digit serial does not.
  if (astro::IsDigitsOnly(s)) return s.size() <= 4;
  return s.size() == 5 && s[2] == ':' && astro::IsDigitChar(s[0]) && astro::IsDigitChar(s[1]) &&
         astro::IsDigitChar(s[3]) && astro::IsDigitChar(s[4]);
}

bool IsDateText(const std::string& s) {
  std::string d, m, y;
  return astro::ParseDateText(s, d, m, y);
}

// A date (one-time marker allowed) or a day word: what field 3 holds today.
bool IsDateOrDayWord(const std::string& field) {
  // The '*' and whatever follows it are cut off before the test.
  std::string s = TrimLine(field.substr(0, field.find('*')));
  if (s.empty()) return false;
  if (IsDateText(s)) return true;
  // A match at the start is enough, so a word followed by the whole-day mark counts too.
  for (const char* w : kDayWords)
    if (s.rfind(w, 0) == 0) return true;
  return false;
}

bool IsAlertLine(const std::vector<std::string>& f) {
  return astro::IsDigitsOnly(TrimLine(AlertField(f, 1)));
}

}  // namespace

int DaySerial(year_month_day date) {
  return static_cast<int>((sys_days(date) - kSerialZero).count());
}

year_month_day SerialDate(int serial) { return year_month_day(kSerialZero + days(serial)); }

year_month_day YearlyDay(month_day md, year y) {
  // 29 February does not exist in a common year: 2025 gives 1 March 2025, and 2028 gives 29
  // February 2028.
  if (IsLeapDay(md) && !y.is_leap()) return y / March / 1;
  return y / md;
}

std::string YearlyDateText(month_day md, year_month_day day) {
  if (!IsLeapDay(md)) return astro::ShortDateText(day);
  // For 1 March 2027 this walks back to 29 February 2024. The leap day must stay in the text,
  // since RollForwardYearlyLines recognises the alert by it.
  year y = day.year();
  while (!y.is_leap()) --y;
  return astro::ShortDateText(y / February / 29);
}

std::string PaddedDateText(const std::string& text) {
  // Counts characters and not bytes by passing over UTF-8 continuation bytes, whose top bits are
  // 10. Ten characters get four blanks; longer texts are cut to 14.
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n >= 14 ? FirstChars(text, 14) : text + std::string(14 - n, ' ');
}

std::vector<std::string> SplitAlertFields(const std::string& line) {
  return astro::SplitAt(line, '\t');
}

std::string JoinAlertFields(const std::vector<std::string>& fields) {
  return astro::JoinWith(fields, '\t');
}

std::string AlertField(const std::vector<std::string>& fields, std::size_t n) {
  // A number outside the line gives empty text, so callers can read short lines without checking
  // their length.
  return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

std::string AlertFieldsFrom(const std::vector<std::string>& fields, std::size_t n) {
  if (n < 1 || n > fields.size()) return {};
  return JoinAlertFields(std::vector<std::string>(fields.begin() + (n - 1), fields.end()));
}

std::string TrimLine(const std::string& text) {
  // Bytes up to the blank go, TABs included, so trimming a whole line with an empty first field
  // shifts its fields. The casts keep bytes of multi-byte characters, negative where char is
  // signed, from passing for blanks.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}


bool ReadLineSerial(const std::string& field1, int& serial) {
  std::string s = TrimLine(field1);
  // Nine digits fit a 32-bit int, ten may not.
  if (!astro::IsDigitsOnly(s) || s.size() > 9) return false;
  return astro::ReadInt(s, serial);
}

std::string AlertReadFailText(const fs::path& file) {
  return astro::ResStr(65215) + ": " + file.string();
}

std::string AlertSaveFailText(const fs::path& file, int code) {
  std::string text = "File could not be saved: " + file.string();
  if (code != 0) text += "\n" + std::string(std::strerror(code));
  return text;
}

fs::path AlertFilePath() { return fs::path(platform::DataDir + astro::ResStr(65225)); }

bool ReadAlertLines(const fs::path& file, std::vector<std::string>& lines) {
  lines.clear();
  std::error_code ec;
  // A folder in the file's place opens as an empty stream; it is not an empty file.
  if (!fs::is_regular_file(file, ec)) return false;
  return platform::ReadTextLines(file, lines);
}

void SortAlertLines(std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  // Each lower-case key is made once, and only positions are sorted, so the lines keep their own
  // letter case. The stable sort leaves lines that differ only in case in the order they had.
  for (const auto& l : lines) keys.push_back(astro::LowerCaseNordic(l));
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  for (std::size_t i : order) sorted.push_back(std::move(lines[i]));
  lines = std::move(sorted);
}

AlertSaveStatus SaveAlertLinesWithBackup(const fs::path& file,
                                         const std::vector<std::string>& lines) {
  std::string bytes;
  // The last line gets its line end too, and an empty list gives an empty file.
  for (const auto& l : lines) bytes += l + '\n';
  return platform::SaveWithBackup(file, bytes);
}

bool RenameFileOver(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // Replaces a file already at to. A rename between file systems fails, so copies are staged in
  // the target's own folder.
  fs::rename(from, to, ec);
  return !ec;
}

namespace {

// A hidden name beside file for a copy that is not yet in place.
fs::path StagedBeside(const fs::path& file, const std::string& tag) {
  // "a.txt" with the tag "new" gives ".a.txt.new" in the same folder.
  return file.parent_path() / ("." + file.filename().string() + "." + tag);
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // equivalent compares the files and not the path texts, so a link to the same file is found as
  // well; a missing file counts as different.
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

void RemoveQuietly(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace

AlertBackupStatus CopyAlertFileTo(const fs::path& alertFile, const fs::path& target,
                                  const RenameFileFn& rename) {
  std::error_code ec;
  if (target.empty()) return AlertBackupStatus::NoTarget;
  if (!target.has_filename() || fs::is_directory(target, ec)) return AlertBackupStatus::TargetIsFolder;
  if (!fs::is_regular_file(alertFile, ec)) return AlertBackupStatus::SourceMissing;
  if (SameFile(target, alertFile)) return AlertBackupStatus::SameFile;
  const fs::path staged = StagedBeside(target, "new");
  // The old target stays in place until the rename succeeds, and a failure in either step removes
  // the staged copy.
  if (!platform::CopyFileSafe(alertFile, staged, true) || !rename(staged, target)) {
    RemoveQuietly(staged);
    return AlertBackupStatus::Failed;
  }
  return AlertBackupStatus::Copied;
}

AlertRestoreStatus RestoreAlertFileFrom(const fs::path& source, const fs::path& alertFile,
                                        const RenameFileFn& rename) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return AlertRestoreStatus::SourceMissing;
  // Restoring the alert file from itself would bring nothing back, so it ends here.
  if (SameFile(source, alertFile)) return AlertRestoreStatus::NoSource;
  return platform::RestoreFromCopy(source, alertFile, rename) ? AlertRestoreStatus::Restored
                                                              : AlertRestoreStatus::Failed;
}

std::string ProposeRestoreSource(platform::IniFile& ini, const fs::path& alertFile) {
  // "-1" is the default for a key not yet stored. A stored path is returned without looking for
  // the file; RestoreAlertFileFrom makes that test.
  const std::string stored = ini.ReadString(kBackupSection, kLastBackupKey, "-1");
  if (stored != "-1") return stored;
  const fs::path previous = BackupFileName(alertFile);
  std::error_code ec;
  if (!fs::is_regular_file(previous, ec)) return {};
  // Stored so that the next call gives the same proposal.
  ini.WriteString(kBackupSection, kLastBackupKey, previous.string());
  return previous.string();
}

AlertFileOrder DetectAlertFileOrder(const std::vector<std::string>& lines) {
  bool old = false;
  for (const auto& line : lines) {
    if (TrimLine(line).empty()) continue;
    auto f = SplitAlertFields(line);
    if (!IsAlertLine(f)) continue;
    std::string f2 = TrimLine(AlertField(f, 2));
    // One line with a time in field 2 settles the matter at once, because a conversion would swap
    // its fields wrongly. Serial, 0730, Daily is current; serial, Daily, 0730 only sets old, which
    // counts if no current line turns up.
    if (IsAlarmTimeText(f2)) return AlertFileOrder::Current;
    std::string f3 = TrimLine(AlertField(f, 3));
    if (IsDateOrDayWord(f2) && IsAlarmTimeText(f3)) old = true;
  }
  return old ? AlertFileOrder::Old : AlertFileOrder::Unknown;
}

std::vector<std::string> ConvertOldOrderLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (TrimLine(line).empty()) continue;
    auto f = SplitAlertFields(line);
    if (!IsAlertLine(f)) {
      out.push_back(line);  // not an alert, but not ours to drop either
      continue;
    }
    // Fields 2 and 3 change places and the first three are trimmed; the rest are copied as they
    // stand.
    std::vector<std::string> n = {TrimLine(AlertField(f, 1)), TrimLine(AlertField(f, 3)),
                                  TrimLine(AlertField(f, 2))};
    for (std::size_t i = 3; i < f.size(); ++i) n.push_back(f[i]);
    out.push_back(JoinAlertFields(n));
  }
  SortAlertLines(out);
  return out;
}

CheckAlertFileResult CheckAlertFile(const fs::path& file) {
  using S = CheckAlertFileResult::Status;
  CheckAlertFileResult r;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // exists also gives false when the lookup fails, and ec tells the two apart. Without this test
    // an empty file might be written where one already lies.
    if (ec) {
      r.status = S::Failed;
      r.message = AlertReadFailText(file);
    } else if (platform::WriteTextLines(file, {})) {
      r.status = S::Created;
    } else {
      r.status = S::Failed;
      r.message = AlertSaveFailText(file);
    }
    return r;
  }
  std::vector<std::string> lines;
  if (!ReadAlertLines(file, lines)) {
    r.status = S::Failed;
    r.message = AlertReadFailText(file);
    return r;
  }
  if (DetectAlertFileOrder(lines) != AlertFileOrder::Old) return r;
  // Saving with a backup keeps the lines in their old order at hand.
  if (SaveAlertLinesWithBackup(file, ConvertOldOrderLines(lines)) != AlertSaveStatus::Saved) {
    r.status = S::Failed;
    r.message = AlertSaveFailText(file);
    return r;
  }
  r.status = S::Converted;
  return r;
}

std::vector<std::string> RollForwardYearlyLines(const std::vector<std::string>& lines,
                                                int todaySerial,
                                                std::vector<std::string>& errorLines) {
  std::vector<std::string> kept, moved;
  for (const auto& line : lines) {
    std::string t = TrimLine(line);
    if (t.empty()) {
      kept.push_back(line);
      continue;
    }
    auto f = SplitAlertFields(line);
    std::string f1 = TrimLine(AlertField(f, 1));
    int serial = 0;
    // A line with an unreadable serial is reported but kept, so the rewrite does not lose it.
    if (!ReadLineSerial(f1, serial)) {
      errorLines.push_back(astro::ResStr(65199) + "sDT=" + f1 + " " + t);
      kept.push_back(line);
      continue;
    }
    std::string f3 = TrimLine(AlertField(f, 3));
    // Kept as they are: one-time alerts, day words, which do not begin with a digit, and alerts
    // due today or later.
    if (f3.find('*') != std::string::npos || f3.empty() || !astro::IsDigitChar(f3[0]) ||
        serial >= todaySerial) {
      kept.push_back(line);
      continue;
    }
    year_month_day d = SerialDate(serial);
    // A 29 February alert stays one, on 1 March in common years.
    year_month_day dated{};
    // Serial 45717 is 1 March 2025. If field 3 says 29 February, month and day come from there,
    // and the next day is 1 March 2026, serial 46082. Going by the serial alone, the alert would
    // still fall on 1 March in 2028.
    month_day md = d.month() / d.day();
    if (astro::DateFromText(f3, dated) && IsLeapDay(dated.month() / dated.day())) md = February / 29;
    year_month_day next = YearlyDay(md, d.year() + years(1));
    // The blank after the serial and the padding of the date are harmless to readers here, which
    // trim both fields.
    std::vector<std::string> n = {std::to_string(DaySerial(next)) + " ",
                                  astro::TrimBlanks(AlertField(f, 2)), PaddedDateText(YearlyDateText(md, next))};
    for (std::size_t i = 3; i < f.size(); ++i) n.push_back(f[i]);
    moved.push_back(JoinAlertFields(n));
  }
  // Moved lines go to the end in their former order; nothing is sorted here, and GridLines sorts
  // for itself.
  kept.insert(kept.end(), moved.begin(), moved.end());
  return kept;
}

RollForwardResult RollForwardYearlyAlerts(const fs::path& file, int todaySerial) {
  RollForwardResult r;
  std::error_code ec;
  // Without a file there is nothing to move, and the result goes back as it was set up.
  if (!fs::exists(file, ec)) return r;
  std::vector<std::string> lines;
  if (!ReadAlertLines(file, lines)) {
    r.ok = false;
    r.message = AlertReadFailText(file);
    return r;
  }
  // errorLines is filled even when the file is then left unwritten.
  auto out = RollForwardYearlyLines(lines, todaySerial, r.errorLines);
  // Nothing moved: leave the file alone, as the alert editor may be comparing it.
  if (out == lines) return r;
  if (!platform::WriteTextLines(file, out)) {
    r.ok = false;
    r.message = AlertSaveFailText(file);
  }
  return r;
}

}  // namespace shell

#pragma once
#include "BackupFile.h"
#include "TextUtil.h"
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class IniFile;
}

// The alert file: one alert per line, TAB-separated fields
//   1 day serial, 2 alarm time, 3 date or day word, 4 repeats, 5 sound,
//   6 event time, 7 message, 8 year, 9 e-mail
// and any further fields, which every writer here keeps as they are.
namespace shell {

// Day count of the alert file: 0 is 30 December 1899.
int DaySerial(std::chrono::year_month_day date);
std::chrono::year_month_day SerialDate(int serial);

// A yearly alert's day in a year: its month and day, except that an alert of
// 29 February falls on 1 March in common years.
std::chrono::year_month_day YearlyDay(std::chrono::month_day md, std::chrono::year y);
// Field 3 of a yearly line next due on day: day's short date text. An alert
// of 29 February keeps 29 February there (of the last leap year up to day):
// the serial alone says 1 March in common years, and the date brings the
// alert back to 29 February in the next leap year.
std::string YearlyDateText(std::chrono::month_day md, std::chrono::year_month_day day);
// A date text as the alert pass and the start-up roll-forward write it into
// field 3: cut or padded with blanks to 14 characters.
std::string PaddedDateText(const std::string& text);
inline bool IsLeapDay(std::chrono::month_day md) {
  return md == std::chrono::February / std::chrono::day{29};
}

// Fields at TAB, nothing trimmed or dropped (trailing empty fields included).
std::vector<std::string> SplitAlertFields(const std::string& line);
std::string JoinAlertFields(const std::vector<std::string>& fields);
// Field n (from 1); empty when the line has fewer fields.
std::string AlertField(const std::vector<std::string>& fields, std::size_t n);
// Fields from n (from 1) to the end, joined by TAB; empty when none.
std::string AlertFieldsFrom(const std::vector<std::string>& fields, std::size_t n);

// Blanks and control characters cut at both ends.
std::string TrimLine(const std::string& text);
// First n characters of a UTF-8 text.
using astro::FirstChars;

// Field 1 with blanks cut, all digits: the line's day serial.
bool ReadLineSerial(const std::string& field1, int& serial);

// DataDir + "Kaprol3.txt".
std::filesystem::path AlertFilePath();
// One-step backup beside a file: "Kaprol3.txt" gives "Kaprol3.~txt".
using platform::BackupFileName;

// What a message box says when the file cannot be read or written.
std::string AlertReadFailText(const std::filesystem::path& file);
// With an errno code the reason follows on a line of its own.
std::string AlertSaveFailText(const std::filesystem::path& file, int code = 0);

// Reads the file's lines (UTF-8 or Windows-1252); false when it is not a
// readable regular file.
bool ReadAlertLines(const std::filesystem::path& file, std::vector<std::string>& lines);

// Whole lines, letter case ignored; equal lines keep their order.
void SortAlertLines(std::vector<std::string>& lines);

using AlertSaveStatus = platform::BackupSaveStatus;
// The current file becomes the backup (platform::SaveWithBackup), then the
// new content replaces it in one step. On failure the file and the old backup
// are left as they were.
AlertSaveStatus SaveAlertLinesWithBackup(const std::filesystem::path& file,
                                         const std::vector<std::string>& lines);

// Renames from over to; backup and restore move files only through it, so
// that a test can make one step fail.
using RenameFileFn = std::function<bool(const std::filesystem::path& from,
                                        const std::filesystem::path& to)>;
bool RenameFileOver(const std::filesystem::path& from, const std::filesystem::path& to);

enum class AlertBackupStatus {
  Copied,
  NoTarget,       // empty name
  TargetIsFolder,
  SameFile,       // the target is the alert file itself
  SourceMissing,
  Failed,         // nothing was changed
};
// Copies the alert file to target: the copy is written beside the target and
// renamed over it, so an old backup stays whole until the new one is there.
AlertBackupStatus CopyAlertFileTo(const std::filesystem::path& alertFile,
                                  const std::filesystem::path& target,
                                  const RenameFileFn& rename = RenameFileOver);

enum class AlertRestoreStatus {
  Restored,
  NoSource,       // the source is the alert file itself: nothing to do
  SourceMissing,
  Failed,         // both files are as they were
};
// Puts source in place of the alert file; the current alert file becomes its
// one-step backup ("Kaprol3.~txt") first, so a restore cut off in the middle
// leaves the current alerts in place. Restoring from that backup swaps the
// two, so a second restore undoes the first.
AlertRestoreStatus RestoreAlertFileFrom(const std::filesystem::path& source,
                                        const std::filesystem::path& alertFile,
                                        const RenameFileFn& rename = RenameFileOver);

// The backup window's section and its key: the full path of the last backup.
inline constexpr const char* kBackupSection = "BckForm";
inline constexpr const char* kLastBackupKey = "Backup";

// What a restore offers: the last backup ([BckForm] Backup), else the alert
// file's one-step backup when it exists, which is then stored as the last
// backup. Empty when neither.
std::string ProposeRestoreSource(platform::IniFile& ini, const std::filesystem::path& alertFile);

// Older versions kept the date in field 2 and the alarm time in field 3.
enum class AlertFileOrder {
  Current,  // some line has a time (digits or hh:mm) in field 2
  Old,      // no such line, and some line has a date or day word in field 2 and a time in field 3
  Unknown,  // neither: left as it is
};
AlertFileOrder DetectAlertFileOrder(const std::vector<std::string>& lines);
// Swaps fields 2 and 3 of every alert line and sorts; empty lines go, other
// lines that are not alerts stay unchanged.
std::vector<std::string> ConvertOldOrderLines(const std::vector<std::string>& lines);

struct CheckAlertFileResult {
  enum class Status { Created, Unchanged, Converted, Failed };
  Status status = Status::Unchanged;
  // For a message box when not empty.
  std::string message;
};
// Creates a missing file empty, or converts a file in the old order (the old
// file is kept as the backup). A file that cannot be read stays untouched.
CheckAlertFileResult CheckAlertFile(const std::filesystem::path& file);

// Moves past yearly lines (dated, no "*") one year on, appended at the end.
// Lines whose field 1 is not a serial stay and add an "Error: sDT=" line.
std::vector<std::string> RollForwardYearlyLines(const std::vector<std::string>& lines,
                                                int todaySerial,
                                                std::vector<std::string>& errorLines);

struct RollForwardResult {
  bool ok = true;                       // false: not read or not written
  std::vector<std::string> errorLines;  // for the result window
  std::string message;                  // for a message box when not empty
};
RollForwardResult RollForwardYearlyAlerts(const std::filesystem::path& file, int todaySerial);

}  // namespace shell

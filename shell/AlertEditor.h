#pragma once
#include "BackupFile.h"
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The alert editor's working copy of the alert file (see AlertFile.h): one grid
// row per alert line, the entry panel's line builder, and saving with a
// one-step backup that never loses what the alert pass wrote meanwhile.
namespace shell {

// Grid columns; column 0 numbers the rows, column 9 holds the day serial.
enum AlertColumn {
  kColNo = 0,
  kColDate = 1,
  kColAlarm = 2,
  kColRepeats = 3,
  kColSound = 4,
  kColEvent = 5,
  kColMessage = 6,
  kColYear = 7,
  kColEmail = 8,
  kColSerial = 9,
};
constexpr int kAlertColumns = 10;

struct AlertRow {
  std::array<std::string, kAlertColumns> cells;
  // Fields after the ninth, TAB-joined: the grid does not show them, but a
  // save must not drop them.
  std::string extra;
  // Field 3 as the file holds it where the date cell shows another date: a
  // yearly 29 February line shows its next firing day (1 March in a common
  // year) and keeps its stored date. Empty: the date cell is field 3.
  std::string storedDate;
  bool operator==(const AlertRow&) const = default;
};

// A file time as the grid shows it: "0730" and "730" give "07:30"; empty and hh:mm stay.
std::string GridTime(const std::string& fileTime);
// A grid time as the file holds it: "07:30" gives "0730", empty stays empty.
std::string FileTime(const std::string& gridTime);

// Spreads an alert line over a grid row numbered row; a yearly 29 February
// line's date cell shows the day its serial gives.
AlertRow LineToRow(int row, const std::string& line);
// The line of a row; empty when its serial cell is empty.
std::string RowToLine(const AlertRow& row);

// Whether two grid states hold the same alerts: row numbers and rows left
// empty (a new row not yet filled) do not count.
bool SameGridContent(const std::vector<AlertRow>& a, const std::vector<AlertRow>& b);

// The lines of a file that the grid shows, in grid order: sorted, trimmed,
// empty lines and lines whose first field is not a number left out.
std::vector<std::string> GridLines(std::vector<std::string> fileLines);
// A line as the editor writes it back when nobody changed it.
std::string CanonicalAlertLine(const std::string& line);

// The entry panel.
struct AlertEntry {
  bool dayWordMode = false;  // cb1; else date mode (cb2)
  std::string dayWord = "Daily";
  int dayWordIndex = 0;      // -1 for a typed word
  bool wholeDay = true;
  std::chrono::year_month_day date{};  // DTPicker2
  bool everyYear = false;
  std::string alarm;         // mask texts as typed; "  :  " and ":" are blank
  std::string repeats = "1";
  std::string sound = "bird.wav";
  int soundIndex = -1;       // -1 for a typed name
  std::string event;
  std::string message;
  std::string year;
  std::string email;
};

struct BuiltAlert {
  std::string line;
  std::string set;            // the panel defaults to remember
  bool pickerToday = false;   // "Today" moves the date picker to today
};
// The line that the panel describes, on the given day.
BuiltAlert BuildAlertLine(const AlertEntry& entry, std::chrono::year_month_day today);

// A time field's text with the blank mask ("  :  ", ":") made empty.
std::string EntryTime(const std::string& maskText);
// Empty, or hh:mm from 00:00 to 23:59: what the alert pass can read.
bool IsEntryTimeValid(const std::string& time);
// Why the panel's times cannot go into the grid; empty when they can.
std::string CheckEntryTimes(const std::string& alarmText, const std::string& eventText);

// What a row click puts into the panel.
struct RowEntry {
  bool everyYear = false;
  bool dateMode = false;
  std::chrono::year_month_day date{};  // date mode
  std::string dayWord;                 // day-word mode, with its "¤"
  bool wholeDay = false;
  std::string alarm, repeats, sound, event, message, email;
  std::string year;  // four blanks when the cell is not a year
  bool showYear = false;
  bool showEmail = false;
};
RowEntry ReadRowEntry(const AlertRow& row);

// The remembered panel defaults ([MamForm] Set): mode, alarm, repeats, sound.
struct PanelDefaults {
  bool dateMode = false;
  bool everyYear = false;
  int dayWordIndex = -1;  // -1: leave the word as it is
  bool wholeDay = false;
  std::string repeats;
  int soundIndex = -1;    // -1: leave the sound as it is
};
// False when set is empty or "-1": nothing to restore.
bool ReadPanelSet(const std::string& set, PanelDefaults& out);

// Saving the grid.
enum class RowVerdict { Kept, Empty, BadSerial, NoDate, NoMessage };
// Kept: a five-digit serial, a date or day word and a message.
RowVerdict CheckSaveLine(const std::string& line);

struct DroppedRow {
  int row = 0;
  RowVerdict why = RowVerdict::Empty;
};
struct SavePlan {
  std::vector<std::string> lines;    // rows that pass, trimmed, in row order
  std::vector<DroppedRow> dropped;   // rows that hold something but fail
};
// rows[i] is grid row i + 1; skipRow 0 leaves out nothing.
SavePlan PlanAlertSave(const std::vector<AlertRow>& rows, int skipRow);
// By day serial, then by date spec, letter case ignored.
std::vector<std::string> SortForSave(const std::vector<std::string>& lines);
// Numbers (from 1) of the lines whose year field is neither empty nor digits.
std::vector<int> BadYearLines(const std::vector<std::string>& sortedLines);
// "Rivissä 3 7 syntymävuosi ei ole numeroina!"
std::string BadYearMessage(const std::vector<int>& lineNumbers);
std::string DroppedRowsQuestion(const std::vector<DroppedRow>& dropped);

// Lines changed both by the alert pass and in the editor.
struct AlertConflict {
  std::string loaded;  // as the editor loaded it
  std::string onDisk;  // as the pass left it
};
struct AlertMerge {
  std::vector<std::string> lines;         // without the pass's side of a conflict
  std::vector<AlertConflict> conflicts;
};
// Three-way merge of canonical lines: what the editor loaded, what lies on
// disk now, and what the editor would write. The pass's changes to lines the
// editor left alone win; lines the pass added are kept.
AlertMerge MergeAlertLines(const std::vector<std::string>& loaded,
                           const std::vector<std::string>& onDisk,
                           const std::vector<std::string>& edited);
std::string ConflictQuestion(const std::vector<AlertConflict>& conflicts);

struct AlertSaveResult {
  enum class Status { Saved, Cancelled, ReadFailed, BackupFailed, WriteFailed };
  Status status = Status::Saved;
  std::vector<std::string> lines;  // as written
  bool merged = false;             // the file had changed since it was loaded
};
// Writes the rows over the file, keeping the old file as its backup. loaded
// holds the file's canonical lines when the grid was filled; a file changed
// since then is merged. Questions and failures go through the notifier.
AlertSaveResult SaveAlertRows(const std::filesystem::path& file, const std::vector<AlertRow>& rows,
                              int skipRow, const std::vector<std::string>& loaded);

// Undo of the last save: the backup replaces the file.
using UndoStatus = platform::BackupRestoreStatus;
inline UndoStatus UndoAlertSave(const std::filesystem::path& file) {
  return platform::RestoreBackup(file);
}

// The file sorted, with its TABs and empty lines marked.
std::vector<std::string> TabViewLines(std::vector<std::string> fileLines);

// What Print puts on paper: a blank first line, then each row's line with a
// blank in front. Empty when no row holds a line.
std::vector<std::string> PrintLines(const std::vector<AlertRow>& rows);

}  // namespace shell

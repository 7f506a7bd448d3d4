/*
 * Turns TAB-separated alert lines into grid rows and back, builds lines from the entry panel, and
 * writes the grid over a file that the alert pass may be changing at the same time. LineToRow and
 * RowToLine are the two directions, and CanonicalAlertLine runs one after the other so that lines
 * can be compared as text. A save checks the rows with PlanAlertSave, reads the disk again, merges
 * the loaded, disk and edited lines if needed, sorts, and writes with a backup. No state is kept
 * between calls, so the caller must hand in the canonical lines it loaded.
 */
#include "AlertEditor.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "AlertFile.h"
#include "Notifier.h"
#include "PlainText.h"
#include "ResStrings.h"
#include "TextUtil.h"

namespace shell {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Two bytes in UTF-8, so code that adds, finds or strips the mark goes by size() and not by one
// character.
const std::string kWholeDay = "\xC2\xA4";  // "¤"

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool Contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}




// The number and serial columns lie outside the range, so a row left with nothing but a serial
// counts as empty and PlanAlertSave drops it without a report.
bool RowHoldsText(const AlertRow& row) {
  for (int c = kColDate; c <= kColEmail; ++c)
    if (!TrimLine(row.cells[c]).empty()) return true;
  return false;
}

std::string WhyText(RowVerdict v) {
  switch (v) {
    case RowVerdict::BadSerial:
      return "the day serial is not a five-digit number";
    case RowVerdict::NoDate:
      return "no date or day word";
    case RowVerdict::NoMessage:
      return "no message";
    default:
      return {};
  }
}

// Alarm time and everything from the repeats on: what the alert pass keeps
// when it moves a line to its next date.
std::string PassKey(const std::string& line) {
  // The serial and the date or day word stay out of the key because a move changes them. A line
  // with serial 45717 and its successor with 45718 give the same key, which is how MergeAlertLines
  // pairs them. FileTime makes 07:30 and 0730 equal.
  auto f = SplitAlertFields(line);
  return FileTime(TrimLine(AlertField(f, 2))) + "\t" + AlertFieldsFrom(f, 4);
}

// Serial, alarm time and date or day word: what the alert pass reads and moves on.
bool SameSchedule(const std::string& a, const std::string& b) {
  // Fields 1 and 3 are compared trimmed, since RollForwardYearlyLines writes them with padding
  // blanks; the alarm goes through FileTime so that its colon does not matter.
  auto fa = SplitAlertFields(a), fb = SplitAlertFields(b);
  for (std::size_t n : {1, 3})
    if (TrimLine(AlertField(fa, n)) != TrimLine(AlertField(fb, n))) return false;
  return FileTime(TrimLine(AlertField(fa, 2))) == FileTime(TrimLine(AlertField(fb, 2)));
}

// line with the serial and the date field of from (the fields the pass rewrites).
std::string WithScheduleOf(const std::string& line, const std::string& from) {
  auto f = SplitAlertFields(line), g = SplitAlertFields(from);
  // A short line may lack field 3, and the write to f[2] would then run past the end. The alarm in
  // f[1] stays that of line.
  if (f.size() < 3) f.resize(3);
  f[0] = AlertField(g, 1);
  f[2] = AlertField(g, 3);
  return JoinAlertFields(f);
}

bool RemoveOne(std::vector<std::string>& lines, const std::string& line) {
  // Takes out the first equal line only, so a second identical alert survives.
  auto it = std::find(lines.begin(), lines.end(), line);
  if (it == lines.end()) return false;
  lines.erase(it);
  return true;
}

// a minus b, counting equal lines.
std::vector<std::string> Difference(const std::vector<std::string>& a,
                                    const std::vector<std::string>& b) {
  // With a = {x, x, y} and b = {x} the first x uses up the count of 1, and the second x and y come
  // out. Identical alerts are thus told apart by number, and the order of a is kept.
  std::map<std::string, int> left;
  for (const auto& l : b) ++left[l];
  std::vector<std::string> out;
  for (const auto& l : a) {
    auto it = left.find(l);
    if (it != left.end() && it->second > 0) {
      --it->second;
      continue;
    }
    out.push_back(l);
  }
  return out;
}

// The file's lines; present is false (and the result true) when there is no file.
bool ReadDiskLines(const fs::path& file, std::vector<std::string>& lines, bool& present) {
  lines.clear();
  std::error_code ec;
  present = fs::exists(file, ec);
  return !present || ReadAlertLines(file, lines);
}

std::string Readable(const std::string& line) {
  std::string s = TrimLine(line);
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

}  // namespace

std::string GridTime(const std::string& fileTime) {
  // Text with a colon passes unchanged, so a line from BuildAlertLine, whose times still have
  // theirs, can be spread over a row as well.
  if (fileTime.empty() || Contains(fileTime, ":")) return fileTime;
  // The alert pass reads "730" as 07:30, so the grid shows it so.
  std::string t = fileTime;
  // One zero in front turns "730" into "0730" and then "07:30"; without it the cut after two
  // characters would give "73:0".
  if (t.size() < 4 && astro::IsDigitsOnly(t)) t.insert(0, 4 - t.size(), '0');
  return astro::CharSlice(t, 0, 2) + ":" + astro::CharSlice(t, 2, 2);
}

std::string FileTime(const std::string& gridTime) {
  // A colon in third place means hh:mm, so "07:30" is put together from "07" and "30"; text beyond
  // the fifth character is dropped.
  if (gridTime.size() >= 3 && gridTime[2] == ':')
    return astro::CharSlice(gridTime, 0, 2) + astro::CharSlice(gridTime, 3, 2);
  // "7:30" must not lose a digit, and a pasted "0730" is already right.
  std::string s = gridTime;
  // "7:30" becomes "730", which GridTime pads to "07:30" again, so the time survives a round trip.
  auto colon = s.find(':');
  if (colon != std::string::npos) s.erase(colon, 1);
  return s;
}

namespace {

// The next firing day of a yearly 29 February line, as its serial holds it;
// empty for any other line.
std::string LeapDayFiringText(const std::vector<std::string>& f) {
  const std::string spec = TrimLine(AlertField(f, 3));
  year_month_day date{};
  int serial = 0;
  // A '*' marks a one-time alert, so only a plain 29 February date with a readable serial gets
  // past this test.
  if (spec.find('*') != std::string::npos || !astro::DateFromText(spec, date) ||
      !IsLeapDay(date.month() / date.day()) || !ReadLineSerial(AlertField(f, 1), serial))
    return {};
  const year_month_day next = SerialDate(serial);
  if (!next.ok()) return {};
  const std::string shown = astro::ShortDateText(next);
  // Serial 45717 is 1 March 2025, so a line dated 29 February 2024 shows that day. With serial
  // 45351, which is 29 February 2024 itself, the texts agree, and the empty result tells LineToRow
  // that the cell can show field 3 as it is.
  return shown == spec ? std::string() : shown;
}

// Field 3 of a row: the stored date only while the cell still shows the day
// it gave (a cell cut, pasted or cleared holds what it now holds).
std::string DateField(const AlertRow& row) {
  if (row.storedDate.empty()) return row.cells[kColDate];
  // The firing day is worked out again from the serial cell, so a changed serial breaks the match
  // just as a changed date cell does, and the cell's own text is then written.
  const std::vector<std::string> f = {row.cells[kColSerial], {}, row.storedDate};
  return LeapDayFiringText(f) == row.cells[kColDate] ? row.storedDate : row.cells[kColDate];
}

}  // namespace

AlertRow LineToRow(int row, const std::string& line) {
  // The file order is serial, alarm, date, repeats, sound, event, message, year, email, while the
  // grid puts the date first and the serial last. Fields missing at the end of a short line come
  // out as empty cells.
  auto f = SplitAlertFields(line);
  AlertRow r;
  r.cells[kColNo] = std::to_string(row);
  r.cells[kColDate] = AlertField(f, 3);
  if (std::string shown = LeapDayFiringText(f); !shown.empty()) {
    // The order matters: the cell holds field 3 only until the next line replaces it with the
    // firing day.
    r.storedDate = r.cells[kColDate];
    r.cells[kColDate] = shown;
  }
  r.cells[kColAlarm] = GridTime(AlertField(f, 2));
  r.cells[kColRepeats] = AlertField(f, 4);
  r.cells[kColSound] = AlertField(f, 5);
  r.cells[kColEvent] = GridTime(AlertField(f, 6));
  r.cells[kColMessage] = AlertField(f, 7);
  r.cells[kColYear] = TrimLine(AlertField(f, 8));
  r.cells[kColEmail] = AlertField(f, 9);
  r.cells[kColSerial] = AlertField(f, 1);
  r.extra = AlertFieldsFrom(f, 10);
  return r;
}

std::string RowToLine(const AlertRow& row) {
  // The empty result stands for a row without an alert, and PlanAlertSave and PrintLines test for
  // it.
  std::string serial = TrimLine(row.cells[kColSerial]);
  if (serial.empty()) return {};
  std::vector<std::string> f = {serial,
                                FileTime(row.cells[kColAlarm]),
                                DateField(row),
                                row.cells[kColRepeats],
                                row.cells[kColSound],
                                FileTime(row.cells[kColEvent]),
                                row.cells[kColMessage],
                                row.cells[kColYear],
                                row.cells[kColEmail]};
  // All nine fields are joined even when the last ones are empty, so the extra text starts at
  // field 10 again. CanonicalAlertLine and PlanAlertSave trim off the TABs this can leave at the
  // end.
  std::string line = JoinAlertFields(f);
  if (!row.extra.empty()) line += "\t" + row.extra;
  return line;
}

bool SameGridContent(const std::vector<AlertRow>& a, const std::vector<AlertRow>& b) {
  auto filled = [](const std::vector<AlertRow>& rows) {
    std::vector<AlertRow> out;
    for (AlertRow r : rows) {
      // With its number cleared, a row that held nothing else equals a fresh AlertRow and falls
      // out. The order of the filled rows still counts.
      r.cells[kColNo].clear();
      if (r != AlertRow{}) out.push_back(std::move(r));
    }
    return out;
  };
  return filled(a) == filled(b);
}

std::vector<std::string> GridLines(std::vector<std::string> fileLines) {
  SortAlertLines(fileLines);
  std::vector<std::string> out;
  for (const auto& l : fileLines) {
    // Field 1 of the line as it stands: trimming first would make a line
    // without a serial start with its alarm time.
    if (!astro::IsDigitsOnly(TrimLine(AlertField(SplitAlertFields(l), 1)))) continue;
    out.push_back(TrimLine(l));
  }
  return out;
}

std::string CanonicalAlertLine(const std::string& line) {
  // The round trip gives times one form, so "730" and "0730" end up as the same text, and the trim
  // removes trailing TABs. The merge compares whole strings, so a line that skipped this step
  // could look changed when it is not. The row number 0 does not reach the line.
  return TrimLine(RowToLine(LineToRow(0, TrimLine(line))));
}

std::string EntryTime(const std::string& maskText) {
  // Blanks are taken out only to test for an empty mask. Other text is returned as typed, so "
  // 7:30" keeps its blank and IsEntryTimeValid refuses it.
  std::string s;
  for (char c : maskText)
    if (c != ' ' && c != '_') s += c;
  return s.empty() || s == ":" ? std::string() : maskText;
}

bool IsEntryTimeValid(const std::string& t) {
  if (t.empty()) return true;
  // The length test comes first so that the indexes below stay inside the string.
  if (t.size() != 5 || t[2] != ':') return false;
  for (int i : {0, 1, 3, 4})
    if (!astro::IsDigitChar(t[i])) return false;
  // "23:59" gives 23 and 59 and passes; "24:00" gives 24 and fails.
  int hh = (t[0] - '0') * 10 + (t[1] - '0');
  int mm = (t[3] - '0') * 10 + (t[4] - '0');
  return hh <= 23 && mm <= 59;
}

std::string CheckEntryTimes(const std::string& alarmText, const std::string& eventText) {
  std::string alarm = EntryTime(alarmText), event = EntryTime(eventText);
  std::string bad;
  // Only one time is reported per call, the alarm before the event.
  if (!IsEntryTimeValid(alarm)) bad = "The alarm time \"" + alarm + "\"";
  else if (!IsEntryTimeValid(event)) bad = "The event time \"" + event + "\"";
  if (bad.empty()) return {};
  return bad + " is not a time of day. Type hh:mm from 00:00 to 23:59, or leave it empty.";
}

BuiltAlert BuildAlertLine(const AlertEntry& e, year_month_day today) {
  BuiltAlert b;
  int serial = 0;
  std::string spec;
  if (e.dayWordMode) {
    // A day word has no date of its own, so the line gets today's serial.
    serial = DaySerial(today);
    spec = e.dayWord;
    // set is a comma list of mode, alarm, repeats and sound index that ReadPanelSet takes apart.
    // Word 0 for the whole day, alarm 07:30, one repeat and sound 2 give "0¤,07:30,1,2".
    b.set = std::to_string(e.dayWordIndex);
    if (FirstChars(spec, 2) != astro::ResStr(65179)) {
      if (e.wholeDay) {
        // The word may already carry the mark, so it is added only when missing and, in the other
        // case, removed only when there.
        if (!EndsWith(spec, kWholeDay)) spec += kWholeDay;
        b.set += kWholeDay;
      } else if (EndsWith(spec, kWholeDay)) {
        spec.erase(spec.size() - kWholeDay.size());
      }
    } else {
      // This word is stored as today's date with the '*' of a one-time alert, not as a word.
      spec = astro::ShortDateText(today) + "*";
      b.pickerToday = true;
    }
  } else {
    serial = DaySerial(e.date);
    spec = astro::ShortDateText(e.date);
    // In date mode the first part of set is "*" for a one-time alert and empty for a yearly one.
    if (!e.everyYear) {
      spec += "*";
      b.set = "*";
    }
  }
  std::string alarm = EntryTime(e.alarm), event = EntryTime(e.event);
  b.set += "," + alarm + "," + e.repeats + "," + std::to_string(e.soundIndex);
  // The times keep their colon here; RowToLine takes it out when the row becomes a file line.
  b.line = JoinAlertFields({std::to_string(serial), alarm, spec, e.repeats, e.sound, event,
                            e.message, e.year, e.email});
  return b;
}

RowEntry ReadRowEntry(const AlertRow& row) {
  RowEntry r;
  // DateField gives back the stored 29 February where the cell shows 1 March, so the panel gets
  // the alert's real date and not this year's firing day.
  std::string spec = astro::TrimBlanks(DateField(row));
  // The '*' must come off before the date is parsed. A day word without it gets everyYear as well,
  // though the flag matters for dates.
  if (!EndsWith(spec, "*")) {
    r.everyYear = true;
  } else {
    r.everyYear = false;
    spec.pop_back();
  }
  year_month_day date{};
  // The parse decides the mode: text that does not read as a date is taken as a day word.
  if (astro::DateFromText(spec, date)) {
    r.dateMode = true;
    r.date = date;
    r.wholeDay = true;
  } else {
    r.dayWord = spec;
    r.wholeDay = Contains(spec, kWholeDay);
  }
  r.alarm = TrimLine(row.cells[kColAlarm]);
  r.repeats = TrimLine(row.cells[kColRepeats]);
  r.sound = TrimLine(row.cells[kColSound]);
  r.event = TrimLine(row.cells[kColEvent]);
  r.message = TrimLine(row.cells[kColMessage]);
  r.email = TrimLine(row.cells[kColEmail]);
  std::string year = TrimLine(row.cells[kColYear]);
  r.year = astro::IsDigitsOnly(year) ? year : "    ";
  // The year and e-mail boxes depend on words found in the message; an address already in the row
  // keeps its box visible whatever the message says.
  bool birthday = Contains(r.message, astro::ResStr(65137));
  bool wedding = Contains(r.message, astro::ResStr(65142));
  r.showYear = birthday || wedding;
  r.showEmail = !r.email.empty() || birthday || wedding || Contains(r.message, astro::ResStr(65139));
  return r;
}

bool ReadPanelSet(const std::string& set, PanelDefaults& out) {
  if (set.empty() || set == "-1") return false;
  std::string mode = astro::GetFields(set, ",", 1, 1);
  out = PanelDefaults{};
  // For "0¤,07:30,1,2" the mode is "0¤", which gives word 0 and whole day, followed by repeats "1"
  // and sound 2. The alarm in the second part is not taken back.
  if (mode == "*" || mode.empty()) {
    out.dateMode = true;
    out.everyYear = mode.empty();
  } else {
    if (astro::IsDigitChar(mode[0])) out.dayWordIndex = mode[0] - '0';
    // The mode is not empty in this branch, so position 1 is at most its length and compare cannot
    // throw.
    out.wholeDay = mode.compare(1, kWholeDay.size(), kWholeDay) == 0;
  }
  out.repeats = astro::GetFields(set, ",", 3, 1);
  std::string sound = astro::GetFields(set, ",", 4, 1);
  // A typed sound name was stored as -1; its minus sign is no digit, so soundIndex keeps its
  // default of -1.
  if (!sound.empty() && astro::IsDigitChar(sound[0])) out.soundIndex = sound[0] - '0';
  return true;
}

RowVerdict CheckSaveLine(const std::string& line) {
  if (line.empty()) return RowVerdict::Empty;
  auto f = SplitAlertFields(line);
  std::string serial = TrimLine(AlertField(f, 1));
  // 45717 passes and 9999 fails. With equal length the text order of serials is also their number
  // order, which SortForSave relies on.
  if (serial.size() != 5 || !astro::IsDigitsOnly(serial)) return RowVerdict::BadSerial;
  if (TrimLine(AlertField(f, 3)).empty()) return RowVerdict::NoDate;
  if (AlertField(f, 7).empty()) return RowVerdict::NoMessage;
  return RowVerdict::Kept;
}

SavePlan PlanAlertSave(const std::vector<AlertRow>& rows, int skipRow) {
  SavePlan plan;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int rowNo = static_cast<int>(i) + 1;
    if (rowNo == skipRow) continue;
    std::string line = RowToLine(rows[i]);
    // RowToLine gives an empty line only for a blank serial, so that case is reported as a bad
    // serial.
    RowVerdict v = line.empty() ? RowVerdict::BadSerial : CheckSaveLine(line);
    if (v == RowVerdict::Kept) {
      plan.lines.push_back(TrimLine(line));
    } else if (RowHoldsText(rows[i])) {
      // A row emptied on purpose goes quietly; one with an alert in it is reported.
      plan.dropped.push_back({rowNo, v});
    }
  }
  return plan;
}

std::vector<std::string> SortForSave(const std::vector<std::string>& lines) {
  std::vector<std::string> keyed;
  keyed.reserve(lines.size());
  for (const auto& l : lines) {
    auto f = SplitAlertFields(l);
    // The serial and date spec go in front, as in "45717Daily", because the line alone would sort
    // by alarm time within a day. Both parts were split at TABs and hold none, so the first TAB
    // ends the key and the line behind it can be cut out unchanged.
    keyed.push_back(TrimLine(AlertField(f, 1)) + TrimLine(AlertField(f, 3)) + "\t" + l);
  }
  SortAlertLines(keyed);
  std::vector<std::string> out;
  out.reserve(keyed.size());
  for (const auto& k : keyed) out.push_back(k.substr(k.find('\t') + 1));
  return out;
}

std::vector<int> BadYearLines(const std::vector<std::string>& sortedLines) {
  std::vector<int> bad;
  for (std::size_t i = 0; i < sortedLines.size(); ++i) {
    // The numbers count lines in the sorted order, which can differ from the grid rows the user
    // typed into.
    std::string year = TrimLine(AlertField(SplitAlertFields(sortedLines[i]), 8));
    if (!year.empty() && !astro::IsDigitsOnly(year)) bad.push_back(static_cast<int>(i) + 1);
  }
  return bad;
}

std::string BadYearMessage(const std::vector<int>& lineNumbers) {
  std::string s = "Rivissä ";
  for (int n : lineNumbers) s += std::to_string(n) + " ";
  return s + "syntymävuosi ei ole numeroina!";
}

std::string DroppedRowsQuestion(const std::vector<DroppedRow>& dropped) {
  std::string s = "These rows cannot be saved and would be left out of the alert file:\n";
  for (const auto& d : dropped) s += "Row " + std::to_string(d.row) + ": " + WhyText(d.why) + "\n";
  return s + "Save the other alerts?";
}

AlertMerge MergeAlertLines(const std::vector<std::string>& loaded,
                           const std::vector<std::string>& onDisk,
                           const std::vector<std::string>& edited) {
  AlertMerge m;
  m.lines = edited;
  // The three differences show who changed what: changedHere is new in the editor, gone has left
  // the file since loading, and added has come into it. A line moved on by the pass appears in
  // both gone and added.
  std::vector<std::string> changedHere = Difference(edited, loaded);
  std::vector<std::string> gone = Difference(loaded, onDisk);
  std::vector<std::string> added = Difference(onDisk, loaded);
  std::vector<bool> paired(gone.size(), false);
  for (const auto& d : added) {
    // A gone line is paired once, so two alerts with the same alarm and tail find two different
    // successors.
    std::size_t i = 0;
    while (i < gone.size() && (paired[i] || PassKey(gone[i]) != PassKey(d))) ++i;
    if (i == gone.size()) {
      m.lines.push_back(d);  // new on disk
      continue;
    }
    paired[i] = true;
    // Say 45717 was loaded and the disk now has 45718. An untouched line is replaced here. A line
    // given a new message is found below by its old schedule and gets 45718. If neither is found,
    // because the editor deleted or rescheduled it, the pair becomes a conflict.
    if (RemoveOne(m.lines, gone[i])) {
      m.lines.push_back(d);  // moved on by the pass, untouched here
      continue;
    }
    // Changed here too. When the editor left its schedule alone, the pass has
    // fired it: the editor's copy takes the new date, or it would fire again.
    auto copy = std::find_if(m.lines.begin(), m.lines.end(), [&](const std::string& l) {
      return SameSchedule(l, gone[i]) &&
             std::find(changedHere.begin(), changedHere.end(), l) != changedHere.end();
    });
    if (copy == m.lines.end()) {
      m.conflicts.push_back({gone[i], d});
      continue;
    }
    // This needs the old text, so it must run before the copy is overwritten. Taking it out keeps
    // a second successor from claiming the same edit.
    RemoveOne(changedHere, *copy);
    *copy = WithScheduleOf(*copy, d);
  }
  // Gone without a successor (a one-time alert that fired): gone here too,
  // unless the editor changed it.
  for (std::size_t i = 0; i < gone.size(); ++i)
    if (!paired[i]) RemoveOne(m.lines, gone[i]);
  return m;
}

std::string ConflictQuestion(const std::vector<AlertConflict>& conflicts) {
  std::string s =
      "The alert file was changed by the running alerts after the editor loaded it. "
      "These alerts were also changed or deleted in the editor; the file now has them as:\n";
  for (const auto& c : conflicts) s += Readable(c.onDisk) + "\n";
  return s + "Keep these versions from the file as well? (No keeps only the editor's.)";
}

AlertSaveResult SaveAlertRows(const fs::path& file, const std::vector<AlertRow>& rows, int skipRow,
                              const std::vector<std::string>& loaded) {
  using S = AlertSaveResult::Status;
  AlertSaveResult r;
  SavePlan plan = PlanAlertSave(rows, skipRow);
  // A No ends the save before the file is read or written.
  if (!plan.dropped.empty() && !platform::notifier().AskYesNo(DroppedRowsQuestion(plan.dropped))) {
    r.status = S::Cancelled;
    return r;
  }

  std::vector<std::string> lines;
  // A question box keeps the event loop running, so the alert pass may rewrite
  // the file while it is open: the merge must start from what lies on disk
  // right before the write, or a fired alert would come back and fire again.
  for (bool settled = false; !settled;) {
    // Each round starts again from the editor's own lines, so merge results and answers of an
    // earlier round do not pile up.
    lines = plan.lines;
    r.merged = false;
    std::vector<std::string> disk;
    bool present = false;
    if (!ReadDiskLines(file, disk, present)) {
      platform::ShowMessage(AlertReadFailText(file) + "\nNothing was saved.");
      r.status = S::ReadFailed;
      return r;
    }
    settled = true;
    if (!present) break;
    std::vector<std::string> now;
    for (const auto& l : GridLines(disk)) now.push_back(CanonicalAlertLine(l));
    // The copies are sorted for this test alone, so that a mere change of order does not start a
    // merge.
    std::vector<std::string> a = now, b = loaded;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a == b) break;
    AlertMerge m = MergeAlertLines(loaded, now, plan.lines);
    lines = m.lines;
    r.merged = true;
    if (m.conflicts.empty()) break;
    if (platform::notifier().AskYesNo(ConflictQuestion(m.conflicts)))
      for (const auto& c : m.conflicts) lines.push_back(c.onDisk);
    // The raw lines from before and after the question must be equal. A difference, a vanished
    // file or a failed read sends the loop round again with a new merge.
    std::vector<std::string> after;
    bool stillPresent = false;
    // A file unreadable now is reported by the next round.
    settled = ReadDiskLines(file, after, stillPresent) && stillPresent && after == disk;
  }

  // No box opens between the last read and this write, which keeps the time for another change
  // short.
  lines = SortForSave(lines);
  switch (SaveAlertLinesWithBackup(file, lines)) {
    case AlertSaveStatus::BackupFailed:
      platform::ShowMessage(astro::ResStr(65144) + ": " + BackupFileName(file).string() +
                            "\nNothing was saved.");
      r.status = S::BackupFailed;
      return r;
    case AlertSaveStatus::WriteFailed:
      platform::ShowMessage(AlertSaveFailText(file) + "\nThe alert file was left as it was.");
      r.status = S::WriteFailed;
      return r;
    case AlertSaveStatus::Saved:
      break;
  }
  r.lines = lines;
  // The file is already written, so a bad year is only a warning and leaves the status at Saved.
  std::vector<int> bad = BadYearLines(lines);
  if (!bad.empty()) platform::ShowMessage(BadYearMessage(bad));
  return r;
}

std::vector<std::string> TabViewLines(std::vector<std::string> fileLines) {
  // Sorting comes before marking, or the marks would take part in the order.
  SortAlertLines(fileLines);
  platform::MarkTabsAndBreaks(fileLines);
  return fileLines;
}

std::vector<std::string> PrintLines(const std::vector<AlertRow>& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string l = RowToLine(row);
    if (!l.empty()) lines.push_back(l);
  }
  if (lines.empty()) return {};
  // This sorts by the lines themselves, so alerts with one serial come in order of alarm time,
  // whereas SortForSave puts the date spec first.
  SortAlertLines(lines);
  std::vector<std::string> out = {" "};
  for (const auto& l : lines) out.push_back(" " + l);
  return out;
}

}  // namespace shell

/*
 * Follows an alert from the entry panel to the alert file and back. BuildAlertLine turns an
 * AlertEntry into a tab-separated line, LineToRow and RowToLine carry it through the grid, and
 * SaveAlertRows writes the rows and keeps the old content as a backup that UndoAlertSave can
 * restore. AmCounter, the alert pass, changes the same file, so a save is handed the canonical
 * lines as loaded, to tell the pass's changes from the editor's. That list must be taken before
 * the pass runs. Messages and questions end up in a RecordingNotifier, whose reply field stands
 * for the user's answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AlertEditor.h"
#include "AlertFile.h"
#include "AlertScheduler.h"
#include "FileSizeLimit.h"
#include "Locale.h"
#include "Notifier.h"
#include "TempHome.h"
#include "TextFile.h"

using namespace shell;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Put after a day word, it marks the alert as whole day. Written as its two UTF-8 bytes, so the
// tests don't depend on the encoding of the source.
const std::string kCurrency = "\xC2\xA4";  // "¤"
constexpr year_month_day kToday = 2026y / March / 16;  // a Monday, serial 46097

// Numbers the rows from 1: the size before the push is 0 for the first line. The save questions
// quote these numbers, as in "Row 2: no message".
std::vector<AlertRow> RowsOf(const std::vector<std::string>& lines) {
  std::vector<AlertRow> rows;
  for (const auto& l : lines) rows.push_back(LineToRow(static_cast<int>(rows.size()) + 1, l));
  return rows;
}

// Gives file lines the form SaveAlertRows expects for its loaded argument: GridLines drops what
// isn't an alert and sorts, then CanonicalAlertLine removes the space after the serial and
// trailing empty fields.
std::vector<std::string> Canonical(const std::vector<std::string>& fileLines) {
  std::vector<std::string> out;
  for (const auto& l : GridLines(fileLines)) out.push_back(CanonicalAlertLine(l));
  return out;
}

std::vector<std::string> FileLines(const fs::path& p) {
  std::vector<std::string> lines;
  platform::ReadTextLines(p, lines);
  return lines;
}

// The alarm, repeats and sound index set here come back in the expected set string, as in
// "1,07:30,3,3" for index 1. The event is an unfilled time mask, which must turn into an empty
// field; year and email stay unset, so the built line ends in two tabs.
AlertEntry DayWord(const std::string& word, int index, bool wholeDay) {
  AlertEntry e;
  e.dayWordMode = true;
  e.dayWord = word;
  e.dayWordIndex = index;
  e.wholeDay = wholeDay;
  e.alarm = "07:30";
  e.repeats = "3";
  e.sound = "bird.wav";
  e.soundIndex = 3;
  e.event = "  :  ";
  e.message = "Wake up";
  return e;
}

// Fills the optional fields too, so the built line has nine fields with content. everyYear decides
// the asterisk: 2 May becomes "2.5.2026" when true and "2.5.2026*" when false.
AlertEntry Dated(year_month_day date, bool everyYear) {
  AlertEntry e;
  e.date = date;
  e.everyYear = everyYear;
  e.alarm = "08:00";
  e.repeats = "1";
  e.sound = "horn.wav";
  e.soundIndex = 5;
  e.event = "12:00";
  e.message = "Birthday Anna";
  e.year = "1970";
  e.email = "anna@example.org";
  return e;
}

// Fixture for the tests that write files; GoogleTest builds a new one for every test. Neither the
// locale nor the notifier is passed to the code under test: they take effect by existing, so both
// must live as long as the test does.
class AlertEditorFiles : public ::testing::Test {
 protected:
  platform::FixedLocale locale_{"d.M.yyyy"};
  platform::RecordingNotifier notes_;
  // Declared before file_ and backup_, since members are initialised in declaration order and both
  // paths are built from it.
  fs::path dir_ = MakeTempDir("editor");
  fs::path file_ = dir_ / "Kaprol3.txt";
  // SaveAlertRows is given just file_, so this name has to match the one it derives: a tilde in
  // front of the extension.
  fs::path backup_ = dir_ / "Kaprol3.~txt";
};

}  // namespace

TEST(AlertEditorLine, BuildsTheLineOfEachMode) {
  platform::FixedLocale locale("d.M.yyyy");
  struct Case {
    const char* what;
    AlertEntry entry;
    std::string line, set;
    bool pickerToday;
  };
  AlertEntry plain = DayWord("Monday", 1, false);
  AlertEntry marked = DayWord("Monday" + kCurrency, 1, false);  // the mark goes when unchecked
  // Index -1 goes with a word that was typed instead of picked. The alarm ":" is a blank mask, so
  // both the line and the set string must have nothing in its place.
  AlertEntry typed = DayWord("Sauna", -1, true);
  typed.alarm = ":";
  // Day words get today's serial, 46097, while a date gets its own: 2 May is 47 days after 16
  // March, so 46097 + 47 = 46144. "Today" is turned into a one-time date, "16.3.2026*", and its
  // set keeps index 9 without the whole-day mark. In date mode the set starts with nothing for a
  // yearly alert and with "*" for a one-time one.
  const Case cases[] = {
      {"today", DayWord("Today", 9, true),
       "46097\t07:30\t16.3.2026*\t3\tbird.wav\t\tWake up\t\t", "9,07:30,3,3", true},
      {"whole day", DayWord("Monday", 1, true),
       "46097\t07:30\tMonday" + kCurrency + "\t3\tbird.wav\t\tWake up\t\t",
       "1" + kCurrency + ",07:30,3,3", false},
      {"not whole day", plain, "46097\t07:30\tMonday\t3\tbird.wav\t\tWake up\t\t", "1,07:30,3,3",
       false},
      {"mark removed", marked, "46097\t07:30\tMonday\t3\tbird.wav\t\tWake up\t\t",
       "1,07:30,3,3", false},
      {"typed word, blank alarm", typed,
       "46097\t\tSauna" + kCurrency + "\t3\tbird.wav\t\tWake up\t\t",
       "-1" + kCurrency + ",,3,3", false},
      {"every year", Dated(2026y / May / 2, true),
       "46144\t08:00\t2.5.2026\t1\thorn.wav\t12:00\tBirthday Anna\t1970\tanna@example.org",
       ",08:00,1,5", false},
      {"one time", Dated(2026y / May / 2, false),
       "46144\t08:00\t2.5.2026*\t1\thorn.wav\t12:00\tBirthday Anna\t1970\tanna@example.org",
       "*,08:00,1,5", false},
  };
  for (const Case& c : cases) {
    BuiltAlert b = BuildAlertLine(c.entry, kToday);
    EXPECT_EQ(b.line, c.line) << c.what;
    EXPECT_EQ(b.set, c.set) << c.what;
    EXPECT_EQ(b.pickerToday, c.pickerToday) << c.what;
  }
}

TEST(AlertEditorLine, EntryTimesTheAlertPassCanRead) {
  struct Case {
    const char* text;
    bool ok;
  };
  // A wholly blank mask means no time and passes, but a half-filled one such as "1_:3_" doesn't.
  // Hours need two digits here, so "7:30" fails, though FileTime and GridTime cope with it in the
  // grid.
  const Case cases[] = {{"", true},       {":", true},       {"  :  ", true},  {"__:__", true},
                        {"00:00", true},  {"23:59", true},   {"07:30", true},  {"24:00", false},
                        {"12:60", false}, {"7:30", false},   {"07:3", false},  {"1_:3_", false},
                        {"ab:cd", false}, {"0730", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsEntryTimeValid(EntryTime(c.text)), c.ok) << c.text;
    EXPECT_EQ(CheckEntryTimes(c.text, "").empty(), c.ok) << c.text;
  }
  // The alarm comes first and the event second. The alarm is valid in this call, so the text has
  // to name the event; in the next call it's the other way round.
  EXPECT_NE(CheckEntryTimes("07:00", "25:00").find("event time \"25:00\""), std::string::npos);
  EXPECT_NE(CheckEntryTimes("7:", "").find("alarm time \"7:\""), std::string::npos);

  // Every time let through is one the alert pass reads.
  platform::FixedLocale locale("d.M.yyyy");
  // The clock stands at 23:59, so none of the three times below is still ahead of it.
  AlertToday today;
  ASSERT_TRUE(MakeAlertToday({2026, 3, 16, 23, 59}, today));
  for (const char* t : {"00:00", "07:30", "23:59"}) {
    AlertEntry e = DayWord("Daily", 0, true);
    e.alarm = t;
    // Goes through the grid as a save does: BuildAlertLine writes "07:30", and RowToLine turns it
    // into the stored form "0730", which is what the pass reads.
    std::string line = RowToLine(LineToRow(1, BuildAlertLine(e, kToday).line));
    EXPECT_NE(MatchAlertLine(line, today).verdict, LineMatch::Verdict::TimeError) << t;
  }
}

TEST(AlertEditorRow, FileLineAndRowBothWays) {
  // Has padding and two fields more than the grid has columns for. The year loses its spaces on
  // the way into the cell, the serial keeps its trailing one until RowToLine trims it, and the
  // surplus fields travel in extra and are put back at the end.
  std::string line =
      "46097 \t0730\t15.3.2026*\t2\tbird.wav\t1200\tDentist\t 1970 \tme@x.org\tkept\tlast";
  AlertRow row = LineToRow(4, line);
  std::array<std::string, kAlertColumns> cells = {
      "4", "15.3.2026*", "07:30", "2", "bird.wav", "12:00", "Dentist", "1970", "me@x.org", "46097 "};
  EXPECT_EQ(row.cells, cells);
  EXPECT_EQ(row.extra, "kept\tlast");
  EXPECT_EQ(RowToLine(row),
            "46097\t0730\t15.3.2026*\t2\tbird.wav\t1200\tDentist\t1970\tme@x.org\tkept\tlast");

  // Empty times stay empty; an hh:mm time is shown as it is.
  AlertRow r2 = LineToRow(1, "46097\t\tDaily\t1\tbird.wav\t10:05\tX");
  EXPECT_EQ(r2.cells[kColAlarm], "");
  EXPECT_EQ(r2.cells[kColEvent], "10:05");
  // The year and email missing from the input come back as empty fields, hence the two tabs at the
  // end. The colon in 10:05 goes.
  EXPECT_EQ(RowToLine(r2), "46097\t\tDaily\t1\tbird.wav\t1005\tX\t\t");

  struct TimeCase {
    const char* grid;
    const char* file;
  };
  // FileTime takes the colon out but adds no leading zero: "7:30" becomes "730". That loses
  // nothing, because GridTime reads "730" as 07:30 again.
  for (const TimeCase& c : std::initializer_list<TimeCase>{
           {"07:30", "0730"}, {"", ""}, {"7:30", "730"}, {"0730", "0730"}, {":", ""}})
    EXPECT_EQ(FileTime(c.grid), c.file) << c.grid;
  // Short digit times mean what the alert pass reads in them.
  EXPECT_EQ(GridTime("730"), "07:30");
  EXPECT_EQ(GridTime("5"), "00:05");
  EXPECT_EQ(GridTime("0730"), "07:30");

  // Without a serial the row gives no line at all, even though its other cells and extra are still
  // filled.
  AlertRow none = row;
  none.cells[kColSerial] = "  ";
  EXPECT_EQ(RowToLine(none), "");
}

// A yearly 29 February line keeps 29 February (of its last leap year) in its
// date field; the grid shows the day it fires next, and nothing it writes
// back changes the field.
TEST(AlertEditorRow, AYearly29FebruaryLineShowsTheDayItFiresNext) {
  platform::FixedLocale locale("d.M.yyyy");
  // 2030 isn't a leap year, so the alert falls on 1 March and the serial says so, while field 3
  // still says 29.2.2028. The two disagree on purpose.
  const std::string common = std::to_string(DaySerial(2030y / March / 1));
  const std::string line = common + " \t0800\t29.2.2028     \t1\tbird.wav\t\tLeap day\t\t";
  // The cell takes its date from the serial, and the field as read is kept in storedDate.
  // RowToLine writes the stored text back, spaces included, as long as the cell still shows what
  // LineToRow put there.
  AlertRow row = LineToRow(1, line);
  EXPECT_EQ(row.cells[kColDate], "1.3.2030");
  EXPECT_EQ(RowToLine(row), common + "\t0800\t29.2.2028     \t1\tbird.wav\t\tLeap day\t\t");
  EXPECT_EQ(CanonicalAlertLine(line), common + "\t0800\t29.2.2028     \t1\tbird.wav\t\tLeap day");
  // The row's click gives the alert as it is: 29 February, every year.
  const RowEntry entry = ReadRowEntry(row);
  EXPECT_TRUE(entry.dateMode);
  EXPECT_TRUE(entry.everyYear);
  EXPECT_EQ(entry.date, 2028y / February / 29);
  // A cell cut or pasted over holds what it now holds.
  AlertRow pasted = row;
  pasted.cells[kColDate] = "5.5.2030";
  EXPECT_EQ(AlertField(SplitAlertFields(RowToLine(pasted)), 3), "5.5.2030");
  pasted.cells[kColDate] = "";
  EXPECT_EQ(AlertField(SplitAlertFields(RowToLine(pasted)), 3), "");

  // The cell is field 3 where they agree, and for every other line.
  const std::string leap = std::to_string(DaySerial(2032y / February / 29));
  // Each line lacks something the special case needs: the first has the serial of the leap day
  // itself, the second carries the asterisk of a one-time alert, and the last two don't have 29
  // February in the date field.
  for (const std::string& l : {leap + "\t0800\t29.2.2032\t1\tb\t\tLeap day",
                               common + "\t0800\t29.2.2028*\t1\tb\t\tOnce",
                               common + "\t0800\t1.3.2030\t1\tb\t\tMarch",
                               common + "\t0800\tDaily\t1\tb\t\tDaily"}) {
    SCOPED_TRACE(l);
    const AlertRow r = LineToRow(1, l);
    EXPECT_EQ(r.cells[kColDate], AlertField(SplitAlertFields(l), 3));
    EXPECT_TRUE(r.storedDate.empty());
  }
}

TEST(AlertEditorRow, GridShowsSortedAlertLinesOnly) {
  // The blank lines, the note and the line without a serial must go, and the spaces around the
  // second alert too. Of the two lines with serial 46097, the 0700 one stays ahead of the 0600
  // one.
  std::vector<std::string> file = {"46100\t0800\tb",   "", "  46097\t0700\ta  ", "note: abc",
                                   "\t0700\tno serial", "46097\t0600\tA"};
  EXPECT_EQ(GridLines(file),
            (std::vector<std::string>{"46097\t0700\ta", "46097\t0600\tA", "46100\t0800\tb"}));
}

TEST(AlertEditorRow, RowClickReadsTheFields) {
  platform::FixedLocale locale("d.M.yyyy");
  // "19x" isn't a number, so the panel gets four blanks for the year instead of the text. The year
  // field is still shown, which lets the user enter a proper one.
  RowEntry once = ReadRowEntry(
      LineToRow(1, "46144\t0800\t2.5.2026*\t1\thorn.wav\t1200\tBirthday Anna\t19x\ta@b.c"));
  EXPECT_TRUE(once.dateMode);
  EXPECT_FALSE(once.everyYear);
  EXPECT_TRUE(once.wholeDay);
  EXPECT_EQ(once.date, 2026y / May / 2);
  EXPECT_EQ(once.alarm, "08:00");
  EXPECT_EQ(once.event, "12:00");
  EXPECT_EQ(once.year, "    ");
  EXPECT_TRUE(once.showYear);
  EXPECT_TRUE(once.showEmail);

  // The spaces after the date must not keep it from being read as a date, and with no asterisk
  // it's a yearly one.
  RowEntry yearly = ReadRowEntry(LineToRow(1, "46144\t0800\t2.5.2026     \t1\tx\t\tWeddingday Eva\t1990"));
  EXPECT_TRUE(yearly.dateMode);
  EXPECT_TRUE(yearly.everyYear);
  EXPECT_EQ(yearly.year, "1990");
  EXPECT_TRUE(yearly.showYear);

  // The mark stays part of dayWord and also sets wholeDay. The line has no address, yet the email
  // field is shown, while the year field isn't.
  RowEntry word = ReadRowEntry(LineToRow(1, "46097\t0730\tMonday" + kCurrency + "\t3\tb\t\tNameday Eva"));
  EXPECT_FALSE(word.dateMode);
  EXPECT_TRUE(word.everyYear);
  EXPECT_EQ(word.dayWord, "Monday" + kCurrency);
  EXPECT_TRUE(word.wholeDay);
  EXPECT_FALSE(word.showYear);
  EXPECT_TRUE(word.showEmail);

  RowEntry plain = ReadRowEntry(LineToRow(1, "46097\t0730\tDaily\t3\tb\t\tCoffee"));
  EXPECT_FALSE(plain.wholeDay);
  EXPECT_FALSE(plain.showYear);
  EXPECT_FALSE(plain.showEmail);
}

TEST(AlertEditorRow, PanelDefaultsFromSet) {
  // One object is reused for all the reads, so a value left over from the previous set would show:
  // everyYear has to go from true to false between the first two, and wholeDay between the last
  // two.
  PanelDefaults d;
  EXPECT_FALSE(ReadPanelSet("", d));
  EXPECT_FALSE(ReadPanelSet("-1", d));

  // These strings have the form BuildAlertLine puts in BuiltAlert::set, read the other way. An
  // empty first part means a yearly date, not a missing day word; "*" means a one-time date.
  ASSERT_TRUE(ReadPanelSet(",08:00,1,5", d));
  EXPECT_TRUE(d.dateMode);
  EXPECT_TRUE(d.everyYear);
  EXPECT_EQ(d.repeats, "1");
  EXPECT_EQ(d.soundIndex, 5);

  ASSERT_TRUE(ReadPanelSet("*,08:00,2,-1", d));
  EXPECT_TRUE(d.dateMode);
  EXPECT_FALSE(d.everyYear);
  EXPECT_EQ(d.soundIndex, -1);

  ASSERT_TRUE(ReadPanelSet("1" + kCurrency + ",07:30,3,3", d));
  EXPECT_FALSE(d.dateMode);
  EXPECT_EQ(d.dayWordIndex, 1);
  EXPECT_TRUE(d.wholeDay);

  // Index -1 is still day word mode. With no mark after it the alert isn't whole day, and the
  // empty alarm must not shift the parts behind it.
  ASSERT_TRUE(ReadPanelSet("-1,,3,3", d));
  EXPECT_FALSE(d.dateMode);
  EXPECT_EQ(d.dayWordIndex, -1);
  EXPECT_FALSE(d.wholeDay);
}

TEST(AlertEditorSave, ValidationReportsTheRowsItDrops) {
  std::vector<AlertRow> rows = RowsOf({
      "46097\t0730\tDaily\t1\tbird.wav\t\tGood",  // 1 kept
      "9999\t0730\tDaily\t1\tbird.wav\t\tOld",    // 2 four digits
      "100000\t0730\tDaily\t1\tbird.wav\t\tFar",  // 3 six digits
      "46097\t0730\t  \t1\tbird.wav\t\tNo date",  // 4
      "46097\t0730\tDaily\t1\tbird.wav\t\t",      // 5 no message
      "46098\t\tMonday\t1\tbird.wav\t\tSkipped",  // 6 skipped (deleted)
      "46099\t0800\tFriday\t1\tbird.wav\t\tKept",  // 7
  });
  AlertRow cleared = LineToRow(8, "46100\t0700\tDaily\t1\tb\t\tEmptied");
  // The serial stays behind, so a row counts as emptied by its text cells, not by being blank
  // throughout. Such a row is left out of the plan without being listed as dropped.
  for (int c = kColDate; c <= kColEmail; ++c) cleared.cells[c].clear();
  rows.push_back(cleared);  // 8: emptied on purpose, goes quietly
  // The opposite of row 8: the text is there and the serial is gone. Leaving this one out would
  // lose something the user can see, so it has to be reported.
  AlertRow noSerial = LineToRow(9, "46100\t0700\tDaily\t1\tb\t\tCut serial");
  noSerial.cells[kColSerial].clear();
  rows.push_back(noSerial);  // 9

  // The second argument is the number of a row to leave out without reporting it. Rows count from
  // 1, so the 0 passed in the other tests skips none.
  SavePlan plan = PlanAlertSave(rows, 6);
  EXPECT_EQ(plan.lines, (std::vector<std::string>{"46097\t0730\tDaily\t1\tbird.wav\t\tGood",
                                                  "46099\t0800\tFriday\t1\tbird.wav\t\tKept"}));
  // Cut down to row number and verdict, so the whole list can be compared at once, order included.
  std::vector<std::pair<int, RowVerdict>> dropped;
  for (const auto& d : plan.dropped) dropped.push_back({d.row, d.why});
  EXPECT_EQ(dropped, (std::vector<std::pair<int, RowVerdict>>{{2, RowVerdict::BadSerial},
                                                              {3, RowVerdict::BadSerial},
                                                              {4, RowVerdict::NoDate},
                                                              {5, RowVerdict::NoMessage},
                                                              {9, RowVerdict::BadSerial}}));
  std::string q = DroppedRowsQuestion(plan.dropped);
  EXPECT_NE(q.find("Row 5: no message"), std::string::npos);
  EXPECT_NE(q.find("Row 4: no date or day word"), std::string::npos);
}

TEST(AlertEditorSave, SortsBySerialThenDateAndNumbersBadYears) {
  // "daily" comes before "Monday", which plain byte order would reverse, so case is ignored. The
  // time isn't a sort key: with equal serials the 0900 line goes ahead of the 0700 one because of
  // its day word.
  std::vector<std::string> sorted = SortForSave({
      "46100\t0700\tdaily\t1\ts\t\tc\t1980",
      "46097\t0700\tMonday\t1\ts\t\tb\t19x",
      "46097\t0900\tdaily\t1\ts\t\ta",
      "46099\t0700\tFriday\t1\ts\t\td\tabcd",
  });
  EXPECT_EQ(sorted, (std::vector<std::string>{
                        "46097\t0900\tdaily\t1\ts\t\ta",
                        "46097\t0700\tMonday\t1\ts\t\tb\t19x",
                        "46099\t0700\tFriday\t1\ts\t\td\tabcd",
                        "46100\t0700\tdaily\t1\ts\t\tc\t1980",
                    }));
  // Counted from 1 in sorted order, so the numbers fit the file as saved. The first line has no
  // year at all, and that isn't an error.
  EXPECT_EQ(BadYearLines(sorted), (std::vector<int>{2, 3}));
  EXPECT_EQ(BadYearMessage({3, 7}), "Rivissä 3 7 syntymävuosi ei ole numeroina!");
}

TEST_F(AlertEditorFiles, SaveKeepsTheBackupAndUndoRestoresItOnce) {
  WriteBytes(file_, "46097\t0730\tDaily\t1\tbird.wav\t\tOld\r\n");
  std::vector<std::string> loaded = Canonical(FileLines(file_));
  std::vector<AlertRow> rows = RowsOf({"46098\t07:30\tDaily\t1\tbird.wav\t\tNew\t\t"});
  AlertSaveResult r = SaveAlertRows(file_, rows, 0, loaded);
  ASSERT_EQ(r.status, AlertSaveResult::Status::Saved);
  EXPECT_FALSE(r.merged);
  // Trailing empty fields go; the time is written as hhmm.
  EXPECT_EQ(ReadBytes(file_), "46098\t0730\tDaily\t1\tbird.wav\t\tNew\n");
  // The old \r\n is still there, while the new file has \n: the backup holds the former bytes, not
  // lines that were read and written again.
  EXPECT_EQ(ReadBytes(backup_), "46097\t0730\tDaily\t1\tbird.wav\t\tOld\r\n");
  EXPECT_TRUE(notes_.messages.empty());

  EXPECT_EQ(UndoAlertSave(file_), UndoStatus::Restored);
  EXPECT_EQ(ReadBytes(file_), "46097\t0730\tDaily\t1\tbird.wav\t\tOld\r\n");
  // Restoring uses the backup up. That's why the second undo answers NoBackup and leaves the file
  // alone instead of swapping the two versions.
  EXPECT_FALSE(fs::exists(backup_));
  EXPECT_EQ(UndoAlertSave(file_), UndoStatus::NoBackup);
  EXPECT_EQ(ReadBytes(file_), "46097\t0730\tDaily\t1\tbird.wav\t\tOld\r\n");
}

TEST_F(AlertEditorFiles, EmptyGridWritesAnEmptyFileAndBadYearsAreSavedWithAMessage) {
  WriteBytes(file_, "46097\t0730\tDaily\t1\tbird.wav\t\tOld\n");
  ASSERT_EQ(SaveAlertRows(file_, {}, 0, Canonical(FileLines(file_))).status,
            AlertSaveResult::Status::Saved);
  EXPECT_EQ(ReadBytes(file_), "");
  EXPECT_EQ(ReadBytes(backup_), "46097\t0730\tDaily\t1\tbird.wav\t\tOld\n");

  auto rows = RowsOf({"46099\t0700\tDaily\t1\ts\t\tc\t19x", "46097\t0700\tDaily\t1\ts\t\ta",
                      "46098\t0700\tDaily\t1\ts\t\tb"});
  // The save above left the file empty, so an empty loaded list agrees with it and nothing is
  // merged.
  ASSERT_EQ(SaveAlertRows(file_, rows, 0, {}).status, AlertSaveResult::Status::Saved);
  // The bad year was in row 1 of the grid, but serial 46099 sorts it to the end, and the message
  // names the line in the file. It's only a notice: the line is saved all the same.
  EXPECT_EQ(notes_.messages, (std::vector<std::string>{"Rivissä 3 syntymävuosi ei ole numeroina!"}));
  EXPECT_EQ(FileLines(file_).size(), 3u);
}

TEST_F(AlertEditorFiles, DroppedRowsAreAskedAboutAndNoKeepsTheFile) {
  WriteBytes(file_, "46097\t0730\tDaily\t1\tbird.wav\t\tOld\n");
  auto rows = RowsOf({"46097\t0730\tDaily\t1\tbird.wav\t\tOld", "46098\t0730\tDaily\t1\tbird.wav\t\t"});
  notes_.reply = false;
  EXPECT_EQ(SaveAlertRows(file_, rows, 0, Canonical(FileLines(file_))).status,
            AlertSaveResult::Status::Cancelled);
  ASSERT_EQ(notes_.questions.size(), 1u);
  EXPECT_NE(notes_.questions[0].find("Row 2: no message"), std::string::npos);
  // The question comes before the backup, so a cancelled save leaves no trace on disk.
  EXPECT_FALSE(fs::exists(backup_));

  notes_.reply = true;
  EXPECT_EQ(SaveAlertRows(file_, rows, 0, Canonical(FileLines(file_))).status,
            AlertSaveResult::Status::Saved);
  EXPECT_EQ(FileLines(file_), (std::vector<std::string>{"46097\t0730\tDaily\t1\tbird.wav\t\tOld"}));
}

TEST_F(AlertEditorFiles, FailedSavesLeaveFileAndBackupAsTheyWere) {
  WriteBytes(file_, "46097\t0730\tDaily\t1\tbird.wav\t\tCurrent\n");
  WriteBytes(backup_, "older\n");
  auto rows = RowsOf({"46098\t0730\tDaily\t1\tbird.wav\t\tNew and much longer than before"});
  auto loaded = Canonical(FileLines(file_));

  // The new content cannot be written (it is longer than the limit, the old one is not).
  {
    // The new line takes 61 bytes with its newline and the current one 37, so a limit of 48 stops
    // the new content while a copy of the old still fits. The block ends the limit before the next
    // part of the test writes.
    testsupport::FileSizeLimit limit(48);
    EXPECT_EQ(SaveAlertRows(file_, rows, 0, loaded).status, AlertSaveResult::Status::WriteFailed);
  }
  EXPECT_EQ(ReadBytes(file_), "46097\t0730\tDaily\t1\tbird.wav\t\tCurrent\n");
  EXPECT_EQ(ReadBytes(backup_), "older\n");
  ASSERT_EQ(notes_.messages.size(), 1u);
  EXPECT_NE(notes_.messages[0].find("could not be saved"), std::string::npos);

  // The backup cannot be replaced.
  fs::remove(backup_);
  // A directory with something in it stands where the backup belongs, so no file can take its
  // place.
  fs::create_directories(backup_ / "block");
  EXPECT_EQ(SaveAlertRows(file_, rows, 0, loaded).status, AlertSaveResult::Status::BackupFailed);
  EXPECT_EQ(ReadBytes(file_), "46097\t0730\tDaily\t1\tbird.wav\t\tCurrent\n");
  EXPECT_NE(notes_.messages.back().find("Backup could not be taken"), std::string::npos);
  // Nor can an undo use it.
  EXPECT_EQ(UndoAlertSave(file_), UndoStatus::Failed);
  EXPECT_EQ(ReadBytes(file_), "46097\t0730\tDaily\t1\tbird.wav\t\tCurrent\n");
}

// MergeAlertLines takes the lines as loaded, as they are on disk now and as the editor has them,
// in that order. A change made on one side goes through; where both sides changed the same alert
// in ways that don't combine, the disk's version is reported in conflicts.
TEST(AlertEditorMerge, KeepsWhatThePassWroteMeanwhile) {
  const std::string daily = "46097\t0730\tDaily\t1\tbird.wav\t\tWake";
  const std::string dailyNext = "46098\t0730\tDaily\t1\tbird.wav\t\tWake";
  const std::string once = "46097\t0700\t16.3.2026*\t1\tbird.wav\t\tOnce";
  const std::string yearly = "46097\t0800\t16.3.2026\t1\tbird.wav\t\tYearly";
  const std::string yearlyNext = "46462\t0800\t16.3.2027\t1\tbird.wav\t\tYearly";
  const std::string mine = "46100\t0900\tFriday\t1\tbird.wav\t\tMine";
  std::vector<std::string> loaded = {daily, once, yearly};
  // The pass fired all three: the daily and the yearly moved on, the one-time alert went.
  std::vector<std::string> disk = {dailyNext, yearlyNext};

  // Editor added a line, left the rest alone.
  AlertMerge m = MergeAlertLines(loaded, disk, {daily, once, yearly, mine});
  // Sorted here so the check doesn't depend on the order in which the merge puts its lines.
  std::sort(m.lines.begin(), m.lines.end());
  EXPECT_EQ(m.lines, (std::vector<std::string>{dailyNext, mine, yearlyNext}));
  EXPECT_TRUE(m.conflicts.empty());

  // Editor changed the yearly alert's message and deleted the daily one. The
  // edited alert has fired meanwhile: it keeps the edit and takes the new date,
  // so it does not fire a second time. The deleted one clashes.
  const std::string yearlyEdited = "46097\t0800\t16.3.2026\t1\tbird.wav\t\tYearly party";
  m = MergeAlertLines(loaded, disk, {once, yearlyEdited});
  // The one-time alert was still in the editor's lines, but it was unchanged there and gone from
  // disk, so it stays gone. The daily one isn't in lines either: whether it returns is for the
  // caller to decide from the conflict.
  EXPECT_EQ(m.lines, (std::vector<std::string>{"46462\t0800\t16.3.2027\t1\tbird.wav\t\tYearly party"}));
  ASSERT_EQ(m.conflicts.size(), 1u);
  EXPECT_EQ(m.conflicts[0].onDisk, dailyNext);

  // An edit that moved the alert to another time is the user's new schedule: it clashes.
  const std::string yearlyMoved = "46097\t0900\t16.3.2026\t1\tbird.wav\t\tYearly";
  m = MergeAlertLines(loaded, disk, {daily, once, yearlyMoved});
  std::sort(m.lines.begin(), m.lines.end());
  // In a clash over an edit the editor's line stays in lines, and the pass's version is found only
  // in the conflict.
  EXPECT_EQ(m.lines, (std::vector<std::string>{yearlyMoved, dailyNext}));
  ASSERT_EQ(m.conflicts.size(), 1u);
  EXPECT_EQ(m.conflicts[0].onDisk, yearlyNext);

  // A line that appeared on disk from elsewhere is kept.
  m = MergeAlertLines(loaded, {daily, once, yearly, mine}, {daily, once});
  std::sort(m.lines.begin(), m.lines.end());
  EXPECT_EQ(m.lines, (std::vector<std::string>{once, daily, mine}));
}

TEST_F(AlertEditorFiles, SaveMergesAPassThatRanAfterLoading) {
  WriteBytes(file_,
             "46097\t0800\tDaily\t1\tbird.wav\t\tWake\n"
             "46097\t0800\t16.3.2026\t1\tbird.wav\t\tYearly\n");
  std::vector<std::string> loadedFile = FileLines(file_);
  std::vector<std::string> loaded = Canonical(loadedFile);
  std::vector<AlertRow> rows = RowsOf(GridLines(loadedFile));

  // The alert pass fires both at 08:05.
  AlertPassState state;
  AmCounter(file_, {2026, 3, 16, 8, 5}, state);
  std::vector<std::string> afterPass = FileLines(file_);
  // If the pass had changed nothing, the save would have nothing to merge and the rest would prove
  // little.
  ASSERT_NE(afterPass, loadedFile);

  // The editor changes the yearly one and adds one.
  ASSERT_EQ(rows[0].cells[kColMessage], "Yearly");
  rows[0].cells[kColMessage] = "Yearly party";
  rows.push_back(LineToRow(3, "46100\t0900\tFriday\t1\tbird.wav\t\tMine"));

  // The edited alert has fired meanwhile: it keeps the edit and takes the
  // pass's new date, so nothing fires twice and nothing needs asking.
  AlertSaveResult r = SaveAlertRows(file_, rows, 0, loaded);
  ASSERT_EQ(r.status, AlertSaveResult::Status::Saved);
  EXPECT_TRUE(r.merged);
  EXPECT_TRUE(notes_.questions.empty());
  std::vector<std::string> saved = FileLines(file_);
  // The edited line takes its serial and date field from disk, with the spaces the pass wrote
  // after the date; the message is the editor's. 16.3.2027 is 365 days on: 46097 + 365 = 46462.
  EXPECT_EQ(saved, (std::vector<std::string>{
                       "46098\t0800\tDaily\t1\tbird.wav\t\tWake",
                       "46100\t0900\tFriday\t1\tbird.wav\t\tMine",
                       "46462\t0800\t16.3.2027     \t1\tbird.wav\t\tYearly party",
                   }));
  // The backup is what the pass left.
  EXPECT_EQ(FileLines(backup_), afterPass);

  // Deleting an alert that the pass moved on asks; Yes keeps the pass's version.
  WriteBytes(file_, testsupport::ReadBytes(backup_));
  std::vector<AlertRow> withoutDaily;
  for (const auto& row : rows)
    if (row.cells[kColMessage] != "Wake") withoutDaily.push_back(row);
  notes_.reply = true;
  r = SaveAlertRows(file_, withoutDaily, 0, loaded);
  ASSERT_EQ(r.status, AlertSaveResult::Status::Saved);
  ASSERT_EQ(notes_.questions.size(), 1u);
  EXPECT_NE(notes_.questions[0].find("Wake"), std::string::npos);
  EXPECT_EQ(FileLines(file_), saved);

  // No keeps the editor's deletion.
  WriteBytes(file_, testsupport::ReadBytes(backup_));
  // No isn't a cancel here, unlike in the question about dropped rows: the save still goes
  // through, and the daily alert is left out of it.
  notes_.reply = false;
  r = SaveAlertRows(file_, withoutDaily, 0, loaded);
  ASSERT_EQ(r.status, AlertSaveResult::Status::Saved);
  EXPECT_EQ(FileLines(file_), (std::vector<std::string>{
                                  "46100\t0900\tFriday\t1\tbird.wav\t\tMine",
                                  "46462\t0800\t16.3.2027     \t1\tbird.wav\t\tYearly party",
                              }));
}

// Runs a hook while a question is open, as the event loop of a modal box would.
class BusyNotifier : public platform::RecordingNotifier {
 public:
  bool AskYesNo(const std::string& text) override {
    // The hook is taken out and cleared before it runs, so it runs for the first question only.
    // Clearing is explicit because a moved-from std::function may still hold something.
    if (whileAsking) {
      auto hook = std::move(whileAsking);
      whileAsking = nullptr;
      hook();
    }
    return RecordingNotifier::AskYesNo(text);
  }
  std::function<void()> whileAsking;
};

TEST(AlertEditorSaveRace, APassDuringTheQuestionIsNotUndone) {
  platform::FixedLocale locale{"d.M.yyyy"};
  BusyNotifier notes;
  fs::path file = MakeTempDir("editor-race") / "Kaprol3.txt";
  WriteBytes(file,
             "46097\t0800\tDaily\t1\tbird.wav\t\tWake\n"
             "46097\t0810\t16.3.2026*\t1\tbird.wav\t\tOnce\n");
  std::vector<std::string> loadedFile = FileLines(file);
  std::vector<std::string> loaded = Canonical(loadedFile);
  std::vector<AlertRow> rows = RowsOf(GridLines(loadedFile));

  // The pass moves the daily alert on before the save; the editor deletes it.
  AlertPassState state;
  // At 08:05 the daily alert from 08:00 is due and the one-time alert at 08:10 isn't yet. The same
  // state goes into the later passes, as in one running program.
  AmCounter(file, {2026, 3, 16, 8, 5}, state);
  ASSERT_EQ(rows[0].cells[kColMessage], "Wake");
  rows.erase(rows.begin());

  // While the clash is asked about, the one-time alert fires and leaves the file.
  int firedMeanwhile = 0;
  // This pass writes the file while SaveAlertRows waits for its answer, so whatever the save had
  // read before asking is out of date once the hook returns.
  notes.whileAsking = [&] {
    for (const auto& a : AmCounter(file, {2026, 3, 16, 8, 10}, state).actions)
      if (a.kind == AlertAction::Kind::ShowMessage) ++firedMeanwhile;
  };
  notes.reply = true;  // keep the pass's version of the daily alert
  AlertSaveResult r = SaveAlertRows(file, rows, 0, loaded);
  ASSERT_EQ(r.status, AlertSaveResult::Status::Saved);
  ASSERT_EQ(firedMeanwhile, 1);
  EXPECT_EQ(notes.questions.size(), 2u);  // asked again about the file as it now is
  // The editor's rows still contain the one-time alert. It must not be written back, because the
  // merge has to work from the file as the second pass left it.
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{"46098\t0800\tDaily\t1\tbird.wav\t\tWake"}));

  // So it does not fire a second time.
  for (const auto& a : AmCounter(file, {2026, 3, 16, 8, 11}, state).actions)
    EXPECT_NE(a.kind, AlertAction::Kind::ShowMessage) << a.text;
}

TEST_F(AlertEditorFiles, AnUnchangedFileIsNotMerged) {
  // The space after the serial and the empty fields at the end are absent from the canonical form.
  // Comparing raw lines would see a difference here and start a merge for nothing.
  WriteBytes(file_, "46097 \t0730\t15.3.2026     \t1\tbird.wav\t\tPadded\t\t\n");
  auto lines = FileLines(file_);
  // The pass rewrites the same content.
  platform::WriteTextLines(file_, lines);
  auto rows = RowsOf(GridLines(lines));
  AlertSaveResult r = SaveAlertRows(file_, rows, 0, Canonical(lines));
  EXPECT_FALSE(r.merged);
  EXPECT_TRUE(notes_.questions.empty());
}

TEST(AlertEditorView, TabViewAndPrintLines) {
  // An empty line becomes "<cr>" and goes first, and an arrow is put in front of every tab, which
  // itself stays.
  EXPECT_EQ(TabViewLines({"46098\tb\t", "", "46097\ta"}),
            (std::vector<std::string>{"<cr>", "46097->\ta", "46098->\tb->\t"}));

  auto rows = RowsOf({"46098\t0800\tDaily\t1\ts\t\tB", "46097\t0700\tDaily\t1\ts\t\tA"});
  rows.push_back(AlertRow{});
  // Printed lines are sorted and start with a space, so an empty row among filled ones comes out
  // as that space alone.
  EXPECT_EQ(PrintLines(rows), (std::vector<std::string>{" ", " 46097\t0700\tDaily\t1\ts\t\tA\t\t",
                                                        " 46098\t0800\tDaily\t1\ts\t\tB\t\t"}));
  // With nothing but empty rows there is no line at all, not a single space.
  EXPECT_TRUE(PrintLines({AlertRow{}}).empty());
}

// The editor's lines, saved, fire in the alert pass.
TEST_F(AlertEditorFiles, SavedAlertsFireInTheAlertPass) {
  std::vector<std::string> built = {
      BuildAlertLine(DayWord("Daily", 0, false), kToday).line,  // 07:30 today
      BuildAlertLine(Dated(2026y / March / 16, true), kToday).line,   // yearly, 08:00
      BuildAlertLine(Dated(2026y / March / 16, false), kToday).line,  // one time, 08:00
      BuildAlertLine(DayWord("Today", 9, true), kToday).line,         // one time today, 07:30
      BuildAlertLine(DayWord("Friday", 5, true), kToday).line,        // not today
  };
  std::vector<AlertRow> rows;
  for (const auto& l : built) rows.push_back(LineToRow(static_cast<int>(rows.size()) + 1, l));
  // This test hasn't written the file, so an empty loaded list is the right match and the save has
  // nothing to merge.
  ASSERT_EQ(SaveAlertRows(file_, rows, 0, {}).status, AlertSaveResult::Status::Saved);

  AlertPassState state;
  AlertPassResult at0735 = AmCounter(file_, {2026, 3, 16, 7, 35}, state);
  std::vector<std::string> messages;
  for (const auto& a : at0735.actions)
    if (a.kind == AlertAction::Kind::ShowMessage) messages.push_back(a.text);
  // From the daily alert and the one built from "Today", both set for 07:30. The two at 08:00
  // aren't due at 07:35 and must stay silent.
  EXPECT_EQ(messages, (std::vector<std::string>{"Wake up", "Wake up"}));

  AlertPassResult at0805 = AmCounter(file_, {2026, 3, 16, 8, 5}, state);
  messages.clear();
  for (const auto& a : at0805.actions)
    if (a.kind == AlertAction::Kind::ShowMessage) messages.push_back(a.text);
  // The event time goes in front and the age behind: 2026 - 1970 = 56. The yearly and the one-time
  // alert give the same text.
  EXPECT_EQ(messages, (std::vector<std::string>{"12:00 Birthday Anna 56 v",
                                                "12:00 Birthday Anna 56 v"}));
  std::vector<std::string> left = FileLines(file_);
  // Five alerts were saved, and the two one-time ones left the file once they had fired.
  ASSERT_EQ(left.size(), 3u);  // Friday waits, daily moved on, yearly moved to next year
  EXPECT_EQ(left[0].substr(0, 15), "46097\t0730\tFrid");
  EXPECT_EQ(left[1], "46098\t0730\tDaily\t3\tbird.wav\t\tWake up");
  // Just the start is compared. The pass writes a space after the serial of a line it moves to
  // next year, and this prefix includes it.
  EXPECT_EQ(left[2].substr(0, 10), "46462 \t080");
}

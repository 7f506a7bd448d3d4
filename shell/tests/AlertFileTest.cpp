/*
 * Checks the handling of a text file that holds one alert per TAB-separated line: day serials,
 * field splitting, backup naming, sorting, conversion from an older field order and the yearly
 * roll-forward. The AlertFileFormat tests work on values in memory, while the fixture gives its
 * tests a temporary folder and a fixed date pattern. File tests write raw bytes, run the function
 * and then compare its result with what is left on disk, so encoding and line ends count too. The
 * backup next to the file is checked as well, because a conversion may go ahead only when the old
 * content has been kept.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AlertFile.h"
#include "Locale.h"
#include "TempHome.h"
#include "TextFile.h"

using namespace shell;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Gives the content without line ends; tests that care about CR LF or the stored encoding compare
// ReadBytes instead.
std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::vector<std::string> lines;
  platform::ReadTextLines(p, lines);
  return lines;
}

class AlertFileTest : public ::testing::Test {
 protected:
  // The test lines hold day-first dates such as 15.3.2027, so the pattern is fixed here and does
  // not depend on the machine.
  platform::FixedLocale locale_{"d.M.yyyy"};
  std::filesystem::path dir_ = MakeTempDir("alerts");
  // Built from dir_, which has to stay declared above it because members are initialised in
  // declaration order.
  std::filesystem::path file_ = dir_ / "Kaprol3.txt";
};

}  // namespace

TEST(AlertFileFormat, DaySerialCountsFrom30December1899) {
  EXPECT_EQ(DaySerial(1899y / December / 30), 0);
  EXPECT_EQ(DaySerial(1927y / May / 18), 10000);
  EXPECT_EQ(DaySerial(2026y / March / 16), 46097);
  EXPECT_EQ(SerialDate(46097), 2026y / March / 16);
  EXPECT_EQ(SerialDate(DaySerial(2028y / February / 29)), 2028y / February / 29);
}

TEST(AlertFileFormat, FieldsKeepTrailingEmptiesAndExtras) {
  std::string line = "46097\t0730\tDaily\t5\tbird.wav\t\tWake\t\t\textra\t";
  auto f = SplitAlertFields(line);
  // Ten TABs make eleven fields. AlertField counts from 1, so field 11 is the real empty one after
  // the last TAB, while 12 lies past the end and reads as empty too.
  ASSERT_EQ(f.size(), 11u);
  EXPECT_EQ(AlertField(f, 10), "extra");
  EXPECT_EQ(AlertField(f, 11), "");
  EXPECT_EQ(AlertField(f, 12), "");
  EXPECT_EQ(JoinAlertFields(f), line);
  EXPECT_EQ(AlertFieldsFrom(f, 9), "\textra\t");
}

TEST(AlertFileFormat, BackupNameFromTheFileNameOnly) {
  EXPECT_EQ(BackupFileName("/d/Kaprol3.txt"), std::filesystem::path("/d/Kaprol3.~txt"));
  // Dots in the folder name do not count. The name is cut at its first dot and the extension ends
  // at the next one, so "x.y.z" gives "x.~y" and loses the "z".
  EXPECT_EQ(BackupFileName("/a.b/x.y.z"), std::filesystem::path("/a.b/x.~y"));
  EXPECT_EQ(BackupFileName("/d/plain"), std::filesystem::path("/d/plain.~"));
}

TEST(AlertFileFormat, SortIgnoresCaseAndKeepsEqualLinesInOrder) {
  std::vector<std::string> lines = {"46100\tb", "46097\tB", "46097\ta", "", "46097\tA"};
  SortAlertLines(lines);
  // "a" and "A" compare equal and keep their input order, both go before "B", and the empty line
  // comes first.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "46097\ta", "46097\tA", "46097\tB", "46100\tb"}));
}

TEST_F(AlertFileTest, SaveWithBackupKeepsThePreviousVersion) {
  WriteBytes(file_, "46097\t0730\tDaily\n");
  ASSERT_EQ(SaveAlertLinesWithBackup(file_, {"46098\t0730\tDaily"}), AlertSaveStatus::Saved);
  EXPECT_EQ(ReadBytes(dir_ / "Kaprol3.~txt"), "46097\t0730\tDaily\n");
  EXPECT_EQ(ReadBytes(file_), "46098\t0730\tDaily\n");
}

TEST_F(AlertFileTest, CheckCreatesAMissingFileEmpty) {
  auto r = CheckAlertFile(file_);
  EXPECT_EQ(r.status, CheckAlertFileResult::Status::Created);
  EXPECT_TRUE(std::filesystem::exists(file_));
  EXPECT_EQ(ReadBytes(file_), "");
}

TEST_F(AlertFileTest, CheckConvertsTheOldOrderKeepingEveryField) {
  // Old order: serial, date, time. The Windows-1252 "¤" and "ä" must survive.
  WriteBytes(file_,
             "46200\t15.3.2027\t0800\t3\tbird.wav\t1200\tJ\xe4rvi\t1970\t\t\tx\r\n"
             "\r\n"
             "note without serial\r\n"
             "46097 \tDaily\xa4\t07:30\t5\tbell.wav\t\tWake\r\n");
  std::string before = ReadBytes(file_);
  auto r = CheckAlertFile(file_);
  EXPECT_EQ(r.status, CheckAlertFileResult::Status::Converted);
  // Fields 2 and 3 have changed places, the serial "46097 " has lost its blank, the lines are
  // sorted and the empty one is gone. The single bytes A4 and E4 have become the UTF-8 pairs C2 A4
  // and C3 A4.
  EXPECT_EQ(Lines(file_), (std::vector<std::string>{
                              "46097\t07:30\tDaily\xC2\xA4\t5\tbell.wav\t\tWake",
                              "46200\t0800\t15.3.2027\t3\tbird.wav\t1200\tJ\xC3\xA4rvi\t1970\t\t\tx",
                              "note without serial"}));
  EXPECT_EQ(ReadBytes(dir_ / "Kaprol3.~txt"), before);
  // A second showing leaves the converted file alone.
  EXPECT_EQ(CheckAlertFile(file_).status, CheckAlertFileResult::Status::Unchanged);
}

TEST_F(AlertFileTest, CheckConvertsOnlyWithABackup) {
  const std::string old = "46200\t15.3.2027\t0800\t3\tbird.wav\t\tParty\n";
  WriteBytes(file_, old);
  // A folder with something in it occupies the backup's name, so no backup can be written there
  // and the conversion has to stop before it touches the file.
  std::filesystem::create_directories(dir_ / "Kaprol3.~txt" / "block");
  auto r = CheckAlertFile(file_);
  EXPECT_EQ(r.status, CheckAlertFileResult::Status::Failed);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(ReadBytes(file_), old);
}

TEST_F(AlertFileTest, CheckLeavesCurrentAndUnknownOrdersUntouched) {
  const char* files[] = {
      // one current line anywhere keeps the whole file
      "46200\t15.3.2027\t0800\t3\tbird.wav\n46300\t0730\t1.7.2027\t1\tb.wav\n",
      // current order where no alert has a time: nothing tells of the old order
      "46200\t\t15.3.2027\t3\tbird.wav\n46201\t\tDaily\xa4\t1\tb.wav\n",
      // neither order recognised
      "46200\tfoo\tbar\n",
  };
  for (const char* bytes : files) {
    WriteBytes(file_, bytes);
    auto r = CheckAlertFile(file_);
    EXPECT_EQ(r.status, CheckAlertFileResult::Status::Unchanged) << bytes;
    EXPECT_EQ(ReadBytes(file_), bytes);
    // An unchanged file must not leave a backup behind either. This also shows that no earlier
    // round of the loop wrote one.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Kaprol3.~txt"));
  }
}

// Something exists at the path but cannot be read as a file. It must end as Failed, not be taken
// for a missing file and reported as Created.
TEST_F(AlertFileTest, CheckReportsAFileItCannotRead) {
  std::filesystem::create_directory(file_);  // a folder where the file should be
  auto r = CheckAlertFile(file_);
  EXPECT_EQ(r.status, CheckAlertFileResult::Status::Failed);
  EXPECT_EQ(r.message, "File cannot be opened: " + file_.string());
  EXPECT_TRUE(std::filesystem::is_directory(file_));
}

TEST_F(AlertFileTest, RollForwardMovesPastYearlyLinesOneYear) {
  int today = DaySerial(2026y / March / 16);
  std::vector<std::string> errors;
  // Lines that stay keep their order and come first; moved ones are appended after them. A move is
  // one year per call even if the result is still past: 43905 is 15.3.2020 and becomes 15.3.2021,
  // although today is in 2026.
  auto out = RollForwardYearlyLines(
      {
          "45351\t0800\t29.2.2024\t1\tb.wav\t\tLeap\t\t\textra",  // 29 Feb -> 1 Mar next year, still 29 Feb
          "43905 \t 0900\t15.3.2020   \t1\tb.wav",                // two past lines in a row
          "45000\t0700\t15.3.2023*\t1\tb.wav",                   // one-time: stays
          "45000\t0700\tDaily\t1\tb.wav",                        // day word: stays
          "abc",                                                  // reported, stays
          "",
          "46400\t0700\t20.1.2027\t1\tb.wav",                    // future: stays
      },
      today, errors);
  EXPECT_EQ(out, (std::vector<std::string>{
                     "45000\t0700\t15.3.2023*\t1\tb.wav",
                     "45000\t0700\tDaily\t1\tb.wav",
                     "abc",
                     "",
                     "46400\t0700\t20.1.2027\t1\tb.wav",
                     // field 3 padded to 14 characters, as the alert pass writes it
                     std::to_string(DaySerial(2025y / March / 1)) +
                         " \t0800\t29.2.2024     \t1\tb.wav\t\tLeap\t\t\textra",
                     std::to_string(DaySerial(2021y / March / 15)) + " \t0900\t15.3.2021     \t1\tb.wav",
                 }));
  EXPECT_EQ(errors, (std::vector<std::string>{"Error: sDT=abc abc"}));
}

TEST_F(AlertFileTest, RollForwardKeeps29FebruaryForLeapYears) {
  auto line = [](year_month_day serial, const char* date) {
    return std::to_string(DaySerial(serial)) + "\t0800\t" + date + "\t1\tb.wav\t\tLeap";
  };
  // A moved line differs from its source in form too: a blank follows the serial and the date text
  // is padded.
  auto moved = [](year_month_day serial, const char* date) {
    return std::to_string(DaySerial(serial)) + " \t0800\t" + PaddedDateText(date) + "\t1\tb.wav\t\tLeap";
  };
  struct Case {
    std::string before, after;
  };
  // The serial says when the alert is due next, the date text which day it stands for. Only the
  // text can tell a 29 February alert waiting on 1 March from a true 1 March alert, so its year
  // stays at 2028 until 2032 has that day again.
  const Case cases[] = {
      // a common year fires it on 1 March and the line still says 29 February
      {line(2028y / February / 29, "29.2.2028"), moved(2029y / March / 1, "29.2.2028")},
      {line(2029y / March / 1, "29.2.2028"), moved(2030y / March / 1, "29.2.2028")},
      // the next leap year has it on 29 February again
      {line(2031y / March / 1, "29.2.2028"), moved(2032y / February / 29, "29.2.2032")},
      // a plain 1 March alert stays on 1 March
      {line(2031y / March / 1, "1.3.2031"), moved(2032y / March / 1, "1.3.2032")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // Today lies after all the serials, so each case is past and moves exactly one year.
    EXPECT_EQ(RollForwardYearlyLines({c.before}, DaySerial(2033y / January / 1), errors),
              std::vector<std::string>{c.after})
        << c.before;
  }
}

// On 1 January the line of 31 December is one day past, so it moves to the end of the new year.
// The rewritten file is UTF-8: the byte A4 comes back as C2 A4.
TEST_F(AlertFileTest, RollForwardAcrossTheYearEndRewritesTheFile) {
  WriteBytes(file_, std::to_string(DaySerial(2026y / December / 31)) + "\t2330\t31.12.2026\t1\tb.wav\t\tUusi vuosi \xa4\n");
  auto r = RollForwardYearlyAlerts(file_, DaySerial(2027y / January / 1));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(ReadBytes(file_), std::to_string(DaySerial(2027y / December / 31)) +
                                  " \t2330\t31.12.2027    \t1\tb.wav\t\tUusi vuosi \xC2\xA4\n");
  // Nothing to move: the file keeps its bytes, Windows-1252 and CR LF included.
  const std::string old = "46400\t0700\tDaily\t1\tb.wav\t\t\xC5land\r\n";
  WriteBytes(file_, old);
  // The serial equals today, so the line is not past, and a day word is not rolled by this
  // function anyway.
  EXPECT_TRUE(RollForwardYearlyAlerts(file_, 46400).ok);
  EXPECT_EQ(ReadBytes(file_), old);
  // A missing file is no error.
  EXPECT_TRUE(RollForwardYearlyAlerts(dir_ / "none.txt", 46097).ok);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.txt"));
}

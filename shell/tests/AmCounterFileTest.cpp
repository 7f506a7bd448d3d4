/*
 * Runs the alert pass on real alert files and checks which alerts fire, what is written back and
 * when the file has to stay untouched. A typical test writes Kaprol3.txt as raw bytes, calls
 * AmCounter for a chosen minute of one Monday and compares the result with what is then on disk.
 * Successive calls in a test share one AlertPassState, because a failed save leaves the old line
 * in the file and the state is what stops a second alert or a repeated report. Failing saves are
 * forced with a file size limit, and the folder is listed to catch leftover files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "AlertFile.h"
#include "AlertPassTestSupport.h"
#include "AlertScheduler.h"
#include "FatFolder.h"
#include "FileSizeLimit.h"
#include "Locale.h"
#include "TempHome.h"
#include "TextFile.h"

using namespace shell;
using namespace std::chrono;
using namespace alert_test;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The line that is due stands second in the file and the later one first, so the expected bytes
// show both the move to a new day and the restored order after a single save.
TEST(AmCounterFile, SavesSortedKeepsEncodingSafeAndFiresOncePerMinute) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc");
  auto file = dir / "Kaprol3.txt";
  // Windows-1252 bytes: "¤" and "ä" must come back as UTF-8, not as "?".
  WriteBytes(file, S(kMon, 30) + "\t0900\tDaily\xa4\t1\tb.wav\t\tLater\r\n" +
                       S(kMon) + "\t0730\tDaily\xa4\t1\tb.wav\t\tHyv\xe4\xe4 huomenta\r\n");
  AlertPassState state;
  auto r = AmCounter(file, AtMon(7, 30), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Hyv\xC3\xA4\xC3\xA4 huomenta"}));
  // The fired daily line goes from kMon to the day after and sorts before the line of kMon plus
  // 30. CR LF becomes LF, and the single byte E4 becomes the pair C3 A4.
  EXPECT_EQ(ReadBytes(file), S(kMon, 1) + "\t0730\tDaily\xC2\xA4\t1\tb.wav\t\tHyv\xC3\xA4\xC3\xA4 huomenta\n" +
                                 S(kMon, 30) + "\t0900\tDaily\xC2\xA4\t1\tb.wav\t\tLater\n");
  // This is the name of the previous file that the backup window restores from, so a pass must not
  // leave a copy of its own there.
  EXPECT_FALSE(std::filesystem::exists(dir / "Kaprol3.~txt"));
  // The same minute again (the window shown from the tray): nothing fires twice.
  EXPECT_TRUE(AmCounter(file, AtMon(7, 30), state).fired.empty());
}

// A missing file is a normal state and gives no report, while a file that exists but cannot be
// read is reported once. In neither case may the pass create or replace something under that name.
TEST(AmCounterFile, MissingOrUnreadableFileIsNeverWritten) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc2");
  AlertPassState state;
  auto r = AmCounter(dir / "Kaprol3.txt", AtMon(7, 30), state);
  EXPECT_TRUE(r.actions.empty());
  // The weekday text comes from the given time, so it is filled in even without an alert file.
  EXPECT_EQ(r.weekdayText, "Monday  12.wk");
  EXPECT_FALSE(std::filesystem::exists(dir / "Kaprol3.txt"));

  // A directory under the file's name makes reading fail whatever rights the test runs with, which
  // removing the read mode would not do for root.
  std::filesystem::create_directory(dir / "Kaprol3.txt");
  r = AmCounter(dir / "Kaprol3.txt", AtMon(7, 30), state);
  EXPECT_EQ(Count(r, K::ReportError), 1);
  // The directory is still there a minute later, but the state remembers that the failure was
  // told.
  EXPECT_EQ(Count(AmCounter(dir / "Kaprol3.txt", AtMon(7, 31), state), K::ReportError), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Kaprol3.txt"));
}

TEST(AmCounterFile, Utf8LinesComeBackByteForByte) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc3");
  auto file = dir / "Kaprol3.txt";
  // The lines lie two and three days after kMon and are already in order, so nothing is due at
  // 9:00. Empty fields, the additional field and the tab at the end of the line have to survive as
  // well.
  std::string bytes = S(kMon, 2) + "\t0900\tDaily\xC2\xA4\t1\tb.wav\t\t\xC3\x85land \xC3\xB6\t\t\t\textra\t\n" +
                      S(kMon, 3) + "\t0900\t19.3.2026*\t1\tb.wav\t\tP\xC3\xA4iv\xC3\xA4\n";
  WriteBytes(file, bytes);
  AlertPassState state;
  AmCounter(file, AtMon(9, 0), state);
  EXPECT_EQ(ReadBytes(file), bytes);
}

namespace {

using testsupport::FileSizeLimit;

// Sorted because directory_iterator gives the entries in no fixed order. Comparing the whole list
// reveals temporary files under names a test could not know beforehand.
std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads through the program's own text reader, for checks that care about the lines and not about
// the line ends.
std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  platform::ReadTextLines(file, lines);
  return lines;
}

}  // namespace

TEST(AmCounterFile, AnIdlePassLeavesTheFileAsItWas) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("idle");
  auto file = dir / "Kaprol3.txt";
  // Windows-1252, CR LF and not sorted: a rewrite would show in every byte.
  const std::string bytes = S(kMon, 1) + "\t0730\tDaily\xa4\t1\tb.wav\t\tHyv\xe4\xe4\r\n" +
                            "muistiinpano\r\n" + S(kMon) + "\t0900\tMonday\t1\tb.wav\t\tLater\r\n";
  WriteBytes(file, bytes);
  // Two days back, so that a rewrite during the test shows in the time stamp even where the file
  // system keeps coarse times.
  auto stamp = std::filesystem::file_time_type::clock::now() - hours(48);
  std::filesystem::last_write_time(file, stamp);
  AlertPassState state;
  // The minutes end at 8:59 because the line of this Monday is due at 9:00 and the other dated
  // line not before Tuesday.
  for (int minute : {30, 31, 59}) {
    auto r = AmCounter(file, AtMon(8, minute), state);
    EXPECT_TRUE(r.fired.empty());
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(Count(r, K::ReportError), 0);
  }
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
  EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"Kaprol3.txt"}));
}

// The alert must reach the user although the disk refuses the save, and the old file must survive
// in full. Results are collected while the limit is in force and checked after it is lifted.
TEST(AmCounterFile, AFailedSaveIsReportedAndTheFileStaysWhole) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("fullDisk");
  auto file = dir / "Kaprol3.txt";
  const std::string bytes = S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake\n" + S(kMon, 4) + "\t0800\tFriday\t1\tb.wav\t\tGym\n";
  WriteBytes(file, bytes);
  AlertPassState state;
  // Declared outside the limited block so that the checks can run once output is possible again.
  AlertPassResult first, second;
  std::string bytesAfterFirst, bytesAfterSecond;
  std::vector<std::string> entries;
  {
    // No assertion inside: its output could hit the limit too.
    FileSizeLimit limit(16);
    first = AmCounter(file, AtMon(7, 30), state);
    bytesAfterFirst = ReadBytes(file);
    // Listed while writing still fails, to show that an aborted save clears away its partial file.
    entries = FolderEntries(dir);
    // The file still holds the 7:30 line under kMon here, so the state alone tells the pass that
    // this alert has already come.
    second = AmCounter(file, AtMon(7, 31), state);
    bytesAfterSecond = ReadBytes(file);
  }
  EXPECT_EQ(Messages(first), (std::vector<std::string>{"Wake"}));
  std::vector<AlertAction> reports;
  for (const auto& a : first.actions)
    if (a.kind == K::ReportError) reports.push_back(a);
  // The file and the reason.
  EXPECT_EQ(reports, (std::vector<AlertAction>{
                         {K::ReportError, "File could not be saved: " + file.string() + "\nFile too large", ""}}));
  EXPECT_EQ(bytesAfterFirst, bytes);
  EXPECT_EQ(entries, (std::vector<std::string>{"Kaprol3.txt"}));
  // The next minute the alert does not come again and the failure is not repeated.
  EXPECT_TRUE(second.fired.empty());
  EXPECT_EQ(Count(second, K::ReportError), 0);
  EXPECT_EQ(bytesAfterSecond, bytes);
  // With room again the moved line is saved, still without a second alert.
  auto third = AmCounter(file, AtMon(7, 32), state);
  EXPECT_TRUE(third.fired.empty());
  // Wake now stands under Tuesday and still before Gym on Friday, so the move made at 7:30 was
  // kept in the state until a save worked.
  EXPECT_EQ(ReadBytes(file), S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tWake\n" + S(kMon, 4) +
                                 "\t0800\tFriday\t1\tb.wav\t\tGym\n");
  EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"Kaprol3.txt"}));
}

TEST(AmCounterFile, AFailureIsToldAgainOnlyAfterASaveSucceededOrForAnotherReason) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("failTold");
  auto file = dir / "Kaprol3.txt";
  WriteBytes(file, S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tWake\n" + S(kMon) + "\t0745\tDaily\t1\tb.wav\t\tTea\n" +
                       S(kMon) + "\t0800\tDaily\t1\tb.wav\t\tBus\n");
  AlertPassState state;
  std::vector<int> told;
  std::vector<std::size_t> fired;
  // Runs one pass, with writing blocked if full is set, and notes how many errors were reported
  // and how many alerts fired. The limit is lifted before the numbers are recorded.
  auto pass = [&](int hour, int minute, bool full) {
    std::optional<FileSizeLimit> limit;
    if (full) limit.emplace(16);
    auto r = AmCounter(file, AtMon(hour, minute), state);
    limit.reset();
    told.push_back(Count(r, K::ReportError));
    fired.push_back(r.fired.size());
  };
  pass(7, 30, true);   // Wake fires, the save fails: told
  pass(7, 45, true);   // Tea fires, the same failure: not told again
  pass(7, 46, true);   // nothing fires twice
  pass(7, 47, false);  // saved
  pass(8, 0, true);    // Bus fires, the save fails again: told again
  // The same failure at 7:45 is silent because it was told at 7:30. The save at 7:47 ends that
  // silence, so the failure at 8:00 counts as new.
  EXPECT_EQ(told, (std::vector<int>{1, 0, 0, 0, 1}));
  EXPECT_EQ(fired, (std::vector<std::size_t>{1, 1, 0, 0, 1}));
  // Wake and Tea reached Tuesday with the save at 7:47. Bus fired at 8:00, but its save failed, so
  // it still stands under kMon and comes first.
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{S(kMon) + "\t0800\tDaily\t1\tb.wav\t\tBus",
                                                       S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tWake",
                                                       S(kMon, 1) + "\t0745\tDaily\t1\tb.wav\t\tTea"}));
}

// A data folder on a stick: FAT keeps no modes, and the pass's rewrite must
// not fail for that.
TEST(AmCounterFile, AnAlertInAFatFolderFiresOnceAndMovesOn) {
  testsupport::FatFolder fat;
  // Mounting can be impossible on the machine at hand. The skip leaves the test at once, so
  // nothing below runs without a real FAT folder.
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  platform::FixedLocale en{"d.M.yyyy"};
  auto file = fat.path() / "Kaprol3.txt";
  WriteBytes(file, S(kMon) + "\t0432\tDaily\t1\tb.wav\t\tStick\n");
  AlertPassState state;
  auto r = AmCounter(file, AtMon(4, 32), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Stick"}));
  EXPECT_EQ(Count(r, K::ReportError), 0);
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{S(kMon, 1) + "\t0432\tDaily\t1\tb.wav\t\tStick"}));
  // The line has moved to Tuesday, so the next minute finds nothing due.
  EXPECT_TRUE(AmCounter(file, AtMon(4, 33), state).fired.empty());
  EXPECT_EQ(FolderEntries(fat.path()), (std::vector<std::string>{"Kaprol3.txt"}));
}

TEST(AmCounterFile, AYearlyAlertMissedForAYearWaitsForItsMinuteToday) {
  // The showing runs the pass first and the start-up roll-forward after it.
  platform::FixedLocale fi{"d.M.yyyy"};
  fi.Finnish();
  auto dir = MakeTempDir("missedYear");
  auto file = dir / "Kaprol3.txt";
  // The day number and the date both lie exactly one year before kMon, which makes the alert
  // overdue and due today at the same time.
  WriteBytes(file, S(2025y / March / 16) + " \t0800\t16.3.2025     \t1\tb.wav\t\tVuosip\xc3\xa4iv\xc3\xa4\n");
  AlertPassState state;
  // An entry a year old must not fire as late at 7:00. If it did, its 8:00 alert of today would be
  // lost.
  EXPECT_TRUE(AmCounter(file, AtMon(7, 0), state).fired.empty());
  EXPECT_TRUE(RollForwardYearlyAlerts(file, DaySerial(kMon)).ok);
  // The roll-forward picks this year's 16 March because that day is today, and writes the date
  // without padding.
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{S(kMon) + "\t0800\t16.3.2026\t1\tb.wav\t\tVuosip\xc3\xa4iv\xc3\xa4"}));
  auto r = AmCounter(file, AtMon(8, 0), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Vuosip\xc3\xa4iv\xc3\xa4"}));
  // Firing moves the line on by a year, from 2026 to 2027. The pass writes yearly lines with a
  // blank after the day number and a padded date, unlike the roll-forward.
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{S(2027y / March / 16) +
                                                       " \t0800\t16.3.2027     \t1\tb.wav\t\tVuosip\xc3\xa4iv\xc3\xa4"}));
}

TEST(AmCounterFile, AFixtureFileKeepsItsMeaningThroughReadPassAndSave) {
  platform::FixedLocale fi{"d.M.yyyy"};
  fi.Finnish();
  year_month_day party = 2026y / March / 20, harbour = 2026y / June / 1;
  // Windows-1252 with CR LF, as the earlier program wrote it.
  const std::string cp1252 =
      S(kMon) + "\t0730\tWorkdays\t3\tbird.wav\t\tHer\xe4\xe4!\t\t\r\n" +
      S(kMon) + "\t0900\tmaanantai\xa4\t1\tQtc.wav\t\tKahvi\r\n" +
      S(party) + " \t1200\t20.3.2026     \t5\trooster.wav\t0930\tSyntym\xe4p\xe4iv\xe4\t1990\tanna@example.org\r\n" +
      S(harbour) + "\t1800\t1.6.2026*\t2\tship.wav\t1830\tSatama\t\t\textra\t\r\n" +
      "muistiinpano \xb0 ilman p\xe4iv\xe4\xe4\r\n";
  std::string utf8 = platform::Cp1252ToUtf8(cp1252);
  // Gives the same content as UTF-8 with LF, so the two inputs differ in nothing but encoding and
  // line ends.
  utf8.erase(std::remove(utf8.begin(), utf8.end(), '\r'), utf8.end());
  // The Workdays line fires at 7:30 and moves to Tuesday, behind the 9:00 line of Monday. The note
  // has no day number and stays last.
  const std::vector<std::string> expected = {
      S(kMon) + "\t0900\tmaanantai\xC2\xA4\t1\tQtc.wav\t\tKahvi",
      S(kMon, 1) + "\t0730\tWorkdays\t3\tbird.wav\t\tHer\xC3\xA4\xC3\xA4!\t\t",
      S(party) + " \t1200\t20.3.2026     \t5\trooster.wav\t0930\tSyntym\xC3\xA4p\xC3\xA4iv\xC3\xA4\t1990\tanna@example.org",
      S(harbour) + "\t1800\t1.6.2026*\t2\tship.wav\t1830\tSatama\t\t\textra\t",
      "muistiinpano \xC2\xB0 ilman p\xC3\xA4iv\xC3\xA4\xC3\xA4",
  };
  std::string saved[2];
  for (int i = 0; i < 2; ++i) {
    auto dir = MakeTempDir("fixture");
    auto file = dir / "Kaprol3.txt";
    WriteBytes(file, i == 0 ? cp1252 : utf8);
    AlertPassState state;
    auto r = AmCounter(file, AtMon(7, 30), state);
    EXPECT_EQ(Messages(r), (std::vector<std::string>{"Her\xC3\xA4\xC3\xA4!"})) << i;
    EXPECT_EQ(FileLines(file), expected) << i;
    saved[i] = ReadBytes(file);
    // Read back and passed again the next minute: nothing more to do.
    auto again = AmCounter(file, AtMon(7, 31), state);
    EXPECT_TRUE(again.fired.empty());
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(ReadBytes(file), saved[i]);
  }
  // Both encodings must end in the same bytes, so an old file and its converted copy cannot drift
  // apart.
  EXPECT_EQ(saved[0], saved[1]);
}

// Encoding is decided line by line. Were the whole file taken for Windows-1252 because of one old
// line, the pair C3 84 in the UTF-8 line would turn into two characters.
TEST(AmCounterFile, OneOldLineLeavesTheOthersAsTheyWere) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto dir = MakeTempDir("amc-mixed");
  std::filesystem::create_directories(dir / "synced");
  auto file = dir / "Kaprol3.txt";
  // The relative target is resolved from the folder of the link, so it leads to
  // dir/synced/alerts.txt.
  std::filesystem::create_symlink("synced/alerts.txt", file);
  const std::string utf8Line = S(kMon, 2) + "\t0900\t18.3.2026\t1\tb.wav\t\t\xC3\x84iti syntym\xC3\xA4p\xC3\xA4iv\xC3\xA4";
  const std::string oldLine = S(kMon, 3) + "\t0900\tDaily\t1\tb.wav\t\tHyv\xE4\xE4 y\xF6t\xE4";
  WriteBytes(dir / "synced/alerts.txt", S(kMon) + "\t0730\tDaily\t1\tb.wav\t\tHer\xC3\xA4\xC3\xA4\n" +
                                            utf8Line + "\n" + oldLine + "\n");
  ::chmod((dir / "synced/alerts.txt").c_str(), 0600);
  AlertPassState state;
  auto r = AmCounter(file, AtMon(7, 30), state);
  EXPECT_EQ(Messages(r), (std::vector<std::string>{"Her\xC3\xA4\xC3\xA4"}));
  EXPECT_EQ(ReadBytes(dir / "synced/alerts.txt"),
            S(kMon, 1) + "\t0730\tDaily\t1\tb.wav\t\tHer\xC3\xA4\xC3\xA4\n" + utf8Line + "\n" +
                platform::Cp1252ToUtf8(oldLine) + "\n");
  // A save that renamed a new file over this path would replace the link and leave the synced file
  // with the old content.
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  struct stat st{};
  ASSERT_EQ(::stat((dir / "synced/alerts.txt").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type. A save through a newly created
  // file would have to carry the 0600 over.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

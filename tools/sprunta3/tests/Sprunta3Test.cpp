/*
 * Checks the functions behind a copy run without opening a window: which names are skipped, when a
 * source counts as newer, how sizes and times are worded, how past paths are kept in the settings
 * file, and which pairs of folders are refused. The text and time functions get literal inputs,
 * while the history and folder checks work on real files in temporary folders. The tests share no
 * objects, but the date test changes the time zone of the whole process and clears it at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "IniFile.h"
#include "Locale.h"
#include "Sprunta3.h"
#include "TempHome.h"

using namespace sprunta3;
namespace fs = std::filesystem;

TEST(Sprunta3Exclusions, TwoStringsAtMost) {
  // The string is cut at "|", and a name is excluded when it contains one of the first two parts,
  // anywhere and case-sensitively: "c.bak.old" goes, "E.BAK" stays. An empty part must match
  // nothing; a plain substring search would find it in any name, so "|.bak" would exclude d.txt as
  // well. In "a|b|c" the third part is ignored.
  const struct {
    const char* prev;
    const char* name;
    bool excluded;
  } cases[] = {
      {".~|.bak", "a.~txt", true},  {".~|.bak", "b.bak", true},     {".~|.bak", "c.bak.old", true},
      {".~|.bak", "d.txt", false},  {".~|.bak", "E.BAK", false},    {"", "a.~txt", false},
      {"|.bak", "d.txt", false},    {"|.bak", "b.bak", true},       {".~|", "d.txt", false},
      {"||", "d.txt", false},       {"a|b|c", "c.txt", false},      {"a|b|c", "b.txt", true},
      {".tmp", "x.tmp", true},      {".tmp", "x.txt", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseExclusions(c.prev).Excludes(c.name), c.excluded) << c.prev << " " << c.name;
}

TEST(Sprunta3Times, NewerByTwoSecondStepsOfUtc) {
  EXPECT_FALSE(IsNewer({100, 0}, {100, 0}));        // equal: not copied
  EXPECT_TRUE(IsNewer({200, 0}, {100, 0}));         // older target replaced
  EXPECT_FALSE(IsNewer({100, 0}, {200, 0}));        // newer target kept
  // Seconds are cut down to steps of two before comparing: 101.999999999 falls in step 50, as 100
  // does, and 102 opens step 51.
  EXPECT_FALSE(IsNewer({101, 999999999}, {100, 0}));  // 1 s after an even target: same step
  EXPECT_TRUE(IsNewer({102, 0}, {100, 0}));         // 2 s after
  // Steps round towards minus infinity, so -3 and -4 both give -2. Plain integer division rounds
  // towards zero: it would give -1 and -2 here, a false "newer", and -1 twice for the next pair, a
  // missed one.
  EXPECT_FALSE(IsNewer({-3, 0}, {-4, 0}));          // before 1970, same step
  EXPECT_TRUE(IsNewer({-2, 0}, {-3, 0}));
  // The repeated autumn hour in Helsinki, 27 October 2024: the source written at
  // 01:10 UTC (03:10 local, second time) is newer than a target of 00:30 UTC
  // (03:30 local, first time), although its wall time is earlier.
  const std::int64_t source = 1729991400;  // 2024-10-27 01:10:00 UTC
  const std::int64_t target = 1729989000;  // 2024-10-27 00:30:00 UTC
  // The two differ by 2400 s, or 1200 steps. A comparison of local clock readings would turn both
  // results round.
  EXPECT_TRUE(IsNewer({source, 0}, {target, 0}));
  EXPECT_FALSE(IsNewer({target, 0}, {source, 0}));
}

TEST(Sprunta3Texts, SummaryAndTime) {
  // Units climb by 1000, and halves round up: 1250 KB reads 1.3 MB, where printf would normally
  // give 1.2 for the double 1.25. 3449 guards against rounding twice (3.45, then 3.5). The unit is
  // chosen before rounding, so 999999 reads 1000.0 MB and not 1.0 GB.
  const struct {
    std::int64_t kb;
    const char* text;
  } sizes[] = {{0, "0 KB"},          {3, "3 KB"},          {999, "999 KB"},       {1000, "1.0 MB"},
               {1249, "1.2 MB"},     {1250, "1.3 MB"},     {1450, "1.5 MB"},      {3449, "3.4 MB"},
               {999949, "999.9 MB"}, {999999, "1000.0 MB"}, {1000000, "1.0 GB"}, {1250000, "1.3 GB"}};
  for (const auto& s : sizes) EXPECT_EQ(SizeText(s.kb), s.text) << s.kb;
  EXPECT_EQ(SummaryText(12, 3400), "12 files copied, in all  3.4 MB");
  EXPECT_EQ(ElapsedText(0), "Time: 0:00:000");
  // 61234 ms are one minute (60000), one second and 234 ms; seconds are padded to two digits,
  // milliseconds to three.
  EXPECT_EQ(ElapsedText(61234), "Time: 1:01:234");
  EXPECT_EQ(ElapsedText(3723004), "Time: 62:03:004");  // minutes do not wrap at 60
  // Days count from 1 for Sunday, one more than tm_wday.
  EXPECT_EQ(WeekdayName(1), "Sunday");
  EXPECT_EQ(WeekdayName(7), "Saturday");
}

TEST(Sprunta3Texts, DateTimeRoundTrip) {
  platform::FixedLocale locale("d.M.yyyy");
  setenv("TZ", "Europe/Helsinki", 1);
  // The C library takes up the changed TZ here. EXPECT failures do not leave the test, so the
  // reset at the end is still reached.
  tzset();
  // This is 16:40:15 UTC; Helsinki is two hours ahead until summer time begins late in March.
  const std::time_t t = 1205340015;  // 12.3.2008 18:40:15 Helsinki
  EXPECT_EQ(DateTimeText(t), "12.3.2008 18:40:15");
  EXPECT_EQ(ParseDateTimeText("12.3.2008 18:40:15"), t);
  EXPECT_EQ(ParseDateTimeText("12.3.2008 8:40:15"), t - 10 * 3600);
  EXPECT_FALSE(ParseDateTimeText("garbage"));
  // mktime would quietly turn this into 2 March, so the parser must notice that the day does not
  // exist.
  EXPECT_FALSE(ParseDateTimeText("31.2.2008 18:40:15"));
  EXPECT_EQ(TimeOfDateTime("12.3.2008 18:40:15"), "18:40:15");
  // The cut is at the last underscore, since My_Files holds one itself. With the flag false, as
  // below, the whole text is the path.
  EXPECT_EQ(HistoryPath("/data/My_Files/_12.3.2008 18:40:15", true), "/data/My_Files/");
  EXPECT_EQ(HistoryDateTime("/data/My_Files/_12.3.2008 18:40:15"), "12.3.2008 18:40:15");
  EXPECT_EQ(HistoryPath("/data/My_Files/", false), "/data/My_Files/");
  unsetenv("TZ");
  tzset();
}

TEST(Sprunta3History, RecordLoadAndRemove) {
  const fs::path dir = testsupport::MakeTempDir("hist");
  platform::IniFile ini(dir / "settings.ini");
  ASSERT_TRUE(ini.WriteString("Other", "Key", "kept"));
  ASSERT_TRUE(RecordHistory(ini, kFromSection, "/a/", "1.1.2024 10:00:00"));
  ASSERT_TRUE(RecordHistory(ini, kFromSection, "/data/My_Files/", "2.1.2024 10:00:00"));
  ASSERT_TRUE(RecordHistory(ini, kFromSection, "/c/", "3.1.2024 10:00:00"));
  // A known path gets its new time in place: the order stays and no fourth key appears.
  ASSERT_TRUE(RecordHistory(ini, kFromSection, "/data/My_Files/", "4.1.2024 11:00:00"));
  EXPECT_EQ(LoadHistory(ini, kFromSection),
            (std::vector<std::string>{"/a/", "/data/My_Files/", "/c/"}));
  EXPECT_EQ(FindHistoryValue(ini, kFromSection, "/data/My_Files/"), "/data/My_Files/_4.1.2024 11:00:00");
  // Only the beginning of a stored path, so it must not match.
  EXPECT_EQ(FindHistoryValue(ini, kFromSection, "/data/"), "");

  // The second of three goes: the first and third stay under "0" and "1".
  EXPECT_TRUE(RemoveHistory(ini, kFromSection, "/data/My_Files/"));
  EXPECT_EQ(ini.ReadString(kFromSection, "0", ""), "/a/_1.1.2024 10:00:00");
  EXPECT_EQ(ini.ReadString(kFromSection, "1", ""), "/c/_3.1.2024 10:00:00");
  // /c/ moved down to "1"; its old key has to go, or it would be stored twice.
  EXPECT_FALSE(ini.ValueExists(kFromSection, "2"));
  EXPECT_FALSE(RemoveHistory(ini, kFromSection, "/none/"));
  EXPECT_EQ(LoadHistory(ini, kFromSection), (std::vector<std::string>{"/a/", "/c/"}));

  // A duplicate in the file: a new path takes the first free key, the old ones stay.
  ASSERT_TRUE(ini.WriteString(kToSection, "0", "/bak/"));
  ASSERT_TRUE(ini.WriteString(kToSection, "1", "/bak/"));
  ASSERT_TRUE(ini.WriteString(kToSection, "2", "/usb/"));
  EXPECT_EQ(LoadHistory(ini, kToSection), (std::vector<std::string>{"/bak/", "/usb/"}));
  // Three keys load as two paths, so a key taken from the loaded count would be "2" and overwrite
  // /usb/. An empty time leaves out the "_" part.
  ASSERT_TRUE(RecordHistory(ini, kToSection, "/new/", ""));
  EXPECT_EQ(ini.ReadString(kToSection, "2", ""), "/usb/");
  EXPECT_EQ(ini.ReadString(kToSection, "3", ""), "/new/");
  EXPECT_TRUE(RemoveHistory(ini, kToSection, "/usb/"));
  EXPECT_EQ(ini.ReadString(kToSection, "0", ""), "/bak/");
  EXPECT_EQ(ini.ReadString(kToSection, "1", ""), "/bak/");
  EXPECT_EQ(ini.ReadString(kToSection, "2", ""), "/new/");
  EXPECT_FALSE(ini.ValueExists(kToSection, "3"));
  EXPECT_EQ(ini.ReadString("Other", "Key", ""), "kept");
}

TEST(Sprunta3SamePath, TargetOnTheTargetsFileSystem) {
  auto mount = [](const std::string& p) {
    return p.rfind("/media/usb", 0) == 0 ? std::string("/media/usb") : std::string("/");
  };
  // The target gives its mount point and the source the rest: "Backup" drops out, and so does
  // /home/bob in the first two rows. An empty or relative target yields "X:", which CheckRunTexts
  // refuses as not absolute.
  const struct {
    const char* from;
    const char* to;
    const char* result;
  } cases[] = {
      {"/home/bob/Documents/Work/", "/media/usb/Backup", "/media/usb/Documents/Work/"},
      {"/home/bob/Documents/Work", "/media/usb/Backup", "/media/usb/Documents/Work/"},
      {"/srv/Web/", "", "X:/srv/Web/"},
      {"/srv/Web/", "relative/bak", "X:/srv/Web/"},
      {"/home/bob", "/bak", "/home/bob"},
      {"/srv/a/b/c/d/e/f/g/h/i/j/k/l/m/n/", "/media/usb", "/media/usb/srv/a/b/c/d/e/f/g/h/i/j/k/l/m/n/"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(SamePath(c.from, c.to, mount, &message), c.result) << c.from;
    EXPECT_EQ(message, "");
  }
  std::string message;
  EXPECT_EQ(SamePath("", "/media/usb", mount, &message), "");
  EXPECT_EQ(message, "From Directory is empty");
  // A long path is never cut (two sources equal up to a cut would share a target).
  const std::string longPath = "/srv/" + std::string(120, 'a') + "/x/";
  EXPECT_EQ(SamePath(longPath, "/media/usb", mount, &message), "/media/usb" + longPath);
}

TEST(Sprunta3Checks, TextsBeforeARun) {
  const fs::path work = testsupport::MakeTempDir("sources");
  const std::string file = (work / "file.txt").string();
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // A relative path names itself, not a "drive" of its first letter.
  const struct {
    // An empty message lets the run start. When both paths are relative the source is named, so it
    // is checked first. A path below a regular file counts as missing.
    std::string from, to, message;
  } rows[] = {
      {"", "/tmp", "FROM DIRECTORY or TO FOLDER has not been set"},
      {"/tmp/", "", "FROM DIRECTORY or TO FOLDER has not been set"},
      {"/tmp/", "relative/dir",
       "The target folder relative/dir is not an absolute path (one that begins with /): nothing was copied."},
      {"/tmp/", "X:/srv/Web/",
       "The target folder X:/srv/Web/ is not an absolute path (one that begins with /): nothing was copied."},
      {"/tmp/", "\xC3\xA4/bak",
       "The target folder \xC3\xA4/bak is not an absolute path (one that begins with /): nothing was copied."},
      {"/tmp/", testsupport::MakeTempDir("t").string(), ""},
      {"/tmp/", "/no/such/folder/yet", ""},  // made by the run, on the root's file system
      // A source that would give an empty run which reads as "nothing needed copying".
      {"var/tmp/x/src/", "/tmp",
       "The source folder var/tmp/x/src/ is not an absolute path (one that begins with /): nothing was copied."},
      {"src", "relative/dir",
       "The source folder src is not an absolute path (one that begins with /): nothing was copied."},
      {(work / "sorce").string() + "/", "/tmp",
       "The source folder " + (work / "sorce").string() + "/ does not exist: nothing was copied."},
      {file + "/sub", "/tmp", "The source folder " + file + "/sub does not exist: nothing was copied."},
      {file, "/tmp", "The source folder " + file + " is not a folder: nothing was copied."},
      {work.string(), "/tmp", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(CheckRunTexts(r.from, r.to), r.message) << r.from << " " << r.to;

  const fs::path d = testsupport::MakeTempDir("overlap");
  fs::create_directories(d / "src" / "bak");
  fs::create_directories(d / "other");
  fs::create_symlink(d / "src", d / "link");
  const std::string s = (d / "src").string() + "/";
  EXPECT_NE(CheckOverlap(s, (d / "src" / "bak").string() + "/"), "");
  // "new" does not exist yet, so the link must be resolved without needing the whole path to be
  // there.
  EXPECT_NE(CheckOverlap(s, (d / "link" / "new").string()), "");  // the same place by a link
  EXPECT_NE(CheckOverlap(s, s), "");
  EXPECT_NE(CheckOverlap((d / "src" / "bak").string() + "/", (d / "src").string()), "");
  EXPECT_EQ(CheckOverlap(s, (d / "other").string()), "");
  EXPECT_EQ(CheckOverlap(s, (d / "srcx").string()), "");  // a name that only begins alike
}

/*
 * Runs the rivomat file tasks against throwaway folders and checks both what is left on disk and
 * what was reported. A test builds a folder, fills a RunRequest in list or tree mode, hands it to
 * a Runner and then reads the files back and the texts that its Sink collected. Reports pile up in
 * the Sink, so a test takes a new Runner for each run it wants to judge alone. Helper functions
 * for names, dates and modified lines are also called directly, without a run. The large fixture
 * test compares manifests of a whole tree before and after nine options in both modes.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "Locale.h"
#include "Notifier.h"
#include "RivomatRun.h"
#include "TempHome.h"

using namespace rivomat;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Stands in for the user interface: every report is appended in the order it comes, so whole
// sequences can be compared. Ask says yes at once, so no run waits for an answer, and Flush only
// notes the folder instead of syncing a file system.
struct Sink : RunSink {
  std::vector<std::string> lines, log, notices, boxes;
  // Optional hook that runs inside Yield, which lets a test act in the middle of a run; left
  // empty, Yield does nothing.
  std::function<void()> onYield;
  void AddLine(const std::string& l) override { lines.push_back(l); }
  void LogLine(const std::string& l) override { log.push_back(l); }
  void Notice(const std::string& t) override { notices.push_back(t); }
  void Box(const std::string& t) override { boxes.push_back(t); }
  bool Ask(const std::string&) override { return true; }
  void Yield() override {
    if (onYield) onYield();
  }
  std::vector<std::string> flushed;
  void Flush(const fs::path& folder) override { flushed.push_back(folder.string()); }
};

using Lines = std::vector<std::string>;

// Keeps one state and one sink together. Neither is reset between calls of Run, so a second run on
// the same Runner would append to the old lines and meet a CancelFlag that is still set.
struct Runner {
  RunState state;
  Sink sink;
  RunOutcome Run(RunRequest r) { return RunOk(r, state, sink); }
};

// A list-mode request over every file of the folder, taken by the label "*.*".
RunRequest ListRun(Option o, const fs::path& folder, const std::vector<std::string>& names) {
  RunRequest r;
  r.option = o;
  r.folder = folder;
  r.label = "*.*";
  // The names are taken as given and in the given order; tests also pass names that do not exist,
  // to see the failure reported.
  for (const auto& n : names) r.entries.push_back({n, false});
  return r;
}

// Leaves entries empty: the walk finds the files itself, by the label and through the subfolders.
RunRequest TreeRun(Option o, const fs::path& folder) {
  RunRequest r;
  r.option = o;
  r.folder = folder;
  r.label = "*.*";
  r.subfolders = true;
  return r;
}

// Returns the last line, which is the count; the hits stand before it in out. Calling back()
// relies on a Find run adding its count line even for an empty file.
std::string Find(const std::string& bytes, const std::string& needle, Lines* out = nullptr) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "f", bytes);
  Runner run;
  RunRequest r = ListRun(Option::Find, dir, {"f"});
  r.search = needle;
  run.Run(r);
  if (out) *out = run.sink.lines;
  return run.sink.lines.back();
}

}  // namespace

TEST(RivomatNames, RenameRules) {
  // Only the first letter is raised; all others are lowered, the extension included.
  EXPECT_EQ(FirstUpper("my FILE.TXT"), "My file.txt");
  EXPECT_EQ(FirstUpper(std::string(150, 'X')).size(), 150u);
  // Lowering touches ASCII letters only, so the two bytes of the UTF-8 letter stay. The literal is
  // split because "\x84BC" would be read as one long hex escape.
  EXPECT_EQ(LowerAscii("\xC3\x84" "BC.TXT"), "\xC3\x84" "bc.txt");
  // An occurrence in the exact case decides whether a name is touched: "xabc.txt" holds no "ABC"
  // and stays. The next name holds one, and then its lower-case "abc" is replaced as well.
  EXPECT_EQ(ReplaceInName("xabc.txt", "ABC", "x"), "xabc.txt");
  EXPECT_EQ(ReplaceInName("ABC_abc.txt", "ABC", "x"), "x_x.txt");
  // Inserted text is not searched again, otherwise "a" to "aa" would never come to an end.
  EXPECT_EQ(ReplaceInName("aXa", "a", "aa"), "aaXaa");
  EXPECT_EQ(ReplaceInName("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceInName("A\xE4" "A", "A", "b"), "b\xE4" "b");  // not UTF-8
  for (const char* bad : {"", ".", "..", "../x", "a/b"}) EXPECT_FALSE(AcceptableName(bad)) << bad;
  // The length is given because a plain literal would end at the NUL and pass as the good name
  // "a".
  EXPECT_FALSE(AcceptableName(std::string("a\0b", 3)));
  // Two leading dots are refused only when they are the whole name or lead into a path.
  EXPECT_TRUE(AcceptableName("..a"));
}

TEST(RivomatFind, LineRules) {
  Lines out;
  // A last line without a line end counts too, and the CR of a line end is not part of the listed
  // text.
  EXPECT_EQ(Find("x\r\nlast needle", "NEEDLE", &out), "1 lines found");
  EXPECT_EQ(out[0], "last needle  (f)");
  EXPECT_EQ(Find("one\ntwo needle\nthree\n", "needle", &out), "1 lines found");
  EXPECT_EQ(out[0], "two needle  (f)");
  // The tab is dropped before the comparison, not just from the listing: that is why "ab" is found
  // in "a", tab, "b".
  EXPECT_EQ(Find("a\tb~c\r\n", "ab", &out), "1 lines found");  // control bytes left out
  EXPECT_EQ(out[0], "ab~c  (f)");
  // An empty search string matches no line, although it occurs in every string.
  EXPECT_EQ(Find("any\r\n", "", &out), "0 lines found");
  EXPECT_EQ(Find("", "x", &out), "0 lines found");
}

// Hit lines read as every text of the program: UTF-8, else Windows-1252;
// their letters are listed and found whole.
TEST(RivomatFind, LinesKeepTheirLettersInEitherEncoding) {
  // The needle is always UTF-8, whatever the file holds: the needle C3 A4 has to find the single
  // byte E4, or C4 in the other case. The last row shows that an accented letter does not match
  // its plain one.
  const struct {
    const char* bytes;
    const char* needle;
    const char* listed;  // empty: no line found
  } cases[] = {
      {"caf\xE9 foo \xE4\xF6\r\n", "foo", "caf\xC3\xA9 foo \xC3\xA4\xC3\xB6  (f)"},  // Windows-1252
      {"na\xEFve foo\n", "FOO", "na\xC3\xAFve foo  (f)"},
      {"caf\xC3\xA9 foo \xC3\xA4\xC3\xB6\r\n", "foo", "caf\xC3\xA9 foo \xC3\xA4\xC3\xB6  (f)"},  // UTF-8
      {"k\xC3\xA4s\r\n", "\xC3\xA4", "k\xC3\xA4s  (f)"},
      {"K\xC4S\r\n", "\xC3\xA4", "K\xC3\x84S  (f)"},  // found without regard to case
      {"\xE2\x82\xAC 5\n", "\xE2\x82\xAC", "\xE2\x82\xAC 5  (f)"},
      {"\x80 5\n", "\xE2\x82\xAC", "\xE2\x82\xAC 5  (f)"},  // the euro sign of Windows-1252
      {"caf\xE9\n", "cafe", ""},
  };
  for (const auto& c : cases) {
    Lines out;
    Find(c.bytes, c.needle, &out);
    ASSERT_FALSE(out.empty()) << c.listed;
    // Two lines are one hit and the count; one line is the count alone.
    EXPECT_EQ(out.size(), *c.listed ? 2u : 1u) << c.listed;
    if (*c.listed) {
      EXPECT_EQ(out[0], c.listed);
    }
  }
}

// Lines longer than a read block and words across the block ends are found whole.
TEST(RivomatFind, WordsAcrossReadBlocks) {
  // The 1020 letters fill bytes 0 to 1019 and the blank is byte 1020, so NEEDLE covers bytes 1021
  // to 1026.
  const std::string a = std::string(1020, 'a') + " NEEDLE 1";  // the word across byte 1024
  // The first line has 1029 bytes and its line end 2, which leaves 65536 - 1029 - 2 - 5 = 64500
  // letters. "nee" then lies on bytes 65532 to 65534, "d" on 65535 and "le" behind the block end.
  const std::string b = std::string(65536 - a.size() - 2 - 5, 'b') + " nee" "dle 2";  // across byte 65536
  // Guards the arithmetic above: with another text length the word would slip off the block end
  // and the check would prove nothing.
  ASSERT_EQ(a.size() + 2 + b.find("nee") + 3, 65535u);
  const std::string c = std::string(150000, 'c') + "\tneedle 3";  // a last line over three blocks, no line end
  Lines out;
  EXPECT_EQ(Find(a + "\r\n" + b + "\r\n" + c, "Needle", &out), "3 lines found");
  EXPECT_EQ(out, (Lines{a + "  (f)", b + "  (f)", std::string(150000, 'c') + "needle 3  (f)", "3 lines found"}));
}

TEST(RivomatReplace, ListedLinesAndCase) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "f.txt", "foo FOO\r\nFoo x\r\nnone\r\n");
  Runner run;
  RunRequest r = ListRun(Option::Replace, dir, {"f.txt"});
  r.oldStr = "Foo";
  r.newStr = "Bar";
  r.caseInsensitive = true;
  run.Run(r);
  EXPECT_EQ(ReadBytes(dir / "f.txt"), "Bar Bar\r\nBar x\r\nnone\r\n");
  // The listing goes by exact case even when the replacement does not: "foo FOO" is changed but
  // not listed, since it holds no "Foo". The closing "1" is the number of files handled.
  EXPECT_EQ(run.sink.lines, (Lines{"Bar x  (f.txt)", "1"}));
}

TEST(RivomatReplace, KeepsEveryOtherByte) {
  struct Case {
    const char* what;
    std::string before, oldStr, newStr, after;
  };
  // Old and new strings are UTF-8 and are converted to the encoding found in the file. In the
  // Windows-1252 rows C3 B6 is written as the byte F6 and E2 82 AC as 80, while the bytes around
  // them, such as 81, come through unchanged.
  const Case cases[] = {
      {"CR LF", "a1\r\nb\r\na2", "a", "x", "x1\r\nb\r\nx2"},
      {"LF", "a\nb\n", "a", "x", "x\nb\n"},
      {"mixed", "a\r\na\na\ra", "a", "bb", "bb\r\nbb\nbb\rbb"},
      {"three lines without end", "a\r\nb\r\nc", "c", "d", "a\r\nb\r\nd"},
      {"UTF-8 umlaut", "k\xC3\xA4s\n", "\xC3\xA4", "\xC3\xB6", "k\xC3\xB6s\n"},
      {"1252 umlaut", "k\xE4s\r\n", "\xC3\xA4", "\xC3\xB6", "k\xF6s\r\n"},
      {"1252 keeps other bytes", "\x81\xE4 x\n", "x", "\xE2\x82\xAC", "\x81\xE4 \x80\n"},
      {"BOM", "\xEF\xBB\xBF" "abc\n", "abc", "d", "\xEF\xBB\xBF" "d\n"},
      {"new holds old", "aXa", "a", "aa", "aaXaa"},
  };
  for (const Case& c : cases) {
    auto dir = MakeTempDir();
    WriteBytes(dir / "f", c.before);
    Runner run;
    RunRequest r = ListRun(Option::Replace, dir, {"f"});
    r.oldStr = c.oldStr;
    r.newStr = c.newStr;
    run.Run(r);
    EXPECT_EQ(ReadBytes(dir / "f"), c.after) << c.what;
    EXPECT_TRUE(run.sink.boxes.empty()) << c.what;
  }
}

TEST(RivomatReplace, UnchangedRefusedAndFailingFilesStay) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "same", "nothing here\r\n");
  WriteBytes(dir / "bin", std::string("old\0old", 7));
  WriteBytes(dir / "ro", "old\n");
  WriteBytes(dir / "nochar", "old \xE4\n");  // Windows-1252
  ::chmod((dir / "ro").c_str(), 0444);
  struct stat before{};
  ::stat((dir / "same").c_str(), &before);
  // A fixed time far in the past makes a rewrite visible even when it writes the same bytes, as it
  // would set the present time.
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (dir / "same").c_str(), old, 0);
  Runner run;
  RunRequest r = ListRun(Option::Replace, dir, {"bin", "nochar", "ro", "same"});
  r.oldStr = "old";
  r.newStr = "\xE4\xB8\xAD";  // no Windows-1252 byte for it
  run.Run(r);
  EXPECT_EQ(ReadBytes(dir / "bin"), std::string("old\0old", 7));
  EXPECT_EQ(ReadBytes(dir / "ro"), "old\n");
  EXPECT_EQ(ReadBytes(dir / "nochar"), "old \xE4\n");
  struct stat after{};
  ::stat((dir / "same").c_str(), &after);
  EXPECT_EQ(after.st_mtime, 1000000000);
  // Three refusals and the count. "same" adds no line of its own, since having nothing to replace
  // is no failure.
  ASSERT_EQ(run.sink.lines.size(), 4u);
  EXPECT_EQ(run.sink.lines[0], "Binary file, not changed  (bin)");
  EXPECT_NE(run.sink.lines[1].find("(nochar)"), std::string::npos);
  // Root may write to a file of mode 0444, so under root this result needs a look at the mode
  // bits; waiting for the open to fail would not do.
  EXPECT_EQ(run.sink.lines[2], "Read-only file, not changed  (ro)");
  // Counts the files handled, refused and unchanged ones included, not the files changed.
  EXPECT_EQ(run.sink.lines[3], "4");

  // An empty old string replaces nothing.
  Runner none;
  RunRequest e = ListRun(Option::Replace, dir, {"same"});
  none.Run(e);
  EXPECT_EQ(none.sink.lines, (Lines{"1"}));
}

TEST(RivomatReplace, KeepsModeAndWritesThroughALink) {
  auto dir = MakeTempDir();
  auto outside = MakeTempDir("outside");
  WriteBytes(dir / "x.sh", "old\n");
  ::chmod((dir / "x.sh").c_str(), 0750);
  WriteBytes(outside / "t", "old\n");
  fs::create_symlink(outside / "t", dir / "out");
  // A relative link within the folder, next to an absolute one that leads out of it; both must be
  // written through.
  fs::create_symlink("x.sh", dir / "in");
  Runner run;
  RunRequest r = ListRun(Option::Replace, dir, {"in", "out"});
  r.oldStr = "old";
  r.newStr = "new";
  run.Run(r);
  // Putting a new file in place of the name "in" would turn the link into a plain file and leave
  // x.sh as it was.
  EXPECT_TRUE(fs::is_symlink(dir / "in"));
  EXPECT_EQ(ReadBytes(dir / "x.sh"), "new\n");
  struct stat st{};
  ::stat((dir / "x.sh").c_str(), &st);
  // The mask takes in the set-id and sticky bits besides the permissions, so none may be added or
  // lost by the rewrite.
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_EQ(ReadBytes(outside / "t"), "new\n");  // list mode follows any link

  // A subfolder walk never writes outside the walked folder.
  WriteBytes(outside / "t", "old\n");
  WriteBytes(dir / "x.sh", "old\n");
  Runner tree;
  RunRequest t = TreeRun(Option::Replace, dir);
  t.oldStr = "old";
  t.newStr = "new";
  tree.Run(t);
  EXPECT_EQ(ReadBytes(outside / "t"), "old\n");
  EXPECT_EQ(ReadBytes(dir / "x.sh"), "new\n");
}

// Root reads everything: the run goes on in a child that drops to an unprivileged user.
TEST(RivomatWalk, UnreadableFileEndsTheRunAndStaysWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop privileges";
  auto dir = MakeTempDir();
  WriteBytes(dir / "a", "old first\n");
  WriteBytes(dir / "secret", "old secret\n");
  WriteBytes(dir / "z", "old last\n");
  ::chmod((dir / "secret").c_str(), 0600);
  // The unprivileged user may pass through the temporary folders.
  for (fs::path p = dir; p != testsupport::TemporaryHome().parent_path(); p = p.parent_path())
    ::chmod(p.c_str(), 0711);
  int fds[2];
  // The pipe has to exist before the fork so that both processes share it. A failed expectation in
  // the child would not reach the parent's test result, so the child sends its outcome as text.
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    // The group goes first: once the user is dropped, the process has no right left to change its
    // group. The child leaves by _exit, so it does not run on into the remaining tests.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    Runner run;
    RunRequest r = ListRun(Option::Find, dir, {"a", "secret", "z"});
    r.search = "old";
    RunOutcome o = run.Run(r);
    std::string report = (o.failed ? "failed:" : "ok:") + o.error;
    for (const auto& l : run.sink.lines) report += "|" + l;
    if (::write(fds[1], report.data(), report.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  // Reading ends only when no write end is open, hence the parent closes its own beforehand.
  // Reading before waitpid also keeps a child with a long report from blocking on a full pipe.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // rfind with position 0 tests for a prefix; the rest of the message may vary.
  EXPECT_EQ(report.rfind("failed:Cannot read ", 0), 0u) << report;
  // The first file was handled, nothing after the failing one.
  EXPECT_NE(report.find("old first  (a)"), std::string::npos) << report;
  EXPECT_EQ(report.find("old last"), std::string::npos) << report;
  EXPECT_EQ(ReadBytes(dir / "secret"), "old secret\n");
}

TEST(RivomatLines, ByNumberAndNumberOfLine) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "f", "a\nb\n\nx\n");
  WriteBytes(dir / "empty", "");
  Runner run;
  RunRequest r = ListRun(Option::Lines, dir, {"f", "empty"});
  r.search = "3";
  run.Run(r);
  EXPECT_EQ(run.sink.lines, (Lines{"4: x"}));

  Runner num;
  RunRequest n = ListRun(Option::Numbers, dir, {"empty", "f"});
  n.search = "X";
  num.Run(n);
  // The search ignores case, and the number again includes the empty line.
  EXPECT_EQ(num.sink.lines, (Lines{"4: x"}));
  // The first notice comes from the empty file; for a single file it carries no number.
  EXPECT_EQ(num.sink.notices, (Lines{"String not found", "Search finished", "Task performed"}));

  Runner blank;
  n.search = "";
  blank.Run(n);
  EXPECT_TRUE(blank.sink.lines.empty());

  Runner missing;
  RunRequest m = ListRun(Option::Lines, dir, {"none"});
  m.search = "1";
  missing.Run(m);
  EXPECT_EQ(missing.sink.boxes, (Lines{"File not found: "}));
}

TEST(RivomatModified, PaddedLines) {
  // Fixes the date pattern, so the expected texts do not depend on the settings of the machine.
  platform::FixedLocale loc("d.M.yyyy");
  EXPECT_EQ(ModifiedLine("notes.txt", "1.2.2008 9:05:00"),
            "notes.txt" + std::string(8, ' ') + "  1.2.2008" + "  " + " 9:05:00");
  // The name is padded by ten blanks, but to no more than 17 columns and with at least one blank:
  // 3 gives 13, 7 gives 17, 16 still gives 17, and 17 and 20 get a single blank. The date then
  // fills ten columns and the time, after two blanks, eight.
  struct Case {
    size_t length, padded;
  } cases[] = {{3, 13}, {7, 17}, {16, 17}, {17, 18}, {20, 21}};
  for (const Case& c : cases) {
    std::string line = ModifiedLine(std::string(c.length, 'n'), "11.12.2008 19:05:00");
    EXPECT_EQ(line, std::string(c.length, 'n') + std::string(c.padded - c.length, ' ') +
                        "11.12.2008  19:05:00")
        << c.length;
  }

  // The expected times of day are in UTC; tzset makes the C library read the changed variable.
  setenv("TZ", "UTC", 1);
  tzset();
  auto dir = MakeTempDir();
  WriteBytes(dir / "notes.txt", "x");
  WriteBytes(dir / "midnight", "x");
  WriteBytes(dir / "old", "x");
  auto at = [](const fs::path& p, std::time_t t) {
    timespec ts[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), ts, 0);
  };
  at(dir / "notes.txt", 1201856701);  // 1 Feb 2008 9:05:01, cut to 9:05:00
  at(dir / "midnight", 1201824000);   // 1 Feb 2008 0:00:00
  at(dir / "old", 31536000);          // 1 Jan 1971
  // One day before the midnight file, so both files of February 2008 are later and "old" is
  // earlier.
  std::time_t chosen = 1201824000 - 86400;
  EXPECT_EQ(ModifiedAfter(dir / "notes.txt", chosen), "1.2.2008 9:05:00");
  // A time of exactly midnight is left out of the text, so callers may get a date alone.
  EXPECT_EQ(ModifiedAfter(dir / "midnight", chosen), "1.2.2008");
  EXPECT_EQ(ModifiedAfter(dir / "old", chosen), "");
  EXPECT_EQ(ModifiedAfter(dir / "old", 0), "1.1.1971");
  // A missing file gives the same empty text as one that is too old.
  EXPECT_EQ(ModifiedAfter(dir / "none", 0), "");
  Runner run;
  RunRequest r = ListRun(Option::ModDte, dir, {"midnight", "notes.txt", "old"});
  r.chosen = chosen;
  run.Run(r);
  // "old" is left out, and no count line follows. The midnight line keeps the two blanks after the
  // date although no time comes.
  EXPECT_EQ(run.sink.lines,
            (Lines{"midnight" + std::string(9, ' ') + "  1.2.2008  ",
                   "notes.txt" + std::string(8, ' ') + "  1.2.2008   9:05:00"}));
  unsetenv("TZ");
  tzset();
}

TEST(RivomatRename, NeverOverwritesAndNeverComesRound) {
  auto dir = MakeTempDir();
  // Each file holds its own name as content, which later tells whose bytes a name carries. The set
  // needs a file system that tells README from readme.
  for (const char* n : {"README", "readme", "abc.txt", "ABC.TXT", "a1", "b1", "a.txt"})
    WriteBytes(dir / n, n);
  Runner lower;
  lower.Run(ListRun(Option::Lower, dir, {"README"}));
  EXPECT_EQ(lower.sink.boxes, (Lines{"No success : README"}));
  EXPECT_EQ(ReadBytes(dir / "readme"), "readme");

  Runner first;
  first.Run(ListRun(Option::FirstUp, dir, {"ABC.TXT", "abc.txt"}));
  EXPECT_EQ(first.sink.boxes, (Lines{"No success : abc.txt"}));
  // ABC.TXT came first and took the name, so abc.txt must fail instead of replacing it.
  EXPECT_EQ(ReadBytes(dir / "Abc.txt"), "ABC.TXT");

  Runner rep;
  RunRequest r = TreeRun(Option::RepFilStr, dir);
  r.oldStr = "a";
  r.newStr = "ab";
  rep.Run(r);
  // 'a1' beside 'b1' is fine here; 'a.txt' is renamed once only.
  EXPECT_TRUE(fs::exists(dir / "ab.txt"));
  // "ab.txt" still contains "a"; a walk that met its own results again would rename it to
  // "abb.txt".
  EXPECT_FALSE(fs::exists(dir / "abb.txt"));
  // One line for each renamed file, then their number.
  EXPECT_EQ(rep.sink.lines.back(), std::to_string(rep.sink.lines.size() - 1));

  Runner clash;
  RunRequest c = ListRun(Option::RepFilStr, dir, {"ab1"});
  WriteBytes(dir / "b1x", "");
  c.oldStr = "a";
  c.newStr = "";
  clash.Run(c);  // 'ab1' -> 'b1', which exists
  EXPECT_EQ(clash.sink.boxes, (Lines{"No success : ab1"}));
  // Renaming counts successes, unlike Replace, which counts the files handled.
  EXPECT_EQ(clash.sink.lines, (Lines{"0"}));

  Runner escape;
  RunRequest e = ListRun(Option::RepFilStr, dir, {"b1"});
  e.oldStr = "b";
  // Would make "../1", a path out of the folder; the new name is refused before anything is moved.
  e.newStr = "../";
  escape.Run(e);
  EXPECT_EQ(escape.sink.boxes, (Lines{"No success : b1"}));
  EXPECT_TRUE(fs::exists(dir / "b1"));
  EXPECT_FALSE(fs::exists(dir.parent_path() / "1"));
}

TEST(RivomatDelete, RefusesFilesWithoutWriteBitAndDeletesLinksOnly) {
  auto dir = MakeTempDir();
  auto outside = MakeTempDir("outside");
  WriteBytes(dir / "ro", "x");
  ::chmod((dir / "ro").c_str(), 0444);
  WriteBytes(outside / "t", "t");
  fs::create_symlink(outside / "t", dir / "link");
  Runner run;
  run.Run(ListRun(Option::Delete, dir, {"ro", "link", "gone"}));
  // Unlinking asks for write permission on the folder, not on the file, so the system alone would
  // let "ro" go; the refusal comes from the run.
  EXPECT_EQ(run.sink.boxes, (Lines{"No success : ro", "No success : gone"}));
  EXPECT_TRUE(fs::exists(dir / "ro"));
  EXPECT_FALSE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(ReadBytes(outside / "t"), "t");
}

TEST(RivomatWalk, FilesBeforeFoldersDepthFirstAndCancel) {
  auto dir = MakeTempDir();
  fs::create_directories(dir / "s1" / "deep");
  fs::create_directories(dir / "s2");
  for (auto p : {dir / "a.txt", dir / "b", dir / "s1" / "c.txt", dir / "s1" / "deep" / "d.txt",
                 dir / "s2" / "e.txt", dir / "s2" / "f.txt"})
    WriteBytes(p, "needle");
  Runner run;
  RunRequest r = TreeRun(Option::FindFnams, dir);
  // FindFnams goes over all files despite the empty label and compares names with the search
  // string, ignoring case. "b" is therefore logged but not among the 5 files counted.
  r.label = "";
  r.search = "TXT";
  run.Run(r);
  EXPECT_EQ(run.sink.log, (Lines{"  a.txt", "  b", "*s1", "  c.txt", "*deep", "  d.txt", "*s2",
                                 "  e.txt", "  f.txt"}));
  EXPECT_EQ(run.sink.lines.back(), "5 files found");

  // An empty label selects nothing else.
  Runner empty;
  RunRequest f = TreeRun(Option::Find, dir);
  f.label = "";
  f.search = "needle";
  empty.Run(f);
  EXPECT_EQ(empty.sink.lines, (Lines{"0 lines found"}));

  // Cancel: the file in hand is finished, nothing after it.
  Runner cancel;
  // The flag is set at the first Yield, which comes after a.txt has been searched.
  cancel.sink.onYield = [&] { cancel.state.CancelFlag = true; };
  RunRequest c = TreeRun(Option::Find, dir);
  c.search = "needle";
  cancel.Run(c);
  EXPECT_EQ(cancel.sink.log, (Lines{"  a.txt"}));
  // The count line is still written after a cancel. A tree run names the whole path of a hit,
  // where a list run gives the bare file name.
  EXPECT_EQ(cancel.sink.lines, (Lines{"needle  (" + dir.string() + "/a.txt)", "1 lines found"}));
}

namespace {

// Describes one path: hash is filled for regular files only, link for symbolic links only, and
// mode holds the type bits as well as the permissions.
struct Entry {
  std::string hash;
  unsigned mode = 0;
  std::string link;
};

// Links are described and not followed, so "loop" in the fixture cannot trap the iteration. FIFOs
// are not opened, since reading one would block.
std::map<std::string, Entry> Manifest(const fs::path& root) {
  std::map<std::string, Entry> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st{};
    ::lstat(it->path().c_str(), &st);
    Entry e;
    e.mode = st.st_mode;
    if (S_ISLNK(st.st_mode)) e.link = fs::read_symlink(it->path()).string();
    else if (S_ISREG(st.st_mode))
      e.hash = QCryptographicHash::hash(QByteArray::fromStdString(ReadBytes(it->path())),
                                        QCryptographicHash::Sha256)
                   .toHex()
                   .toStdString();
    out[it->path().lexically_relative(root).string()] = e;
  }
  return out;
}

// Times are not compared: a file rewritten with the same bytes and mode counts as unchanged.
bool operator==(const Entry& a, const Entry& b) {
  return a.hash == b.hash && a.mode == b.mode && a.link == b.link;
}

// "-" marks a path that is gone or differs, "+" one that is new. A file changed in place thus
// gives only "-name", a rename gives "-old" and "+new".
std::vector<std::string> Changed(const std::map<std::string, Entry>& a,
                                 const std::map<std::string, Entry>& b) {
  std::vector<std::string> out;
  for (const auto& [k, v] : a)
    if (!b.count(k) || !(b.at(k) == v)) out.push_back("-" + k);
  for (const auto& [k, v] : b)
    if (!a.count(k)) out.push_back("+" + k);
  return out;
}

}  // namespace

TEST(RivomatWalk, FixtureTreeThroughEveryOption) {
  auto base = MakeTempDir("fixture");
  fs::path root = base / "root", outside = base / "outside";
  fs::create_directories(root / "sub dir");
  fs::create_directories(outside);
  WriteBytes(outside / "keep.txt", "old outside\n");
  // Called before each run, because runs alter the tree. remove_all removes links without
  // following them, so the outside folder survives.
  auto build = [&] {
    fs::remove_all(root);
    fs::create_directories(root / "sub dir");
    WriteBytes(root / "with space.txt", "old one\r\n");
    WriteBytes(root / "k\xC3\xA4se.txt", "old \xC3\xA4\n");
    WriteBytes(root / "n\xE4me.txt", "old \xE4\r\n");
    WriteBytes(root / "line\nbreak.txt", "old\n");
    WriteBytes(root / "Pair.TXT", "P");
    WriteBytes(root / "pair.txt", "p");
    WriteBytes(root / "ro.txt", "old ro\n");
    ::chmod((root / "ro.txt").c_str(), 0444);
    WriteBytes(root / "bin.dat", std::string("old\0bin", 7));
    ::mkfifo((root / "fifo.txt").c_str(), 0600);
    fs::create_symlink(outside / "keep.txt", root / "out.txt");
    // Leads back to the root, so a walk that entered linked folders would go round in circles.
    fs::create_symlink("..", root / "sub dir" / "loop");
    WriteBytes(root / "sub dir" / "Inner.TXT", "old inner\n");
  };
  const auto outsideBefore = Manifest(outside);

  struct Case {
    Option option;
    std::vector<std::string> changedInTree;  // list mode and subfolder mode alike
  };
  // Replace leaves out the read-only and the binary file, and out.txt as well, since the link
  // itself stays the same. For FirstUp "Pair.TXT" takes "Pair.txt" and "pair.txt" must stay; the
  // FIFO is in no expected list because it is not taken as a file.
  const Case cases[] = {
      {Option::Find, {}},
      {Option::FindFnams, {}},
      {Option::ModDte, {}},
      {Option::Replace,
       {"-k\xC3\xA4se.txt", "-line\nbreak.txt", "-n\xE4me.txt", "-with space.txt"}},
      {Option::Lower, {}},  // 'Pair.TXT' meets 'pair.txt': no success
      {Option::Lines, {}},
      {Option::Numbers, {}},
      {Option::FirstUp, {"-k\xC3\xA4se.txt", "+K\xC3\xA4se.txt", "-line\nbreak.txt",
                         "+Line\nbreak.txt", "-n\xE4me.txt", "+N\xE4me.txt", "-bin.dat", "+Bin.dat",
                         "-out.txt", "+Out.txt", "-Pair.TXT", "+Pair.txt",
                         "-ro.txt", "+Ro.txt", "-with space.txt", "+With space.txt"}},
      {Option::Delete, {}},  // list only: a tree run has no list; the read-only file stays
  };
  for (const Case& c : cases) {
    for (bool tree : {false, true}) {
      SCOPED_TRACE(std::string(InfoOf(c.option).caption) + (tree ? " tree" : " list"));
      build();
      auto before = Manifest(root);
      std::vector<std::string> names = ListFiles(root, "*.*");
      RunRequest r = tree ? TreeRun(c.option, root) : ListRun(c.option, root, names);
      // Lines reads its search text as a line number, the others as text.
      r.search = c.option == Option::Lines ? "1" : "old";
      r.oldStr = "old";
      r.newStr = "new";
      Runner run;
      RunOutcome o = run.Run(r);
      EXPECT_FALSE(o.failed) << o.error;
      auto after = Manifest(root);
      std::vector<std::string> changed = Changed(before, after);
      std::vector<std::string> expected = c.changedInTree;
      if (tree && c.option == Option::Replace) expected.push_back("-sub dir/Inner.TXT");
      // In the subfolder "Inner.TXT" has no rival name, so there lowering succeeds.
      if (tree && c.option == Option::Lower) {
        expected.push_back("-sub dir/Inner.TXT");
        expected.push_back("+sub dir/inner.txt");
      }
      if (!tree && c.option == Option::Delete)
        expected = {"-k\xC3\xA4se.txt", "-line\nbreak.txt", "-n\xE4me.txt", "-with space.txt",
                    "-Pair.TXT", "-pair.txt", "-bin.dat", "-out.txt"};
      if (tree && c.option == Option::FirstUp) {
        expected.push_back("-sub dir/Inner.TXT");
        expected.push_back("+sub dir/Inner.txt");
      }
      // Changed puts all "-" entries before the "+" ones and the expected lists are written in
      // free order, so both are sorted.
      std::sort(changed.begin(), changed.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(changed, expected);
      for (const auto& [k, v] : after) EXPECT_EQ(k.find(".XXXXXX"), std::string::npos);
      // No fixture path begins with a dot, so one that does could only be left behind by the run.
      for (const auto& [k, v] : after) EXPECT_NE(k.rfind('.', 0), 0u) << k;
      // In list mode a link is followed wherever it leads; a tree walk stays inside.
      bool outsideChanged = !(Manifest(outside) == outsideBefore);
      EXPECT_EQ(outsideChanged, c.option == Option::Replace && !tree);
      // Puts back what a list-mode Replace wrote through the link; later rounds are compared with
      // the same first manifest.
      WriteBytes(outside / "keep.txt", "old outside\n");
    }
  }
}

// A notice that comes for several files is shown once when the walk ends, with
// their number; the copies and rewrites of a run are flushed once at its end.
TEST(RivomatRun, RepeatedNoticesOnceWithTheirNumberAndOneFlush) {
  auto dir = MakeTempDir();
  const fs::path to = dir / "to";
  fs::create_directory(to);
  for (const char* n : {"a", "b", "c", "d"}) WriteBytes(dir / n, std::string("x ") + n + "\n");
  WriteBytes(dir / "empty", "");
  // Written after the sources, these targets are not older than them, so the copy passes them by;
  // only "d" has no counterpart yet.
  for (const char* n : {"a", "b", "c"}) WriteBytes(to / n, "old");

  Runner copy;
  RunRequest c = ListRun(Option::Copy, dir, {"a", "b", "c", "d"});
  c.copyFolder = to;
  copy.Run(c);
  EXPECT_EQ(copy.sink.notices, (Lines{"* Fresh file found, no copy * (3 files)", "* 1 files copied *"}));
  EXPECT_EQ(copy.sink.flushed, (Lines{to.string()}));
  EXPECT_EQ(ReadBytes(to / "a"), "old");
  EXPECT_EQ(ReadBytes(to / "d"), "x d\n");

  Runner again;
  again.Run(c);
  // "d" now has its copy too, so all four are passed by; with nothing copied there is no flush
  // either.
  EXPECT_EQ(again.sink.notices, (Lines{"* Fresh file found, no copy * (4 files)", "* 0 files copied *"}));
  EXPECT_TRUE(again.sink.flushed.empty());

  Runner numbers;
  RunRequest n = ListRun(Option::Numbers, dir, {"a", "empty", "b", "c"});
  n.search = "x b";
  numbers.Run(n);
  // Only "b" holds "x b"; "a", "c" and the empty file share one notice.
  EXPECT_EQ(numbers.sink.notices, (Lines{"String not found (3 files)", "Search finished", "Task performed"}));

  Runner replace;
  RunRequest r = ListRun(Option::Replace, dir, {"a", "b", "empty"});
  r.oldStr = "x";
  r.newStr = "y";
  replace.Run(r);
  EXPECT_EQ(ReadBytes(dir / "a"), "y a\n");
  // Replace flushes the folder it worked in, once, though two files were rewritten.
  EXPECT_EQ(replace.sink.flushed, (Lines{dir.string()}));
  Runner unchanged;
  unchanged.Run(r);  // nothing left to replace: nothing written, nothing flushed
  EXPECT_TRUE(unchanged.sink.flushed.empty());
}

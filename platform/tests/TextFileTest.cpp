/*
 * Covers reading, decoding, copying and saving of text files, mostly on real files in a fresh
 * folder. Text is read line by line as UTF-8 or, where a line is not valid UTF-8, as Windows-1252,
 * and is written back as UTF-8. A save must keep the target's mode, owner and symlinks and leave
 * no temporary behind; the last tests check the removal of temporaries that a killed save left.
 * The unqualified ReadBytes is the test helper, while platform::ReadBytes is the function under
 * test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "TempHome.h"
#include "TextFile.h"

using namespace platform;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST(TextFile, DecodesUtf8AndWindows1252) {
  EXPECT_EQ(DecodeText("\xC3\xA4\xC2\xA4"), "\xC3\xA4\xC2\xA4");         // "ä¤" in UTF-8 stays
  EXPECT_EQ(DecodeText("\x80\xE4\xA4"), "\xE2\x82\xAC\xC3\xA4\xC2\xA4");  // "€ä¤" in 1252
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFx"), "x");                           // BOM dropped
  // A character that Windows-1252 lacks, here a Chinese one, becomes "?".
  EXPECT_EQ(Utf8ToCp1252("\xC3\x85\xE2\x82\xAC\xE4\xB8\xAD"), "\xC5\x80?");
  // The bytes Windows-1252 leaves without a character come back as they were read.
  EXPECT_EQ(Utf8ToCp1252(DecodeText("\x81\x8D\x8F\x90\x9D")), "\x81\x8D\x8F\x90\x9D");
  std::string narrow;
  // Unlike Utf8ToCp1252, this reports whether the text fits, so a "?" that was really in the text
  // can be told from a replaced character.
  EXPECT_TRUE(EncodeCp1252("\xC3\x85\xE2\x82\xAC?", narrow));
  EXPECT_EQ(narrow, "\xC5\x80?");
  EXPECT_FALSE(EncodeCp1252("\xC3\x85\xE4\xB8\xAD", narrow));
  EXPECT_FALSE(EncodeCp1252("\xC2\x80", narrow));  // byte 0x80 is the euro sign
}

// Names as both file tools show them: each part of a path on its own.
TEST(TextFile, DisplayNamesReadEachPartAsUtf8OrWindows1252) {
  const struct {
    std::string name, shown;
  } rows[] = {
      {"f\xE9-latin1.dat", "f\xC3\xA9-latin1.dat"},                    // Latin-1 "fé"
      {"f\xC3\xA9-utf8.dat", "f\xC3\xA9-utf8.dat"},                    // UTF-8 stays
      {"/bak/T\xC3\xA4st/f\xE9.dat   1.2.2024 10:00:00",                 // each part apart
       "/bak/T\xC3\xA4st/f\xC3\xA9.dat   1.2.2024 10:00:00"},
      {"/\x80/", "/\xE2\x82\xAC/"},
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(DisplayName(r.name), r.shown) << r.name;
}

TEST(TextFile, SplitsEveryLineEnd) {
  // "\r\n" counts as one line end, and a lone "\r" as one too.
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // The empty line in the middle is kept, but a line end at the close of the text starts no
  // further line.
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(TextFile, RoundTripOfOldFileWritesUtf8) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "a.txt", "1.1.2025\t\xA4\xC5land\r\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(dir / "a.txt", lines));
  ASSERT_TRUE(WriteTextLines(dir / "a.txt", lines));
  // Byte A4 cannot begin a UTF-8 character, so the line is read as Windows-1252: A4 becomes C2 A4
  // and C5 becomes C3 85. The line end "\r\n" comes back as "\n".
  EXPECT_EQ(ReadBytes(dir / "a.txt"), "1.1.2025\t\xC2\xA4\xC3\x85land\n");
  ASSERT_TRUE(ReadTextLines(dir / "a.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"1.1.2025\t\xC2\xA4\xC3\x85land"}));
}

TEST(TextFile, MissingFileAndFailedWrite) {
  auto dir = MakeTempDir();
  // The list starts filled to show that a failed read empties it.
  std::vector<std::string> lines{"x"};
  EXPECT_FALSE(ReadTextLines(dir / "none.txt", lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(WriteTextLines(dir / "none" / "x.txt", {"a"}));
}

TEST(TextFile, OnlyPlainFilesAreRead) {
  auto dir = MakeTempDir();
  std::string bytes = "x";
  // A folder is no empty file, and a FIFO must not wait for a writer.
  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(platform::ReadBytes(dir / "folder", bytes));
  // errno is checked straight after the call, before anything else can change it.
  EXPECT_EQ(errno, EISDIR);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(platform::ReadBytes(dir / "pipe", bytes));
  EXPECT_TRUE(bytes.empty());
  WriteBytes(dir / "a.txt", std::string(100000, 'a'));
  EXPECT_TRUE(platform::ReadBytes(dir / "a.txt", bytes));
  EXPECT_EQ(bytes, std::string(100000, 'a'));
}

TEST(TextFile, CopyNeverClobbersWithoutOverwrite) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "src", "new");
  WriteBytes(dir / "dst", "old");
  EXPECT_FALSE(CopyFileSafe(dir / "src", dir / "dst", false));
  EXPECT_EQ(ReadBytes(dir / "dst"), "old");
  EXPECT_TRUE(CopyFileSafe(dir / "src", dir / "dst", true));
  EXPECT_EQ(ReadBytes(dir / "dst"), "new");
  EXPECT_TRUE(CopyFileSafe(dir / "src", dir / "fresh", false));
  EXPECT_EQ(ReadBytes(dir / "fresh"), "new");
  EXPECT_FALSE(CopyFileSafe(dir / "missing", dir / "x", true));
  // No temporary files are left behind.
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++count;
  // The three are src, dst and fresh; the copy from a missing source made no "x".
  EXPECT_EQ(count, 3);
}

namespace {

// Lists hidden names too, so a forgotten temporary shows up. The names are sorted because a
// directory is read in no fixed order.
std::vector<std::string> DirEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type.
mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st{};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 07777;
}

}  // namespace

// Each line keeps its own encoding: a line from an old editor must not turn
// the UTF-8 lines around it into Windows-1252 text.
TEST(TextFile, DecodesEachLineOnItsOwn) {
  const std::string aitiUtf8 = "\xC3\x84iti syntym\xC3\xA4p\xC3\xA4iv\xC3\xA4";
  const std::string aiti1252 = "\xC4iti syntym\xE4p\xE4iv\xE4";
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {aitiUtf8 + "\n" + aiti1252 + "\n", aitiUtf8 + "\n" + aitiUtf8 + "\n"},
      {aiti1252 + "\r\n" + aitiUtf8 + "\r\n", aitiUtf8 + "\r\n" + aitiUtf8 + "\r\n"},
      {"\x80\rok\r\xC2\xA4", "\xE2\x82\xAC\rok\r\xC2\xA4"},  // lone CR ends a line too
      // A line holding both is not valid UTF-8: it is read as Windows-1252.
      {"\xC3\xA4\xE4\n\xC3\xA4", "\xC3\x83\xC2\xA4\xC3\xA4\n\xC3\xA4"},
      {"\xEF\xBB\xBF\xC3\xA4\n\xE4", "\xC3\xA4\n\xC3\xA4"},  // BOM dropped, second line 1252
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.text) << c.bytes;

  // Written back, the UTF-8 lines stay byte for byte; the old line becomes UTF-8.
  auto dir = MakeTempDir();
  std::string file = aitiUtf8 + "\n" + aiti1252 + "\n\xC2\xA4 Daily\n";
  WriteBytes(dir / "mixed.txt", file);
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(dir / "mixed.txt", lines));
  // The middle line, stored in Windows-1252, comes out equal to its UTF-8 neighbour.
  EXPECT_EQ(lines, (std::vector<std::string>{aitiUtf8, aitiUtf8, "\xC2\xA4 Daily"}));
  ASSERT_TRUE(WriteTextLines(dir / "mixed.txt", lines));
  EXPECT_EQ(ReadBytes(dir / "mixed.txt"), aitiUtf8 + "\n" + aitiUtf8 + "\n\xC2\xA4 Daily\n");
}

TEST(TextFile, SaveKeepsModeAndGivesNewFilesTheDefault) {
  auto dir = MakeTempDir();
  for (mode_t mode : {0600, 0640, 0444, 0755}) {
    // to_string writes the mode in decimal, so 0600 gives the file name "m384"; only the
    // difference between the names matters.
    auto file = dir / ("m" + std::to_string(mode));
    WriteBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    // Mode 0444 lets nobody write, yet the save must succeed and leave that mode in place.
    ASSERT_TRUE(WriteTextFile(file, "new"));
    EXPECT_EQ(ModeOf(file), mode);
    EXPECT_EQ(ReadBytes(file), "new");
  }
  mode_t previous = ::umask(027);
  // The umask belongs to the whole process, so the result is kept and checked only after the old
  // mask is back; an ASSERT here could return too early.
  bool ok = WriteTextFile(dir / "fresh", "x");
  ::umask(previous);
  ASSERT_TRUE(ok);
  // A new file gets 0666 less the umask: without the bits of 027 that leaves 0640.
  EXPECT_EQ(ModeOf(dir / "fresh"), 0640u);
}

TEST(TextFile, SaveAsRootKeepsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  auto dir = MakeTempDir();
  auto file = dir / "owned";
  WriteBytes(file, "old");
  // Owner and group differ from each other, so mixing them up would show.
  ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
  ASSERT_TRUE(WriteTextFile(file, "new"));
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
}

TEST(TextFile, SaveThroughLinksKeepsTheLinks) {
  namespace fs = std::filesystem;
  auto dir = MakeTempDir();
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "sync");
  WriteBytes(dir / "sync/alerts.txt", "old\n");
  ::chmod((dir / "sync/alerts.txt").c_str(), 0600);
  // data/Kaprol3.txt -> mid.txt -> ../sync/alerts.txt, both relative.
  fs::create_symlink("mid.txt", dir / "data/Kaprol3.txt");
  // A relative link counts from the folder the link lies in, so "../sync" starts from data.
  fs::create_symlink("../sync/alerts.txt", dir / "data/mid.txt");
  ASSERT_TRUE(WriteTextLines(dir / "data/Kaprol3.txt", {"new"}));
  EXPECT_TRUE(fs::is_symlink(dir / "data/Kaprol3.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "data/mid.txt"));
  EXPECT_EQ(ReadBytes(dir / "sync/alerts.txt"), "new\n");
  EXPECT_EQ(ModeOf(dir / "sync/alerts.txt"), 0600u);
  // Neither the links' folder nor the target's may hold a temporary after the save.
  EXPECT_EQ(DirEntries(dir / "data"), (std::vector<std::string>{"Kaprol3.txt", "mid.txt"}));
  EXPECT_EQ(DirEntries(dir / "sync"), (std::vector<std::string>{"alerts.txt"}));

  // A dangling link gets its target made; a loop of links saves nothing.
  fs::create_symlink(dir / "sync/later.txt", dir / "data/later.txt");
  ASSERT_TRUE(WriteTextFile(dir / "data/later.txt", "x"));
  EXPECT_TRUE(fs::is_symlink(dir / "data/later.txt"));
  EXPECT_EQ(ReadBytes(dir / "sync/later.txt"), "x");
  fs::create_symlink("loop2", dir / "data/loop1");
  fs::create_symlink("loop1", dir / "data/loop2");
  // loop1 and loop2 point at each other, so no real file is ever reached and the save must give
  // up.
  EXPECT_FALSE(WriteTextFile(dir / "data/loop1", "x"));
  EXPECT_TRUE(fs::is_symlink(dir / "data/loop1"));
  // The last link's text is joined to its folder as it stands; the ".." is not resolved, and
  // comparing paths would notice if it were.
  EXPECT_EQ(SaveTarget(dir / "data/Kaprol3.txt"), dir / "data/../sync/alerts.txt");
}

TEST(TextFile, LeftoversOfKilledSavesAreRemovedAndNothingElse) {
  namespace fs = std::filesystem;
  auto dir = MakeTempDir();
  const std::vector<std::string> leftovers = {".Kaprol3.txt.AbC123", ".settings.ini.x1Y2z3"};
  // Near misses of the shape, which is a dot, the file's name, a dot and six letters or digits:
  // tails of three, five and seven characters, no leading dot, a "-" in the tail, and no name
  // between the dots.
  const std::vector<std::string> others = {
      "Kaprol3.txt", ".Kaprol3.txt.bak", ".Kaprol3.txt.AbC12", ".Kaprol3.txt.AbC1234",
      "Kaprol3.txt.AbC123", ".Kaprol3.txt.Ab-123", "..abcdef"};
  for (const auto& n : leftovers) WriteBytes(dir / n, "x");
  for (const auto& n : others) WriteBytes(dir / n, "x");
  fs::create_directories(dir / ".folder.txt.ABCDEF");
  fs::create_symlink("Kaprol3.txt", dir / ".link.txt.ABCDEF");

  // With a name given, only that file's temporaries go, so the one of Kaprol3.txt is still there
  // for the next call.
  EXPECT_EQ(RemoveSaveLeftovers(dir, "settings.ini"), 1);
  EXPECT_TRUE(fs::exists(dir / leftovers[0]));
  EXPECT_EQ(RemoveSaveLeftovers(dir), 1);
  std::vector<std::string> expected = others;
  expected.push_back(".folder.txt.ABCDEF");
  expected.push_back(".link.txt.ABCDEF");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(DirEntries(dir), expected);
  // A folder that does not exist counts as nothing removed.
  EXPECT_EQ(RemoveSaveLeftovers(dir / "missing"), 0);
}

TEST(TextFile, WithoutANameOnlyTheDataFilesTemporariesGo) {
  // Portable mode puts the data folder beside the user's own files: a hidden
  // temporary of another program, shaped like ours, is not ours to remove.
  namespace fs = std::filesystem;
  auto dir = MakeTempDir();
  struct Case {
    const char* name;
    bool ours;
  };
  // The name between the dots must be one of the program's data files, in its exact case:
  // ".kaprol3.txt" stays, and so does a temporary of "Kaprol3.txt.bak".
  const Case cases[] = {
      {".Kaprol3.txt.AbC123", true},  {".Kaprol3.~txt.q1W2e3", true}, {".settings.ini.ZZZZZZ", true},
      {".loc4.ini.x1Y2z3", true},     {".kolvex.ini.Abc123", true},   {".Valuta.txt.Abc123", true},
      {".Positiot.txt.Abc123", true}, {".Mstars.dat.Abc123", true},   {".portable.ini.Abc123", true},
      {".bashrc.AbC123", false},      {".notes.txt.x1Y2z3", false},   {".Xauthority.q1W2e3", false},
      {".kaprol3.txt.AbC123", false}, {".Kaprol3.txt.bak.AbC123", false},
  };
  std::vector<std::string> kept;
  for (const auto& c : cases) {
    WriteBytes(dir / c.name, "x");
    if (!c.ours) kept.push_back(c.name);
  }
  std::sort(kept.begin(), kept.end());
  // Nine rows are marked as ours; what is left must be exactly the others.
  EXPECT_EQ(RemoveSaveLeftovers(dir), 9);
  EXPECT_EQ(DirEntries(dir), kept);
  // Named, the same shape of another file is still its own leftover.
  EXPECT_EQ(RemoveSaveLeftovers(dir, "notes.txt"), 1);
  EXPECT_FALSE(fs::exists(dir / ".notes.txt.x1Y2z3"));
}

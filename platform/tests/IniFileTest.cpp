/*
 * Exercises the settings file through real files: what a read returns, and the exact bytes a write
 * leaves behind. Most tests write a small file, change it through IniFile and compare the whole
 * result, so that comments, blank lines, order and spelling are checked along with the values. The
 * rest cover refusals: a line break in any part of an entry, a folder that does not exist, and a
 * file that cannot be read, which must keep its content.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "IniFile.h"
#include "TempHome.h"

using platform::IniFile;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST(IniFile, AbsentFileGivesDefaults) {
  IniFile ini(MakeTempDir() / "none.ini");
  EXPECT_EQ(ini.ReadString("MamForm", "fAm", "-1"), "-1");
  EXPECT_EQ(ini.ReadInteger("MamForm", "Height", -1), -1);
  EXPECT_FALSE(ini.SectionExists("MamForm"));
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesStayVerbatim) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "s.ini",
             "[MamForm]\r\nfAm = 0,10,20,300 \r\nBackup=C:\\Back up\\\r\n[Other]\r\nfAm=x\r\n");
  IniFile ini(dir / "s.ini");
  // Blanks around the key and at the end of the value are dropped with the line end, while the
  // blank inside "C:\Back up\" below stays.
  EXPECT_EQ(ini.ReadString("mamform", "FAM", "-1"), "0,10,20,300");
  EXPECT_EQ(ini.ReadString("MamForm", "Backup", ""), "C:\\Back up\\");
  EXPECT_EQ(ini.ReadString("Other", "fam", ""), "x");
  EXPECT_EQ(ini.ReadString("Missing", "fAm", "-1"), "-1");
}

TEST(IniFile, WriteKeepsOtherLinesAndAddsSectionsAndKeys) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "s.ini", "; comment\n[A]\nk1=1\n\n[B]\nk=2\n");
  IniFile ini(dir / "s.ini");
  ASSERT_TRUE(ini.WriteString("a", "K1", "one"));  // key keeps its spelling
  ASSERT_TRUE(ini.WriteString("A", "k2", "two"));
  ASSERT_TRUE(ini.WriteString("C", "k", "three"));
  // The new k2 goes right after the last key of [A], before the blank line that parts it from [B];
  // the new section [C] gets a blank line in front.
  EXPECT_EQ(ReadBytes(dir / "s.ini"), "; comment\n[A]\nk1=one\nk2=two\n\n[B]\nk=2\n\n[C]\nk=three\n");
  EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"k1", "k2"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(IniFile, RewriteSectionPutsTheGivenKeysFirstInOrder) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "s.ini", "[A]\nx=1\n[S]\nb=old\nkeep=me\nA=old\n\n[B]\nk=2\n");
  IniFile ini(dir / "s.ini");
  ASSERT_TRUE(ini.RewriteSection("s", {{"a", "1"}, {"B", "2"}, {"c", "3"}}));
  // Given keys replace those of the same name in any case and bring their own spelling: "A=old"
  // becomes "a=1", and "b=old" becomes "B=2". The key not given, keep, follows them, and the blank
  // line before [B] survives.
  EXPECT_EQ(ReadBytes(dir / "s.ini"), "[A]\nx=1\n[S]\na=1\nB=2\nc=3\nkeep=me\n\n[B]\nk=2\n");
  ASSERT_TRUE(ini.RewriteSection("New", {{"z", "0"}}));
  EXPECT_EQ(ini.ReadString("New", "z", "-1"), "0");
}

// A window saving its section in one write loses no other key to one odd value.
TEST(IniFile, RewriteSectionRefusesALineBreakKeyByKey) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "s.ini", "[S]\nfPos=0,1,2\nDirectory=/old\n");
  IniFile ini(dir / "s.ini");
  EXPECT_FALSE(ini.RewriteSection("S", {{"fPos", "0,5,6"}, {"Directory", "/a\nb"}, {"Lbls", "x"}}));
  // The result is false because of Directory alone, yet fPos and Lbls are written. Directory keeps
  // its old value and moves behind the keys that were written, as any key not given does.
  EXPECT_EQ(ReadBytes(dir / "s.ini"), "[S]\nfPos=0,5,6\nLbls=x\nDirectory=/old\n");
  EXPECT_FALSE(ini.RewriteSection("S", {{"Directory", "\r"}}));
  EXPECT_FALSE(ini.RewriteSection("New", {{"k\n", "v"}}));
  // With its only key refused, the section New is not even started: no empty header appears.
  EXPECT_EQ(ReadBytes(dir / "s.ini"), "[S]\nfPos=0,5,6\nLbls=x\nDirectory=/old\n");
  EXPECT_FALSE(ini.RewriteSection("S\n[T]", {{"k", "v"}}));
}

TEST(IniFile, CreatesFileAndDeletes) {
  auto dir = MakeTempDir();
  IniFile ini(dir / "new.ini");
  ASSERT_TRUE(ini.WriteInteger("S", "n", 42));
  ASSERT_TRUE(ini.WriteBool("S", "f", true));
  EXPECT_EQ(ini.ReadInteger("S", "n", 0), 42);
  EXPECT_TRUE(ini.ReadBool("S", "f", false));
  ASSERT_TRUE(ini.DeleteKey("S", "n"));
  // Deleting n leaves f in the section, so the section itself goes only with EraseSection.
  EXPECT_FALSE(ini.ValueExists("S", "n"));
  ASSERT_TRUE(ini.EraseSection("S"));
  EXPECT_FALSE(ini.SectionExists("S"));
}

TEST(IniFile, UnwritableFolderReportsFailure) {
  IniFile ini(MakeTempDir() / "no" / "such" / "dir.ini");
  EXPECT_FALSE(ini.WriteString("S", "k", "v"));
}

// A settings file that is there but cannot be read (say, left behind by
// another user) must not be replaced by one holding only the written key.
TEST(IniFile, UnreadableFileIsNeverWrittenOver) {
  // mkdtemp writes the chosen name over the X's, so it needs a string it may change.
  std::string tmpl = (std::filesystem::temp_directory_path() / "kaprol-ini-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;
  ::chmod(dir.c_str(), 0777);  // a folder the writer may create files in
  const std::filesystem::path file = dir / "settings.ini";
  const std::string content = "[MamForm]\nfAm=0,1,2,300\nSound=bird.wav\n";
  WriteBytes(file, content);
  ::chmod(file.c_str(), 0600);

  // The reader loses its rights in a child process; root cannot be locked out otherwise.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0) {
      // The group goes first: once setuid has given up root, setgid would no longer be permitted.
      // Status 3 tells a failed set-up apart from a write that went through, which gives 1.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    } else {
      ::chmod(file.c_str(), 0);
    }
    IniFile ini(file);
    bool wrote = ini.WriteString("MamForm", "OnTop", "1");
    bool deleted = ini.DeleteKey("MamForm", "Sound");
    bool erased = ini.EraseSection("MamForm");
    // The child reports by its exit status, since a failed EXPECT in it would not reach the
    // parent's results. _exit also keeps it from running the exit handlers it inherited from the
    // test program.
    _exit(wrote || deleted || erased ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ::chmod(file.c_str(), 0644);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(file), content);
  std::error_code ec;
  // With an error code given, a failed clean-up does not throw and so cannot fail the test.
  std::filesystem::remove_all(dir, ec);
}

TEST(IniFile, StrToIntDef) {
  struct Case { const char* text; int expected; } cases[] = {
      {"12", 12}, {" -7 ", -7}, {"+3", 3}, {"$1F", 31}, {"0x10", 16}, {"", -1},
      {"abc", -1}, {"12a", -1}, {"1.5", -1}, {"99999999999", -1}, {"-", -1}};
  // The whole text must be a number, blanks at its ends aside. "$1F" is hexadecimal, 1 * 16 + 15 =
  // 31, and 99999999999 does not fit in an int, so it gives the default instead of a wrapped
  // value.
  for (const auto& c : cases) EXPECT_EQ(platform::StrToIntDef(c.text, -1), c.expected) << c.text;
}

TEST(IniFile, RefusesLineBreaksInWrites) {
  auto dir = testsupport::MakeTempDir();
  platform::IniFile ini(dir / "s.ini");
  ASSERT_TRUE(ini.WriteString("MainForm", "Directory", "/tmp/a"));
  // Written as it stands, this value would start a section [Evil] of its own; the list of sections
  // at the end shows that none came into being.
  EXPECT_FALSE(ini.WriteString("MainForm", "Directory", "/tmp/x\n[Evil]\nKey=1"));
  EXPECT_FALSE(ini.WriteString("MainForm", "Directory", "/tmp/x\rKey=1"));
  EXPECT_FALSE(ini.WriteString("Main\nForm", "Directory", "x"));
  EXPECT_FALSE(ini.WriteString("MainForm", "K\nX", "x"));
  EXPECT_EQ(ini.ReadString("MainForm", "Directory", ""), "/tmp/a");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"MainForm"}));
}

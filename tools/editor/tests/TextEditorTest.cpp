/*
 * Exercises the editor's functions without a window: name rules, encodings, search and dialog
 * texts as plain calls, saves and undo on real files in temporary folders. Bytes from disk are
 * decoded to memo text together with their encoding, and that encoding steers the write back. A
 * save over an existing file leaves the former text in the backup, which undo then swaps in. The
 * dialog and settings tests assign the global folder names in platform before they call the
 * editor, because the functions under test take their folders from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "FileSizeLimit.h"
#include "Folders.h"
#include "IniFile.h"
#include "TempHome.h"
#include "TextEditor.h"

using namespace editor;
namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST(EditorNames, PartsCountDotsInTheFileNameOnly) {
  const struct {
    const char* path;
    const char* base;
    const char* ext;
  } cases[] = {
      {"notes.txt", "notes", "txt"},
      {"a.b.txt", "a", "b"},
      {"readme", "readme", ""},
      {"/home/a.b/notes.txt", "/home/a.b/notes", "txt"},
      {"/home/a.b/readme", "/home/a.b/readme", ""},
      {"speak.", "speak", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameBase(c.path), c.base) << c.path;
    EXPECT_EQ(NameExtension(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(WaveFileName("/d/speak.bat"), "speak.wav");
  EXPECT_EQ(WaveFileName("/d.x/a.b.bat"), "a.wav");
  // A name that brings its folder is proposed as it is; a bare name is put in the folder passed
  // along.
  EXPECT_EQ(ProposedSaveName("/etc/x.txt", "/docs/"), "/etc/x.txt");
  EXPECT_EQ(ProposedSaveName("x.txt", "/docs/"), "/docs/x.txt");
}

TEST(EditorEncoding, WritesBackInTheEncodingRead) {
  const struct {
    const char* name;
    // A hex escape swallows every hex digit after it, so the samples put q or a space there; a
    // letter from a to f would change the byte.
    std::string in;      // bytes on disk
    std::string edited;  // memo text saved (empty: unchanged)
    std::string out;     // bytes written
  } cases[] = {
      {"UTF-8", "\xC3\xA4\xC2\xA4\n", "", "\xC3\xA4\xC2\xA4\n"},
      {"Windows-1252", "\xE4\xA4\n", "", "\xE4\xA4\n"},
      {"Windows-1252 gains omega", "\xE4\xA4\n", "\xC3\xA4\xC2\xA4\xCE\xA9",
       "\xC3\xA4\xC2\xA4\xCE\xA9\n"},
      {"Windows-1252 euro sign", "\x80 x\n", "\xE2\x82\xAC y", "\x80 y\n"},
      {"Windows-1252 byte without a character", "\x81\xE4 x\n", "\xC2\x81\xC3\xA4 y",
       "\x81\xE4 y\n"},
      {"byte-order mark", "\xEF\xBB\xBFq\xC3\xA4\n", "", "\xEF\xBB\xBFq\xC3\xA4\n"},
      {"CR LF", "a\r\nb\r\n", "", "a\nb\n"},
      {"no final line end", "a\nb", "", "a\nb\n"},
      {"empty last line kept", "a\n\n", "", "a\n\n"},
  };
  // Omega has no byte in Windows-1252, so that text is written whole as UTF-8 and its E4 becomes
  // C3 A4. The euro sign has one, 80, and the encoding stays. Byte 81 is carried through the memo
  // as U+0081 and returns as 81.
  for (const auto& c : cases) {
    TextEncoding enc;
    std::string text = DecodeMemoText(c.in, enc);
    if (!c.edited.empty()) text = c.edited;
    EXPECT_EQ(EncodeMemoText(text, enc), c.out) << c.name;
  }
  TextEncoding enc;
  // E4 followed by CR is not valid UTF-8, so the bytes are read as Windows-1252.
  EXPECT_EQ(DecodeMemoText("\xE4\r\n\xA4", enc), "\xC3\xA4\n\xC2\xA4");
  EXPECT_EQ(enc, TextEncoding::Windows1252);
  // A memo text that still holds CR gets LF alone.
  EXPECT_EQ(EncodeMemoText("a\r\nb\rc", TextEncoding::Utf8), "a\nb\nc\n");
}

class EditorFiles : public ::testing::Test {
 protected:
  // dir_ must stay the first member: members are initialised in the order of declaration, and both
  // paths below are built from it.
  fs::path dir_ = testsupport::MakeTempDir("edit");
  fs::path file_ = dir_ / "notes.txt";
  fs::path backup_ = dir_ / "notes.~txt";
};

TEST_F(EditorFiles, SaveTwiceThenUndo) {
  ASSERT_EQ(SaveMemoFile(file_, "first", TextEncoding::Utf8), SaveStatus::Saved);
  // The first save found no file, so there was nothing to back up.
  EXPECT_FALSE(fs::exists(backup_));
  ASSERT_EQ(SaveMemoFile(file_, "second", TextEncoding::Utf8), SaveStatus::Saved);
  EXPECT_EQ(ReadBytes(file_), "second\n");
  EXPECT_EQ(ReadBytes(backup_), "first\n");

  LoadedFile f;
  ASSERT_TRUE(LoadMemoFile(file_, f));
  // Decoding drops the final line end that the save added, so the text comes back as typed.
  EXPECT_EQ(f.text, "second");
  EXPECT_FALSE(ChangedOnDisk(f));
  // f still describes the file as it was loaded, so a later write by anyone else counts as a
  // change, and so does a file that is gone.
  WriteBytes(file_, "second\nby the alert pass\n");
  EXPECT_TRUE(ChangedOnDisk(f));
  fs::remove(file_);
  EXPECT_TRUE(ChangedOnDisk(f));
  EXPECT_FALSE(LoadMemoFile(dir_ / "none.txt", f));
  EXPECT_FALSE(LoadMemoFile(dir_, f));
}

// Cancel swaps the file and its backup: whatever was in the file is the
// backup afterwards, and a second Cancel undoes the first. Without a file
// the backup's text is put in place and kept.
TEST_F(EditorFiles, UndoSwapsTheFileAndItsBackup) {
  WriteBytes(file_, "CURRENT TEXT\n");
  WriteBytes(backup_, "OLD\n");
  EXPECT_EQ(UndoLastSave(file_), UndoStatus::Restored);
  EXPECT_EQ(ReadBytes(file_), "OLD\n");
  EXPECT_EQ(ReadBytes(backup_), "CURRENT TEXT\n");
  EXPECT_EQ(UndoLastSave(file_), UndoStatus::Restored);
  EXPECT_EQ(ReadBytes(file_), "CURRENT TEXT\n");
  EXPECT_EQ(ReadBytes(backup_), "OLD\n");

  fs::remove(file_);
  EXPECT_EQ(UndoLastSave(file_), UndoStatus::Restored);
  EXPECT_EQ(ReadBytes(file_), "OLD\n");
  EXPECT_EQ(ReadBytes(backup_), "OLD\n");

  fs::remove(backup_);
  EXPECT_EQ(UndoLastSave(file_), UndoStatus::NoBackup);
  EXPECT_EQ(ReadBytes(file_), "OLD\n");
  EXPECT_EQ(fs::directory_iterator(dir_)->path().filename(), "notes.txt");
}

// What a save or Cancel cut off left beside the file goes when it is opened
// again; the files of other names, and the user's own, stay.
TEST_F(EditorFiles, LeftoversOfTheFileGo) {
  WriteBytes(file_, "text\n");
  // Only the first of these three is a leftover of notes.txt: a leading dot, the full file name, a
  // dot and six characters. The others differ in one point each, the file name or a suffix of
  // three characters.
  WriteBytes(dir_ / ".notes.txt.Ab12Cd", "half a save");
  WriteBytes(dir_ / ".other.txt.Ab12Cd", "another file's");
  WriteBytes(dir_ / ".notes.txt.bak", "the user's");
  RemoveLeftovers(file_);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".notes.txt.bak", ".other.txt.Ab12Cd", "notes.txt"}));
}

TEST_F(EditorFiles, FailedWriteChangesNothing) {
  WriteBytes(file_, "old\n");
  WriteBytes(backup_, "older\n");
  {
    // The 100 characters do not fit in 32 bytes, but a copy of the old text would. An unchanged
    // backup therefore shows that a failed save does not leave the former text there.
    testsupport::FileSizeLimit limit(32);
    EXPECT_EQ(SaveMemoFile(file_, std::string(100, 'x'), TextEncoding::Utf8),
              SaveStatus::WriteFailed);
  }
  EXPECT_EQ(ReadBytes(file_), "old\n");
  EXPECT_EQ(ReadBytes(backup_), "older\n");
  EXPECT_EQ(SaveMemoFile(dir_ / "missing" / "x.txt", "x", TextEncoding::Utf8),
            SaveStatus::WriteFailed);
}

TEST(EditorMarks, ShowAndRemoveAreExactOpposites) {
  const std::vector<std::string> lines = {"a\tb", "", "c"};
  const std::vector<std::string> shown = ShowMarks(lines);
  EXPECT_EQ(shown, (std::vector<std::string>{"a->\tb", "<cr>", "c"}));
  EXPECT_EQ(RemoveMarks(shown), lines);

  // Arrows and punctuation of the text itself survive the round trip.
  const std::vector<std::string> own = {"p->x", "->\t", "a-->\t\tb", " ", "end."};
  // Each tab gains its own arrow and loses just that one again: "->\t" is shown as "->->\t" and
  // comes back as "->\t". An arrow with no tab after it, as in p->x, is left alone.
  EXPECT_EQ(RemoveMarks(ShowMarks(own)), own);
  // Without ShowMarks first, an arrow typed before a tab is taken for a mark and lost.
  EXPECT_EQ(RemoveMarks(own), (std::vector<std::string>{"p->x", "\t", "a-\t\tb", " ", "end."}));
}

TEST(EditorMemo, LinesOfTheMemoText) {
  // An empty text has no lines at all, while a final line end opens one more, empty line.
  EXPECT_TRUE(MemoLines("").empty());
  EXPECT_EQ(MemoLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(MemoLines("a\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(JoinMemoLines({"a", "", "b"}), "a\n\nb");
}

TEST(EditorIniCode, WindowPositionKeysBecomeCodeLines) {
  // Lines that start with a small f become code; the section, Show and Fx do not. The value ends
  // at a second equals sign, so fTim=1=2 gives 1, and a key without one gets an empty value.
  EXPECT_EQ(IniCodeLines({"[MamForm]", "fAlm=0,12,34", "Show=1.1.2010", "Fx=1", "fTim=1=2", "f",
                          ""}),
            (std::vector<std::string>{
                "     iniSettings.WriteString(Name,'fAlm','0,12,34');",
                "     iniSettings.WriteString(Name,'fTim','1');",
                "     iniSettings.WriteString(Name,'f','');",
            }));
}

TEST(EditorSearch, FoldsOnlyTheLettersAToZ) {
  const QString text = QString::fromUtf8("xx ABC abc Ä ä");
  // Positions count QString characters, not UTF-8 bytes, and a match may begin at the start
  // position itself.
  EXPECT_EQ(FindForward(text, 0, "abc"), 3);
  EXPECT_EQ(FindForward(text, 4, "abc"), 7);
  EXPECT_EQ(FindForward(text, 8, "abc"), -1);
  EXPECT_EQ(FindForward(text, 0, QString::fromUtf8("ä")), 13);  // Ä is not folded
  EXPECT_EQ(FindForward(text, 0, ""), -1);
  EXPECT_EQ(FindForward(text, 99, "x"), -1);
}

TEST(EditorDialogs, FiltersFollowTheExtension) {
  EXPECT_EQ(SaveFilter("/d/a.TXT"), "Text file (*.txt *.TXT)");
  EXPECT_EQ(SaveFilter("run.bat"), "Bat file (*.bat *.BAT)");
  EXPECT_EQ(SaveFilter("settings.ini"), "Ini file (*.ini *.INI)");
  EXPECT_EQ(SaveFilter("readme"),
            "Text file (*.txt *.TXT);;Bat file (*.bat *.BAT);;Ini file (*.ini *.INI)");
  platform::DataDir = "/data/";
  platform::DocDir = "/docs/";
  OpenDialogSetup ini = OpenSetup(OpenKind::Ini);
  EXPECT_EQ(ini.title, "Select ini -file ");
  EXPECT_EQ(ini.folder, "/data/");
  EXPECT_EQ(ini.proposed, "settings.ini");
  EXPECT_EQ(OpenSetup(OpenKind::Bat).folder, "/docs/");
  EXPECT_EQ(OpenSetup(OpenKind::Text).folder, platform::ProgramDir());
  // Every printed line is indented by two spaces, an empty one too, and the file's path stands
  // above the text between two blank lines.
  EXPECT_EQ(PrintLines("/d/a.txt", {"x", ""}),
            (std::vector<std::string>{" ", "  /d/a.txt", " ", "  x", "  "}));
}

TEST(EditorBatch, FileForTheEditedName) {
  const fs::path data = testsupport::MakeTempDir("data");
  const fs::path docs = testsupport::MakeTempDir("docs");
  // speak.bat lies in both folders, so the path returned tells which was searched: the edited
  // file's own folder for a full path, the data folder for a bare name. An empty path means no
  // batch file.
  WriteBytes(data / "speak.bat", "");
  WriteBytes(docs / "speak.bat", "");
  WriteBytes(docs / "LOUD.BAT", "");
  WriteBytes(docs / "notes.txt", "");
  const std::string d = data.string() + "/";
  EXPECT_EQ(BatchFileFor((docs / "speak.txt").string(), d), docs / "speak.bat");
  EXPECT_EQ(BatchFileFor("speak.txt", d), data / "speak.bat");
  EXPECT_EQ(BatchFileFor("speak.bat", d), data / "speak.bat");
  EXPECT_EQ(BatchFileFor((docs / "LOUD.BAT").string(), d), docs / "LOUD.BAT");
  EXPECT_EQ(BatchFileFor((docs / "notes.txt").string(), d), fs::path());
  EXPECT_EQ(BatchFileFor((docs / "speak").string(), d), fs::path());  // no extension: not "bat"
  EXPECT_EQ(BatchFileFor("", d), fs::path());
}

TEST(EditorSettingsFile, KeysAndPosition) {
  const fs::path data = testsupport::MakeTempDir("settings");
  platform::DataDir = data.string() + "/";
  platform::IniFile ini(data / "loc4.ini");
  // A key of another section is stored first, so that the check after the writes can show it
  // survived them.
  ASSERT_TRUE(ini.WriteString("VerForm", "Server", "mirror1"));
  EditorSettings s = ReadEditorSettings();
  EXPECT_EQ(s.fEdi, "");
  EXPECT_EQ(s.font, "");
  s = {"0,10,20,300,400", "Arial", "12"};
  // The flag decides whether the window position is written: with false fEdi stays absent from the
  // file.
  ASSERT_TRUE(WriteEditorSettings(s, false));
  EXPECT_FALSE(ini.ValueExists("MamForm", "fEdi"));
  ASSERT_TRUE(WriteEditorSettings(s, true));
  EXPECT_EQ(ini.ReadString("MamForm", "fEdi", ""), "0,10,20,300,400");
  EXPECT_EQ(ini.ReadString("EdiForm", "Font", ""), "Arial");
  EXPECT_EQ(ini.ReadString("EdiForm", "FontSize", ""), "12");
  EXPECT_EQ(ini.ReadString("VerForm", "Server", ""), "mirror1");
  // The alert editor's fEdi in settings.ini is another key.
  EXPECT_FALSE(fs::exists(data / "settings.ini"));

  auto r = ParsePosition("0,10,20,300,400");
  ASSERT_TRUE(r);
  EXPECT_EQ(PositionText(*r), "0,10,20,300,400");
  // Five whole numbers are needed. The fourth may not be zero, though the first may.
  for (const char* bad : {"", "-1", "0,10,20,300", "0,10,x,300,400", "0,10,20,0,400", "0,1,2,3,4.5"})
    EXPECT_FALSE(ParsePosition(bad)) << bad;
}

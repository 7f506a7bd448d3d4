/*
 * Holds the editor's work on text, paths and settings. A load decodes the bytes into text with
 * "\n" between lines and remembers the encoding; a save takes that encoding back and goes through
 * the backup helper, which undo then uses to swap the two versions. The remaining functions
 * prepare marks, searches, batch names, dialogs and the stored window position. No state is kept
 * between calls: results depend on the arguments, the files and the platform folders.
 */
#include "TextEditor.h"

#include <algorithm>
#include <system_error>

#include "BackupFile.h"
#include "Folders.h"
#include "IniFile.h"
#include "PlainText.h"
#include "ResStrings.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace editor {
namespace fs = std::filesystem;

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
// RemoveMarks can undo the marks only while these two texts equal what platform::MarkTabsAndBreaks
// writes.
constexpr char kMarkedBreak[] = "<cr>";
constexpr char kTabMark[] = "->";

// For "/my.dir/note" this is 8, so a search for a dot that starts here misses the one in the
// folder name.
std::size_t FileNameStart(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

const char* const kDefaultFont = "MS Sans Serif";
const char* const kDefaultFontSize = "10";

std::string NameBase(const std::string& path) {
  std::size_t dot = path.find('.', FileNameStart(path));
  return path.substr(0, dot);
}

// The second dot ends the extension: "/d/a.b.txt" gives "b", not "txt".
std::string NameExtension(const std::string& path) {
  std::size_t first = path.find('.', FileNameStart(path));
  if (first == std::string::npos) return {};
  std::size_t second = path.find('.', first + 1);
  return path.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string DecodeMemoText(const std::string& bytes, TextEncoding& encoding) {
  // Plain ASCII is valid UTF-8 too, so such a file counts as Utf8 and a non-ASCII character typed
  // later is saved in UTF-8.
  if (platform::IsValidUtf8(bytes))
    encoding = bytes.compare(0, 3, kBom) == 0 ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
  else
    encoding = TextEncoding::Windows1252;
  return JoinMemoLines(platform::SplitLines(platform::DecodeText(bytes)));
}

// All line ends become "\n": "a\r\nb\rc" gives "a\nb\nc\n". The final "\n" is added because the
// memo text carries none; an empty text therefore becomes a single "\n".
std::string EncodeMemoText(const std::string& text, TextEncoding encoding) {
  std::string lf;
  lf.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // The "\n" that follows is copied in the next round, so writing one here would double the
      // line.
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      lf += '\n';
    } else {
      lf += text[i];
    }
  }
  lf += '\n';
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return kBom + lf;
    case TextEncoding::Windows1252: {
      // A character the code page cannot hold would become "?": keep it in UTF-8.
      std::string narrow;
      if (platform::EncodeCp1252(lf, narrow)) return narrow;
      return lf;
    }
    case TextEncoding::Utf8:
      break;
  }
  return lf;
}

bool LoadMemoFile(const fs::path& path, LoadedFile& file) {
  std::error_code ec;
  // Folders and devices are refused before reading. The caller's struct is filled only after a
  // successful read, so a failed load leaves it as it was.
  if (!fs::is_regular_file(path, ec)) return false;
  std::string bytes;
  if (!platform::ReadBytes(path, bytes)) return false;
  file.path = path;
  file.bytes = std::move(bytes);
  file.text = DecodeMemoText(file.bytes, file.encoding);
  return true;
}

// Contents are compared, not times, so rewriting the file with the same bytes is no change. A file
// that can't be read counts as changed.
bool ChangedOnDisk(const LoadedFile& file) {
  std::string now;
  if (!platform::ReadBytes(file.path, now)) return true;
  return now != file.bytes;
}

bool HoldsUnsavedText(const std::string& memo, const std::string& lastSaved) {
  return !memo.empty() && memo != lastSaved;
}

SaveStatus SaveMemoFile(const fs::path& path, const std::string& text, TextEncoding encoding) {
  return platform::SaveWithBackup(path, EncodeMemoText(text, encoding));
}

UndoStatus UndoLastSave(const fs::path& path) { return platform::SwapWithBackup(path); }

void RemoveLeftovers(const fs::path& path) {
  // Through a link a save writes beside the link's target.
  const fs::path target = platform::SaveTarget(path);
  if (target.empty()) return;
  // A bare file name has an empty parent path, which stands for the current folder.
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  platform::RemoveSaveLeftovers(dir, target.filename().string());
}

std::vector<std::string> MemoLines(const std::string& text) {
  if (text.empty()) return {};
  return astro::SplitAt(text, '\n');
}

std::string JoinMemoLines(const std::vector<std::string>& lines) {
  return astro::JoinWith(lines, '\n');
}

std::vector<std::string> ShowMarks(std::vector<std::string> lines) {
  platform::MarkTabsAndBreaks(lines);
  return lines;
}

std::vector<std::string> RemoveMarks(std::vector<std::string> lines) {
  for (auto& l : lines) {
    if (l == kMarkedBreak) {
      l.clear();
      continue;
    }
    std::string s;
    for (std::size_t i = 0; i < l.size(); ++i) {
      // An arrow counts as a mark only when a TAB follows, so "a->b" keeps its own. In "a->\tb"
      // the match at 1 skips two characters and the TAB is copied next, giving "a\tb".
      if (l.compare(i, 2, kTabMark) == 0 && i + 2 < l.size() && l[i + 2] == '\t') {
        ++i;  // the mark goes, the TAB after it stays
        continue;
      }
      s += l[i];
    }
    l = std::move(s);
  }
  return lines;
}

// The line "fAlm=0,12,34" becomes a WriteString call with 'fAlm' and '0,12,34'.
std::vector<std::string> IniCodeLines(const std::vector<std::string>& iniLines) {
  std::vector<std::string> code;
  for (const auto& line : iniLines) {
    if (line.empty() || line[0] != 'f') continue;
    code.push_back("     iniSettings.WriteString(Name,'" + astro::GetFields(line, "=", 1, 1) + "','" +
                   astro::GetFields(line, "=", 2, 1) + "');");
  }
  return code;
}

// QString::toLower can lengthen a text, for instance with a dotted capital I; places found in the
// copy would then no longer fit the original, which FindForward relies on.
QString LowerAsciiLetters(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
  return out;
}

int FindForward(const QString& text, int from, const QString& needle) {
  if (needle.isEmpty() || from < 0 || from > text.size()) return -1;
  return static_cast<int>(LowerAsciiLetters(text).indexOf(LowerAsciiLetters(needle), from));
}

// With dataDir "/data", "speak.txt" leads to "/data/speak.bat". A name without a dot is not
// completed and fails the extension test at the end. So does "a.b.bat", whose extension part is
// "b".
fs::path BatchFileFor(const std::string& fileName, const std::string& dataDir) {
  if (fileName.empty()) return {};
  std::string n = fileName;
  if (n[0] != '/') n = platform::WithSlash(dataDir) + n;
  std::string name = n.substr(FileNameStart(n));
  // Windows names ignore letter case: "SPEAK.BAT" is a batch file too.
  if (name.find('.') != std::string::npos && platform::LowerAscii(name).find(".bat") == std::string::npos)
    n = NameBase(n) + ".bat";
  std::error_code ec;
  if (!fs::is_regular_file(n, ec) || platform::LowerAscii(NameExtension(n)) != "bat") return {};
  return n;
}

std::string WaveFileName(const fs::path& batchFile) {
  std::string name = batchFile.filename().string();
  return name.substr(0, name.find('.')) + ".wav";
}

std::string ProposedSaveName(const std::string& fileName, const std::string& docDir) {
  if (!fileName.empty() && fileName[0] == '/') return fileName;
  return platform::WithSlash(docDir) + fileName;
}

OpenDialogSetup OpenSetup(OpenKind kind) {
  switch (kind) {
    case OpenKind::Ini:
      return {astro::ResStr(65125), platform::DataDir, "Ini file (*.ini *.INI)",
              astro::ResStr(65226)};
    case OpenKind::Text:
      return {astro::ResStr(65126), platform::ProgramDir(), "Text files (*.txt *.TXT)", ""};
    case OpenKind::Bat:
      break;
  }
  return {astro::ResStr(65123), platform::DocDir, "Bat File (*.bat *.BAT)", ""};
}

std::string SaveFilter(const std::string& fileName) {
  const std::string text = "Text file (*.txt *.TXT)", bat = "Bat file (*.bat *.BAT)",
                    ini = "Ini file (*.ini *.INI)";
  // A name with two dots, such as "notes.v2.txt", yields "v2" and is offered all three filters.
  const std::string ext = platform::LowerAscii(NameExtension(fileName));
  if (ext == "txt") return text;
  if (ext == "bat") return bat;
  if (ext == "ini") return ini;
  return text + ";;" + bat + ";;" + ini;
}

std::vector<std::string> PrintLines(const std::string& fileName,
                                    const std::vector<std::string>& memoLines) {
  std::vector<std::string> lines = {" ", "  " + fileName, " "};
  for (const auto& l : memoLines) lines.push_back("  " + l);
  return lines;
}

fs::path EditorSettingsFile() { return fs::path(platform::DataDir + "loc4.ini"); }

EditorSettings ReadEditorSettings() {
  const platform::IniFile ini(EditorSettingsFile());
  EditorSettings s;
  s.fEdi = ini.ReadString("MamForm", "fEdi", "");
  s.font = ini.ReadString("EdiForm", "Font", "");
  s.fontSize = ini.ReadString("EdiForm", "FontSize", "");
  return s;
}

bool WriteEditorSettings(const EditorSettings& s, bool withPosition) {
  platform::IniFile ini(EditorSettingsFile());
  bool ok = true;
  // The write stands before "&& ok" so that it runs even after an earlier failure; the other order
  // would skip the font settings when the position can't be written.
  if (withPosition) ok = ini.WriteString("MamForm", "fEdi", s.fEdi) && ok;
  ok = ini.RewriteSection("EdiForm", {{"Font", s.font}, {"FontSize", s.fontSize}}) && ok;
  return ok;
}

// Field 1 is skipped: "0,12,34,400,600" gives top 12, left 34, height 400 and width 600. Negative
// top and left values are accepted, as on a screen left of the main one.
std::optional<WindowRect> ParsePosition(const std::string& fEdi) {
  int v[4];
  for (int i = 0; i < 4; ++i) {
    std::string field = astro::TrimBlanks(astro::GetFields(fEdi, ",", i + 2, 1));
    if (field.empty() || !astro::ReadInt(field, v[i])) return std::nullopt;
  }
  if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return WindowRect{v[0], v[1], v[2], v[3]};
}

// Must keep the field order of ParsePosition; the leading "0" fills the field that is skipped
// there.
std::string PositionText(const WindowRect& r) {
  return "0," + std::to_string(r.top) + "," + std::to_string(r.left) + "," +
         std::to_string(r.height) + "," + std::to_string(r.width);
}

}  // namespace editor

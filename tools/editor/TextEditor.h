#pragma once
#include <QString>

#include "BackupFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The plain text editor's rules, free of windows: file names, loading and
// saving with the encoding kept, marks, ini code lines, search and settings.
namespace editor {

// The dots of a path are looked for in its file name only. The base is the
// folder plus the file name's text before its first "."; the extension part is
// the text between the file name's first and second "." (empty when none).
std::string NameBase(const std::string& path);
std::string NameExtension(const std::string& path);

enum class TextEncoding { Utf8, Utf8Bom, Windows1252 };

// Bytes read as UTF-8 when valid, else Windows-1252; the memo text has its
// lines joined by "\n" and no line end after the last line.
std::string DecodeMemoText(const std::string& bytes, TextEncoding& encoding);
// The memo text with "\n" line ends and one after the last line, in the
// encoding it was read in; a Windows-1252 text that gained a character
// Windows-1252 cannot hold is written as UTF-8.
std::string EncodeMemoText(const std::string& text, TextEncoding encoding);

// A file as the editor loaded it.
struct LoadedFile {
  std::filesystem::path path;
  std::string bytes;  // as read, to notice later changes on disk
  TextEncoding encoding = TextEncoding::Utf8;
  std::string text;
};
// False when the path is not a readable regular file.
bool LoadMemoFile(const std::filesystem::path& path, LoadedFile& file);

// True when the file on disk is no longer what was loaded (changed or gone).
bool ChangedOnDisk(const LoadedFile& file);

// Text that closing the window would lose: the memo holds some (an empty
// memo cannot be saved) and it is not what was last opened or saved.
bool HoldsUnsavedText(const std::string& memo, const std::string& lastSaved);

using SaveStatus = platform::BackupSaveStatus;
// Writes the memo text over the file, keeping its previous content as the
// one-step backup; on failure file and backup stay as they were.
SaveStatus SaveMemoFile(const std::filesystem::path& path, const std::string& text,
                        TextEncoding encoding);

using UndoStatus = platform::BackupRestoreStatus;
// "C&ancel": the file and its one-step backup swap, so nothing is lost and a
// second Cancel brings back what the first replaced.
UndoStatus UndoLastSave(const std::filesystem::path& path);
// Removes the temporaries that a save or Cancel of the file left when cut off.
void RemoveLeftovers(const std::filesystem::path& path);

// The memo text as lines; an empty text has none.
std::vector<std::string> MemoLines(const std::string& text);
std::string JoinMemoLines(const std::vector<std::string>& lines);

// "->" before every TAB, "<cr>" for an empty line.
std::vector<std::string> ShowMarks(std::vector<std::string> lines);
// Takes away exactly what ShowMarks added: a "->" right before a TAB, and a
// line "<cr>" becomes empty.
std::vector<std::string> RemoveMarks(std::vector<std::string> lines);

// Every line beginning with a lower-case "f" (window positions such as
// "fAlm=0,12,34") as a program line writing that key; other lines are skipped.
std::vector<std::string> IniCodeLines(const std::vector<std::string>& iniLines);

// Only the letters A to Z are lowered; the length never changes.
QString LowerAsciiLetters(const QString& text);
// First place of needle in text at or after from, letters A to Z matching
// either case; -1 when none (and for an empty needle).
int FindForward(const QString& text, int from, const QString& needle);

// The batch file for the editor's file name: a relative name lies in dataDir;
// a file name with a "." but without ".bat" gets ".bat" after its base. Empty
// when that file does not exist or its extension part is not "bat".
std::filesystem::path BatchFileFor(const std::string& fileName, const std::string& dataDir);
// The batch file's name up to its first "." + ".wav".
std::string WaveFileName(const std::filesystem::path& batchFile);

// A path chosen in a save dialog is proposed from the current name: an
// absolute name as it stands, a bare one in docDir.
std::string ProposedSaveName(const std::string& fileName, const std::string& docDir);

// The three open dialogs and the save dialog.
enum class OpenKind { Ini, Text, Bat };
struct OpenDialogSetup {
  std::string title, folder, filter, proposed;
};
OpenDialogSetup OpenSetup(OpenKind kind);
// The save dialog's filter follows the lower-cased extension part of the name.
std::string SaveFilter(const std::string& fileName);

// What goes to the printer: a blank line, the file name, a blank line, then
// every memo line, each indented by two blanks.
std::vector<std::string> PrintLines(const std::string& fileName,
                                    const std::vector<std::string>& memoLines);

// Settings in DataDir + "loc4.ini".
std::filesystem::path EditorSettingsFile();
struct EditorSettings {
  std::string fEdi;      // [MamForm] fEdi: "0,Top,Left,Height,Width"
  std::string font;      // [EdiForm] Font
  std::string fontSize;  // [EdiForm] FontSize
};
EditorSettings ReadEditorSettings();
// The position is written only when given (the window was in its normal state).
bool WriteEditorSettings(const EditorSettings& settings, bool withPosition);
extern const char* const kDefaultFont;
extern const char* const kDefaultFontSize;

struct WindowRect {
  int top = 0, left = 0, height = 0, width = 0;
};
// Fields 2 to 5 of fEdi; none unless all four are whole numbers and the size is positive.
std::optional<WindowRect> ParsePosition(const std::string& fEdi);
std::string PositionText(const WindowRect& r);

}  // namespace editor

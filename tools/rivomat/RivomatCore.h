#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileOps.h"

// The file utility's decisions, without windows: options, the file-set rule,
// its texts, its settings, the copy of one file and its print layouts.
namespace rivomat {

enum class Option {
  Find,       // "Find in Files"
  FindFnams,  // "Find in File Names"
  Replace,    // "Replace String"
  RepFilStr,  // "Replace Str in File Names"
  Lower,      // "File Names LowerCase"
  FirstUp,    // "First Letter UpperCase"
  ModDte,     // "Modified after Date"
  Copy,       // "Copy Selected Files"
  Delete,     // "Delete Selected Files"
  Print,      // "Print Names of Files"
  Lines,      // "Line by Number"
  Numbers,    // "Number of Line"
};
constexpr int kOptionCount = 12;

struct OptionInfo {
  const char* button;   // objectName
  const char* caption;
  const char* hint;
};
const OptionInfo& InfoOf(Option o);

// The 16 mask lists of the label box, in order.
const std::vector<std::string>& MaskLists();

// The timed notice; the main program routes it into its notice window.
void Notice(const std::string& text);
void SetNoticeHandler(std::function<void(const std::string&)> handler);

// Folder size text of the "Files" labels: '999 KB', '1.2 MB', '2.5 GB'.
std::string SizeText(int64_t kb);
// '3 files  (999 KB)'.
std::string FilesLabel(int count, int64_t kb);

// Whether a label text takes the file name. "*.*" takes every name; any other
// label takes a name whose second dot field is not empty and equals the
// second dot field of one of the label's ";"-separated masks, with case.
bool LabelTakes(const std::string& label, const std::string& name);

// The files of a folder as the file list shows them: regular files and links
// to them, no dot-files, filtered by the mask list, sorted; native name bytes.
std::vector<std::string> ListFiles(const std::filesystem::path& folder, const std::string& masks);

// What an option button does to the window.
enum class Show { Keep, Show, Hide };
struct OptionView {
  Show search = Show::Keep;     // edString with lbSearchStr
  bool emptySearch = false;     // "Print Names of Files" empties edString
  std::string searchCaption;    // empty: unchanged
  Show date = Show::Keep;       // lbDate with DTPicker1
  Show replace = Show::Keep;    // "Replace" dialog
  bool replaceCase = false;     // its "Case insignificant" box shown
  Show copy = Show::Keep;       // "Copy to" window
  Show result = Show::Keep;     // result window
  bool emptyResult = false;
  bool clearsAll = false;       // cbAll cleared
  bool prints = false;          // prints the file names at once
};
OptionView ViewOf(Option o);

// Options that refuse "All Subfolders".
bool RefusesSubfolders(Option o);

// Preparation of an OK run: whether the result window is shown and emptied,
// the question asked first (empty: none) and whether the walk runs.
struct RunPlan {
  bool showResult = false;
  std::string question;
  bool goOn = false;
  int lineNumber = 0;
};
RunPlan PlanRun(Option o, const std::string& searchText);

// Window positions stored as "Top,Left,Height,Width".
struct Geometry {
  int top = 0, left = 0, height = 0, width = 0;
};
std::string GeometryText(const Geometry& g);
// Fields 1..count of the text; false when a field is not a whole number.
bool ReadGeometry(const std::string& text, int count, Geometry& g);

// FileToolDir + "settings.ini"; FileToolDir is chosen (and created with its
// parents) the first time it is needed.
std::filesystem::path SettingsFile();
bool EnsureFileToolDir();

// The copy of one file: into a file that takes the target's name only when
// complete, never over an existing target (the notice "* Fresh file found, no
// copy *" then goes to notice, by default the timed notice).
enum class CopyResult { Copied, Fresh, Failed };
CopyResult CopyFileChunked(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::string& error, const platform::CopyOptions& options = {},
                           const std::function<void(const std::string&)>& notice = {});

// Printing: positions in printer dots.
enum class Align { Left, Right };
struct PrintItem {
  int page = 1;
  int x = 0, y = 0;
  std::string text;
  Align align = Align::Left;
  int maxWidth = 0;  // when above 0, a longer text is shortened to it with a visible mark
};
// The printed width of a text in printer dots.
using TextWidth = std::function<int(const std::string&)>;
// Dots per 1/300 inch, at least 1.
int PrintUnit(int dpi);

struct PrintFile {
  std::string name;
  bool found = false;
  int64_t size = 0;
  std::string date;  // short date
};
// The file-name print: heading, one line per file, page numbers, count. The
// size and date columns end 1300 and 1700 units right of the name column, or
// further right where a page's longest name or size needs it (measured with
// `width`); a name that would still run off a page `pageWidth` dots wide is
// shortened to the room left.
std::vector<PrintItem> FileNamesLayout(const std::string& folder, const std::vector<PrintFile>& files,
                                       int dpiX, int dpiY, int pageHeight, int pageWidth = 0,
                                       const TextWidth& width = {});
// Looks the files up in the folder (size and last-write date).
std::vector<PrintFile> LookUpFiles(const std::filesystem::path& folder,
                                   const std::vector<std::string>& names);
// '0 KB', '1 KB', '1 235 KB'.
std::string PrintSizeText(int64_t bytes);
// The result window's print: folder, then the memo lines 1/6 inch apart.
std::vector<PrintItem> ResultLayout(const std::string& folder, const std::vector<std::string>& lines,
                                    int dpiX, int dpiY);

}  // namespace rivomat

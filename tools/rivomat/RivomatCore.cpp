/*
 * Turns a chosen option into plain records, one for how the window changes when the option is
 * picked and one for what a run will do, and builds the file lists, size texts, settings values
 * and print layouts around them. The print functions return lists of positioned texts and draw
 * nothing; LookUpFiles yields the records that FileNamesLayout places on pages. Two changeable
 * values outlive a call: the notice handler, which Notice consults each time, and
 * platform::FileToolDir, which is filled at first need and then kept.
 */
#include "RivomatCore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Folders.h"
#include "Mask.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "TextUtil.h"

namespace rivomat {
namespace fs = std::filesystem;
using astro::ResStr;

namespace {

// Message-table texts.
constexpr int kFilesText = 65154;   // " files "
constexpr int kKbText = 65156;      // " KB"
constexpr int kMbText = 65157;      // " MB"
constexpr int kGbText = 65155;      // " GB"
constexpr int kSearchString = 65206;
constexpr int kLineNumber = 65228;

// Sizes step by thousands, not by 1024, so 1000 KB is already 1.0 MB.
constexpr int64_t kKbPerMb = 1000;
constexpr int64_t kKbPerGb = 1000000;
constexpr int kDotsPerUnitInch = 300;  // positions are in 1/300 inch

const char* const kChangeNames = "Change Names of Selected Files?";
const char* const kDeleteAll = "Delete all Selected Files?";

// Holds the one handler shared by Notice and SetNoticeHandler. Being a local static, it is built
// on first use, so it can be set during start-up in any order. It is empty until set.
std::function<void(const std::string&)>& NoticeHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// Takes a value counted in tenths: 12 gives "1.2" and 10 gives "1.0".
std::string OneDecimal(int64_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string Trim(const std::string& s) { return astro::TrimBlanks(s); }

// The result has at least one entry: the loop also runs when start equals the length, so an empty
// label gives one empty mask and "*.a;" gives "*.a" and an empty one.
std::vector<std::string> SplitMasks(const std::string& label) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= label.size()) {
    size_t end = label.find(';', start);
    if (end == std::string::npos) end = label.size();
    out.push_back(Trim(label.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// Accepts an optional sign and then digits only, with no blanks, and leaves value untouched on
// failure. The limit is checked after each digit, so v cannot overflow however long the text is.
// The loop lets 2147483648 through because it is valid with a minus sign; the check after the sign
// is applied rejects it without one.
bool WholeInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (text[0] == '-') v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

// The table is indexed by the enum's number, so its rows must stay in the order of Option; a new
// option needs a row at the same place and a higher kOptionCount.
const OptionInfo& InfoOf(Option o) {
  static const OptionInfo infos[kOptionCount] = {
      {"rbFind", "Find in Files", "Case Insignificant"},
      {"rbFindFnams", "Find in File Names", ""},
      {"rbReplace", "Replace String", ""},
      {"rbRepFilStr", "Replace Str in File Names", ""},
      {"rbLower", "File Names LowerCase", "File Names Lower Case"},
      {"rbFirstUp", "First Letter UpperCase", ""},
      {"rbModDte", "Modified after Date", ""},
      {"rbCopy", "Copy Selected Files", ""},
      {"rbDelete", "Delete Selected Files", "Delete All Selected Files"},
      {"rbPrint", "Print Names of Files", ""},
      {"rbLines", "Line by Number", ""},
      {"rbNumbers", "Number of Line", ""},
  };
  return infos[static_cast<int>(o)];
}

const std::vector<std::string>& MaskLists() {
  static const std::vector<std::string> lists = {
      "*.*", "*.bat", "*.cmd", "*.dfm", "*.htm", "*.html", "*.ini", "*.mdb", "*.pas", "*.php",
      "*.txt", "*.mdb;*.ini", "*.bat;*.cmd;*.ini;*.htm;*.html;*.pas;*.php;*.txt",
      "*.cfg;*.dcu;*.dfm;*.ddp;*.dof;*.dpr;*.pas",
      "*.---;*.$$$;*.$db;*.bak;*.chk;*.dp~;*.dmp;*.old;*.tmp;*.temp;*.~txt",
      "*.~cfg;*.~dcu;*.~dfm;*.~ddp;*.~dof;*.~dpr;*.~pas"};
  return lists;
}

// Without a handler the text goes to the platform's message. Setting an empty handler brings that
// behaviour back.
void Notice(const std::string& text) {
  if (NoticeHandler()) NoticeHandler()(text);
  else platform::ShowMessage(text);
}

void SetNoticeHandler(std::function<void(const std::string&)> handler) {
  NoticeHandler() = std::move(handler);
}

std::string SizeText(int64_t kb) {
  if (kb < kKbPerMb) return std::to_string(kb) + ResStr(kKbText);
  if (kb < kKbPerGb) {
    // Halves to the even tenth: 1250 gives 1.2.
    return OneDecimal(static_cast<int64_t>(std::nearbyint(static_cast<double>(kb) / (kKbPerMb / 10)))) +
           ResStr(kMbText);
  }
  return OneDecimal(static_cast<int64_t>(std::nearbyint(static_cast<double>(kb) / (kKbPerGb / 10)))) +
         ResStr(kGbText);
}

std::string FilesLabel(int count, int64_t kb) {
  return std::to_string(count) + ResStr(kFilesText) + " (" + SizeText(kb) + ")";
}

// Compares only the second dot field, which is not always the extension: "report.old.txt" is taken
// by "*.old" but not by "*.txt". A name without a dot is taken by "*.*" alone.
bool LabelTakes(const std::string& label, const std::string& name) {
  std::vector<std::string> masks = SplitMasks(label);
  if (std::find(masks.begin(), masks.end(), "*.*") != masks.end()) return true;
  if (name.find('.') == std::string::npos) return false;
  std::string field = astro::GetFields(name, ".", 2, 1);
  if (field.empty()) return false;
  for (const std::string& m : masks)
    if (m.find('.') != std::string::npos && astro::GetFields(m, ".", 2, 1) == field) return true;
  return false;
}

// A folder that cannot be listed gives the same empty result as one without matches. Nothing is
// sorted here; names keep the order in which ListFolder delivers them.
std::vector<std::string> ListFiles(const fs::path& folder, const std::string& masks) {
  std::vector<platform::FolderEntry> entries;
  std::vector<std::string> names;
  if (!platform::ListFolder(folder, entries)) return names;
  for (const auto& e : entries)
    if (e.IsFileLike() && e.name[0] != '.' && platform::MatchesMask(e.name, masks))
      names.push_back(e.name);
  return names;
}

// Date, replace and copy parts start hidden, so picking an option closes what the previous one
// opened and each case only has to show its own. Search and result parts start as Keep: a case
// that does not set them leaves them as they are, as Find does with the result window.
OptionView ViewOf(Option o) {
  OptionView v;
  v.date = Show::Hide;
  v.replace = Show::Hide;
  v.copy = Show::Hide;
  switch (o) {
    case Option::Find:
    case Option::FindFnams:
    case Option::Numbers:
      v.search = Show::Show;
      v.searchCaption = ResStr(kSearchString);
      break;
    case Option::Lines:
      v.search = Show::Show;
      v.searchCaption = ResStr(kLineNumber);
      break;
    case Option::Replace:
    case Option::RepFilStr:
      v.search = Show::Hide;
      v.replace = Show::Show;
      v.replaceCase = o == Option::Replace;
      v.result = Show::Hide;
      break;
    case Option::Lower:
    case Option::FirstUp:
    case Option::Delete:
      v.search = Show::Hide;
      v.result = Show::Hide;
      break;
    case Option::ModDte:
      v.search = Show::Hide;
      v.date = Show::Show;
      v.result = Show::Show;
      v.emptyResult = true;
      break;
    case Option::Copy:
      v.search = Show::Hide;
      v.copy = Show::Show;
      v.result = Show::Hide;
      break;
    case Option::Print:
      v.emptySearch = true;
      v.result = Show::Hide;
      v.prints = true;
      break;
  }
  // A walk into subfolders does nothing for these, so the box must not stay checked.
  v.clearsAll = RefusesSubfolders(o);
  return v;
}

bool RefusesSubfolders(Option o) {
  return o == Option::Copy || o == Option::Delete || o == Option::Print || o == Option::Lines ||
         o == Option::Numbers;
}

// Fields a case does not set keep their defaults: no result window, no question, no walk. Print
// relies on this, since ViewOf already asks for its printing when the option is picked.
RunPlan PlanRun(Option o, const std::string& searchText) {
  RunPlan p;
  switch (o) {
    case Option::Replace:
    case Option::Find:
    case Option::FindFnams:
    case Option::Numbers:
    case Option::ModDte:
      p.showResult = true;
      p.goOn = true;
      break;
    case Option::RepFilStr:
      p.showResult = true;
      p.question = kChangeNames;
      p.goOn = true;
      break;
    case Option::Lines:
      p.showResult = true;
      // The text is not trimmed, so "12" runs while " 12" or an empty text does not. The result
      // window is still shown then, and lineNumber stays 0.
      p.goOn = WholeInt(searchText, p.lineNumber);
      break;
    case Option::Copy:
      p.goOn = true;
      break;
    case Option::Lower:
    case Option::FirstUp:
      p.question = kChangeNames;
      p.goOn = true;
      break;
    case Option::Delete:
      p.question = kDeleteAll;
      p.goOn = true;
      break;
    case Option::Print:
      break;
  }
  return p;
}

std::string GeometryText(const Geometry& g) {
  return std::to_string(g.top) + "," + std::to_string(g.left) + "," + std::to_string(g.height) +
         "," + std::to_string(g.width);
}

// Parses into a copy and writes to g only after every requested field was read, so a bad field
// never leaves g half changed. With count 2, "10,20,x,40" sets top and left and keeps height and
// width; with count 4 it fails.
bool ReadGeometry(const std::string& text, int count, Geometry& g) {
  if (text.empty()) return false;
  int* fields[4] = {&g.top, &g.left, &g.height, &g.width};
  Geometry read = g;
  int* target[4] = {&read.top, &read.left, &read.height, &read.width};
  for (int i = 0; i < count && i < 4; ++i)
    if (!WholeInt(Trim(astro::GetFields(text, ",", i + 1, 1)), *target[i])) return false;
  for (int i = 0; i < count && i < 4; ++i) *fields[i] = *target[i];
  return true;
}

// The folder is chosen once and cached, but creation is tried on each call, so a folder deleted
// meanwhile comes back. Success is judged by is_directory, because create_directories also returns
// false when the folder already exists.
bool EnsureFileToolDir() {
  if (platform::FileToolDir.empty()) {
    std::string prog = platform::ProgramDir();
    platform::FileToolDir = platform::IsPortable(prog)
                                ? prog
                                : platform::WithSlash(platform::GetDataFolders()) + "Tursoli/Rivomat/";
  }
  std::error_code ec;
  fs::create_directories(platform::FileToolDir, ec);
  return fs::is_directory(platform::FileToolDir, ec);
}

// The path is returned even when the folder could not be created, so opening the file can still
// fail.
fs::path SettingsFile() {
  EnsureFileToolDir();
  return fs::path(platform::FileToolDir) / "settings.ini";
}

namespace {
constexpr char kFreshFile[] = "* Fresh file found, no copy *";
}  // namespace

// Overwriting is switched off whatever the caller's options say; an existing target therefore ends
// as Fresh with a notice, and error is handed to CopyFileSafe to fill.
CopyResult CopyFileChunked(const fs::path& source, const fs::path& target, std::string& error,
                           const platform::CopyOptions& options,
                           const std::function<void(const std::string&)>& notice) {
  std::error_code ec;
  fs::path full = fs::absolute(target, ec);
  if (ec) full = target;
  platform::CopyOptions noOverwrite = options;
  noOverwrite.overwrite = false;
  switch (platform::CopyFileSafe(source, full, noOverwrite, error)) {
    case platform::CopyStatus::Copied:
      return CopyResult::Copied;
    case platform::CopyStatus::TargetExists:
      if (notice) notice(kFreshFile);
      else Notice(kFreshFile);
      return CopyResult::Fresh;
    case platform::CopyStatus::Failed:
      break;
  }
  return CopyResult::Failed;
}

// Whole division: 1200 dpi gives 4 and 600 gives 2. Below 300 it would give 0 and put all
// positions on one spot, hence the minimum of 1.
int PrintUnit(int dpi) { return std::max(1, dpi / kDotsPerUnitInch); }

// Sizes from 1 to 1000 bytes show as 1, so only an empty file shows 0. The second blank is set
// from the first one's place: 1234567890 bytes become "1234568", then "1234 568", then "1 234
// 568".
std::string PrintSizeText(int64_t bytes) {
  if (bytes <= 0) return "0" + ResStr(kKbText);
  if (bytes <= 1000) return "1" + ResStr(kKbText);
  std::string s = std::to_string((bytes + 500) / 1000);  // halves up
  if (s.size() > 3) s.insert(s.size() - 3, " ");
  if (s.size() > 7) {
    size_t group = s.find(' ');
    if (group > 3) s.insert(group - 3, " ");
  }
  return s + ResStr(kKbText);
}

// Lays out one page at a time: names, sizes and dates are added first with provisional columns,
// and placeColumns corrects them once the page's widest texts are known.
std::vector<PrintItem> FileNamesLayout(const std::string& folder, const std::vector<PrintFile>& files,
                                       int dpiX, int dpiY, int pageHeight, int pageWidth,
                                       const TextWidth& width) {
  // Column edges beside the name column, in units like every other position:
  // as fixed dots they would fall into the name at 1200 dots per inch. They
  // are the least places; a page's longer texts push them right.
  constexpr int kSizeEnd = 1300;
  constexpr int kDateEnd = 1700;
  constexpr int kColumnGap = 20;  // 1/15 inch between a column and the next
  const int ux = PrintUnit(dpiX), uy = PrintUnit(dpiY);
  const int nameX = 200 * ux, gap = kColumnGap * ux;
  // Without a width function every text measures 0, so the columns stay at their least places.
  const auto measure = [&](const std::string& t) { return width ? width(t) : 0; };
  std::vector<PrintItem> out;
  int page = 1;
  int y = 40 * uy;
  out.push_back({page, nameX, y, folder, Align::Left});
  if (pageWidth > 0) out.back().maxWidth = std::max(1, pageWidth - nameX);
  y += 150 * uy;
  // Lines of the page being laid out: their columns are placed when it is full.
  struct Line {
    // An index rather than a pointer, because out may reallocate as it grows. Size and date must
    // be pushed directly after their name, since they are reached as name + 1 and name + 2.
    size_t name;  // index of the name item; size and date follow when found
    bool found;
  };
  std::vector<Line> lines;
  const auto placeColumns = [&] {
    int nameW = 0, sizeW = 0, dateW = 0;
    for (const Line& l : lines) {
      nameW = std::max(nameW, measure(out[l.name].text));
      if (!l.found) continue;
      sizeW = std::max(sizeW, measure(out[l.name + 1].text));
      dateW = std::max(dateW, measure(out[l.name + 2].text));
    }
    int nameRoom = nameW;
    if (pageWidth > 0) nameRoom = std::min(nameW, pageWidth - nameX - gap - sizeW - gap - dateW);
    // At 300 dpi with a name 1600 wide, size 100, date 150 and page 2000, the name's room is 1510.
    // The size column then ends at 200 + 1510 + 20 + 100 = 1830 and the date column at 2000,
    // exactly the page edge.
    const int sizeEnd = std::max((200 + kSizeEnd) * ux, nameX + nameRoom + gap + sizeW);
    const int dateEnd = std::max((200 + kDateEnd) * ux, sizeEnd + gap + dateW);
    for (const Line& l : lines) {
      if (pageWidth > 0)
        out[l.name].maxWidth = std::max(1, l.found ? sizeEnd - sizeW - gap - nameX : pageWidth - nameX);
      if (!l.found) continue;
      out[l.name + 1].x = sizeEnd;
      out[l.name + 2].x = dateEnd;
    }
    lines.clear();
  };
  for (const PrintFile& f : files) {
    lines.push_back({out.size(), f.found});
    out.push_back({page, nameX, y, f.name, Align::Left});
    if (f.found) {
      out.push_back({page, (200 + kSizeEnd) * ux, y, PrintSizeText(f.size), Align::Right});
      out.push_back({page, (200 + kDateEnd) * ux, y, f.date, Align::Right});
    }
    // Tested after a line is added, so the last file can also open a new page, which then holds
    // only its number and the count. Names start at 190 units on every page: 40 + 150 under the
    // heading, 40 + 100 + 50 under a page number.
    if (pageHeight < y + 150 * uy) {
      placeColumns();
      ++page;
      y = 40 * uy;
      out.push_back({page, 400 * ux, y, std::to_string(page), Align::Left});
      y += 100 * uy;
    }
    y += 50 * uy;
  }
  // The last page has not been through the page break, so its columns are placed here; with no
  // lines pending this changes nothing.
  placeColumns();
  out.push_back({page, 170 * ux, y, std::to_string(files.size()), Align::Left});
  return out;
}

// Gives one record per name in the given order. A name that is missing or not a regular file stays
// in the list with found false, and is printed without size and date. Links are followed, and
// dates are in local time.
std::vector<PrintFile> LookUpFiles(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<PrintFile> out;
  for (const std::string& n : names) {
    PrintFile f;
    f.name = n;
    struct stat st{};
    if (::stat((folder / n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      f.found = true;
      f.size = st.st_size;
      std::tm tm{};
      time_t t = st.st_mtime;
      localtime_r(&t, &tm);
      f.date = astro::ShortDateText(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    }
    out.push_back(std::move(f));
  }
  return out;
}

// Puts everything on page 1 with no break. Without a folder the heading is dropped, but the lines
// still start at 150 units.
std::vector<PrintItem> ResultLayout(const std::string& folder, const std::vector<std::string>& lines,
                                    int dpiX, int dpiY) {
  const int ux = PrintUnit(dpiX), uy = PrintUnit(dpiY);
  std::vector<PrintItem> out;
  if (!folder.empty()) out.push_back({1, 200 * ux, 50 * uy, folder, Align::Left});
  int y = 150 * uy;
  for (const std::string& l : lines) {
    out.push_back({1, 200 * ux, y, l, Align::Left});
    y += 50 * uy;
  }
  return out;
}

}  // namespace rivomat

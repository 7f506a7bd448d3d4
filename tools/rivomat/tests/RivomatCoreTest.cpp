/*
 * Tests the file utility's core without its windows: label and size texts, the mask rule, run
 * plans, settings, listing, copying and print layouts. File tests work in temporary folders of
 * their own. Layout tests compare positions in printer dots, mostly at 300 and 600 dpi, where one
 * layout unit is one and two dots.
 */
#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "RivomatCore.h"
#include "TempHome.h"

using namespace rivomat;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

// Units step by 1000, not 1024, and the unit is chosen before rounding: 999999 KB is still below a
// million, so it reads "1000.0 MB" and not "1.0 GB".
TEST(RivomatTexts, FilesLabelSizes) {
  EXPECT_EQ(FilesLabel(3, 999), "3 files  (999 KB)");
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 KB"},           {1000, "1.0 MB"},       {1250, "1.2 MB"},
      {1350, "1.4 MB"},      {999999, "1000.0 MB"},  {1000000, "1.0 GB"},
      {2500000, "2.5 GB"},   {123456789, "123.5 GB"}};
  for (auto [kb, text] : cases) EXPECT_EQ(SizeText(kb), text) << kb;
}

// The whole part from the first dot must equal a named extension, in the same case: c.tar.txt has
// ".tar.txt" and is not taken. "*.*" anywhere in the label takes every name, even one without a
// dot.
TEST(RivomatTexts, LabelRuleTakesOnlyNamedExtensions) {
  const char* label = "*.txt;*.ini";
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {{"a.txt", true},  {"x.ini", true},  {"b.TXT", false}, {"c.tar.txt", false},
               {"README", false}, {"x.in", false}, {"x.t", false},    {"a.", false},
               {".txt", true}};
  for (const Case& c : cases) EXPECT_EQ(LabelTakes(label, c.name), c.taken) << c.name;
  for (const char* n : {"README", "a.b.c", "x"}) EXPECT_TRUE(LabelTakes("*.*", n)) << n;
  EXPECT_TRUE(LabelTakes("*.mdb;*.*", "README"));
  EXPECT_FALSE(LabelTakes("*.htm", "a.html"));
}

// Rounds to the nearest thousand bytes with halves going up, 2500 to 3 KB, but a file that is not
// empty shows at least 1 KB. Thousands are set apart by a space.
TEST(RivomatTexts, PrintSizes) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 KB"},         {1, "1 KB"},          {1000, "1 KB"},
      {1001, "1 KB"},      {1500, "2 KB"},       {2500, "3 KB"},
      {1234567, "1 235 KB"}, {1234567890, "1 234 568 KB"}, {3000000000LL, "3 000 000 KB"}};
  for (auto [bytes, text] : cases) EXPECT_EQ(PrintSizeText(bytes), text) << bytes;
}

// Lines needs a plain number that fits an int; letters, a leading space, an empty text or
// 99999999999 stop the run, though the result window is still shown. Print never goes on from
// here, as the main window prints when the option is chosen.
TEST(RivomatOptions, RunPlans) {
  EXPECT_FALSE(PlanRun(Option::Lines, "12a").goOn);
  EXPECT_TRUE(PlanRun(Option::Lines, "12a").showResult);
  RunPlan p = PlanRun(Option::Lines, "12");
  EXPECT_TRUE(p.goOn);
  EXPECT_EQ(p.lineNumber, 12);
  EXPECT_FALSE(PlanRun(Option::Lines, "").goOn);
  EXPECT_FALSE(PlanRun(Option::Lines, " 12").goOn);
  EXPECT_FALSE(PlanRun(Option::Lines, "99999999999").goOn);
  EXPECT_FALSE(PlanRun(Option::Print, "").goOn);
  for (Option o : {Option::Lower, Option::FirstUp, Option::RepFilStr})
    EXPECT_EQ(PlanRun(o, "").question, "Change Names of Selected Files?");
  EXPECT_EQ(PlanRun(Option::Delete, "").question, "Delete all Selected Files?");
  EXPECT_TRUE(PlanRun(Option::Copy, "").question.empty());
  EXPECT_FALSE(PlanRun(Option::Copy, "").showResult);
}

// Fields are top, left, height, width, and the second argument says how many are taken over. A
// text that cannot be read returns false and changes nothing: after "1,x,3,4" left is still 20.
TEST(RivomatSettings, GeometryFields) {
  Geometry g{1, 2, 627, 391};
  ASSERT_TRUE(ReadGeometry("100,200,300,400", 2, g));
  EXPECT_EQ(g.top, 100);
  EXPECT_EQ(g.left, 200);
  EXPECT_EQ(g.height, 627);  // the designed size stays
  ASSERT_TRUE(ReadGeometry("10,20,300,400", 4, g));
  EXPECT_EQ(GeometryText(g), "10,20,300,400");
  EXPECT_FALSE(ReadGeometry("", 4, g));
  EXPECT_FALSE(ReadGeometry("1,x,3,4", 4, g));
  EXPECT_EQ(g.left, 20);
}

// None of the folders below the temporary one exist at first; SettingsFile makes the whole chain.
// The settings file itself is still missing, so reading it gives the default.
TEST(RivomatSettings, FileToolDirMadeWhenFirstNeeded) {
  auto home = MakeTempDir();
  platform::FileToolDir = (home / "a" / "b" / "Tursoli" / "Rivomat/").string();
  EXPECT_EQ(SettingsFile(), home / "a" / "b" / "Tursoli" / "Rivomat" / "settings.ini");
  EXPECT_TRUE(fs::is_directory(home / "a" / "b" / "Tursoli" / "Rivomat"));
  platform::IniFile ini(SettingsFile());
  EXPECT_EQ(ini.ReadString("MainForm", "Lbls", ""), "");
}

// Folders and links to folders are left out even when their names fit, and so are hidden files.
// The order is by bytes, capitals first. Unlike LabelTakes, the listing ignores case, so "*.txt"
// finds B.TXT; the name with the lone byte E4 comes back unchanged.
TEST(RivomatFiles, ListingKeepsFilesAndLinksToThem) {
  auto dir = MakeTempDir();
  for (const char* n : {"a.txt", "B.TXT", "c.html", ".hidden.txt", "README", "n\xE4.txt"})
    WriteBytes(dir / n, "x");
  fs::create_directory(dir / "sub.txt");
  fs::create_symlink("a.txt", dir / "link.txt");
  fs::create_symlink("sub.txt", dir / "dirlink.txt");
  EXPECT_EQ(ListFiles(dir, "*.txt"),
            (std::vector<std::string>{"B.TXT", "a.txt", "link.txt", "n\xE4.txt"}));
  EXPECT_EQ(ListFiles(dir, "*.htm").size(), 0u);
  // Six: the four names above, c.html and README, which has no dot.
  EXPECT_EQ(ListFiles(dir, "*.*").size(), 6u);
  EXPECT_TRUE(ListFiles(dir, "").empty());
}

TEST(RivomatCopy, CopiesOnceAndNeverOverwrites) {
  auto dir = MakeTempDir();
  fs::create_directory(dir / "to");
  WriteBytes(dir / "a", "new");
  WriteBytes(dir / "to" / "a", "old");
  std::vector<std::string> notices;
  SetNoticeHandler([&](const std::string& t) { notices.push_back(t); });
  std::string error;
  EXPECT_EQ(CopyFileChunked(dir / "a", dir / "to" / "a", error), CopyResult::Fresh);
  EXPECT_EQ(ReadBytes(dir / "to" / "a"), "old");
  EXPECT_EQ(notices, (std::vector<std::string>{"* Fresh file found, no copy *"}));
  EXPECT_EQ(CopyFileChunked(dir / "a", dir / "to" / "b", error), CopyResult::Copied);
  EXPECT_EQ(ReadBytes(dir / "to" / "b"), "new");
  EXPECT_EQ(CopyFileChunked(dir / "none", dir / "to" / "c", error), CopyResult::Failed);
  EXPECT_NE(error.find("none"), std::string::npos);
  // The handler refers to the local notices vector, so it must be removed before the test ends.
  SetNoticeHandler(nullptr);
}

TEST(RivomatPrint, FileNamesLayoutAt600And300Dpi) {
  std::vector<PrintFile> files = {{"a.txt", true, 2500, "1.2.2008"}, {"gone", false, 0, ""},
                                  {"b", true, 0, "3.4.2009"}};
  auto items = FileNamesLayout("/data", files, 600, 600, 100000);
  // The heading, three items for a found file (name, size, date), one for the missing file, three
  // for the next, and the closing count.
  ASSERT_EQ(items.size(), 1u + 3 + 1 + 3 + 1);
  EXPECT_EQ(items[0].y, 80);
  EXPECT_EQ(items[0].x, 400);
  EXPECT_EQ(items[0].text, "/data");
  EXPECT_EQ(items[1].y, 380);
  EXPECT_EQ(items[1].x, 400);
  EXPECT_EQ(items[2].x, 3000);  // 200 + 1300 units
  EXPECT_EQ(items[2].align, Align::Right);
  EXPECT_EQ(items[2].text, "3 KB");
  EXPECT_EQ(items[3].x, 3800);  // 200 + 1700 units
  EXPECT_EQ(items[3].text, "1.2.2008");
  EXPECT_EQ(items[4].text, "gone");  // its name alone
  EXPECT_EQ(items[4].y, 480);
  EXPECT_EQ(items[5].y, 580);
  EXPECT_EQ(items.back().text, "3");
  EXPECT_EQ(items.back().x, 340);
  EXPECT_EQ(items.back().y, 680);

  auto low = FileNamesLayout("/data", files, 300, 300, 100000);
  EXPECT_EQ(low[1].y, 190);
  EXPECT_EQ(low[2].x, 1500);
  EXPECT_EQ(low[3].x, 1900);
  // Under 300 dpi the unit stays one dot.
  EXPECT_EQ(FileNamesLayout("/d", {}, 150, 150, 1000)[0].x, 200);
  auto empty = FileNamesLayout("/d", {}, 600, 600, 10000);
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[1].text, "0");
}

TEST(RivomatPrint, ColumnsStandAfterThePagesLongestTexts) {
  // Ten dots a character at 300 dpi; a page of 1000 dots holds 16 lines.
  const TextWidth width = [](const std::string& t) { return static_cast<int>(t.size()) * 10; };
  std::vector<PrintFile> files(20, PrintFile{"f.txt", true, 2500, "1.2.2008"});
  files[1].name = std::string(150, 'n');        // 1500 dots: past the size column's least place
  files[17].name = std::string(300, 'w');       // page two: too long for any room
  files[18] = {"gone " + std::string(300, 'g'), false, 0, ""};
  // Lines start at 190 and are 50 apart, so the sixteenth stands at 940 and files[16] opens page
  // two. The width function makes "3 KB" 40 dots wide and a date 80, the numbers used in the sums
  // below.
  auto items = FileNamesLayout("/" + std::string(300, 'd'), files, 300, 300, 1000, 2400, width);
  EXPECT_EQ(items[0].maxWidth, 2200);  // the heading ends at the page's edge
  // Gathers the places in a set, so a single value proves that every such text on the page stands
  // in the same column.
  const auto placesOf = [&](int page, const std::string& text) {
    std::set<int> xs;
    for (const PrintItem& i : items)
      if (i.page == page && i.text == text) xs.insert(i.x);
    return xs;
  };
  // Page one: the size column after the 150 characters, the date at its least place.
  EXPECT_EQ(placesOf(1, "3 KB"), std::set<int>{200 + 1500 + 20 + 40});
  EXPECT_EQ(placesOf(1, "1.2.2008"), std::set<int>{1900});
  // Page two: the date ends at the page's edge, the size before it.
  EXPECT_EQ(placesOf(2, "3 KB"), std::set<int>{2400 - 80 - 20});
  EXPECT_EQ(placesOf(2, "1.2.2008"), std::set<int>{2400});
  const auto roomOf = [&](const std::string& text) {
    for (const PrintItem& i : items)
      if (i.text == text) return i.maxWidth;
    // No real room is negative, so a text missing from the layout fails the comparison.
    return -1;
  };
  EXPECT_EQ(roomOf(files[17].name), 2300 - 40 - 20 - 200);  // up to the size column
  EXPECT_EQ(roomOf(files[18].name), 2200);                   // no columns beside it
  // Without long texts the columns keep their least places.
  auto plain = FileNamesLayout("/d", {files[0]}, 600, 600, 100000, 4800, width);
  EXPECT_EQ(plain[2].x, 3000);
  EXPECT_EQ(plain[3].x, 3800);
}

// Missing files give one item a line, which makes the items easy to count. Each later page opens
// with its number, so the item before the "2" is the last line of page one.
TEST(RivomatPrint, PagesBreakWhenNoRoomIsLeft) {
  std::vector<PrintFile> files(30, PrintFile{"f", false, 0, ""});
  // 600 dpi: lines from 380, 100 apart; a page of 1000 dots holds 380..780.
  auto items = FileNamesLayout("/d", files, 600, 600, 1000);
  int pageTwoNumber = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].page == 2) {
      pageTwoNumber = static_cast<int>(i);
      break;
    }
  ASSERT_GE(pageTwoNumber, 0);
  EXPECT_EQ(items[pageTwoNumber].text, "2");
  EXPECT_EQ(items[pageTwoNumber].x, 800);
  EXPECT_EQ(items[pageTwoNumber].y, 80);
  EXPECT_EQ(items[pageTwoNumber - 1].y, 780);  // the last line of page one
  EXPECT_EQ(items[pageTwoNumber + 1].y, 380);  // the next line 150 units lower
  EXPECT_EQ(items.back().text, "30");
}

// Distances are fixed in inches: the heading at 2/3 inch is 200 dots at 300 dpi and 400 at 600,
// and lines are 50 or 100 dots apart. An empty folder text gives no heading item.
TEST(RivomatPrint, ResultLayoutSameDistancesAtAnyDpi) {
  for (int dpi : {300, 600}) {
    auto items = ResultLayout("/d", {"one", "two"}, dpi, dpi);
    ASSERT_EQ(items.size(), 3u);
    double inch = dpi;
    EXPECT_EQ(items[0].x, inch * 2 / 3);
    EXPECT_EQ(items[1].y, inch / 2);
    EXPECT_EQ(items[2].y - items[1].y, inch / 6);
  }
  EXPECT_EQ(ResultLayout("", {"x"}, 600, 600).size(), 1u);
}

// The size is more than a signed 32-bit number can hold (2147483647), so a narrowed size would
// show up here. ftruncate sets the length without writing the data.
TEST(RivomatPrint, LookUpGivesSizeAndDateOfBigSparseFile) {
  platform::FixedLocale loc("d.M.yyyy");
  auto dir = MakeTempDir();
  {
    std::FILE* f = std::fopen((dir / "big").c_str(), "w");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(fileno(f), 3000000000LL), 0);
    std::fclose(f);
  }
  // A missing file keeps its place in the result with found false, so the results match the names
  // by index.
  auto files = LookUpFiles(dir, {"big", "missing"});
  ASSERT_TRUE(files[0].found);
  EXPECT_EQ(files[0].size, 3000000000LL);
  EXPECT_EQ(PrintSizeText(files[0].size), "3 000 000 KB");
  EXPECT_FALSE(files[0].date.empty());
  EXPECT_FALSE(files[1].found);
}

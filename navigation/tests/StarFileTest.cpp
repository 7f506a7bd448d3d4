#include "StarFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace nav;

namespace {

// navigation/tests/data -> the source tree.
const fs::path kSeed =
    fs::path(KAPROL_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "shell" / "seed";

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One record with the given texts, as the seed script writes it.
std::string Record(const StarRow& texts) {
  static const int cap[7] = {15, 12, 12, 8, 8, 6, 5};
  std::string r;
  for (int f = 0; f < 7; ++f) {
    r += static_cast<char>(texts[f].size());
    r += texts[f] + std::string(cap[f] - texts[f].size(), '\0');
  }
  return r;
}

StarRow Star(int k) {
  return {"Star " + std::to_string(k), "01:02:03.4", "-00:30:00", "0.00100", "-0.010", "123", "1.50"};
}

}  // namespace

// The seed file holds the CSV's 58 stars in order, each field as the CSV has
// it, then one empty record.
TEST(StarFile, SeedHoldsTheCatalogueAndOneEmptyRecord) {
  const std::string bytes = ReadBytes(kSeed / "Mstars.dat");
  ASSERT_EQ(bytes.size(), 4307u);
  const auto rows = ParseStarRecords(bytes);
  ASSERT_EQ(rows.size(), 59u);
  EXPECT_EQ(rows.back(), StarRow{});
  std::ifstream csv(kSeed / "stars" / "navstars.csv");
  std::string line;
  std::getline(csv, line);  // header: name,hr,sao,ra_j2000,dec_j2000,pm_ra,pm_dec,vmag
  size_t k = 0;
  while (std::getline(csv, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) f.push_back(cell);
    ASSERT_EQ(f.size(), 8u) << line;
    ASSERT_LT(k, 58u);
    EXPECT_EQ(rows[k], (StarRow{f[0], f[3], f[4], f[5], f[6], f[2], f[7]})) << line;
    // Every record is exactly what the writer makes of its texts.
    EXPECT_EQ(bytes.substr(k * 73, 73), Record(rows[k]));
    ++k;
  }
  EXPECT_EQ(k, 58u);
  EXPECT_EQ(rows[17][0], "Sirius");  // row 18 of the list
  EXPECT_EQ(StarCountText(rows.size()), "The number of stars in the file: 58");
}

TEST(StarFile, RecordsCountAndDamagedFiles) {
  std::string bytes;
  for (int k = 0; k < 58; ++k) bytes += Record(Star(k));
  EXPECT_EQ(ParseStarRecords(bytes).size(), 58u);
  EXPECT_EQ(StarCountText(58), "The number of stars in the file: 57");
  // A trailing part is not a record.
  EXPECT_EQ(ParseStarRecords(bytes + std::string(40, 'x')).size(), 58u);
  EXPECT_TRUE(ParseStarRecords("").empty());
  EXPECT_EQ(StarCountText(0), "The number of stars in the file: 0");
  // A length byte above the capacity reads the capacity; bytes are Windows-1252.
  std::string r = Record({"Vega", "", "", "", "", "", ""});
  r[0] = static_cast<char>(200);
  r[1] = static_cast<char>(0xE4);  // ä
  EXPECT_EQ(ParseStarRecords(r)[0][0], std::string("\xC3\xA4") + "ega" + std::string(11, '\0'));
}

TEST(StarFile, MissingFileIsReported) {
  const fs::path p = fs::path(std::getenv("HOME")) / "no" / "Mstars.dat";
  EXPECT_FALSE(ReadStarFile(p).has_value());
  EXPECT_EQ(StarFileMissingText(p), " File " + p.string() + " is missing.");
}

// The names the windows make room for: every named record's, the closing
// empty record none; a file that cannot be read gives none.
TEST(StarFile, ShownNamesAreTheNamedRecords) {
  const fs::path p = fs::path(std::getenv("HOME")) / "Mstars.dat";
  std::ofstream(p, std::ios::binary) << Record(Star(1)) << Record({"Rigil Kentaurus", "", "", "", "", "", ""})
                                     << Record(StarRow{});
  EXPECT_EQ(ShownStarNames(p), (std::vector<std::string>{"Star 1", "Rigil Kentaurus"}));
  EXPECT_TRUE(ShownStarNames(p.parent_path() / "none.dat").empty());
}

TEST(StarFile, ClickedRowGoesIntoTheEdits) {
  const StarRow row = {"Rigil Kentaurus", "14:39:35.9", "-60:50:07", "-0.49823", "0.699", "252838",
                       "-1.46"};
  const StarRow e = StarEditTexts(row);
  EXPECT_EQ(e[0], "Rigil Kentaurus");
  EXPECT_EQ(e[1], "14:39:35.9");
  EXPECT_EQ(e[6], "-1.4");
  EXPECT_EQ(StarEditTexts({"Abcdefghijklmnopq", "", "", "123456789", "", "1234567", "1.5"})[0],
            "Abcdefghijklmno");
}

// 100 rows: pages of 47, 48 and 5 rows, numbered from 2 on, and the count 100
// pixels below the last row. A row without RA stays on the line before.
TEST(StarFile, PrintPlanPages) {
  std::vector<StarRow> rows;
  for (int k = 0; k < 100; ++k) rows.push_back(Star(k));
  const int height = 3300;  // A4-ish at 300 dpi: line step 55
  const auto plan = StarListPrintPlan(rows, height, "count");
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan.front().Text, "List of Stars for Navigation");
  EXPECT_EQ(plan.front().FontSize, 16);
  std::map<int, int> rowsOnPage;
  std::vector<std::pair<int, int>> numbers;  // page, y
  int lastRowY = 0;
  for (const PrintText& t : plan) {
    if (t.X == 300 && t.Text.rfind("Star ", 0) == 0) {
      ++rowsOnPage[t.Page];
      lastRowY = t.Y;
    }
    if (t.X == 1200) numbers.push_back({t.Page, t.Y});
  }
  EXPECT_EQ(rowsOnPage, (std::map<int, int>{{1, 47}, {2, 48}, {3, 5}}));
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0], std::make_pair(2, 50));
  EXPECT_EQ(numbers[1], std::make_pair(3, 50));
  for (const PrintText& t : plan) {
    if (t.X == 1200) {
      EXPECT_EQ(t.Text, std::to_string(t.Page));
    }
  }
  EXPECT_EQ(plan.back().Text, "count");
  EXPECT_EQ(plan.back().Page, 3);
  EXPECT_EQ(plan.back().Y, lastRowY + 100);
  EXPECT_EQ(plan.back().X, 300);
  // The first row of a page sits one line below y 120; first page below 200.
  EXPECT_EQ(plan[1].Y, 200 + 55 + 10);
  for (const PrintText& t : plan) {
    if (t.Page == 3 && t.Text == "Star 95") {
      EXPECT_EQ(t.Y, 120 + 65);
    }
  }

  rows = {Star(1), {"", "", "", "", "", "", ""}, Star(2)};
  const auto plain = StarListPrintPlan(rows, height, "c");
  EXPECT_EQ(plain[1 + 7].Y, plain[1].Y);        // the empty row shares the line
  EXPECT_EQ(plain[1 + 14].Y, plain[1].Y + 65);  // the next row advances
}

/*
 * Reads the star file's fixed-size records into rows of seven UTF-8 texts and prepares them for
 * the windows and the printer. ReadStarFile loads the bytes and ParseStarRecords cuts them up; the
 * print plan is pure layout, returning positioned texts without drawing.
 */
#include "StarFile.h"

#include <fstream>
#include <iterator>

#include "Folders.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace nav {

namespace {

// With one length byte per field these add up to the record: 66 + 7 = 73, StarRecordSize. Changing
// one without the other would shift every later record.
constexpr int Capacity[7] = {15, 12, 12, 8, 8, 6, 5};
constexpr size_t EditLength[7] = {15, 12, 12, 8, 8, 6, 4};

}  // namespace

std::filesystem::path StarFilePath() { return std::filesystem::path(platform::DataDir + "Mstars.dat"); }

std::vector<StarRow> ParseStarRecords(const std::string& Bytes) {
  std::vector<StarRow> rows;
  for (size_t at = 0; at + StarRecordSize <= Bytes.size(); at += StarRecordSize) {
    StarRow row;
    size_t p = at;
    for (int f = 0; f < 7; ++f) {
      // The clamp keeps a field's text from running into the next field.
      const size_t length = std::min<size_t>(static_cast<unsigned char>(Bytes[p]), Capacity[f]);
      row[f] = platform::Cp1252ToUtf8(Bytes.substr(p + 1, length));
      // Fields sit at fixed places, so the step is the full capacity, however short the text is.
      p += Capacity[f] + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::vector<StarRow>> ReadStarFile(const std::filesystem::path& File) {
  std::ifstream in(File, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return ParseStarRecords(bytes);
}

std::vector<std::string> ShownStarNames(const std::filesystem::path& File) {
  std::vector<std::string> names;
  if (const auto rows = ReadStarFile(File))
    for (const StarRow& row : *rows)
      if (!row[0].empty()) names.push_back(StarEditTexts(row)[0]);
  return names;
}

std::string StarFileMissingText(const std::filesystem::path& File) {
  return " File " + File.string() + " is missing.";
}

std::string StarCountText(size_t Records) {
  return "The number of stars in the file: " + std::to_string(Records == 0 ? 0 : Records - 1);
}

StarRow StarEditTexts(const StarRow& Row) {
  StarRow e;
  for (int f = 0; f < 7; ++f) e[f] = astro::FirstChars(Row[f], EditLength[f]);
  return e;
}

std::vector<PrintText> StarListPrintPlan(const std::vector<StarRow>& Rows, int PageHeight,
                                         const std::string& CountText) {
  std::vector<PrintText> plan;
  // For a height of 6000 the step is 100, so the rows of page 1 start at 200 + 110 = 310 and
  // follow 110 apart.
  const int step = PageHeight / 60;
  int page = 1;
  plan.push_back({page, 860, 50, 16, "List of Stars for Navigation"});
  int line = 3, y = 200;
  for (const StarRow& row : Rows) {
    ++line;
    // The first page has room below the title for 47 rows, the others 48.
    if ((page == 1 && line > 50) || (page != 1 && line > 47)) {
      ++page;
      y = 50;
      line = 0;
      plan.push_back({page, 1200, y, 10, std::to_string(page)});
      y = 120;
    }
    // A row without RA lands at the height of the row before it, yet still counts towards the page
    // break.
    if (!row[1].empty()) y += step + 10;
    for (int c = 0; c < 7; ++c) plan.push_back({page, 300 + 310 * c, y, 10, row[c]});
  }
  plan.push_back({page, 300, y + 100, 10, CountText});
  return plan;
}

}  // namespace nav

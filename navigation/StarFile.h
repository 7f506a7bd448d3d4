#pragma once
#include "PrintText.h"
// The star file "Mstars.dat" and the star list's texts and printed plan.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nav {

// Name, RA, Dec, PrpA, PrpD, SAO, Vmag as the file holds them (UTF-8 here).
using StarRow = std::array<std::string, 7>;

inline constexpr int StarRecordSize = 73;

// DataDir + "Mstars.dat".
std::filesystem::path StarFilePath();

// Records of the file's bytes: size / 73 of them, a trailing part ignored.
// A length byte above its field's capacity reads as the capacity; the
// single-byte texts are Windows-1252.
std::vector<StarRow> ParseStarRecords(const std::string& Bytes);

// The file's records, or nothing when it cannot be read.
std::optional<std::vector<StarRow>> ReadStarFile(const std::filesystem::path& File);

// The names of the file's named stars as the windows show them (the star
// list's box, a computation's title, a candidate of the identification); none
// when the file cannot be read.
std::vector<std::string> ShownStarNames(const std::filesystem::path& File);

// " File " + path + " is missing."
std::string StarFileMissingText(const std::filesystem::path& File);

// "The number of stars in the file: " and the records less the closing empty
// one; an empty file counts 0.
std::string StarCountText(size_t Records);

// The edits Edit1..Edit7 after a click on a row: the first 15, 12, 12, 8, 8,
// 6 and 4 characters of its cells.
StarRow StarEditTexts(const StarRow& Row);

// One text of the printed star list, in printer pixels.

// The whole printed list for a page PageHeight printer pixels high: title,
// rows (a row without RA does not advance the line), page numbers from page 2
// and the count line 100 pixels below the last row.
std::vector<PrintText> StarListPrintPlan(const std::vector<StarRow>& Rows, int PageHeight,
                                         const std::string& CountText);

}  // namespace nav

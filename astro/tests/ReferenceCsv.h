#pragma once
// Reading of the reference tables in tests/data (written by tests/reference/*.mjs).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace astro_test {

using CsvRow = std::vector<std::string>;

// Every line of the file split at commas, header included; "#"
// comments and empty lines are left out. A trailing comma gives an empty last field.
inline std::vector<CsvRow> ReadCsvFile(const std::string& Path) {
  std::ifstream in(Path);
  std::vector<CsvRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    CsvRow f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ',')) f.push_back(field);
    if (line.back() == ',') f.emplace_back();
    rows.push_back(std::move(f));
  }
  return rows;
}

inline std::vector<CsvRow> ReadReferenceCsv(const std::string& FileName) {
  return ReadCsvFile(std::string(KAPROL_TEST_DATA_DIR) + "/" + FileName);
}

// The rows whose first field is Kind.
inline std::vector<CsvRow> RowsOfKind(const std::vector<CsvRow>& Rows, const std::string& Kind) {
  std::vector<CsvRow> out;
  for (const CsvRow& r : Rows)
    if (!r.empty() && r[0] == Kind) out.push_back(r);
  return out;
}

}  // namespace astro_test

/*
 * Fills a data folder with the shipped files it lacks, and recognises an alert file that holds
 * nothing but the shipped alarms. For the second, the built-in alarm text is split into fields and
 * each line of the file has to find its own partner there, in whatever order the lines stand.
 */
#include "SeedFiles.h"

#include <chrono>
#include <system_error>

#include "AlertFile.h"
#include "Folders.h"
#include "ResStrings.h"
#include "SeedAlerts.h"
#include "TextUtil.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

constexpr int kAlertFileName = 65225;
constexpr int kPlaceFileName = 65204;
constexpr int kLicenseFileName = 65227;

std::vector<std::vector<std::string>> ShippedLines() {
  std::vector<std::vector<std::string>> lines;
  std::string_view rest = kSeedAlerts;
  while (!rest.empty()) {
    // On a last line without a newline, end is npos: substr takes all that is left and the loop
    // then stops on an empty view.
    const std::size_t end = rest.find('\n');
    const std::string line = TrimLine(std::string(rest.substr(0, end)));
    if (!line.empty()) lines.push_back(SplitAlertFields(line));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

// A yearly date (no "*") of the same month and day: the pass writes the
// next year's date in the user's date format.
bool SameYearlyDay(const std::string& a, const std::string& b) {
  if (a.find('*') != std::string::npos || b.find('*') != std::string::npos) return false;
  std::chrono::year_month_day x{}, y{};
  return astro::DateFromText(a, x) && astro::DateFromText(b, y) && x.month() == y.month() && x.day() == y.day();
}

// Field 1 has to read as a serial, but its value is free. Counting to the longer of the two lines
// compares extra fields as well.
bool IsShippedLine(const std::vector<std::string>& shipped, const std::vector<std::string>& line) {
  int serial = 0;
  if (!ReadLineSerial(AlertField(line, 1), serial)) return false;
  const std::size_t n = std::max(shipped.size(), line.size());
  for (std::size_t i = 2; i <= n; ++i) {
    const std::string a = TrimLine(AlertField(shipped, i)), b = TrimLine(AlertField(line, i));
    if (a != b && !(i == 3 && SameYearlyDay(a, b))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> SeedFileNames() {
  return {astro::ResStr(kAlertFileName), "Mstars.dat", "settings.ini", "kolvex.ini",
          astro::ResStr(kPlaceFileName), astro::ResStr(kLicenseFileName)};
}

std::vector<std::string> CopyMissingSeedFiles() {
  std::error_code ec;
  const fs::path alerts = AlertFilePath();
  // symlink_status does not follow links, so a dangling link under either name still counts as
  // present and holds the shipped alarms back.
  const bool noAlertsYet = !fs::exists(fs::symlink_status(alerts, ec)) &&
                           !fs::exists(fs::symlink_status(BackupFileName(alerts), ec));
  std::vector<std::string> copied;
  for (const std::string& name : SeedFileNames()) {
    if (name == astro::ResStr(kAlertFileName) && !noAlertsYet) continue;
    if (astro::CopyDataFileIfMissing(name)) copied.push_back(name);
  }
  return copied;
}

bool HoldsOnlyShippedAlerts(const fs::path& file) {
  std::vector<std::string> lines;
  if (!ReadAlertLines(file, lines)) return false;
  std::vector<std::vector<std::string>> shipped = ShippedLines();
  // A shipped line can be matched once: an alarm that stands twice in the file but is shipped once
  // makes the answer false.
  std::vector<bool> used(shipped.size(), false);
  bool any = false;
  for (const std::string& text : lines) {
    const std::string line = TrimLine(text);
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitAlertFields(line);
    bool found = false;
    for (std::size_t i = 0; i < shipped.size() && !found; ++i) {
      if (used[i] || !IsShippedLine(shipped[i], fields)) continue;
      used[i] = found = true;
    }
    if (!found) return false;
    any = true;
  }
  return any;
}

}  // namespace shell

/*
 * Stores named positions as text lines and reads them back, always working on the whole file in
 * memory. Saving first looks the name up, then reads the lines again, appends one and rewrites the
 * file. Nothing is cached between calls, so a change made to the file elsewhere is seen by the
 * next call.
 */
#include "PlaceList.h"

#include <system_error>

#include "Folders.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace nav {

namespace fs = std::filesystem;

namespace {

constexpr int kFileNotFound = 65149;
constexpr int kCoordinatesMissing = 65189;
constexpr int kFileMissing = 65190;
constexpr int kPositionSaved = 65191;
constexpr int kPlaceFile = 65204;

// The error_code overload makes a failed file query count as absent instead of throwing. A
// directory of that name is absent too.
bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

// The sign is not part of a stored degree or minute text: the letter gives it.
std::string Unsigned(const std::string& text) {
  return !text.empty() && text[0] == '-' ? text.substr(1) : text;
}

std::string NameOf(const std::string& line) { return astro::ExtractFields(line, "=", 0, 0); }

}  // namespace

fs::path PlaceListPath() { return fs::path(platform::DataDir + astro::ResStr(kPlaceFile)); }

// Texts are joined unchecked, so they must not contain "_" or ",", the separators ParsePlaceValue
// splits on.
std::string FormatPlaceValue(const PlaceFields& p) {
  return p.LatDeg + "_" + p.LatMin + "_" + (p.North ? "N" : "S") + "," + p.LonDeg + "_" +
         p.LonMin + "_" + (p.West ? "W" : "E") + "," + p.Dif;
}

PlaceFields ParsePlaceValue(const std::string& Value) {
  using astro::ExtractFields;
  PlaceFields p;
  const std::string lat = ExtractFields(Value, ",", 0, 0);
  p.LatDeg = Unsigned(ExtractFields(lat, "_", 0, 0));
  p.LatMin = Unsigned(ExtractFields(lat, "_", 1, 0));
  // Anything but "N" reads as south, a missing letter included; likewise anything but "W" below
  // reads as east.
  p.North = ExtractFields(lat, "_", 2, 0) == "N";
  const std::string lon = ExtractFields(Value, ",", 1, 0);
  p.LonDeg = Unsigned(ExtractFields(lon, "_", 0, 0));
  p.LonMin = Unsigned(ExtractFields(lon, "_", 1, 0));
  p.West = ExtractFields(lon, "_", 2, 0) == "W";
  p.Dif = ExtractFields(ExtractFields(Value, ",", 2, 0), "_", 0, 0);
  return p;
}

bool PlaceListExists(const fs::path& File) { return Exists(File); }

void SayPlaceListMissing(const fs::path& File) {
  platform::ShowMessage(astro::ResStr(kFileNotFound) + File.string());
}

// Callers must tell two results apart: nullopt means the file could not be read, an empty string
// that no value was found.
std::optional<std::string> LookupPlace(const std::string& Name, const fs::path& File) {
  std::vector<std::string> lines;
  if (!Exists(File) || !platform::ReadTextLines(File, lines)) return std::nullopt;
  const std::string wanted = astro::LowerCaseNordic(Name);
  for (const std::string& line : lines)
    if (astro::LowerCaseNordic(NameOf(line)) == wanted) return astro::ExtractFields(line, "=", 1, 0);
  return std::string();
}

std::string FindPlace(const std::string& Name, const fs::path& File) {
  std::optional<std::string> value = LookupPlace(Name, File);
  if (!value) {
    SayPlaceListMissing(File);
    return {};
  }
  return *value;
}

std::vector<std::string> LoadPlaceList(const fs::path& File) {
  std::vector<std::string> names, lines;
  if (!Exists(File) || !platform::ReadTextLines(File, lines)) {
    SayPlaceListMissing(File);
    return names;
  }
  for (const std::string& line : lines)
    if (!line.empty()) names.push_back(NameOf(line));
  return names;
}

SaveResult SavePlace(const std::string& Name, const PlaceFields& Place, const fs::path& File) {
  if (Place.LatDeg.empty() || Place.LonDeg.empty() || Name.empty()) {
    platform::ShowMessage(astro::ResStr(kCoordinatesMissing));
    return SaveResult::CoordinatesMissing;
  }
  // The lookup ignores case, so a stored "Turku" blocks saving "TURKU". An unreadable file also
  // gives an empty text here and is sorted out by the read below.
  if (!FindPlace(Name, File).empty()) return SaveResult::AlreadyThere;
  const std::string fileName = astro::ResStr(kPlaceFile);
  std::vector<std::string> lines;
  if (!Exists(File) || !platform::ReadTextLines(File, lines)) {
    platform::ShowMessage(astro::ResStr(kFileMissing) + fileName);
    return SaveResult::FileMissing;
  }
  // Rewriting the whole list keeps a last line without a line end apart from
  // the new one, and a failed write leaves the old file as it was.
  lines.push_back(Name + "=" + FormatPlaceValue(Place));
  // A failed write shows the same text as a missing file; only the returned value tells them
  // apart.
  if (!platform::WriteTextLines(File, lines)) {
    platform::ShowMessage(astro::ResStr(kFileMissing) + fileName);
    return SaveResult::WriteFailed;
  }
  platform::ShowMessage(astro::ResStr(kPositionSaved) + fileName);
  return SaveResult::Saved;
}

}  // namespace nav

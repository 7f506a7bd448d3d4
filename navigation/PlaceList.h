#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The place list "Positiot.txt": one "Name=LatDeg_LatMin_N,LonDeg_LonMin_E,Dif"
// per line. Shared by the navigation window and the settings dialog.
namespace nav {

// DataDir + "Positiot.txt".
std::filesystem::path PlaceListPath();

// One stored position, as the navigation window's controls hold it.
struct PlaceFields {
  std::string LatDeg, LatMin;
  bool North = true;
  std::string LonDeg, LonMin;
  bool West = false;
  std::string Dif;  // universal minus local time in hours
};

// "60_9.7_N,24_57.3_E,-2": the texts as they stand.
std::string FormatPlaceValue(const PlaceFields& Place);
// Reads a stored value. A leading "-" on a degree or minute text is dropped
// (the hemisphere letter alone gives the sign); the difference stops before
// its first "_"; a value without a third field gives an empty difference.
PlaceFields ParsePlaceValue(const std::string& Value);

// Whether the place list is there; when it is not, SayPlaceListMissing shows
// "File not found: " + its full path.
bool PlaceListExists(const std::filesystem::path& File = PlaceListPath());
void SayPlaceListMissing(const std::filesystem::path& File = PlaceListPath());

// The value of the first line whose name equals Name (both sides lowered with
// LowerCaseNordic, no trimming); empty when there is none. A missing file
// shows "File not found: " + its full path.
std::string FindPlace(const std::string& Name, const std::filesystem::path& File = PlaceListPath());
// As FindPlace without any message: nothing when the file is missing.
std::optional<std::string> LookupPlace(const std::string& Name,
                                       const std::filesystem::path& File = PlaceListPath());

// Every name in file order (empty lines skipped; a line without "=" is its
// own name). A missing file shows "File not found: " + its full path.
std::vector<std::string> LoadPlaceList(const std::filesystem::path& File = PlaceListPath());

enum class SaveResult { CoordinatesMissing, AlreadyThere, FileMissing, WriteFailed, Saved };
// Appends Name=value when the name is not yet in the list, showing the
// outcome; the file's earlier lines are kept and the file is replaced atomically.
SaveResult SavePlace(const std::string& Name, const PlaceFields& Place,
                     const std::filesystem::path& File = PlaceListPath());

}  // namespace nav

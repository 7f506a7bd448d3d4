#pragma once
#include <optional>
#include <string>
#include <vector>

#include "IniFile.h"
#include "PolavenSettings.h"

// The settings dialog's values: the observer's location, display options of
// the main window, the backup folder and the Alma switch, as read from and
// written to settings.ini; and the switch between the normal and the
// portable program type.
namespace shell {

struct SettingsValues {
  // [PolavenForm]; all shown only when LatDeg is stored.
  bool locationStored = false;
  std::string latDeg, latMin, lonDeg, lonMin;
  std::optional<bool> north, west;  // neither button selected on a first run
  std::string dif, height, place, temperature, pressure;
  // The location texts filled in by WithLocationInUse; empty when none.
  std::vector<std::string> locationInUse;
  // [MamForm]
  bool utc = false;
  bool memoScroll = false;
  bool calendarScroll = false;
  bool moonAz = false;
  std::string backup;
  bool backupStored = false;
  // [AlmForm]
  bool almaEvery = false;
};

SettingsValues ReadSettingsValues(const platform::IniFile& ini);

// With no location stored, the location fields become the observer in use
// (the navigation window's), so the dialog never shows empty ones.
SettingsValues WithLocationInUse(SettingsValues v, const nav::PolavenSettings& inUse);

// "&Ok" writes the location unless none was stored and none was typed (or,
// after WithLocationInUse, the one in use was left as it was).
bool WritesLocation(const SettingsValues& v);
// Writes what the dialog stores: the location keys (see WritesLocation), Utc,
// MemoScr, CalScr, MoonAz, Backup (when not empty, or emptied after being
// stored) and [AlmForm] Every; nothing else. False when the file cannot be written.
bool WriteSettingsValues(platform::IniFile& ini, const SettingsValues& v);

// The place name typed in the location box: the text before its first ",",
// blanks and TABs cut.
std::string PlaceNameFromText(const std::string& text);
// Fills the location fields from a place list value ("59_55.0_N,010_45.0_E,-1");
// the difference only when the value has one.
void ApplyPlaceValue(const std::string& value, SettingsValues& v);

// The main window's expanded height from the dialog's box: an empty box is
// set to "30"; a text that is not a whole number gives 30.
int ExpandedHeightFromText(std::string& text);

enum class ProgramType { Normal, Portable };
std::string ProgramTypeText(ProgramType type);  // "Normal", "Portable"

// The program type the dialog shows and the one before its last change.
struct ProgramTypeState {
  ProgramType shown = ProgramType::Normal;
  ProgramType beforeLastChange = ProgramType::Normal;
  std::string message;  // for a message box at opening; empty: nothing to say
};
// A "portable.ini" that appeared beside the program while this copy runs.
struct MarkerFollow {
  bool portable = false;  // DataDir is the program folder afterwards
  std::string message;    // for a message box; empty: nothing changed
};
// With "portable.ini" beside the program, DataDir becomes the program folder,
// the running copy's lock taken along, and the user's alert file goes along
// as "Change type" takes it (one there that holds only the shipped alarms
// gives way). DataDir stays where another copy runs in the program folder,
// where the alert file there holds other alerts (not only the shipped ones,
// nor the same as the user's), or where the alert file cannot be copied.
// Either way the message says where the alerts now are. A follow, and a data
// folder kept for other alerts, is recorded (RecordMarkerChoice); once the
// data folder was kept for this marker, DataDir stays without a message, as
// at a start (StartFoldersFor). The settings dialog and the Alma window
// follow the marker through this when they open.
MarkerFollow FollowPortableMarker(const std::string& programDir);

// What a start does with the folders: Normal without "portable.ini";
// Portable uses the program folder as it stands; KeepData stays in the
// user's data folder, as the user chose for this very marker; FollowOnce
// starts in the user's data folder and then follows the marker once by
// FollowPortableMarker's rule, with its box (a marker made by another user
// while the user's own data folder holds alerts).
enum class StartFolders { Normal, Portable, KeepData, FollowOnce };
StartFolders StartFoldersFor(const std::string& programDir, const std::string& userDataDir);
// Sets the folders of a start (platform::ChooseFolders, the marker followed
// or not as StartFoldersFor says). ok: every folder could be made.
struct StartChoice {
  bool ok = true;
  StartFolders folders = StartFolders::Normal;
};
StartChoice ChooseStartFolders(const std::string& programDir);
// The user's choice for the marker now beside the program (followed, or the
// data folder kept), kept in userDataDir's settings.ini for later starts.
// A marker made again is another marker: the choice ends with the old one.
void RecordMarkerChoice(const std::string& programDir, const std::string& userDataDir, bool followed);

// At opening: FollowPortableMarker; the type shown is Portable when DataDir
// is the program folder, else this copy's (Normal).
ProgramTypeState OpenProgramType(const std::string& programDir);
// The help files stay where they were: the user is told at "&Ok".
bool HelpPathChanged(const ProgramTypeState& state);

struct ProgramTypeSwitch {
  bool changed = false;
  std::vector<std::string> lines;  // for the alert message window
  std::string message;             // for a message box
};
// Creates or deletes the marker and moves DataDir (and DocDir back to the
// user's folders), copying the alert file to the new data folder without
// replacing one there, unless that one holds only the shipped alarms
// (HoldsOnlyShippedAlerts; kept as the backup where that name is free). The
// running copy's lock (RunningLock, through platform::DataDirMove) moves along, so
// that a copy started later on the new folder meets this one; when another
// copy already runs there, nothing changes and the message says so. A marker
// that cannot be made or removed, or an alert file that cannot be copied,
// leaves everything as it was and says so.
ProgramTypeSwitch SwitchProgramType(ProgramTypeState& state, const std::string& programDir);

}  // namespace shell

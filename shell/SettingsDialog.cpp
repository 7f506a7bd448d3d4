/*
 * Carries the dialog's values between settings.ini and text fields, and moves the running program
 * between the user's data folder and the program folder. A marker file beside the program selects
 * the program folder; a choice recorded in the user's settings.ini and tied to that one marker
 * tells later starts whether to follow it. A move reserves the target folder, copies the alert
 * file and only then commits, so a failure on the way leaves the data folder where it was.
 * platform::DataDir and platform::DocDir are shared state, so the order of saving, changing and
 * restoring them matters.
 */
#include "SettingsDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "AlmaSettings.h"
#include "BackupFile.h"
#include "Folders.h"
#include "MainSettings.h"
#include "PlaceList.h"
#include "PolavenSettings.h"
#include "ResStrings.h"
#include "SeedFiles.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultExpandedHeight = 30;  // pixels
constexpr int kFileNotFound = 65149;
constexpr int kDeleted = 65153;
constexpr int kNotFound = 65158;
constexpr int kMakeProgram = 65192;
constexpr int kCopiedToDirectory = 65193;
constexpr int kDataSubDir = 65210;
constexpr int kAlertFileName = 65225;
// Used in messages only; the file on disk is named by platform::kPortableMarker.
const std::string kMarkerName = "\xC2\xB4portable.ini\xC2\xB4";  // "´portable.ini´"
const std::string kMarkerContent = " \n";

const char* Flag(bool on) { return on ? "1" : "0"; }

// A text of blanks alone ends with b equal to e and gives an empty string.
std::string Trimmed(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

// Every text of the location, in one list to compare.
std::vector<std::string> LocationTexts(const SettingsValues& v) {
  // A side not chosen yet becomes an empty text, which differs from both letters, so choosing one
  // counts as an edit.
  const auto side = [](const std::optional<bool>& first, const char* yes, const char* no) {
    return first ? std::string(*first ? yes : no) : std::string();
  };
  return {v.latDeg, v.latMin, side(v.north, "N", "S"), v.lonDeg,      v.lonMin,     side(v.west, "W", "E"),
          v.dif,    v.height, v.place,                  v.temperature, v.pressure};
}

enum class CopyOutcome { Copied, Kept, NoSource, Failed };

// The alert file goes along to the new data folder; one already there stays,
// unless it holds only the alarms shipped with the program: the user's file
// replaces it then (in one step), that one kept aside under the backup name
// when that is free.
CopyOutcome CopyWithoutReplacing(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::exists(to, ec)) {
    if (!fs::is_regular_file(from, ec)) return CopyOutcome::NoSource;
    return platform::CopyFileSafe(from, to, false) ? CopyOutcome::Copied : CopyOutcome::Failed;
  }
  // The file there gives way only if it holds just the shipped alarms, there is a file to bring,
  // and that file holds more than the shipped alarms. In every other case the result is Kept, even
  // with no source file.
  if (!HoldsOnlyShippedAlerts(to) || !fs::is_regular_file(from, ec) || HoldsOnlyShippedAlerts(from))
    return CopyOutcome::Kept;
  const fs::path aside = platform::BackupFileName(to);
  const bool keptSeed = platform::CopyFileSafe(to, aside, false);
  if (platform::CopyFileSafe(from, to, true)) return CopyOutcome::Copied;
  // Removes only the copy set aside a moment ago; a backup that already had the name leaves
  // keptSeed false and is not touched.
  if (keptSeed) fs::remove(aside, ec);
  return CopyOutcome::Failed;
}

// Another user's (or an older) alert file in the folder: neither nobody's
// alerts (the shipped alarms) nor the same as the user's own.
bool HoldsOtherAlerts(const fs::path& there, const fs::path& mine) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(there, ec)) || HoldsOnlyShippedAlerts(there)) return false;
  std::string a, b;
  // A file that cannot be read, on either side, counts as different, so doubt keeps the two
  // folders apart.
  return !platform::ReadBytes(there, a) || !platform::ReadBytes(mine, b) || a != b;
}

// [MamForm] key of the user's own settings: "P|" or "D|" + the marker's identity.
constexpr const char* kMarkerChoiceKey = "PortableChoice";

// The marker by its folder and by the file itself: one made again (even by
// the same name) is another marker. Empty without one.
bool StatMarker(const std::string& prog, struct stat& st) {
  // The name is joined straight on, so prog has to end with a slash.
  return ::stat((prog + platform::kPortableMarker).c_str(), &st) == 0;
}

// Gives folder, device, inode and modification time, such as "/opt/a/|2049:77:1700000000.5". The
// nanoseconds are not padded, which does no harm in a text that is only compared. Writing to the
// marker changes its time and so makes it another marker too.
std::string MarkerIdentity(const std::string& prog) {
  struct stat st {};
  if (!StatMarker(prog, st)) return "";
  return prog + "|" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// 'P' (followed), 'D' (data folder kept) or 0: nothing recorded for this marker.
char RecordedChoice(const std::string& prog, const std::string& userData) {
  const std::string id = MarkerIdentity(prog);
  if (id.empty()) return 0;
  const std::string v = platform::IniFile(userData + "settings.ini").ReadString(kMainSection, kMarkerChoiceKey, "");
  // The value is a letter, a bar and the identity: in "D|/opt/a/|2049:77:1700000000.5" everything
  // from position 2 has to equal the present marker's identity, so a record for an earlier marker
  // gives 0.
  if (v.size() < 2 || v[1] != '|' || v.compare(2, std::string::npos, id) != 0) return 0;
  return v[0] == 'P' || v[0] == 'D' ? v[0] : 0;
}

// Compares the file's owner with the effective user; false when there is no marker.
bool MadeByAnotherUser(const std::string& prog) {
  struct stat st {};
  return StatMarker(prog, st) && st.st_uid != ::geteuid();
}

// Someone's alerts: neither empty nor only the shipped alarms.
bool HoldsAlerts(const fs::path& file) {
  std::string bytes;
  if (!platform::ReadBytes(file, bytes) || HoldsOnlyShippedAlerts(file)) return false;
  // HoldsOnlyShippedAlerts is false for a blank file as well, so a character other than white
  // space is needed before the file counts as someone's alerts.
  return bytes.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string Unchanged() { return "; the program type was not changed."; }

std::string RunningElsewhere(const std::string& dir) { return platform::RunningElsewhereText(dir, Unchanged()); }

}  // namespace

SettingsValues ReadSettingsValues(const platform::IniFile& ini) {
  SettingsValues v;
  const char* nav = nav::kPolavenSection;
  // The degrees of latitude decide for the whole location: without that key the other location
  // keys are not read, and north and west stay unset.
  if (ini.ValueExists(nav, nav::kLatDegKey)) {
    v.locationStored = true;
    auto read = [&](const char* key, std::string& value) {
      if (ini.ValueExists(nav, key)) value = ini.ReadString(nav, key, "");
    };
    read(nav::kLatDegKey, v.latDeg);
    read(nav::kLatMinKey, v.latMin);
    read(nav::kLonDegKey, v.lonDeg);
    read(nav::kLonMinKey, v.lonMin);
    // Shown whenever stored, whichever time the navigation window uses.
    read(nav::kDifKey, v.dif);
    read(nav::kHeightKey, v.height);
    read(nav::kPlaceKey, v.place);
    read(nav::kTempKey, v.temperature);
    read(nav::kPressureKey, v.pressure);
    // The default "-1" is neither letter, so in a stored location a missing side reads as false
    // (south or east), not as unset.
    v.north = ini.ReadString(nav, nav::kLatPosKey, "-1") == "N";
    v.west = ini.ReadString(nav, nav::kLonPosKey, "-1") == "W";
  }
  auto flag = [&](const char* section, const char* key) {
    return ini.ReadString(section, key, "-1") == "1";
  };
  v.utc = flag(kMainSection, kUtcKey);
  v.memoScroll = flag(kMainSection, kMemoScrollKey);
  v.calendarScroll = flag(kMainSection, kCalendarScrollKey);
  v.moonAz = flag(kMainSection, kMoonAzKey);
  // Kept apart from the folder's text so that WriteSettingsValues can tell a box emptied now from
  // one that never had a folder.
  v.backupStored = ini.ValueExists(kMainSection, kBackupFolderKey);
  v.backup = ReadBackupFolder(ini);
  v.almaEvery = nav::ReadAlmaEvery(ini);
  return v;
}

SettingsValues WithLocationInUse(SettingsValues v, const nav::PolavenSettings& inUse) {
  if (v.locationStored) return v;
  v.latDeg = inUse.LatDeg;
  v.latMin = inUse.LatMin;
  v.north = inUse.North;
  v.lonDeg = inUse.LonDeg;
  v.lonMin = inUse.LonMin;
  v.west = inUse.West;
  v.dif = inUse.Dif;
  v.height = inUse.Height;
  v.place = inUse.Place;
  v.temperature = inUse.Temperature;
  v.pressure = inUse.Pressure;
  // Taken after the fields are filled, as the state WritesLocation compares with: one changed
  // minute makes the lists differ, while an untouched dialog writes no location.
  v.locationInUse = LocationTexts(v);
  return v;
}

bool WritesLocation(const SettingsValues& v) {
  if (v.locationStored) return true;
  if (!v.locationInUse.empty()) return LocationTexts(v) != v.locationInUse;
  // Reached with no location stored and none filled in. Only degrees and minutes count here: a
  // place name or a height alone does not cause a write.
  for (const std::string* t : {&v.latDeg, &v.latMin, &v.lonDeg, &v.lonMin})
    if (!Trimmed(*t).empty()) return true;
  return false;
}

bool WriteSettingsValues(platform::IniFile& ini, const SettingsValues& v) {
  bool ok = true;
  if (WritesLocation(v)) {
    nav::PolavenSettings s;
    s.LatDeg = v.latDeg;
    s.LatMin = v.latMin;
    // A side left unset is passed on as false, the same value as south, and for West as east.
    s.North = v.north.value_or(false);
    s.LonDeg = v.lonDeg;
    s.LonMin = v.lonMin;
    s.West = v.west.value_or(false);
    s.Dif = v.dif;
    s.Height = v.height;
    s.Place = v.place;
    s.Temperature = v.temperature;
    s.Pressure = v.pressure;
    ok = nav::WriteObserverLocation(ini, s) && ok;
  }
  platform::IniValues main = {{kUtcKey, Flag(v.utc)},
                               {kMemoScrollKey, Flag(v.memoScroll)},
                               {kCalendarScrollKey, Flag(v.calendarScroll)},
                               {kMoonAzKey, Flag(v.moonAz)}};
  // An emptied box switches the backup at close off.
  if (!v.backup.empty() || v.backupStored) main.emplace_back(kBackupFolderKey, v.backup);
  // The call stands before ok, so it runs even when the location could not be written; one failed
  // part is enough for a false result.
  ok = ini.RewriteSection(kMainSection, main) && ok;
  ok = nav::WriteAlmaEvery(ini, v.almaEvery) && ok;
  return ok;
}

std::string PlaceNameFromText(const std::string& text) {
  // Without a comma, find gives npos and the whole text is taken; " Oslo , Norway" gives "Oslo".
  return Trimmed(text.substr(0, text.find(',')));
}

void ApplyPlaceValue(const std::string& value, SettingsValues& v) {
  const nav::PlaceFields p = nav::ParsePlaceValue(value);
  v.latDeg = p.LatDeg;
  v.latMin = p.LatMin;
  v.north = p.North;
  v.lonDeg = p.LonDeg;
  v.lonMin = p.LonMin;
  v.west = p.West;
  if (!p.Dif.empty()) v.dif = p.Dif;
}

int ExpandedHeightFromText(std::string& text) {
  if (text.empty()) text = std::to_string(kDefaultExpandedHeight);
  return platform::StrToIntDef(text, kDefaultExpandedHeight);
}

std::string ProgramTypeText(ProgramType type) {
  return astro::ResStr(type == ProgramType::Portable ? 65203 : 65202);
}

MarkerFollow FollowPortableMarker(const std::string& programDir) {
  MarkerFollow r;
  const std::string prog = platform::WithSlash(programDir);
  if (!platform::IsPortable(prog)) return r;
  // The folders are compared as text, so DataDir needs its closing slash just as prog does. Being
  // there already is no news and brings no message.
  if (platform::DataDir == prog) {
    r.portable = true;
    return r;
  }
  // The user kept the data folder for this very marker: that holds, as at a start.
  if (RecordedChoice(prog, platform::DataDir) == 'D') return r;
  const std::string fileName = astro::ResStr(kAlertFileName);
  // Saved before Commit moves DataDir: the choice has to be recorded in the old folder's
  // settings.ini, and the message names that folder.
  const std::string oldData = platform::DataDir;
  const std::string mine = oldData + fileName, there = prog + fileName;
  const std::string found = kMarkerName + " found in " + prog;
  const std::string stays = ": this copy keeps the data folder " + oldData + ", and its alerts stay in " + mine;
  platform::DataDirMove lock;
  // Neither a refused reservation nor a failed copy is recorded, so the next opening tries again;
  // other alerts in the program folder do settle the choice.
  if (!lock.Reserve(prog)) {
    r.message = platform::RunningElsewhereText(prog, "; this copy keeps the data folder " + oldData);
    return r;
  }
  if (HoldsOtherAlerts(there, mine)) {
    RecordMarkerChoice(prog, oldData, false);
    r.message = found + ", but " + there + " holds other alerts" + stays;
    return r;
  }
  // After the check above, a file that stays in the program folder either equals the user's own or
  // holds only shipped alarms with nothing of the user's to replace it.
  const CopyOutcome copy = CopyWithoutReplacing(mine, there);
  if (copy == CopyOutcome::Failed) {
    r.message = found + ", but " + fileName + " could not be copied to directory " + prog + stays;
    return r;
  }
  lock.Commit();
  RecordMarkerChoice(prog, oldData, true);
  r.portable = true;
  r.message = found + ": the data folder is now " + prog + ", and the alerts " +
              (copy == CopyOutcome::Copied ? "of " + mine + " were copied to " : "are in ") + there;
  return r;
}

StartFolders StartFoldersFor(const std::string& programDir, const std::string& userDataDir) {
  const std::string prog = platform::WithSlash(programDir);
  const std::string user = platform::WithSlash(userDataDir);
  if (!platform::IsPortable(prog)) return StartFolders::Normal;
  // A recorded choice outranks the marker's owner; 0, for no record, goes on to the ownership test
  // below.
  switch (RecordedChoice(prog, user)) {
    case 'D':
      return StartFolders::KeepData;
    case 'P':
      return StartFolders::Portable;
    default:
      break;
  }
  // A marker of the user's own (a stick, "Change type") is used as it stands.
  if (MadeByAnotherUser(prog) && HoldsAlerts(user + astro::ResStr(kAlertFileName))) return StartFolders::FollowOnce;
  return StartFolders::Portable;
}

StartChoice ChooseStartFolders(const std::string& programDir) {
  const std::string sub = astro::ResStr(kDataSubDir);
  const std::string doc = platform::DocDir;
  const std::string user = platform::UserDataDir(sub);
  // UserDataDir sets DocDir as a side effect. Only the path is wanted at this point, so the value
  // saved above is put back before ChooseFolders runs.
  platform::DocDir = doc;
  StartChoice r;
  r.folders = StartFoldersFor(programDir, user);
  // The last argument is false for KeepData and FollowOnce: both begin in the user's data folder
  // although the marker is there.
  r.ok = platform::ChooseFolders(programDir, sub,
                                 r.folders == StartFolders::Normal || r.folders == StartFolders::Portable);
  return r;
}

void RecordMarkerChoice(const std::string& programDir, const std::string& userDataDir, bool followed) {
  const std::string prog = platform::WithSlash(programDir);
  const std::string id = MarkerIdentity(prog);
  // Without a marker there is no identity to tie a choice to, and nothing is written.
  if (id.empty()) return;
  platform::IniFile ini(platform::WithSlash(userDataDir) + "settings.ini");
  // There is one key for all markers, so a new choice replaces the last one, even one made for
  // another program folder.
  ini.WriteString(kMainSection, kMarkerChoiceKey, std::string(followed ? "P|" : "D|") + id);
}

ProgramTypeState OpenProgramType(const std::string& programDir) {
  ProgramTypeState state;
  const MarkerFollow follow = FollowPortableMarker(programDir);
  state.message = follow.message;
  if (follow.portable) state.shown = ProgramType::Portable;
  // Both types start equal, so HelpPathChanged stays false until a switch has succeeded.
  state.beforeLastChange = state.shown;
  return state;
}

// Each successful switch sets the two to opposite types, so after the first one this stays true,
// also after going there and back.
bool HelpPathChanged(const ProgramTypeState& state) { return state.shown != state.beforeLastChange; }

ProgramTypeSwitch SwitchProgramType(ProgramTypeState& state, const std::string& programDir) {
  ProgramTypeSwitch r;
  const std::string prog = platform::WithSlash(programDir);
  const fs::path marker = prog + platform::kPortableMarker;
  const std::string fileName = astro::ResStr(kAlertFileName);
  std::error_code ec;
  platform::DataDirMove lock;

  if (state.shown == ProgramType::Normal) {
    // Reserved before the marker is made, so that another copy running there stops the switch
    // while there is still nothing to undo.
    if (!lock.Reserve(prog)) {
      r.message = RunningElsewhere(prog);
      return r;
    }
    // Remembered so that a failed copy removes only a marker made here, not one that stood there
    // before.
    const bool hadMarker = fs::exists(marker, ec);
    if (!hadMarker && !platform::WriteTextFile(marker, kMarkerContent)) {
      r.message = kMarkerName + " could not be created in " + prog + Unchanged();
      return r;
    }
    const CopyOutcome copy = CopyWithoutReplacing(platform::DataDir + fileName, prog + fileName);
    if (copy == CopyOutcome::Failed) {
      if (!hadMarker) fs::remove(marker, ec);
      r.message = fileName + " could not be copied to directory " + prog + Unchanged();
      return r;
    }
    // Read before Commit moves DataDir; the recorded choice and the file-not-found line below need
    // the old folder.
    const std::string oldData = platform::DataDir;
    lock.Commit();
    RecordMarkerChoice(prog, oldData, true);  // a marker that was there already is now this user's choice too
    state.beforeLastChange = ProgramType::Normal;
    state.shown = ProgramType::Portable;
    r.changed = true;
    r.lines.push_back(astro::ResStr(kMakeProgram) + kMarkerName);
    switch (copy) {
      case CopyOutcome::Copied:
        r.lines.push_back(fileName + astro::ResStr(kCopiedToDirectory) + prog);
        break;
      case CopyOutcome::Kept:
        r.lines.push_back(fileName + " already in directory " + prog + ", kept as it was");
        break;
      // Only NoSource gets here, since Failed has returned above: the switch holds without an
      // alert file, and the line tells where it was looked for.
      default:
        r.lines.push_back(astro::ResStr(kFileNotFound) + oldData + fileName);
        break;
    }
    return r;
  }

  if (!fs::exists(marker, ec)) {
    r.message = kMarkerName + " " + astro::ResStr(kNotFound);
    return r;
  }
  // UserDataDir on the next line changes DocDir, so each failing return below puts this value
  // back.
  const std::string oldDoc = platform::DocDir;
  const std::string newData = platform::UserDataDir(astro::ResStr(kDataSubDir));
  // The error is not tested here: if the folder could not be made and Reserve still passes, the
  // is_directory check below turns it into a failed copy.
  fs::create_directories(newData, ec);
  if (!lock.Reserve(newData)) {
    platform::DocDir = oldDoc;
    r.message = RunningElsewhere(newData);
    return r;
  }
  // The marker goes before the copy, so one that cannot be deleted stops the switch before an
  // alert file is written to the user's folder.
  if (!fs::remove(marker, ec)) {
    platform::DocDir = oldDoc;
    r.message = kMarkerName + " could not be deleted from " + prog + Unchanged();
    return r;
  }
  fs::create_directories(platform::DocDir, ec);
  const CopyOutcome copy = fs::is_directory(newData, ec)
                               ? CopyWithoutReplacing(prog + fileName, newData + fileName)
                               : CopyOutcome::Failed;
  if (copy == CopyOutcome::Failed) {
    platform::DocDir = oldDoc;
    // The file made again has a new modification time and so another identity: a choice recorded
    // for the old marker no longer applies to it.
    const bool restored = platform::WriteTextFile(marker, kMarkerContent);
    r.message = fileName + " could not be copied to directory " + newData +
                (restored ? Unchanged() : "; " + kMarkerName + " could not be made again.");
    return r;
  }
  // No choice is recorded on the way back: with the marker gone MarkerIdentity is empty, and
  // StartFoldersFor gives Normal without looking for a record.
  lock.Commit();
  state.beforeLastChange = ProgramType::Portable;
  state.shown = ProgramType::Normal;
  r.changed = true;
  const std::string head = kMarkerName + " " + astro::ResStr(kDeleted) + " and " + fileName;
  switch (copy) {
    case CopyOutcome::Copied:
      r.lines.push_back(head + astro::ResStr(kCopiedToDirectory));
      break;
    case CopyOutcome::Kept:
      r.lines.push_back(head + " kept as it was in directory ");
      break;
    // NoSource: this names the program folder, where the file was looked for, while the new data
    // folder still follows as the last line.
    default:
      r.lines.push_back(head + astro::ResStr(kNotFound) + " in " + prog);
      break;
  }
  r.lines.push_back(newData);
  return r;
}

}  // namespace shell

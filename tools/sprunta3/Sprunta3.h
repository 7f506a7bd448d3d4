#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IniFile.h"

// The folder-tree copy tool: settings and histories, exclusions, the copy
// walk and its summary texts, free of windows.
namespace sprunta3 {

// ProgramDir() + "settings.ini": the tool's own settings beside the program.
std::filesystem::path SettingsFile();

// History sections.
extern const char* const kFromSection;  // "FromBox": path + "_" + date-time of the last copy
extern const char* const kToSection;    // "ToFolder": path alone

// A "FromBox" value's path (before the last "_") and date-time (after it).
std::string HistoryPath(const std::string& value, bool withDateTime);
std::string HistoryDateTime(const std::string& value);

// The paths of keys "0", "1", ... up to the first missing or empty key, each once.
std::vector<std::string> LoadHistory(const platform::IniFile& ini, const std::string& section);
// The value stored for path (compared with case); empty when none.
std::string FindHistoryValue(const platform::IniFile& ini, const std::string& section,
                             const std::string& path);
// Stores path (with "_" + nowText in "FromBox") under its own key, or under
// the first missing or empty key for a new path.
bool RecordHistory(platform::IniFile& ini, const std::string& section, const std::string& path,
                   const std::string& nowText);
// Removes path's key and moves the later keys down by one; false when absent.
bool RemoveHistory(platform::IniFile& ini, const std::string& section, const std::string& path);

// Local date-time texts: the short date, a blank and hh:mm:ss.
std::string DateTimeText(std::time_t t);
// Seconds of a date-time text as DateTimeText writes it; none when unreadable.
std::optional<std::time_t> ParseDateTimeText(const std::string& text);
// The second blank-separated field of a date-time text: its time.
std::string TimeOfDateTime(const std::string& text);
// Weekday names by the Part's numbering 1 = Sunday .. 7 = Saturday.
std::string WeekdayName(int sundayFirst);

// Names holding one of two strings are not copied; "/" (no file name holds
// it) excludes nothing.
struct Exclusions {
  std::string first = "/", second = "/";
  bool Excludes(const std::string& name) const;
};
Exclusions ParseExclusions(const std::string& prevText);

// A last-write time: whole seconds since 1970 (UTC) and nanoseconds.
struct FileTime {
  std::int64_t seconds = 0;
  long nanoseconds = 0;
};
// The source counts as newer when its time, cut to two-second steps, is in a
// later step than the target's (FAT keeps two-second times).
bool IsNewer(FileTime source, FileTime target);

// What a run is given, fixed when it starts.
struct RunSetup {
  std::string source;  // absolute, ends with "/"
  std::string target;  // absolute, ends with "/"
  std::string mask;
  bool subfolders = true;
  Exclusions exclusions;
};

// Where a run reports.
class RunSink {
 public:
  virtual ~RunSink() = default;
  // A copied file: target + three blanks + the source's date-time text.
  virtual void Copied(const std::string& line) = 0;
  // A file that was to be copied and was not: its line and the reason.
  virtual void Failed(const std::string& line, const std::string& reason) = 0;
  // After every file and folder: lets the message loop run; true stops the run.
  virtual bool Yield() = 0;
  // Once at the end of a run that copied: flushes the target's file system.
  virtual void Flush(const std::string& target);
};

struct RunResult {
  int copied = 0;
  std::int64_t totalKB = 0;  // sum of copied sizes / 1000, each truncated
  std::vector<std::string> failures;
  bool cancelled = false;
};

// Copies every file of the source folder (and its subfolders) matching the
// mask that is missing in the target tree or newer there, each as a file that
// takes its name only when whole, with the source's mode and the time read
// before copying. A copy that holds its source's bytes under a later time
// gets the source's time, nothing copied. Temporaries that a killed run left beside the files it
// copies go. Linked folders, FIFOs, sockets and devices are not entered or
// copied; a link to a file is copied as that file.
RunResult CopyTree(const RunSetup& setup, RunSink& sink);

// Checks the two texts before a run (both given and absolute paths, the
// target on a file system that is there, the source an existing folder); an
// empty result lets it go on, else the message to show.
std::string CheckRunTexts(const std::string& fromText, const std::string& toText);
// A source or target that lies inside the other (compared as real paths)
// would copy into itself or over its own files: the message, or empty.
std::string CheckOverlap(const std::string& source, const std::string& target);

// "12 files copied, in all  3.4 MB": KB below 1000, MB up to 999999, else GB,
// one decimal with halves rounded up.
std::string SizeText(std::int64_t totalKB);
std::string SummaryText(int copied, std::int64_t totalKB);
// "Time: " minutes:ss:zzz, minutes not wrapped at 60.
std::string ElapsedText(std::int64_t milliseconds);

// "&Same Path": the target for the source on the target's file system.
// mountOf gives the mount point of an absolute path. Empty fromText: the
// message in *message and an empty result.
std::string SamePath(const std::string& fromText, const std::string& toText,
                     const std::function<std::string(const std::string&)>& mountOf,
                     std::string* message);

}  // namespace sprunta3

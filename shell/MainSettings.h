#pragma once
#include <string>

#include "IniFile.h"

namespace shell {

// [MamForm] keys shared by the main window and the settings dialog.
inline constexpr const char* kMainSection = "MamForm";
inline constexpr const char* kUtcKey = "Utc";              // "1": the digital clock shows UT
inline constexpr const char* kMemoScrollKey = "MemoScr";   // stored and shown only
inline constexpr const char* kCalendarScrollKey = "CalScr";
inline constexpr const char* kMoonAzKey = "MoonAz";        // "1": Moon azimuth in degrees
inline constexpr const char* kBackupFolderKey = "Backup";  // empty or absent: no backup at close

// The screen as the main window sees it.
struct ScreenInfo {
  int width = 1024;
  int height = 768;
  int ppi = 96;  // logical pixels per inch
  double fontPoints = 9;  // the application font's size
  bool large() const { return ppi == 120; }
};

// Heights of the main window that depend on the screen.
int MinimumMainHeight(const ScreenInfo& s);  // 230 large, else 205
int CompactMainHeight(const ScreenInfo& s);  // after collapsing
// Lines of the upcoming-alerts memo when [MamForm] Lines holds none: the
// screen's height over 20 pixels a line at 96 pixels per inch and a 9-point
// font, 25 at 120, and in proportion at any other resolution and font size.
int DefaultMemoLineCount(const ScreenInfo& s);

// [MamForm] as read when the main window is created.
struct MainSettings {
  int top = 0;
  int left = 0;
  int height = 205;
  bool hasPosition = false;
  int savedHeight = -1;
  int expandedHeight = 0;
  int memoLineWidth = 19;  // Marks
  int memoLineCount = 0;   // Lines
  std::string sound = "lbSound";
  std::string max = "5";
  std::string messColor = "clBtnFace";
  std::string textColor = "clBlack";
  std::string file = "lbFile";
  bool utc = false;
  bool moonAz = false;
  bool calendarScroll = false;
  bool planetAlerts = false;
  bool onTop = false;
};

// Reads [MamForm]; values that are not numbers fall back to the defaults.
// windowWidth is the main window's width, used to keep it on the screen.
MainSettings ReadMainSettings(const platform::IniFile& ini, const ScreenInfo& screen,
                              int windowWidth, int designedHeight);

// What the main window holds when it closes.
struct MainWindowState {
  int top = 0;
  int left = 0;
  int height = 205;
  int expandedHeight = 0;
  int compactAdded = 0;  // the room the user's font took below the clock: compact is that much taller
  std::string sound, max, messColor, textColor, file, digital;
  bool onTop = false;
};

// Writes [MamForm] as the window leaves it. False when the file cannot be written.
bool SaveMainSettings(platform::IniFile& ini, const MainWindowState& st, const ScreenInfo& screen);

// The folder the alert file is copied to at close; empty for none.
std::string ReadBackupFolder(const platform::IniFile& ini);

// Copies the alert file into the backup folder ([MamForm] Backup), never leaving a
// half-written copy. Empty folder: nothing to do (true). False with error set on failure.
bool BackupAlertFile(const std::string& alertFile, const std::string& backupFolder,
                     std::string& error);

}  // namespace shell

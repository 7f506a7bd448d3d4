/*
 * Reads and writes the main window's settings in the ini file and copies the alert file to a
 * backup folder. ReadMainSettings starts from defaults that depend on the screen and replaces them
 * with the stored values that can be used, so a missing or damaged entry leaves a workable window.
 * SaveMainSettings writes the window's state back in the same format, with the position packed
 * into "fAm". BackupAlertFile takes the folder that ReadBackupFolder returns and reports failure
 * through its error text.
 */
#include "MainSettings.h"

#include <climits>
#include <cstdint>
#include <filesystem>

#include "DriveHelpers.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace shell {
namespace fs = std::filesystem;
using platform::StrToIntDef;

int MinimumMainHeight(const ScreenInfo& s) { return s.large() ? 230 : 205; }
int CompactMainHeight(const ScreenInfo& s) { return s.ppi == 96 ? 196 : 224; }

int DefaultMemoLineCount(const ScreenInfo& s) {
  const int ppi = s.ppi > 0 ? s.ppi : 96;
  const double points = s.fontPoints > 0 ? s.fontPoints : 9;
  // A line is 20 pixels at 96 ppi and 9 points and grows with both: 144 ppi gives 30 pixels, so a
  // screen 1080 high holds 36 lines.
  const double line = 20.0 * ppi / 96 * points / 9;
  return static_cast<int>(s.height / line + 1e-9);  // a whole count stays whole
}

MainSettings ReadMainSettings(const platform::IniFile& ini, const ScreenInfo& screen,
                              int windowWidth, int designedHeight) {
  const std::string S = kMainSection;
  MainSettings m;
  m.height = designedHeight;
  m.left = screen.width - windowWidth;
  m.top = 0;

  std::string fAm = ini.ReadString(S, "fAm", "-1");
  if (fAm != "-1") {
    // The fields are "0,top,left,height", as SaveMainSettings writes them. INT32_MIN marks a field
    // that is not a number, since 0 and negative positions are valid.
    int top = StrToIntDef(astro::GetFields(fAm, ",", 2, 1), INT32_MIN);
    int left = StrToIntDef(astro::GetFields(fAm, ",", 3, 1), INT32_MIN);
    int height = StrToIntDef(astro::GetFields(fAm, ",", 4, 1), INT32_MIN);
    // A damaged position keeps the default place rather than failing.
    if (top != INT32_MIN && left != INT32_MIN) {
      m.hasPosition = true;
      m.top = top;
      m.left = left > screen.width - windowWidth ? screen.width - windowWidth : left;
    }
    if (height != INT32_MIN && height > 0) {
      m.height = height;
      m.savedHeight = height;
    }
  }
  // Applied after the stored height, so it limits that and the designed height alike; savedHeight
  // keeps the stored number unchanged.
  if (m.height < MinimumMainHeight(screen)) m.height = MinimumMainHeight(screen);

  std::string marks = ini.ReadString(S, "Marks", "-1");
  int mk = StrToIntDef(marks, 0);
  // A missing, unreadable, zero or negative width gives 19.
  m.memoLineWidth = (marks == "-1" || mk <= 0) ? 19 : mk;
  m.memoLineCount = StrToIntDef(ini.ReadString(S, "Lines", "0"), 0);
  if (m.memoLineCount < 0) m.memoLineCount = 0;

  m.sound = ini.ReadString(S, "Sound", m.sound);
  m.max = ini.ReadString(S, "Max", m.max);
  m.messColor = ini.ReadString(S, "Mcolor", m.messColor);
  m.textColor = ini.ReadString(S, "Tcolor", m.textColor);
  m.file = ini.ReadString(S, "File", m.file);

  m.utc = ini.ReadString(S, kUtcKey, "-1") == "1";
  m.moonAz = ini.ReadString(S, kMoonAzKey, "-1") == "1";
  m.calendarScroll = ini.ReadString(S, kCalendarScrollKey, "-1") == "1";
  m.planetAlerts = ini.ReadString(S, "Planet", "-1") == "1";
  m.onTop = ini.ReadString(S, "OnTop", "-1") == "1";

  int h = ini.ReadInteger(S, "Height", -1);
  m.expandedHeight = h >= 0 ? h : screen.height - (screen.large() ? 50 : 40);

  // A count of 0 stands for "not set" and is worked out from the screen; missing, unreadable and
  // negative entries have all become 0 by now.
  if (m.memoLineCount == 0) m.memoLineCount = DefaultMemoLineCount(screen);
  return m;
}

bool SaveMainSettings(platform::IniFile& ini, const MainWindowState& st, const ScreenInfo& screen) {
  const std::string S = kMainSection;
  int h = st.height < MinimumMainHeight(screen) ? MinimumMainHeight(screen) : st.height;
  platform::IniValues values = {
      {"fAm", "0," + std::to_string(st.top) + "," + std::to_string(st.left) + "," + std::to_string(h)},
      {"Sound", st.sound},
      {"Max", st.max},
      {"Mcolor", st.messColor},
      {"Tcolor", st.textColor},
      {"File", st.file},
      {kUtcKey, st.digital == "1" ? "1" : "0"},
      {"OnTop", st.onTop ? "1" : "0"},
  };
  const int compact = 230 + st.compactAdded;
  // Only a height above the compact size is stored as "Height". With compactAdded 0, a window 205
  // high whose expandedHeight is 900 stores 900, so closing it while compact keeps the expanded
  // size.
  if (st.height > compact)
    values.emplace_back("Height", std::to_string(st.height));
  else if (st.expandedHeight > compact)
    values.emplace_back("Height", std::to_string(st.expandedHeight));
  return ini.RewriteSection(S, values);
}

std::string ReadBackupFolder(const platform::IniFile& ini) {
  return ini.ReadString(kMainSection, kBackupFolderKey, "");
}

bool BackupAlertFile(const std::string& alertFile, const std::string& backupFolder,
                     std::string& error) {
  error.clear();
  // No folder set means no backup is wanted, which counts as success.
  if (backupFolder.empty()) return true;
  std::string folder = backupFolder;
  // Backup folders written by the Windows program end in a backslash.
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  // A folder given as "/" alone has lost its only character to the loop above, so the root is put
  // back.
  if (folder.empty()) folder = "/";
  bool noDisk = false;
  std::error_code ec;
  // The result is judged by is_directory below, because create_directories also returns false when
  // the folder already exists.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    error = platform::DriveReady(folder, noDisk) ? "cannot create " + folder : "not ready: " + folder;
    return false;
  }
  fs::path target = fs::path(folder) / fs::path(alertFile).filename();
  if (!platform::CopyFileSafe(alertFile, target, true)) {
    error = "cannot copy " + alertFile + " to " + target.string();
    return false;
  }
  return true;
}

}  // namespace shell

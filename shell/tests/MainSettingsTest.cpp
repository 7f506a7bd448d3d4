/*
 * Tests how the main window's settings are read from an ini file, completed with defaults that
 * depend on the screen, and written back, and how the alert file is backed up. The reading tests
 * go through ReadFrom, which puts the given text into a fresh folder, so no test sees another's
 * file. The saving tests fill a MainWindowState and look at the resulting file or key.
 */
#include <gtest/gtest.h>

#include "IniFile.h"
#include "MainSettings.h"
#include "TempHome.h"

using namespace shell;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
const ScreenInfo kScreen{1280, 1024, 96};

// 116 is the window width from which the rightmost left edge is reckoned, and 205 the height taken
// when none is stored.
MainSettings ReadFrom(const std::string& ini, const ScreenInfo& screen = kScreen) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "settings.ini", ini);
  platform::IniFile f(dir / "settings.ini");
  return ReadMainSettings(f, screen, 116, 205);
}
}  // namespace

TEST(MainSettings, DefaultsWithoutFile) {
  auto m = ReadFrom("");
  EXPECT_FALSE(m.hasPosition);
  // Without a stored place the window stands in the upper right corner: 1280 - 116 = 1164.
  EXPECT_EQ(m.top, 0);
  EXPECT_EQ(m.left, 1280 - 116);
  EXPECT_EQ(m.memoLineWidth, 19);
  EXPECT_EQ(m.memoLineCount, 1024 / 20);  // 51 lines at 96 ppi
  // The 40 pixels left free grow with the resolution; at 120 ppi they are 50.
  EXPECT_EQ(m.expandedHeight, 1024 - 40);
  EXPECT_EQ(m.sound, "lbSound");
  EXPECT_EQ(m.max, "5");
  EXPECT_EQ(m.messColor, "clBtnFace");
  EXPECT_EQ(m.textColor, "clBlack");
  EXPECT_EQ(m.file, "lbFile");
  EXPECT_FALSE(m.utc || m.moonAz || m.calendarScroll || m.planetAlerts || m.onTop);
}

// In fAm the second number is the top, the third the left edge and the fourth the height:
// 0,40,500,300 gives 40, 500 and 300.
TEST(MainSettings, ReadsStoredValues) {
  auto m = ReadFrom(
      "[MamForm]\nfAm=0,40,500,300\nMarks=25\nLines=12\nSound=bird.wav\nMax=3\n"
      "Mcolor=clYellow\nTcolor=clRed\nFile=Calendar\nUtc=1\nMoonAz=1\nCalScr=1\n"
      "Planet=1\nOnTop=1\nHeight=600\n");
  EXPECT_TRUE(m.hasPosition);
  EXPECT_EQ(m.top, 40);
  EXPECT_EQ(m.left, 500);
  EXPECT_EQ(m.height, 300);
  EXPECT_EQ(m.savedHeight, 300);
  EXPECT_EQ(m.memoLineWidth, 25);
  EXPECT_EQ(m.memoLineCount, 12);
  EXPECT_EQ(m.sound, "bird.wav");
  EXPECT_EQ(m.file, "Calendar");
  EXPECT_TRUE(m.utc && m.moonAz && m.calendarScroll && m.planetAlerts && m.onTop);
  EXPECT_EQ(m.expandedHeight, 600);
}

// A window stored at 5000 would be out of sight on a screen 1280 wide. Only the left edge is
// moved; the top stays at 10.
TEST(MainSettings, LeftBeyondTheScreenIsPulledBack) {
  auto m = ReadFrom("[MamForm]\nfAm=0,10,5000,205\n");
  EXPECT_EQ(m.left, 1280 - 116);
  EXPECT_EQ(m.top, 10);
}

TEST(MainSettings, GarbageFallsBackToDefaults) {
  // One unreadable number is enough to drop the whole position, whereas each of the other keys
  // falls back by itself.
  auto m = ReadFrom("[MamForm]\nfAm=0,x,,abc\nMarks=wide\nLines=many\nHeight=tall\n");
  EXPECT_FALSE(m.hasPosition);
  EXPECT_EQ(m.left, 1280 - 116);
  EXPECT_EQ(m.height, 205);
  EXPECT_EQ(m.memoLineWidth, 19);
  EXPECT_EQ(m.memoLineCount, 1024 / 20);
  EXPECT_EQ(m.expandedHeight, 1024 - 40);
}

TEST(MainSettings, MarksZeroAndLargeScreen) {
  auto m = ReadFrom("[MamForm]\nMarks=0\n", ScreenInfo{1600, 1200, 120});
  EXPECT_EQ(m.memoLineWidth, 19);
  EXPECT_EQ(m.memoLineCount, 1200 / 25);
  EXPECT_EQ(m.expandedHeight, 1200 - 50);
  EXPECT_EQ(m.height, 230);  // raised to the large-screen minimum
}

// Without a stored Lines the upcoming-alerts memo takes the lines the screen's
// height holds at its resolution and font size; a stored count wins.
TEST(MainSettings, MemoLinesAtEveryResolution) {
  // A line takes 20 pixels at 96 ppi, grows with the resolution and the font size, and the
  // quotient is cut: 1200 / 31.25 = 38.4 gives 38. A stored count is kept even when it is more
  // than fits, as 60 where 25 would.
  struct Case { ScreenInfo screen; const char* ini; int lines; } cases[] = {
      {{1280, 1024, 96}, "", 1024 / 20},
      {{1600, 1200, 120}, "", 1200 / 25},
      {{1366, 768, 144}, "", 768 / 30},
      {{1366, 768, 110}, "", 768 * 96 / (20 * 110)},  // 33: between the two
      {{3840, 2160, 192}, "", 2160 / 40},
      {{1366, 768, 144}, "[MamForm]\nLines=12\n", 12},
      {{1366, 768, 144}, "[MamForm]\nLines=many\n", 768 / 30},
      // A 13.5-point application font takes as many lines as 144 pixels per inch.
      {{1366, 768, 96, 13.5}, "", 768 / 30},
      {{1600, 1200, 120, 11.25}, "", 38},  // lines of 31.25 pixels
      {{1366, 768, 120, 6.75}, "", 40},    // a smaller font, more lines: 18.75 pixels
      {{1366, 768, 144}, "[MamForm]\nLines=60\n", 60},
  };
  for (const Case& c : cases) {
    const MainSettings m = ReadFrom(c.ini, c.screen);
    EXPECT_EQ(m.memoLineCount, c.lines) << c.screen.ppi << " ppi, " << c.screen.fontPoints << " points, " << c.ini;
    EXPECT_GT(m.memoLineCount, 0);
  }
}

TEST(MainSettings, SaveWritesEveryKey) {
  auto dir = MakeTempDir();
  platform::IniFile ini(dir / "settings.ini");
  MainWindowState st;
  st.top = 5;
  st.left = 900;
  st.height = 150;  // raised to the minimum
  st.expandedHeight = 600;
  st.sound = "lbSound";
  st.max = "5";
  st.messColor = "clBtnFace";
  st.textColor = "clBlack";
  st.file = "lbFile";
  st.digital = "lbDigital";
  st.onTop = true;
  ASSERT_TRUE(SaveMainSettings(ini, st, kScreen));
  // The whole file is compared, so the order of the keys counts too, and Marks and Lines must not
  // appear. The digital text "lbDigital" is written as Utc=0.
  EXPECT_EQ(ReadBytes(dir / "settings.ini"),
            "[MamForm]\nfAm=0,5,900,205\nSound=lbSound\nMax=5\nMcolor=clBtnFace\n"
            "Tcolor=clBlack\nFile=lbFile\nUtc=0\nOnTop=1\nHeight=600\n");
}

// A height counts as expanded when it is more than 230 after compactAdded is taken off: 233 - 3 is
// not, 234 - 3 is. A compact window stores the expanded height instead, if that is above 230;
// otherwise no key is written, which the reading default -1 shows.
TEST(MainSettings, HeightKeyRules) {
  // compactAdded: the compact window grown by the user's font is no expanded one.
  struct Case { int height, expanded, compactAdded; const char* written; } cases[] = {
      {205, 600, 0, "600"}, {400, 600, 0, "400"}, {205, 230, 0, "-1"}, {231, 0, 0, "231"},
      {233, 0, 3, "-1"},    {233, 600, 3, "600"}, {234, 0, 3, "234"}};
  for (const auto& c : cases) {
    auto dir = MakeTempDir();
    platform::IniFile ini(dir / "settings.ini");
    MainWindowState st;
    st.height = c.height;
    st.expandedHeight = c.expanded;
    st.compactAdded = c.compactAdded;
    ASSERT_TRUE(SaveMainSettings(ini, st, kScreen));
    EXPECT_EQ(ini.ReadString("MamForm", "Height", "-1"), c.written) << c.height;
  }
}

TEST(MainSettings, BackupCopiesAndReportsFailure) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "Kaprol3.txt", "alerts\n");
  std::string err;
  EXPECT_TRUE(BackupAlertFile((dir / "Kaprol3.txt").string(), "", err));  // none set
  // Neither folder exists yet, so the backup has to create both, and the closing backslash must
  // not become part of a name.
  std::string folder = (dir / "back" / "deep").string() + "\\";
  ASSERT_TRUE(BackupAlertFile((dir / "Kaprol3.txt").string(), folder, err)) << err;
  EXPECT_EQ(ReadBytes(dir / "back" / "deep" / "Kaprol3.txt"), "alerts\n");
  WriteBytes(dir / "Kaprol3.txt", "newer\n");
  ASSERT_TRUE(BackupAlertFile((dir / "Kaprol3.txt").string(), (dir / "back/deep/").string(), err));
  EXPECT_EQ(ReadBytes(dir / "back" / "deep" / "Kaprol3.txt"), "newer\n");

  EXPECT_FALSE(BackupAlertFile((dir / "missing.txt").string(), (dir / "back").string(), err));
  EXPECT_FALSE(err.empty());
  // A folder cannot be made below an ordinary file, so this backup has to fail.
  WriteBytes(dir / "afile", "x");
  EXPECT_FALSE(BackupAlertFile((dir / "Kaprol3.txt").string(), (dir / "afile" / "sub").string(), err));
}

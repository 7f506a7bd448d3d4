#pragma once
// The window text tests' fixture: Kaprol3 with its data files in a temporary
// folder, a fixed clock and locale, and the cuts the windows make on purpose.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "AlertFile.h"
#include "AlmForm.h"
#include "AlmanacForm.h"
#include "BckForm.h"
#include "CalForm.h"
#include "Clock.h"
#include "ConvForm.h"
#include "CopyForm.h"
#include "Edi3Form.h"
#include "EggForm.h"
#include "Folders.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "IdentifyForm.h"
#include "IniFile.h"
#include "JupiterForm.h"
#include "KolboutBox.h"
#include "LoadForm.h"
#include "Locale.h"
#include "MainDisplay.h"
#include "MainForm.h"
#include "MamForm.h"
#include "MessForm.h"
#include "MonvelForm.h"
#include "MsgForm.h"
#include "Notifier.h"
#include "ObserverCheck.h"
#include "RivomatCore.h"
#include "SoundPlayer.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "SetForm.h"
#include "StarForm.h"
#include "Sprunta3.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "TextFitCheck.h"
#include "TimeForm.h"
#include "VantorForm.h"
#include "AboutBoxer.h"
#include "VerForm.h"

namespace kaprol3_windows {

namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::CutText;
using testsupport::KnownCut;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Cuts the windows make on purpose.
inline const std::vector<KnownCut> kKnownCuts = {
    {"Jupiterform", "Memo1", "the legend's note is prose that wraps inside the memo; the memo shows all of it",
     "1 lines cut; line 1 breaks"},
    {"Edi3Form", "edEmail", "an e-mail address of any length: the box scrolls"},
    {"Edi3Form", "edMess", "a message of any length: the box scrolls"},
    {"MonvelForm", "edUrl", "a web address of any length: the box scrolls"},
    {"CopyForm", "FileListBox2", "file names of any length: the list scrolls"},
    {"LoadForm", "lvLataukset[column 0]", "the download list hides the item name in a column 10 pixels wide"},
    {"LoadForm", "QHeaderView in lvLataukset[section 0]", "the same column's caption \"Name\""},
};

inline constexpr char kObserver[] =
    "[PolavenForm]\nLatDeg=60\nLatMin=9.7\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
    "Height=0\nTemp=10\nPressure=1010\n";

// 160 alerts, so that row and line numbers reach three digits; times, a
// five-digit day serial, a long message and an e-mail address in every row.
std::string AlertFixture();

// Helsinki in the navigation settings; UTC as the local zone; a Wednesday in
// week 11, whose Finnish name is the longest weekday name.
class WindowTextTest : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    prog = MakeTempDir("prog");
    const fs::path seed = KAPROL_SOURCE_DIR;
    for (const char* f : {"Mstars.dat", "Positiot.txt", "License.txt", "Readme.txt"})
      fs::copy_file(seed / "shell/seed" / f, prog / f);
    platform::SetProgramDir(prog.string());
    fs::path xdg = MakeTempDir("xdg");
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    platform::FileToolDir.clear();
    data = xdg / "Tursoli" / "Kaprol3";
    fs::create_directories(data);
    WriteBytes(data / "Kaprol3.txt", AlertFixture());
    for (const char* f : {"Mstars.dat", "Positiot.txt"}) fs::copy_file(seed / "shell/seed" / f, data / f);
    fs::copy_file(seed / "tools/kolvex/seed/kolvex.ini", data / "kolvex.ini");
    WriteBytes(data / "settings.ini", kObserver);
    font = std::make_unique<testsupport::ScaledAppFont>(GetParam());
  }

  void TearDown() override {
    QApplication::closeAllWindows();
    delete TimeForm.data();
    DestroyStartupForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    font.reset();
    platform::SetProgramDir("");
    platform::FileToolDir.clear();
    unsetenv("TZ");
    tzset();
  }

  // Checks every window now shown; `allowed` lists cuts of this state only.
  void Look(const std::vector<KnownCut>& allowed = {}) {
    QApplication::processEvents();
    testsupport::SaveWindowShots(testsupport::ShotName());
    std::vector<KnownCut> known = kKnownCuts;
    known.insert(known.end(), allowed.begin(), allowed.end());
    unexpected << testsupport::UnexpectedCuts(testsupport::FindCutTextsInVisibleWindows(), known);
    unexpected.removeDuplicates();
  }

  // Opens a modal box, checks it and everything shown, and closes it.
  void LookAtModal(const std::function<void()>& open, const std::vector<KnownCut>& allowed = {}) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        seen = true;
        Look(allowed);
        box->close();
      }
    });
    open();
    EXPECT_TRUE(seen);
  }

  void ExpectNoCuts() {
    EXPECT_TRUE(unexpected.isEmpty()) << "font " << QApplication::font().toString().toStdString() << "\n"
                                 << unexpected.join("\n").toStdString();
  }

  // The program as it starts: its start-up windows, the main window shown.
  static void Start() {
    CreateStartupForms();
    MamForm->show();
  }

  fs::path prog, data;
  platform::FixedLocale locale{"d.M.yyyy"};  // English; a test may put the Finnish one over it
  platform::FakeClock clock{sys_days{year{2024} / 3 / 13} + hours{20}};
  platform::RecordingNotifier notes;
  std::unique_ptr<testsupport::ScaledAppFont> font;
  QStringList unexpected;
};

QAction* Entry(const char* name);

// A window opens no room right of what it shows beyond its designed margin,
// unless its menu bar needs the width for its entries.
void ExpectNoEmptyBand(QWidget* window, int designedMargin);

// Where the event name starts in each row the grid shows: the first ink after
// the last gap of at least two and a half blanks (the blanks before the name;
// a name's own words stand one blank apart).
std::vector<int> EventNameStarts(QTableWidget* grid);

// Up to eight of the texts with the most characters, spread over the list.
std::vector<std::string> Longest(const std::vector<std::string>& texts);

}  // namespace kaprol3_windows

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

#include "Clock.h"
#include "Folders.h"
#include "FreshFolders.h"
#include "Locale.h"
#include "MamForm.h"
#include "MessForm.h"
#include "MonvelForm.h"
#include "Notifier.h"
#include "PolavenForm.h"
#include "SeedFiles.h"
#include "SoundPlayer.h"
#include "StartupForms.h"
#include "TempHome.h"

using namespace std::chrono;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The program's start on a new home, beside the files the build ships with it.
class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    DestroyStartupForms();
    platform::SetProgramDir("");
    platform::DataDir.clear();
    unsetenv("TZ");
    tzset();
  }
  // A new home, and a program folder holding what the build puts beside the program.
  void NewHome() {
    DestroyStartupForms();
    folders = UseFreshFolders();
    const fs::path shipped = KAPROL_SEED_DIR;
    for (const char* f : {"Kaprol3.txt", "Mstars.dat", "settings.ini", "Positiot.txt", "License.txt"})
      fs::copy_file(shipped / f, folders.prog / f);
    fs::copy_file(shipped.parent_path().parent_path() / "tools" / "kolvex" / "seed" / "kolvex.ini",
                  folders.prog / "kolvex.ini");
  }
  // What the alert message window shows since the last call; it is emptied.
  std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    if (!MessForm) return texts;
    for (QLabel* l : {MessForm->lbMessage, MessForm->lbMessage2, MessForm->lbMessage3}) {
      if (!l->text().isEmpty()) texts.push_back(l->text().toStdString());
      l->clear();
    }
    return texts;
  }

  FreshFolders folders;
  platform::RecordingNotifier notes;
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeSoundPlayer player{false};
};

sys_seconds At(year_month_day d, int hour, int minute) { return sys_days(d) + hours(hour) + minutes(minute); }

}  // namespace

// A user moving from another machine puts their alert file into the new data
// folder and starts: the alert file stays theirs, and every other seed file
// comes, so the star list finds its stars and Kolvex its rates and address.
// An emptied alert file stays empty, and one deleted beside its backup is not
// refilled with the shipped alarms; a data folder without either gets them.
TEST_F(FirstStartTest, EveryStartBringsTheMissingSeedFilesAndKeepsTheUsersAlerts) {
  platform::FakeClock clock(At(2026y / December / 18, 9, 0));
  const std::string mine = "46400\t0800\tDaily\t1\tbird.wav\t\tMine\t\t\n";
  const struct {
    const char* what;
    std::optional<std::string> alerts, backup;  // in the data folder before the start
    std::optional<std::string> alertsAfter;     // none: the shipped alarms
  } cases[] = {
      {"the user's alert file brought along", mine, std::nullopt, mine},
      {"an emptied alert file", std::string(), std::nullopt, std::string()},
      {"the alert file deleted, its backup there", std::nullopt, mine, std::string()},
      {"a new data folder", std::nullopt, std::nullopt, std::nullopt},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewHome();
    fs::create_directories(folders.data);
    if (c.alerts) WriteBytes(folders.data / "Kaprol3.txt", *c.alerts);
    if (c.backup) WriteBytes(folders.data / "Kaprol3.~txt", *c.backup);
    StartMainWindow();
    QApplication::processEvents();
    ASSERT_EQ(platform::DataDir, folders.data.string() + "/");
    for (const char* f : {"Mstars.dat", "settings.ini", "kolvex.ini", "Positiot.txt", "License.txt"})
      EXPECT_EQ(ReadBytes(folders.data / f), ReadBytes(folders.prog / f)) << f;
    if (c.alertsAfter) {
      EXPECT_EQ(ReadBytes(folders.data / "Kaprol3.txt"), *c.alertsAfter);
    } else {
      EXPECT_TRUE(shell::HoldsOnlyShippedAlerts(folders.data / "Kaprol3.txt"));
    }
    if (c.backup) {
      EXPECT_EQ(ReadBytes(folders.data / "Kaprol3.~txt"), *c.backup);
    }
    EXPECT_TRUE(AlertTexts().empty());  // nothing of the shipped alarms is due at 09:00
    if (!first) continue;
    first = false;

    notes.messages.clear();
    PolavenForm->Stars->click();
    for (const std::string& m : notes.messages) EXPECT_EQ(m.find("is missing"), std::string::npos) << m;
    MamForm->Kolvex1->trigger();
    auto* kolvex = MamForm->findChild<TMonvelForm*>("MonvelForm");
    ASSERT_NE(kolvex, nullptr);
    EXPECT_EQ(kolvex->edUrl->text(), "https://www.suomenpankki.fi/fi/Tilastot/valuuttakurssit/");
    EXPECT_EQ(kolvex->RateEdit("USD")->text().isEmpty(), false);
    kolvex->close();
  }
}

// A first start on a new home, on any date: the shipped "Good morning!" rings
// at 07:00 from that very day, once a day, and "Lunch break" at 12:00 on
// workdays; nothing else of the shipped alarms rings meanwhile.
TEST_F(FirstStartTest, TheShippedAlarmsRingFromTheFirstDay) {
  for (const year_month_day friday : {2026y / December / 18, 2028y / June / 9}) {
    SCOPED_TRACE(static_cast<int>(friday.year()));
    NewHome();
    platform::FakeClock clock(At(friday, 6, 55));
    StartMainWindow();
    QApplication::processEvents();
    ASSERT_NE(MessForm, nullptr);
    EXPECT_TRUE(AlertTexts().empty());
    for (int d = 0; d < 4; ++d) {  // Friday to Monday
      const year_month_day day{sys_days(friday) + days(d)};
      SCOPED_TRACE(d);
      std::map<std::string, int> rang;
      for (int m = 6 * 60 + 50; m <= 12 * 60 + 30; ++m) {
        clock.Set(At(day, m / 60, m % 60));
        MamForm->AmCounter();
        for (const std::string& text : AlertTexts()) ++rang[text];
      }
      const bool workday = d == 0 || d == 3;
      std::map<std::string, int> expected = {{"Good morning!", 1}};
      if (workday) expected["Lunch break"] = 1;
      EXPECT_EQ(rang, expected);
    }
    EXPECT_TRUE(notes.messages.empty()) << notes.messages.front();
  }
}

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <functional>

#include "AlertFile.h"
#include "Folders.h"
#include "IniFile.h"
#include "AMClock.h"
#include "AlmForm.h"
#include "Clock.h"
#include "Locale.h"
#include "MamForm.h"
#include "MessForm.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "SetForm.h"
#include "SettingsDialog.h"
#include "SingleInstance.h"
#include "SoundPlayer.h"
#include "Notifier.h"
#include "StartupForms.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// A program folder with the seed files, and a fresh HOME for the data folder.
class MamFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prog = MakeTempDir("prog");
    for (const char* f : {"Kaprol3.txt", "settings.ini", "Positiot.txt", "License.txt"})
      WriteBytes(prog / f, std::string("seed ") + f + "\n");
    platform::SetProgramDir(prog.string());
    data = MakeTempDir("xdg");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  void TearDown() { platform::SetProgramDir(""); }

  fs::path DataFolder() const { return data / "Tursoli" / "Kaprol3"; }
  // A place for the Alma window's runs.
  void WriteObserverSettings() const {
    WriteBytes(DataFolder() / "settings.ini",
               "[PolavenForm]\nLatDeg=60\nLatMin=9.7\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
               "Height=0\nTemp=10\nPressure=1010\n");
  }

  fs::path prog, data;
  platform::RecordingNotifier notes;
};

}  // namespace

TEST_F(MamFormTest, FirstStartCopiesSeedFilesAndLaterStartsKeepUserFiles) {
  {
    TMamForm form;
    EXPECT_EQ(platform::DataDir, DataFolder().string() + "/");
  }
  for (const char* f : {"Kaprol3.txt", "settings.ini", "Positiot.txt", "License.txt"})
    EXPECT_EQ(ReadBytes(DataFolder() / f), std::string("seed ") + f + "\n") << f;
  EXPECT_FALSE(fs::exists(DataFolder() / "Mstars.dat"));  // no seed for it: nothing copied

  WriteBytes(DataFolder() / "Kaprol3.txt", "mine\n");
  fs::remove(DataFolder() / "Positiot.txt");
  fs::remove(DataFolder() / "License.txt");
  { TMamForm form; }
  EXPECT_EQ(ReadBytes(DataFolder() / "Kaprol3.txt"), "mine\n");
  // With the alert file present the other missing seed files still come.
  EXPECT_TRUE(fs::exists(DataFolder() / "Positiot.txt"));
  EXPECT_TRUE(fs::exists(DataFolder() / "License.txt"));
}

TEST_F(MamFormTest, PortableMarkerKeepsEverythingInProgramFolder) {
  WriteBytes(prog / "portable.ini", "");
  TMamForm form;
  EXPECT_EQ(platform::DataDir, prog.string() + "/");
  EXPECT_EQ(platform::DocDir, prog.string() + "/");
  EXPECT_FALSE(fs::exists(DataFolder()));
}

TEST_F(MamFormTest, CloseWritesMainSettings) {
  fs::create_directories(DataFolder());
  WriteBytes(DataFolder() / "Kaprol3.txt", "");
  WriteBytes(DataFolder() / "settings.ini",
             "[MamForm]\nfAm=0,20,30,205\nSound=horn.wav\nUtc=1\nOnTop=1\nHeight=600\n");
  TMamForm form;
  EXPECT_EQ(form.lbSound, "horn.wav");
  EXPECT_EQ(form.lbDigital, "1");
  EXPECT_TRUE(form.StayOnTop1->isChecked());
  EXPECT_EQ(form.ExpandedHeight, 600);
  form.SaveMainSettings();
  platform::IniFile ini(DataFolder() / "settings.ini");
  // The compact height: 205, and the room the texts took at this font.
  EXPECT_EQ(form.height(), form.minimumHeight());
  EXPECT_GE(form.height(), 205);
  EXPECT_EQ(ini.ReadString("MamForm", "fAm", ""),
            "0," + std::to_string(form.y()) + "," + std::to_string(form.x()) + "," + std::to_string(form.height()));
  EXPECT_EQ(ini.ReadString("MamForm", "Sound", ""), "horn.wav");
  EXPECT_EQ(ini.ReadString("MamForm", "Max", ""), "5");
  EXPECT_EQ(ini.ReadString("MamForm", "Mcolor", ""), "clBtnFace");
  EXPECT_EQ(ini.ReadString("MamForm", "Tcolor", ""), "clBlack");
  EXPECT_EQ(ini.ReadString("MamForm", "File", ""), "lbFile");
  EXPECT_EQ(ini.ReadString("MamForm", "Utc", ""), "1");
  EXPECT_EQ(ini.ReadString("MamForm", "OnTop", ""), "1");
  EXPECT_EQ(ini.ReadString("MamForm", "Height", ""), "600");
  EXPECT_FALSE(form.AlertsEnabled);
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(MamFormTest, GarbageSettingsStartWithoutError) {
  fs::create_directories(DataFolder());
  WriteBytes(DataFolder() / "Kaprol3.txt", "");
  WriteBytes(DataFolder() / "settings.ini",
             "[MamForm]\nfAm=zz,-99999,99999,x\nMarks=a\nLines=b\nHeight=c\nMcolor=\x01\n");
  TMamForm form;
  EXPECT_EQ(form.MemoLineWidth, 19);
  EXPECT_GE(form.height(), 205);
  form.show();
  EXPECT_TRUE(form.AlertsEnabled);
  EXPECT_TRUE(notes.messages.empty()) << (notes.messages.empty() ? "" : notes.messages[0]);
}

TEST_F(MamFormTest, BackupOnCloseCopiesAlertFileOrReportsFailure) {
  fs::create_directories(DataFolder());
  WriteBytes(DataFolder() / "Kaprol3.txt", "46388\t0700\tDaily\n");
  fs::path back = MakeTempDir("back") / "sub";
  WriteBytes(DataFolder() / "settings.ini", "[MamForm]\nBackup=" + back.string() + "/\n");
  {
    TMamForm form;
    form.SaveMainSettings();
  }
  EXPECT_EQ(ReadBytes(back / "Kaprol3.txt"), "46388\t0700\tDaily\n");
  EXPECT_TRUE(notes.messages.empty());

  WriteBytes(back.parent_path() / "file", "x");
  WriteBytes(DataFolder() / "settings.ini",
             "[MamForm]\nBackup=" + (back.parent_path() / "file" / "x").string() + "\n");
  {
    TMamForm form;
    form.SaveMainSettings();
  }
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0].rfind("Backup could not be taken", 0), 0u);
}

TEST_F(MamFormTest, ShowingLoadsTheNamedFileIntoTheMemo) {
  fs::create_directories(DataFolder());
  WriteBytes(DataFolder() / "Kaprol3.txt", "");
  WriteBytes(prog / "notes.txt", "first\r\nsecond\r\n");
  WriteBytes(DataFolder() / "settings.ini", "[MamForm]\nFile=" + (prog / "notes.txt").string() + "\n");
  TMamForm form;
  form.show();
  EXPECT_EQ(form.MemoT->toPlainText(), "first\nsecond");
}

TEST_F(MamFormTest, CompactAndExpandedHeights) {
  fs::create_directories(DataFolder());
  WriteBytes(DataFolder() / "Kaprol3.txt", "");
  WriteBytes(DataFolder() / "settings.ini", "[MamForm]\nHeight=500\n");
  TMamForm form;
  form.MemoT->setPlainText("x");
  form.Calendar1Click();  // compact: expand
  EXPECT_EQ(form.height(), 500);
  form.Calendar1Click();  // expanded: collapse, remember the height
  EXPECT_EQ(form.ExpandedHeight, 500);
  EXPECT_LE(form.height(), 230);
}

TEST_F(MamFormTest, StartupCreatesTenWindowsShowingOnlyTheMain) {
  CreateStartupForms();
  QStringList names;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->objectName().isEmpty() && w->parent() == nullptr) names << w->objectName();
  for (const char* n : {"MamForm", "UniForm", "CalForm", "Edi3Form", "PolavenForm", "Form2",
                        "MsgForm", "AboutBox", "PlanetForm"})
    EXPECT_TRUE(names.contains(n)) << n;
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  ASSERT_NE(MamForm, nullptr);
  for (const char* c : {"Panel1", "AMClock1", "edUtc", "lbUtc", "DateTimePicker1", "lbWeekday",
                        "Image1", "lbHc", "lbAz", "MemoT"})
    EXPECT_NE(MamForm->findChild<QWidget*>(c), nullptr) << c;
  EXPECT_NE(MamForm->findChild<QMenu*>("PopupMenu1"), nullptr);
  DestroyStartupForms();
}

TEST_F(MamFormTest, MinuteTickFiresTheDueAlertOnceWithMessageAndSound) {
  setenv("TZ", "UTC", 1);
  tzset();
  platform::FixedLocale locale("d.M.yyyy");
  platform::FakeSoundPlayer player(false);
  fs::create_directories(DataFolder());
  WriteBytes(DataFolder() / "settings.ini", "");
  // A one-time alert at 09:00 and a later one that must stay.
  WriteBytes(DataFolder() / "Kaprol3.txt",
             "46461\t0900\t15.3.2027*\t2\tbird.wav\t\tWake up\t\t\n"
             "46461\t2300\t15.3.2027*\t1\tship.wav\t\tLater\t\t\n");
  using namespace std::chrono;
  platform::FakeClock clock(sys_days{year{2027} / 3 / 15} + hours{8} + minutes{50});
  CreateStartupForms();
  MamForm->show();  // first pass: nothing due yet
  EXPECT_TRUE(player.plays.empty());

  clock.Set(sys_days{year{2027} / 3 / 15} + hours{9});
  MamForm->AMClock1->ClockTick();  // the clock's minute event runs the pass
  ASSERT_NE(MessForm, nullptr);
  EXPECT_TRUE(MessForm->isVisible());
  EXPECT_NE(MessForm->lbMessage->text().indexOf("Wake up"), -1);
  ASSERT_EQ(player.plays.size(), 1u);
  EXPECT_EQ(fs::path(player.plays[0]).filename(), "bird.wav");
  EXPECT_EQ(MamForm->lbSound, "bird.wav");
  EXPECT_EQ(MamForm->lbMax, "2");
  EXPECT_EQ(ReadBytes(DataFolder() / "Kaprol3.txt"), "46461\t2300\t15.3.2027*\t1\tship.wav\t\tLater\t\t\n");

  // The same minute again fires nothing more.
  MamForm->AmCounter();
  EXPECT_EQ(player.plays.size(), 1u);
  DestroyStartupForms();
  unsetenv("TZ");
  tzset();
}

TEST_F(MamFormTest, ADueDocumentThatNoProgramOpensIsSaidInTheMessageWindow) {
  setenv("TZ", "UTC", 1);
  tzset();
  platform::FixedLocale locale("d.M.yyyy");
  platform::FakeSoundPlayer player(false);
  fs::create_directories(DataFolder());
  WriteBytes(DataFolder() / "settings.ini", "");
  const fs::path doc = data / "Minutes 3.txt";
  WriteBytes(doc, "notes\n");
  fs::permissions(doc, fs::perms::owner_read | fs::perms::owner_write);
  WriteBytes(DataFolder() / "Kaprol3.txt", "46461\t0900\t15.3.2027*\t1\tbird.wav\t\t" + doc.string() + "\t\t\n");
  using namespace std::chrono;
  platform::FakeClock clock(sys_days{year{2027} / 3 / 15} + hours{8} + minutes{50});
  CreateStartupForms();
  std::vector<QUrl> opened;
  MamForm->OpenDocument = [&](const QUrl& url) {
    opened.push_back(url);
    return false;
  };
  MamForm->show();

  clock.Set(sys_days{year{2027} / 3 / 15} + hours{9});
  MamForm->AMClock1->ClockTick();
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(doc.string()))});
  ASSERT_NE(MessForm, nullptr);
  EXPECT_TRUE(MessForm->isVisible());
  const QString path = QString::fromStdString(doc.string());
  EXPECT_EQ(MessForm->lbMessage->text(), "No program was found to open " + path);
  EXPECT_EQ(MessForm->lbMessage2->text(), path);
  DestroyStartupForms();
  unsetenv("TZ");
  tzset();
}

TEST_F(MamFormTest, ClosingTheNavigationWindowFreesTheBodyWindow) {
  CreateStartupForms();
  ASSERT_NE(PlanetForm, nullptr);
  PolavenForm->show();
  PolavenForm->close();
  EXPECT_EQ(PlanetForm, nullptr);
  MamForm->Polaven1Click();  // the menu makes it again
  EXPECT_NE(PlanetForm, nullptr);
  DestroyStartupForms();
}

namespace {

// Notes each box and whether the main window was on screen when it came.
class OnScreenNotes : public platform::Notifier {
 public:
  OnScreenNotes() : previous_(platform::SetNotifier(this)) {}
  ~OnScreenNotes() override { platform::SetNotifier(previous_); }
  void ShowMessage(const std::string& text) override {
    const bool onScreen = MamForm && MamForm->windowHandle() && MamForm->windowHandle()->isVisible();
    shown.push_back({text, onScreen});
  }
  bool AskYesNo(const std::string&) override { return true; }
  void Beep() override {}
  std::vector<std::pair<std::string, bool>> shown;

 private:
  platform::Notifier* previous_;
};

}  // namespace

// A box raised while the program starts (by the first alert pass, or because
// the data folder cannot be made) comes once the main window is on screen,
// not before it and holding it back.
TEST_F(MamFormTest, StartUpBoxesComeAfterTheMainWindowIsShown) {
  setenv("TZ", "UTC", 1);
  tzset();
  using namespace std::chrono;
  platform::FakeClock clock(sys_days{year{2027} / 3 / 15} + hours{8} + minutes{50});
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* expected;  // a part of one of the boxes
  } cases[] = {
      {"bad alarm time",
       [&] {
         fs::create_directories(DataFolder());
         WriteBytes(DataFolder() / "settings.ini", "");
         WriteBytes(DataFolder() / "Kaprol3.txt", "46461\t07x0\tDaily\t1\t\t\tBroken\t\t\n");
       },
       "07x0"},
      {"data folder cannot be made",
       [&] {
         WriteBytes(data / "file", "");
         setenv("XDG_DATA_HOME", (data / "file").c_str(), 1);
       },
       "Directory Error"},
  };
  for (const auto& c : cases) {
    c.arrange();
    OnScreenNotes notes;
    StartMainWindow();
    ASSERT_TRUE(MamForm->isVisible()) << c.name;
    QApplication::processEvents();
    ASSERT_FALSE(notes.shown.empty()) << c.name;
    bool expectedSeen = false;
    for (const auto& [text, onScreen] : notes.shown) {
      EXPECT_TRUE(onScreen) << c.name << ": " << text;
      expectedSeen = expectedSeen || text.find(c.expected) != std::string::npos;
    }
    EXPECT_TRUE(expectedSeen) << c.name;
    DestroyStartupForms();
  }
  unsetenv("TZ");
  tzset();
}

// A "portable.ini" that another user's copy left beside the program while
// this copy runs: the Alma window, made at the first showing, follows it as
// the settings dialog does. Over that user's alerts this copy stays on its
// own folder; with none there it brings its alerts along. Either way a box
// says where the alerts are, and this copy's alarm fires.
TEST_F(MamFormTest, TheAlmaWindowFollowsAMarkerOnlyWithTheUsersAlerts) {
  using namespace std::chrono;
  setenv("TZ", "UTC", 1);
  tzset();
  platform::FixedLocale locale("d.M.yyyy");
  platform::FakeClock clock(sys_days{year{2024} / 3 / 15} + hours{20});
  const fs::path data = DataFolder();
  fs::create_directories(data);
  WriteObserverSettings();
  const std::string today = std::to_string(shell::DaySerial(year{2024} / 3 / 15));
  const std::string shared = prog.string() + "/", own = data.string() + "/";
  int minute = 0;
  for (const bool othersThere : {true, false}) {
    SCOPED_TRACE(othersThere ? "another user's alerts there" : "no alerts there");
    fs::remove(prog / "portable.ini");
    fs::remove(prog / "Kaprol3.txt");
    const std::string alarm = "20" + std::string(minute + 1 < 10 ? "0" : "") + std::to_string(minute + 1);
    WriteBytes(data / "Kaprol3.txt", today + "\t" + alarm + "\tDaily\t1\tbird.wav\t\tA's alarm\n");
    CreateStartupForms();
    ASSERT_EQ(platform::DataDir, own);
    WriteBytes(prog / "portable.ini", " \n");
    if (othersThere) WriteBytes(prog / "Kaprol3.txt", today + "\t" + alarm + "\tDaily\t1\tbird.wav\t\tB's alarm\n");
    notes.messages.clear();
    MamForm->FormShow();
    ASSERT_NE(AlmForm, nullptr);
    const std::string found = "\xC2\xB4portable.ini\xC2\xB4 found in " + shared;
    if (othersThere) {
      EXPECT_EQ(platform::DataDir, own);
      EXPECT_EQ(notes.messages, std::vector<std::string>{found + ", but " + shared +
                                                         "Kaprol3.txt holds other alerts: this copy keeps the data "
                                                         "folder " + own + ", and its alerts stay in " + own +
                                                         "Kaprol3.txt"});
    } else {
      EXPECT_EQ(platform::DataDir, shared);
      EXPECT_EQ(notes.messages, std::vector<std::string>{found + ": the data folder is now " + shared +
                                                         ", and the alerts of " + own + "Kaprol3.txt were copied to " +
                                                         shared + "Kaprol3.txt"});
    }
    clock.Advance(minutes{1});
    ++minute;
    MamForm->AmCounter();
    ASSERT_NE(MessForm, nullptr);
    EXPECT_EQ(MessForm->lbMessage->text(), "A's alarm");
    DestroyStartupForms();
    platform::DataDir.clear();
  }
  unsetenv("TZ");
  tzset();
}

namespace {

// Notes each box as a modal box does: the event loop runs while it is open.
class ModalNotes : public platform::RecordingNotifier {
 public:
  void ShowMessage(const std::string& text) override {
    RecordingNotifier::ShowMessage(text);
    QApplication::processEvents();
  }
};

std::vector<std::string> MarkerBoxes(const std::vector<std::string>& messages) {
  std::vector<std::string> boxes;
  for (const std::string& m : messages)
    if (m.find("portable.ini") != std::string::npos || m.find("already running") != std::string::npos)
      boxes.push_back(m);
  return boxes;
}

// Opens the Alma window through entry (its menu entry, or the settings entry,
// which shows the settings dialog too), closes what it opened and returns
// the boxes that spoke of the marker.
std::vector<std::string> OpenAndClose(QAction* entry, platform::RecordingNotifier& notes) {
  if (AlmForm) AlmForm->hide();
  notes.messages.clear();
  entry->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(AlmForm && AlmForm->isVisible());
  if (AlmForm) AlmForm->close();
  if (SetForm) SetForm->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  return MarkerBoxes(notes.messages);
}

}  // namespace

// A "portable.ini" that another user's copy left beside the program after
// this copy's Alma window was made. While that copy runs in the program
// folder, each opening says so once, the settings entry too (its dialog and
// the Alma window it shows are one opening). Once it has quit, the next
// opening keeps this copy's data folder over that user's alerts and says so;
// that choice holds for every later opening, also after those alerts are
// gone. A marker made again is another: the next opening follows it, the
// single-copy lock taken along, and says so once.
TEST_F(MamFormTest, AMarkerThatAppearsWhileRunningIsDecidedOnceAndSaidOnce) {
  using namespace std::chrono;
  using Result = shell::DataFolderLock::Result;
  setenv("TZ", "UTC", 1);
  tzset();
  platform::FixedLocale locale("d.M.yyyy");
  platform::FakeClock clock(sys_days{year{2024} / 3 / 15} + hours{20});
  ModalNotes modal;
  const fs::path data = DataFolder();
  fs::create_directories(data);
  WriteObserverSettings();
  const std::string mine = "45366\t0700\tDaily\t1\tbird.wav\t\tA's alarm\n";
  const std::string theirs = "45366\t0700\tDaily\t1\tbird.wav\t\tB's alarm\n";
  WriteBytes(data / "Kaprol3.txt", mine);
  const std::string shared = prog.string() + "/", own = data.string() + "/";
  const std::string found = "\xC2\xB4portable.ini\xC2\xB4 found in " + shared;
  const std::string kept = found + ", but " + shared + "Kaprol3.txt holds other alerts: this copy keeps the data folder " +
                           own + ", and its alerts stay in " + own + "Kaprol3.txt";
  const std::string running = "Kaprol3 is already running in " + shared + "; this copy keeps the data folder " + own;
  fs::remove(prog / "Kaprol3.txt");
  shell::DataFolderLock lock(own);
  ASSERT_EQ(lock.Acquire(), Result::Acquired);
  shell::SetRunningLock(&lock);
  CreateStartupForms();
  ASSERT_EQ(platform::DataDir, own);
  MamForm->FormShow();
  ASSERT_NE(AlmForm, nullptr);
  QApplication::processEvents();

  // B's marker and alerts appear, B's copy running there.
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", theirs);
  {
    shell::DataFolderLock b(shared);
    ASSERT_EQ(b.Acquire(), Result::Acquired);
    for (QAction* entry : {MamForm->Alma1, MamForm->Settings1}) {
      SCOPED_TRACE(entry->objectName().toStdString());
      EXPECT_EQ(OpenAndClose(entry, modal), std::vector<std::string>{running});
      EXPECT_EQ(platform::DataDir, own);
    }
  }

  // B has quit: the first opening keeps the data folder and says so; no later one asks again.
  EXPECT_EQ(OpenAndClose(MamForm->Alma1, modal), std::vector<std::string>{kept});
  for (QAction* entry : {MamForm->Alma1, MamForm->Settings1, MamForm->Alma1}) {
    SCOPED_TRACE(entry->objectName().toStdString());
    EXPECT_TRUE(OpenAndClose(entry, modal).empty());
    EXPECT_EQ(platform::DataDir, own);
  }
  fs::remove(prog / "Kaprol3.txt");
  EXPECT_TRUE(OpenAndClose(MamForm->Alma1, modal).empty());
  EXPECT_EQ(platform::DataDir, own);
  EXPECT_FALSE(fs::exists(prog / "Kaprol3.txt"));

  // The marker made again: followed at the next opening, and said once.
  fs::remove(prog / "portable.ini");
  WriteBytes(prog / "portable.ini", " \n");
  EXPECT_EQ(OpenAndClose(MamForm->Settings1, modal),
            std::vector<std::string>{found + ": the data folder is now " + shared + ", and the alerts of " + own +
                                     "Kaprol3.txt were copied to " + shared + "Kaprol3.txt"});
  EXPECT_EQ(platform::DataDir, shared);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), mine);
  EXPECT_EQ(shell::DataFolderLock(shared).Acquire(), Result::HeldByOther);
  EXPECT_EQ(shell::DataFolderLock(own).Acquire(), Result::Acquired);
  EXPECT_TRUE(OpenAndClose(MamForm->Alma1, modal).empty());
  DestroyStartupForms();
  shell::SetRunningLock(nullptr);
  platform::DataDir.clear();
  unsetenv("TZ");
  tzset();
}

// Two users, one program folder: B's "portable.ini" and alerts in it. A kept
// the data folder for that marker once; A starts again, opens Alma, closes
// it, opens it again, then the settings: not one box about the marker, A's
// data folder throughout, and A's alarm fires there.
TEST_F(MamFormTest, AKeptDataFolderHoldsForEveryPathThatFollowsTheMarker) {
  using namespace std::chrono;
  setenv("TZ", "UTC", 1);
  tzset();
  platform::FixedLocale locale("d.M.yyyy");
  platform::FakeClock clock(sys_days{year{2024} / 3 / 15} + hours{20});
  ModalNotes modal;
  const fs::path data = DataFolder();
  fs::create_directories(data);
  WriteObserverSettings();
  const std::string today = std::to_string(shell::DaySerial(year{2024} / 3 / 15));
  const std::string theirs = today + "\t2001\tDaily\t1\tbird.wav\t\tB's alarm\n";
  WriteBytes(data / "Kaprol3.txt", today + "\t2001\tDaily\t1\tbird.wav\t\tA's alarm\n");
  WriteBytes(prog / "portable.ini", " \n");
  WriteBytes(prog / "Kaprol3.txt", theirs);
  const std::string own = data.string() + "/";

  // A's earlier run: the settings dialog kept the data folder, and said so.
  platform::DataDir = own;
  ASSERT_EQ(shell::OpenProgramType(prog.string()).shown, shell::ProgramType::Normal);
  ASSERT_EQ(platform::IniFile(data / "settings.ini").ReadString("MamForm", "PortableChoice", "").rfind("D|", 0), 0u);
  platform::DataDir.clear();

  StartMainWindow();
  QApplication::processEvents();
  EXPECT_EQ(platform::DataDir, own);
  EXPECT_TRUE(MarkerBoxes(modal.messages).empty());
  for (QAction* entry : {MamForm->Alma1, MamForm->Alma1, MamForm->Settings1}) {
    SCOPED_TRACE(entry->objectName().toStdString());
    EXPECT_TRUE(OpenAndClose(entry, modal).empty());
    EXPECT_EQ(platform::DataDir, own);
  }
  clock.Advance(minutes{1});
  MamForm->AmCounter();
  ASSERT_NE(MessForm, nullptr);
  EXPECT_EQ(MessForm->lbMessage->text(), "A's alarm");
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.txt"), theirs);
  DestroyStartupForms();
  platform::DataDir.clear();
  unsetenv("TZ");
  tzset();
}

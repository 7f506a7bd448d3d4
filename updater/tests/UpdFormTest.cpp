#include "UpdForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <atomic>

#include "Folders.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "SettleNotice.h"
#include "TempHome.h"
#include "TestArchives.h"

namespace fs = std::filesystem;
using namespace testarchives;

namespace {

class UpdFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    dir_ = testsupport::MakeTempDir("updform");
    platform::SetProgramDir(dir_.string());
    // The current folder is somewhere else: the updater must not care.
    other_ = testsupport::MakeTempDir("elsewhere");
    fs::current_path(other_);
    starter_.onStart = [this](const std::string&) { platform::SignalProgramReady(dir_.string()); };
  }
  // Clicks Load and lets the window run until the update is over.
  void Load(TUpdForm& f) {
    f.btDownLoad->click();
    ASSERT_TRUE(WaitFor([&] { return !f.Running(); }));
  }
  fs::path dir_, other_;
  platform::RecordingNotifier notes_;
  platform::RecordingStarter starter_;
};

TEST_F(UpdFormTest, WindowHasItsParts) {
  TUpdForm f;
  EXPECT_EQ(f.windowTitle(), "Kaprol Update");
  EXPECT_EQ(f.findChild<QPushButton*>("btDownLoad")->text(), "&Load");
  EXPECT_EQ(f.findChild<QAction*>("Close1")->text(), "&Close");
  EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(f.findChild<QProgressBar*>("ProgressBar1")->value(), 0);
}

TEST_F(UpdFormTest, NoArchiveDisablesLoadWithoutAMessage) {
  WriteZip(other_ / "Kaprol3.zip", {{"Kaprol3", kProgramScript, false, 0100755}});  // wrong folder
  TUpdForm f;
  f.show();
  f.btDownLoad->click();
  EXPECT_FALSE(f.btDownLoad->isEnabled());
  EXPECT_TRUE(notes_.messages.empty());
  // The status says what Load looked for and why it stopped.
  EXPECT_EQ(f.StatusText->text().toStdString(),
            "No release found: Kaprol3.zip is not in " + platform::ProgramDir() +
                " (Update in Kaprol3 downloads it)");
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(starter_.started.empty());
  EXPECT_FALSE(fs::exists(other_ / "Kaprol3"));
}

TEST_F(UpdFormTest, LoadUnpacksIntoItsOwnFolderStartsTheProgramAndCloses) {
  WriteZip(dir_ / "Kaprol3.zip", {{"Kaprol3", kProgramScript, false, 0100755}, {"sub/a.txt", "a"}});
  TUpdForm f;
  f.show();
  Load(f);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(ReadAll(dir_ / "sub/a.txt"), "a");
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(fs::path(starter_.started[0]), dir_ / "Kaprol3");
  EXPECT_TRUE(notes_.messages.empty());
}

TEST_F(UpdFormTest, RefusedArchiveIsReportedAndLoadStaysEnabled) {
  WriteZip(dir_ / "Kaprol3.zip", {{"../x", "evil"}, {"Kaprol3", kProgramScript, false, 0100755}});
  TUpdForm f;
  f.show();
  Load(f);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.btDownLoad->isEnabled());
  ASSERT_EQ(notes_.messages.size(), 1u);
  EXPECT_FALSE(fs::exists(dir_ / "Kaprol3"));
}

// The box goes; the window stays with the reason in its status bar.
TEST_F(UpdFormTest, FailedStartSaysSoAndTheReasonStays) {
  WriteZip(dir_ / "Kaprol3.zip", {{"Kaprol3", kProgramScript, false, 0100755}});
  starter_.result = false;
  TUpdForm f;
  f.show();
  Load(f);
  ASSERT_EQ(notes_.messages.size(), 1u);
  EXPECT_EQ(notes_.messages[0], "New version does not function");
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.StatusText->text(), "New version does not function");
  EXPECT_TRUE(f.Close1->isEnabled());
  EXPECT_FALSE(f.btDownLoad->isEnabled());
  EXPECT_FALSE(fs::exists(dir_ / "Kaprol3"));
}

// The work runs off the window's thread: while the new program is being
// started the window still paints, counts and refuses to close.
TEST_F(UpdFormTest, TheWindowAnswersWhileTheUpdateRuns) {
  std::vector<Entry> release = {{"Kaprol3", kProgramScript, false, 0100755}};
  for (int i = 0; i < 300; ++i) release.push_back({"lib/f" + std::to_string(i), std::string(i * 50, 'x')});
  WriteZip(dir_ / "Kaprol3.zip", release);
  std::atomic<bool> starting = false, go = false;
  starter_.onStart = [&](const std::string&) {
    starting = true;
    // Bounded, so that work done on the window's thread fails instead of hanging.
    for (int i = 0; i < 4000 && !go; ++i) QThread::msleep(5);
    platform::SignalProgramReady(dir_.string());
  };
  TUpdForm f;
  f.show();
  std::vector<int> values;
  QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
  f.btDownLoad->click();
  EXPECT_TRUE(f.Running());
  EXPECT_FALSE(f.btDownLoad->isEnabled());
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  ASSERT_TRUE(WaitFor([&] { return starting && ticks > 3 && f.ProgressBar1->value() == f.ProgressBar1->maximum(); }));
  // The wait for the new program says what it waits for.
  EXPECT_TRUE(WaitFor([&] { return !f.StatusText->text().isEmpty(); }));
  EXPECT_EQ(f.StatusText->text(), "Waiting for the new Kaprol3 to show its window (at most 15 s)");
  EXPECT_FALSE(f.Close1->isEnabled());
  f.close();
  EXPECT_TRUE(f.isVisible());  // not in the middle of a move
  go = true;
  ASSERT_TRUE(WaitFor([&] { return !f.Running(); }));
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_GT(values.size(), 3u);  // it moved on in steps
  EXPECT_TRUE(WorkLeftovers(dir_).empty());
}

// What the start did is said in a box and stays in the status bar.
TEST_F(UpdFormTest, AStartSettlesAnUpdateThatWasCutOff) {
  ASSERT_TRUE(HaveStrace()) << "the kill in the move's last flush needs strace";
  struct Case {
    CutPoint cut;
    const char* status;
    bool newKept;
  };
  const std::vector<Case> cases = {
      {{200}, "An interrupted update was undone", false},
      // In the flush before the program's rename (the move's last two
      // reports are the program's second name and its rename).
      {{199, CutPoint::AtStart::No, true, "syncfs", 1}, "An interrupted update was undone", false},
      {{-1, CutPoint::AtStart::AfterReady}, "An interrupted update was completed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.cut.syscall);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteAll(dir_ / "Kaprol3", "old program");
    std::vector<Entry> release = {{"Kaprol3", kProgramScript, false, 0100755}};
    for (int i = 0; i < 200; ++i) release.push_back({"lib/f" + std::to_string(i), "new"});
    WriteZip(dir_ / "Kaprol3.zip", release);
    const std::string before = Manifest(dir_);
    ASSERT_TRUE(CutUpdate(dir_, c.cut));
    notes_.messages.clear();
    TUpdForm f;
    f.show();
    ASSERT_TRUE(WaitFor([&] { return !f.Running(); }));
    EXPECT_TRUE(f.btDownLoad->isEnabled());
    EXPECT_EQ(f.StatusText->text(), c.status);
    EXPECT_EQ(notes_.messages, std::vector<std::string>{c.status});
    EXPECT_TRUE(WorkLeftovers(dir_).empty());
    EXPECT_EQ(ReadAll(dir_ / "Kaprol3"), c.newKept ? kProgramScript : "old program");
    if (!c.newKept) {
      EXPECT_EQ(Manifest(dir_), before);
    }
  }
}

// The reason stays in the status bar after its box is closed, also when the
// mouse passes over the menu.
TEST_F(UpdFormTest, TheRefusalStaysInTheStatusBar) {
  WriteZip(dir_ / "Kaprol3.zip", {{"../x", "evil"}, {"Kaprol3", kProgramScript, false, 0100755}});
  TUpdForm f;
  f.show();
  Load(f);
  ASSERT_EQ(notes_.messages.size(), 1u);
  auto shown = [&] {
    for (QLabel* l : f.StatusBar1->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) return l->text().toStdString();
    return f.StatusBar1->currentMessage().toStdString();
  };
  EXPECT_EQ(shown(), notes_.messages[0]);
  QMenuBar* bar = f.menuBar();
  const QPointF at = bar->actionGeometry(f.Close1).center();
  QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  EXPECT_EQ(shown(), notes_.messages[0]);
}

// A start of the main program that spends seconds settling a cut update
// says so in a window; a quick one shows none.
TEST_F(UpdFormTest, ALongSettlingIsShown) {
  auto shownText = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d->labelText();
    return QString();
  };
  QString seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (seen.isEmpty()) seen = shownText();
  });
  look.start(20);
  const updater::Recovery slow = SettleWithNotice(
      [] {
        QThread::msleep(600);
        return updater::Recovery::RolledBack;
      },
      std::chrono::milliseconds(50));
  EXPECT_EQ(slow, updater::Recovery::RolledBack);
  EXPECT_EQ(seen, "An interrupted update is being settled...");
  EXPECT_TRUE(shownText().isEmpty());  // gone once done

  seen.clear();
  SettleWithNotice([] { return updater::Recovery::Finished; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(seen.isEmpty());
  // What the start says afterwards, as the updater's own window does.
  EXPECT_EQ(updater::RecoveryText(updater::Recovery::RolledBack), "An interrupted update was undone");
  EXPECT_EQ(updater::RecoveryText(updater::Recovery::Finished), "An interrupted update was completed");
  EXPECT_EQ(updater::RecoveryText(updater::Recovery::Nothing), "");
}

}  // namespace

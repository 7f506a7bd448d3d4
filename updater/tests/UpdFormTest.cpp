#include "UpdForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

#include "Folders.h"
#include "Notifier.h"
#include "ProgramStarter.h"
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
}

TEST_F(UpdFormTest, NoArchiveDisablesLoadWithoutAMessage) {
  WriteZip(other_ / "Kaprol3.zip", {{"Kaprol3", kProgramScript, false, 0100755}});  // wrong folder
  TUpdForm f;
  f.show();
  f.btDownLoad->click();
  EXPECT_FALSE(f.btDownLoad->isEnabled());
  EXPECT_TRUE(notes_.messages.empty());
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(starter_.started.empty());
  EXPECT_FALSE(fs::exists(other_ / "Kaprol3"));
}

TEST_F(UpdFormTest, LoadUnpacksIntoItsOwnFolderStartsTheProgramAndCloses) {
  WriteZip(dir_ / "Kaprol3.zip", {{"Kaprol3", kProgramScript, false, 0100755}, {"sub/a.txt", "a"}});
  TUpdForm f;
  f.show();
  f.btDownLoad->click();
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
  f.btDownLoad->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.btDownLoad->isEnabled());
  ASSERT_EQ(notes_.messages.size(), 1u);
  EXPECT_FALSE(fs::exists(dir_ / "Kaprol3"));
}

TEST_F(UpdFormTest, FailedStartSaysSoAndCloses) {
  WriteZip(dir_ / "Kaprol3.zip", {{"Kaprol3", kProgramScript, false, 0100755}});
  starter_.result = false;
  TUpdForm f;
  f.show();
  f.btDownLoad->click();
  ASSERT_EQ(notes_.messages.size(), 1u);
  EXPECT_EQ(notes_.messages[0], "New version does not function");
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(fs::exists(dir_ / "Kaprol3"));
}

// The reason stays in the status bar after its box is closed, also when the
// mouse passes over the menu.
TEST_F(UpdFormTest, TheRefusalStaysInTheStatusBar) {
  WriteZip(dir_ / "Kaprol3.zip", {{"../x", "evil"}, {"Kaprol3", kProgramScript, false, 0100755}});
  TUpdForm f;
  f.show();
  f.btDownLoad->click();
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

}  // namespace

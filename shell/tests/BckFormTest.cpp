/*
 * Drives the backup window through its own buttons and checks the files, messages and stored path
 * that result. The fixture points the global data folder at a temporary one, opens the window on
 * an alert file there and answers the folder picker itself. OK either does its work and lets the
 * window free itself, or refuses with a message and keeps it open. Because that freeing is
 * deferred, the tests flush it before looking at the global BckForm pointer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "BckForm.h"
#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The two contents differ so that a test can tell which file ended up under which name.
const std::string kAlerts = "46097\t0800\tDaily\t1\tbird.wav\t\tWake\n";
const std::string kPrevious = "46001\t0700\tDaily\t1\tbird.wav\t\tPrevious\n";

class BckFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = MakeTempDir("data");
    safe = MakeTempDir("safe");
    savedDataDir = platform::DataDir;
    // The program expects the data folder with a slash at its end. It is set before the window is
    // built, which shows the path of the alert file from the start.
    platform::DataDir = data.string() + "/";
    alert = data / "Kaprol3.txt";
    previous = data / "Kaprol3.~txt";
    WriteBytes(alert, kAlerts);
    form = new TBckForm();
    BckForm = form;
    // Takes the place of the folder dialog: records the caption and start folder, then answers
    // with whatever the test put into pick.
    form->PickFolder = [this](const QString& caption, const QString& start) {
      captions.push_back(caption);
      starts.push_back(start);
      return pick;
    };
    form->show();
  }
  void TearDown() override {
    // The pointer is null once the window has freed itself, and deleting null does nothing.
    // Otherwise this removes a window the test left open.
    delete BckForm;
    platform::DataDir = savedDataDir;
  }
  // Deferred deletes wait for an event loop, which the tests do not run, so they are delivered by
  // hand here.
  bool Freed() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return BckForm == nullptr;
  }
  // The default of -1 stands for a path that was not stored.
  std::string Stored() {
    return platform::IniFile(data / "settings.ini").ReadString("BckForm", "Backup", "-1");
  }

  fs::path data, safe, alert, previous;
  std::string savedDataDir;
  TBckForm* form = nullptr;
  QString pick;
  std::vector<QString> captions, starts;
  platform::RecordingNotifier notes;
};

TEST_F(BckFormTest, BackupToAPickedFolder) {
  EXPECT_EQ(form->windowTitle(), "Backup");
  EXPECT_TRUE(form->rbBckup->isChecked());
  EXPECT_EQ(form->lbPath->text().toStdString(), alert.string());
  EXPECT_TRUE(form->edBckup->text().isEmpty());

  pick = QString::fromStdString(safe.string());
  form->btPath->click();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].toStdString(), data.string() + "/");
  EXPECT_EQ(captions[0], "Select folder");
  // A picked folder is completed with the name of the alert file.
  const std::string target = (safe / "Kaprol3.txt").string();
  EXPECT_EQ(form->edBckup->text().toStdString(), target);

  form->Ok1->click();
  EXPECT_EQ(ReadBytes(target), kAlerts);
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], "Kaprol3.txt copied with name " + target);
  EXPECT_EQ(Stored(), target);
  EXPECT_TRUE(Freed());
}

TEST_F(BckFormTest, RefusedTargetsKeepTheWindowAndStoreNothing) {
  // No target, a folder instead of a file, and the alert file as its own target.
  for (const std::string& target : {std::string(), safe.string(), alert.string()}) {
    notes.messages.clear();
    form->edBckup->setText(QString::fromStdString(target));
    form->Ok1->click();
    EXPECT_EQ(notes.messages.size(), 1u) << target;
    EXPECT_TRUE(form->isVisible()) << target;
  }
  // Picking the data folder names the alert file itself.
  pick = QString::fromStdString(data.string());
  form->btPath->click();
  form->Ok1->click();
  EXPECT_NE(notes.messages.back().find("alert file itself"), std::string::npos);
  EXPECT_EQ(ReadBytes(alert), kAlerts);
  EXPECT_EQ(Stored(), "-1");
  EXPECT_FALSE(Freed());
}

TEST_F(BckFormTest, RestoreProposesTheLastBackupAndSwapsWithThePreviousFile) {
  WriteBytes(previous, kPrevious);
  form->rbRestore->click();
  EXPECT_TRUE(form->edBckup->isHidden());
  EXPECT_TRUE(form->btPath->isHidden());
  EXPECT_EQ(form->lbPath->text().toStdString(), previous.string());
  // The path is stored as soon as Restore is chosen, before OK is pressed.
  EXPECT_EQ(Stored(), previous.string());
  form->Ok1->click();
  // The files trade places, so a second restore could bring the replaced alerts back.
  EXPECT_EQ(ReadBytes(alert), kPrevious);
  EXPECT_EQ(ReadBytes(previous), kAlerts);
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], "Previous file \xC2\xB4Kaprol3.~txt\xC2\xB4 restored");
  EXPECT_TRUE(Freed());
}

TEST_F(BckFormTest, RestoreThenBackupCopiesTheAlertFile) {
  WriteBytes(previous, kPrevious);
  form->rbRestore->click();
  ASSERT_EQ(form->lbPath->text().toStdString(), previous.string());
  // Choosing "Backup" again opens the folder picker and the alert file is the source again.
  pick = QString::fromStdString(data.string());
  form->rbBckup->click();
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_TRUE(form->edBckup->isVisible());
  EXPECT_EQ(form->lbPath->text().toStdString(), alert.string());
  // The picker had just proposed the alert file itself, which OK would refuse, so another target
  // is typed in. The previous file is overwritten by this backup.
  form->edBckup->setText(QString::fromStdString(previous.string()));
  form->Ok1->click();
  EXPECT_EQ(ReadBytes(previous), kAlerts);
  EXPECT_EQ(ReadBytes(alert), kAlerts);
}

// With neither a previous file nor a stored backup the label keeps the alert file, and OK closes
// the window without a message.
TEST_F(BckFormTest, RestoreWithoutAnySourceChangesNothing) {
  form->rbRestore->click();
  EXPECT_EQ(form->lbPath->text().toStdString(), alert.string());
  form->Ok1->click();
  EXPECT_EQ(ReadBytes(alert), kAlerts);
  EXPECT_FALSE(fs::exists(previous));
  EXPECT_TRUE(notes.messages.empty());
  EXPECT_TRUE(Freed());
}

}  // namespace

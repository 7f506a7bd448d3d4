/*
 * Checks copying the alert file to a backup and restoring it, on real files in temporary folders.
 * Each test starts with a current and a previous alert file in one folder and an empty second
 * folder for backups. Snapshots of the bytes of both folders, taken before and after a call, show
 * that a refused or failed operation changed nothing and left no staged copy. A rename function
 * passed to the calls makes a chosen step fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "AlertFile.h"
#include "IniFile.h"
#include "TempHome.h"

using namespace shell;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Mixed line ends and a byte that is not valid UTF-8 show that files are copied byte for byte, not
// as text.
const std::string kAlerts = "46097\t0800\tDaily\t1\tbird.wav\t\tWake\r\n\xE5ke\n";
const std::string kOldBackup = "46000\t0700\tDaily\t1\tbird.wav\t\tOld\n";
const std::string kPrevious = "46001\t0700\tDaily\t1\tbird.wav\t\tPrevious\n";

class AlertBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = MakeTempDir("data");
    safe = MakeTempDir("safe");
    alert = data / "Kaprol3.txt";
    previous = data / "Kaprol3.~txt";
    WriteBytes(alert, kAlerts);
    WriteBytes(previous, kPrevious);
  }
  // Every regular file below the two folders with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by path, so a moved or extra file shows as well as changed bytes. Folders are not
    // recorded, while a link to a regular file counts as a file with its target's bytes.
    std::map<std::string, std::string> files;
    for (const fs::path& root : {data, safe})
      for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[e.path().string()] = ReadBytes(e.path());
    return files;
  }
  // Fails the n-th rename (from 1), lets the others through.
  RenameFileFn FailRename(int n) {
    // The n-th call returns false without renaming. The count lives in the fixture and runs on
    // across calls, so a test that injects a failure again must first set it to 0.
    return [this, n](const fs::path& from, const fs::path& to) {
      return ++renames != n && RenameFileOver(from, to);
    };
  }

  fs::path data, safe, alert, previous;
  int renames = 0;
};

TEST_F(AlertBackupTest, BackupCopiesOverTheOldOne) {
  const fs::path target = safe / "Kaprol3.txt";
  EXPECT_EQ(CopyAlertFileTo(alert, target), AlertBackupStatus::Copied);
  EXPECT_EQ(ReadBytes(target), kAlerts);
  WriteBytes(target, kOldBackup);
  // The second copy meets an existing target and must replace its content whole.
  EXPECT_EQ(CopyAlertFileTo(alert, target), AlertBackupStatus::Copied);
  EXPECT_EQ(ReadBytes(target), kAlerts);
  EXPECT_EQ(ReadBytes(alert), kAlerts);
  EXPECT_EQ(Snapshot().size(), 3u);  // no staged copy left behind
}

TEST_F(AlertBackupTest, RefusedTargetsTouchNothing) {
  WriteBytes(safe / "Kaprol3.txt", kOldBackup);
  fs::create_symlink(alert, safe / "link.txt");
  const auto before = Snapshot();
  // The last three targets all reach the alert file itself, by the same path, by another spelling
  // and through a link; copying onto them would put the source at risk.
  const std::pair<fs::path, AlertBackupStatus> cases[] = {
      {fs::path(), AlertBackupStatus::NoTarget},
      {safe, AlertBackupStatus::TargetIsFolder},
      {safe.string() + "/", AlertBackupStatus::TargetIsFolder},
      {alert, AlertBackupStatus::SameFile},
      {data / "." / "Kaprol3.txt", AlertBackupStatus::SameFile},
      {safe / "link.txt", AlertBackupStatus::SameFile},
  };
  for (const auto& [target, want] : cases)
    EXPECT_EQ(CopyAlertFileTo(alert, target), want) << target;
  EXPECT_EQ(Snapshot(), before);
  // A link replaced by a plain copy would look the same in the snapshot, so the link itself is
  // read too.
  EXPECT_EQ(fs::read_symlink(safe / "link.txt"), alert);
}

TEST_F(AlertBackupTest, FailedBackupKeepsEveryFile) {
  WriteBytes(safe / "Kaprol3.txt", kOldBackup);
  WriteBytes(safe / "plain", "x");
  const auto before = Snapshot();
  // A folder path through a regular file.
  EXPECT_EQ(CopyAlertFileTo(alert, safe / "plain" / "Kaprol3.txt"), AlertBackupStatus::Failed);
  // The last step fails.
  EXPECT_EQ(CopyAlertFileTo(alert, safe / "Kaprol3.txt", FailRename(1)), AlertBackupStatus::Failed);
  EXPECT_EQ(Snapshot(), before);
  // The source vanished.
  fs::remove(alert);
  // A missing source has its own status and must be noticed before the old backup is touched.
  EXPECT_EQ(CopyAlertFileTo(alert, safe / "Kaprol3.txt"), AlertBackupStatus::SourceMissing);
  EXPECT_EQ(ReadBytes(safe / "Kaprol3.txt"), kOldBackup);
}

TEST_F(AlertBackupTest, RestoreKeepsTheCurrentFileAsThePreviousOne) {
  WriteBytes(safe / "Kaprol3.txt", kOldBackup);
  EXPECT_EQ(RestoreAlertFileFrom(safe / "Kaprol3.txt", alert), AlertRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(alert), kOldBackup);
  EXPECT_EQ(ReadBytes(previous), kAlerts);
  EXPECT_EQ(ReadBytes(safe / "Kaprol3.txt"), kOldBackup);
  EXPECT_EQ(Snapshot().size(), 3u);
}

// The source is the very file that restoring overwrites with the current content, so its bytes
// must be kept aside first. Each restore thus swaps the two files, and the second brings both
// back.
TEST_F(AlertBackupTest, TwoRestoresFromThePreviousFileGiveBackTheOriginal) {
  EXPECT_EQ(RestoreAlertFileFrom(previous, alert), AlertRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(alert), kPrevious);
  EXPECT_EQ(ReadBytes(previous), kAlerts);
  EXPECT_EQ(RestoreAlertFileFrom(previous, alert), AlertRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(alert), kAlerts);
  EXPECT_EQ(ReadBytes(previous), kPrevious);
  EXPECT_EQ(Snapshot().size(), 2u);
}

// With no current file there is nothing to keep, so the previous file is not overwritten and both
// end up equal.
TEST_F(AlertBackupTest, RestoreWithoutAnAlertFile) {
  fs::remove(alert);
  EXPECT_EQ(RestoreAlertFileFrom(previous, alert), AlertRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(alert), kPrevious);
  EXPECT_EQ(ReadBytes(previous), kPrevious);
}

TEST_F(AlertBackupTest, FailedRestoreLeavesBothFilesAsTheyWere) {
  WriteBytes(safe / "Kaprol3.txt", kOldBackup);
  const auto before = Snapshot();
  // The last step, the restored file's rename, fails after the backup was taken.
  for (const fs::path& source : {safe / "Kaprol3.txt", previous}) {
    // Without the reset, the second round's rename would be number 2 and go through.
    renames = 0;
    EXPECT_EQ(RestoreAlertFileFrom(source, alert, FailRename(1)), AlertRestoreStatus::Failed) << source;
    // The previous file must also have its old bytes again, although the backup step had already
    // replaced them.
    EXPECT_EQ(Snapshot(), before) << source;
  }
  EXPECT_EQ(RestoreAlertFileFrom(safe / "gone.txt", alert), AlertRestoreStatus::SourceMissing);
  // Another spelling of the alert file's own path is refused as a source, since restoring a file
  // from itself has no meaning.
  EXPECT_EQ(RestoreAlertFileFrom(data / "." / "Kaprol3.txt", alert), AlertRestoreStatus::NoSource);
  EXPECT_EQ(Snapshot(), before);
  // The backup cannot be taken: a folder in its place.
  fs::rename(previous, data / "aside");
  fs::create_directory(previous);
  // A new snapshot is needed because the previous file now has another name.
  const auto withFolder = Snapshot();
  EXPECT_EQ(RestoreAlertFileFrom(safe / "Kaprol3.txt", alert), AlertRestoreStatus::Failed);
  EXPECT_EQ(Snapshot(), withFolder);
  // Snapshots skip folders, so the folder is checked on its own.
  EXPECT_TRUE(fs::is_directory(previous));
}

TEST_F(AlertBackupTest, RestoreThroughALinkKeepsTheLink) {
  const fs::path shared = MakeTempDir("shared") / "Kaprol3.txt";
  fs::rename(alert, shared);
  fs::create_symlink(shared, alert);
  WriteBytes(safe / "Kaprol3.txt", kOldBackup);
  EXPECT_EQ(RestoreAlertFileFrom(safe / "Kaprol3.txt", alert), AlertRestoreStatus::Restored);
  // symlink_status looks at the link and not at its target. The ASSERT comes first because
  // read_symlink throws when the path is not a link.
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(alert)));
  EXPECT_EQ(fs::read_symlink(alert), shared);
  EXPECT_EQ(ReadBytes(shared), kOldBackup);
  // The kept copy holds the bytes of the link's target but lies beside the link, not beside the
  // target.
  EXPECT_EQ(ReadBytes(previous), kAlerts);

  // A failed last step puts the target's content back and keeps the link.
  renames = 0;
  EXPECT_EQ(RestoreAlertFileFrom(previous, alert, FailRename(1)), AlertRestoreStatus::Failed);
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(alert)));
  EXPECT_EQ(ReadBytes(shared), kOldBackup);
  EXPECT_EQ(ReadBytes(previous), kAlerts);
  // The three are the link, the previous file and the backup; the shared folder is not part of the
  // snapshot.
  EXPECT_EQ(Snapshot().size(), 3u);  // nothing staged left beside the link
}

TEST_F(AlertBackupTest, RestoreProposesTheLastBackupElseThePreviousFile) {
  platform::IniFile ini(data / "settings.ini");
  // With nothing stored, the previous file is proposed and also written to the settings, as the
  // next line checks.
  EXPECT_EQ(ProposeRestoreSource(ini, alert), previous.string());
  EXPECT_EQ(ini.ReadString("BckForm", "Backup", ""), previous.string());
  ini.WriteString("BckForm", "Backup", "/elsewhere/Kaprol3.txt");
  // A stored path wins over the previous file, though nothing was created at that path here.
  EXPECT_EQ(ProposeRestoreSource(ini, alert), "/elsewhere/Kaprol3.txt");
  // The stored path would hide the fallback, so it is removed together with the previous file. The
  // proposal is then empty, and nothing is stored for it.
  ini.DeleteKey("BckForm", "Backup");
  fs::remove(previous);
  EXPECT_EQ(ProposeRestoreSource(ini, alert), "");
  EXPECT_FALSE(ini.ValueExists("BckForm", "Backup"));
}

}  // namespace

/*
 * Exercises the single backup kept beside a file: saving moves the old content into it, restoring
 * uses it up, and swapping exchanges the two. Failures are provoked by a file size limit, by a
 * folder sitting on the backup's name and by a missing parent folder, and the main paths run again
 * on a FAT mount. The tests compare contents and mostly the folder listing too, so a leftover
 * staging file fails them as surely as wrong text does.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "BackupFile.h"
#include "FatFolder.h"
#include "FileOps.h"
#include "FileSizeLimit.h"
#include "TempHome.h"
#include "TextFile.h"

using namespace platform;
namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Sorted because the iterator gives no fixed order. Hidden names are listed too, so a forgotten
// temporary file shows up whatever it is called; subfolders appear by name but are not entered.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The tilde goes behind a dot of the file name, and a name without a dot gets one first. With two
// dots the last part is dropped: a.b.txt gives a.~b. The dot in the folder a.b does not count,
// while the leading dot of .hidden does.
TEST(BackupFile, NameCountsDotsInTheFileNameOnly) {
  const struct {
    const char* file;
    const char* backup;
  } cases[] = {
      {"notes.txt", "notes.~txt"},     {"a.b.txt", "a.~b"},
      {"readme", "readme.~"},          {"a.b/notes.txt", "a.b/notes.~txt"},
      {"/d/Kaprol3.txt", "/d/Kaprol3.~txt"}, {"/d/.hidden", "/d/.~hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupFileName(c.file), fs::path(c.backup)) << c.file;
}

TEST(BackupFile, SaveKeepsOneStepAndRestoreUsesItUp) {
  const fs::path dir = testsupport::MakeTempDir();
  const fs::path file = dir / "notes.txt", backup = dir / "notes.~txt";

  // The first save finds no file, so there is nothing to back up.
  ASSERT_EQ(SaveWithBackup(file, "first\n"), BackupSaveStatus::Saved);
  EXPECT_FALSE(fs::exists(backup));
  ASSERT_EQ(SaveWithBackup(file, "second\n"), BackupSaveStatus::Saved);
  // The third save pushes "second" into the backup and "first" is lost: only one step back is
  // kept.
  ASSERT_EQ(SaveWithBackup(file, "third\n"), BackupSaveStatus::Saved);
  EXPECT_EQ(ReadBytes(file), "third\n");
  EXPECT_EQ(ReadBytes(backup), "second\n");
  // No staging files are left behind.
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"notes.txt", "notes.~txt"}));

  EXPECT_EQ(RestoreBackup(file), BackupRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(file), "second\n");
  EXPECT_FALSE(fs::exists(backup));
  // A second restore has nothing left to use and must not touch the file.
  EXPECT_EQ(RestoreBackup(file), BackupRestoreStatus::NoBackup);
  EXPECT_EQ(ReadBytes(file), "second\n");
}

TEST(BackupFile, RestoreThroughALinkKeepsTheLink) {
  const fs::path dir = testsupport::MakeTempDir();
  // The target lives in a folder of its own, so the listing of dir at the end shows just the link
  // and whatever was left beside it.
  const fs::path shared = testsupport::MakeTempDir("shared") / "notes.txt";
  const fs::path file = dir / "notes.txt";
  WriteBytes(shared, "first\n");
  fs::create_symlink(shared, file);
  ASSERT_EQ(SaveWithBackup(file, "second\n"), BackupSaveStatus::Saved);
  EXPECT_EQ(RestoreBackup(file), BackupRestoreStatus::Restored);
  // symlink_status looks at the link itself. Renaming a restored file onto the link would turn it
  // into a plain file and leave "second" in the target.
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(file)));
  EXPECT_EQ(ReadBytes(shared), "first\n");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"notes.txt"}));
}

// The swap with the backup loses nothing: each call exchanges the two
// contents, also through a link (whose target gets the content); a swap whose
// last step fails leaves both as they were.
TEST(BackupFile, SwapWithBackupExchangesTheTwoAndAFailedOneChangesNothing) {
  const fs::path dir = testsupport::MakeTempDir();
  const fs::path shared = testsupport::MakeTempDir("shared") / "notes.txt";
  for (bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "a plain file");
    const fs::path file = dir / "notes.txt", backup = dir / "notes.~txt";
    // The first round leaves a plain file under this name, and create_symlink fails when the name
    // is taken.
    fs::remove(file);
    WriteBytes(throughLink ? shared : file, "current\n");
    if (throughLink) fs::create_symlink(shared, file);
    WriteBytes(backup, "older\n");
    EXPECT_EQ(SwapWithBackup(file), BackupRestoreStatus::Restored);
    EXPECT_EQ(ReadBytes(file), "older\n");
    EXPECT_EQ(ReadBytes(backup), "current\n");
    // Swapping twice must lead back to the start, which shows that neither content was dropped on
    // the way.
    EXPECT_EQ(SwapWithBackup(file), BackupRestoreStatus::Restored);
    EXPECT_EQ(ReadBytes(file), "current\n");
    EXPECT_EQ(ReadBytes(backup), "older\n");
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), throughLink);

    // The callback reports failure without touching either path. The checks below would then
    // notice a half-done exchange or a staging file that was not cleared away.
    EXPECT_FALSE(RestoreFromCopy(backup, file, [](const fs::path&, const fs::path&) { return false; }));
    EXPECT_EQ(ReadBytes(file), "current\n");
    EXPECT_EQ(ReadBytes(backup), "older\n");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"notes.txt", "notes.~txt"}));
    // The target's folder is still empty in the plain round and holds just the target in the link
    // round, so no staging file was left there either.
    EXPECT_EQ(Entries(shared.parent_path()).size(), throughLink ? 1u : 0u);
  }
  fs::remove(dir / "notes.~txt");
  // From here on notes.txt is still the link from the last round. A missing backup and one that is
  // a folder give different answers, and the target keeps its content through both.
  EXPECT_EQ(SwapWithBackup(dir / "notes.txt"), BackupRestoreStatus::NoBackup);
  fs::create_directory(dir / "notes.~txt");
  EXPECT_EQ(SwapWithBackup(dir / "notes.txt"), BackupRestoreStatus::Failed);
  EXPECT_EQ(ReadBytes(shared), "current\n");
}

TEST(BackupFile, FailedWriteLeavesFileAndPreviousBackup) {
  const fs::path dir = testsupport::MakeTempDir();
  const fs::path file = dir / "notes.txt", backup = dir / "notes.~txt";
  WriteBytes(file, "old\n");
  WriteBytes(backup, "older\n");
  {
    // The 1000 characters exceed the limit of 64, so the write fails partway. The braces lift the
    // limit again before the files are read back.
    testsupport::FileSizeLimit limit(64);
    EXPECT_EQ(SaveWithBackup(file, std::string(1000, 'x')), BackupSaveStatus::WriteFailed);
  }
  EXPECT_EQ(ReadBytes(file), "old\n");
  // The backup must still say "older", not "old": a save that failed may not use up the user's
  // step back.
  EXPECT_EQ(ReadBytes(backup), "older\n");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"notes.txt", "notes.~txt"}));

  // Without a previous backup none is left either.
  fs::remove(backup);
  {
    testsupport::FileSizeLimit limit(64);
    EXPECT_EQ(SaveWithBackup(file, std::string(1000, 'x')), BackupSaveStatus::WriteFailed);
  }
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"notes.txt"}));

  // A missing folder.
  EXPECT_EQ(SaveWithBackup(dir / "none" / "a.txt", "x"), BackupSaveStatus::WriteFailed);
}

TEST(BackupFile, BackupThatCannotBeReplacedStopsTheSave) {
  const fs::path dir = testsupport::MakeTempDir();
  const fs::path file = dir / "notes.txt";
  WriteBytes(file, "old\n");
  // A folder that is not empty can be neither replaced by a file nor simply removed, so no backup
  // can be made under this name.
  fs::create_directories(dir / "notes.~txt" / "block");
  // The status tells a failed backup from a failed write. The file must still hold "old", since
  // overwriting it without a backup would lose the only copy.
  EXPECT_EQ(SaveWithBackup(file, "new\n"), BackupSaveStatus::BackupFailed);
  EXPECT_EQ(ReadBytes(file), "old\n");
  EXPECT_TRUE(fs::exists(dir / "notes.~txt" / "block"));
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"notes.txt", "notes.~txt"}));
  // Restoring from a folder fails and keeps the file.
  EXPECT_EQ(RestoreBackup(file), BackupRestoreStatus::Failed);
  EXPECT_EQ(ReadBytes(file), "old\n");
}

TEST(BackupFile, UndoThroughALinkKeepsTheLinkAndRestoresItsTarget) {
  const fs::path dir = testsupport::MakeTempDir();
  const fs::path shared = dir / "shared", file = dir / "notes.txt";
  fs::create_directories(shared);
  WriteBytes(shared / "notes.txt", "first\n");
  fs::create_symlink(shared / "notes.txt", file);

  ASSERT_EQ(SaveWithBackup(file, "second\n"), BackupSaveStatus::Saved);
  // The save has to write through the link into its target; replacing the link would leave "first"
  // in the shared file.
  ASSERT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadBytes(shared / "notes.txt"), "second\n");

  EXPECT_EQ(RestoreBackup(file), BackupRestoreStatus::Restored);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadBytes(shared / "notes.txt"), "first\n");
  // The backup is looked for beside the link, not beside the target, and must be gone once it has
  // been restored.
  EXPECT_FALSE(fs::exists(dir / "notes.~txt"));
  EXPECT_EQ(RestoreBackup(file), BackupRestoreStatus::NoBackup);
}

// A folder on a FAT stick keeps no Unix modes or owners (chmod gives ENOSYS),
// has no hard links and cannot swap two names: every save, backup, restore
// and copy must work there as on the developer's own disk.
TEST(FatSave, SavesBackupsRestoresAndCopiesWorkWhereTheFileSystemKeepsNoModes) {
  testsupport::FatFolder fat;
  // Where no FAT folder can be mounted the test is skipped with the reason rather than failed.
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  const fs::path dir = fat.path();
  const fs::path file = dir / "Kaprol3.txt", backup = dir / "Kaprol3.~txt";
  // The mount refuses a mode: the saves below meet that refusal.
  WriteBytes(file, "first\n");
  // Guards the premise: on a mount that accepts modes the rest would pass without proving
  // anything, so the test stops here.
  ASSERT_NE(::chmod(file.c_str(), 0644), 0);

  EXPECT_TRUE(WriteBytesAtomic(file, "second\n"));
  EXPECT_EQ(ReadBytes(file), "second\n");
  EXPECT_EQ(SaveWithBackup(file, "third\n"), BackupSaveStatus::Saved);
  EXPECT_EQ(SaveWithBackup(file, "fourth\n"), BackupSaveStatus::Saved);
  EXPECT_EQ(ReadBytes(file), "fourth\n");
  EXPECT_EQ(ReadBytes(backup), "third\n");

  // Two swaps again, this time without an exchange of names by the file system; the second must
  // undo the first.
  EXPECT_EQ(SwapWithBackup(file), BackupRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(file), "third\n");
  EXPECT_EQ(ReadBytes(backup), "fourth\n");
  EXPECT_EQ(SwapWithBackup(file), BackupRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(file), "fourth\n");
  EXPECT_EQ(ReadBytes(backup), "third\n");

  // Restoring also removes the backup, which is why the last listing has no Kaprol3.~txt.
  EXPECT_EQ(RestoreBackup(file), BackupRestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(file), "third\n");

  const fs::path copy = dir / "copy.txt";
  std::string error;
  CopyOptions options;
  EXPECT_EQ(CopyFileSafe(file, copy, options, error), CopyStatus::Copied) << error;
  WriteBytes(file, "fifth\n");
  // copy.txt exists by now, so the second copy needs leave to replace it.
  options.overwrite = true;
  EXPECT_EQ(CopyFileSafe(file, copy, options, error), CopyStatus::Copied) << error;
  EXPECT_EQ(ReadBytes(copy), "fifth\n");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Kaprol3.txt", "copy.txt"}));
}

TEST(FatSave, AFailedWriteAfterTheBackupBringsThePreviousBackupBack) {
  testsupport::FatFolder fat;
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  const fs::path file = fat.path() / "Kaprol3.txt", backup = fat.path() / "Kaprol3.~txt";
  WriteBytes(file, "current\n");
  WriteBytes(backup, "older\n");
  // Declared outside the braces so that the result can be checked after the limit has ended.
  BackupSaveStatus status;
  {
    // No assertion inside: its output could hit the limit too.
    testsupport::FileSizeLimit limit(64);
    status = SaveWithBackup(file, std::string(1000, 'x'));
  }
  EXPECT_EQ(status, BackupSaveStatus::WriteFailed);
  EXPECT_EQ(ReadBytes(file), "current\n");
  // "older" has to be back even if the save had already put "current" in its place before the
  // write failed.
  EXPECT_EQ(ReadBytes(backup), "older\n");
  EXPECT_EQ(Entries(fat.path()), (std::vector<std::string>{"Kaprol3.txt", "Kaprol3.~txt"}));
}

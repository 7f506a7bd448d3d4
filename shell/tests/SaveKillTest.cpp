// Saves that keep a backup, killed at each system call that writes, then a
// start: only whole, right files remain under their own names, and no
// temporary. The same on the file systems users carry: where modes, owners,
// hard links and the swap of two names are refused, and on a real FAT folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FatFolder.h"
#include "Folders.h"
#include "KillProbe.h"
#include "SingleInstance.h"
#include "TempHome.h"

using testsupport::FileSystemKind;
using testsupport::MakeTempDir;
using testsupport::Probe;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> Content(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  return ReadBytes(file);
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string Lines(const std::string& word, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "46097\t0800\tDaily\t1\tbird.wav\t\t" + word + " " + std::to_string(i) + "\n";
  return bytes;
}

struct SaveCase {
  const char* what;
  const char* name;   // the saved file in the data folder
  bool hadBackup;
  bool throughLink;   // the file is a link to a file in another folder
  enum { Save, RestoreFromBackup, RestoreFromElsewhere } kind;
};

// Kills each save at every writing call in turn (those the file system
// refuses aside), then makes a start's cleanup.
void SweepKills(const FileSystemKind& kind, const std::filesystem::path& base = {}) {
  int made = 0;
  const auto tempDir = [&](const std::string& hint) {
    if (base.empty()) return MakeTempDir(hint);
    const fs::path dir = base / (hint + std::to_string(++made));
    fs::create_directory(dir);
    return dir;
  };
  // Large enough for the copies to take more than one call.
  const std::string current = Lines("Current", 4000), backup = Lines("Backup", 3000), fresh = Lines("New", 5000);
  const SaveCase cases[] = {
      {"the alert editor's save", "Kaprol3.txt", true, false, SaveCase::Save},
      {"the first save, no backup yet", "Kaprol3.txt", false, false, SaveCase::Save},
      {"the text editor's save of settings.ini", "settings.ini", true, false, SaveCase::Save},
      {"a save through a link", "Kaprol3.txt", true, true, SaveCase::Save},
      {"a restore from the backup folder", "Kaprol3.txt", true, false, SaveCase::RestoreFromElsewhere},
      {"a restore from the one-step backup", "Kaprol3.txt", true, false, SaveCase::RestoreFromBackup},
  };
  const std::string savedDataDir = platform::DataDir;
  int killed = 0;
  for (const SaveCase& c : cases) {
    if (kind.fat && c.throughLink) continue;  // FAT holds no symbolic links
    for (const std::string& call : testsupport::WritingCalls()) {
      if (kind.Refuses(call)) continue;  // a refused call changes nothing
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(c.what) + ", killed at " + call + " number " + std::to_string(n));
        const fs::path data = tempDir("data"), elsewhere = tempDir("elsewhere");
        const fs::path file = data / c.name;
        const fs::path backupFile = data / (std::string(c.name) == "settings.ini" ? "settings.~ini" : "Kaprol3.~txt");
        const fs::path target = c.throughLink ? elsewhere / c.name : file;
        WriteBytes(target, current);
        if (c.throughLink) fs::create_symlink(target, file);
        if (c.hadBackup) WriteBytes(backupFile, backup);
        const fs::path incoming = elsewhere / "incoming.txt";
        WriteBytes(incoming, c.kind == SaveCase::RestoreFromBackup ? backup : fresh);
        const std::string wanted = ReadBytes(incoming);
        std::vector<std::string> args = {"save", file.string(), incoming.string()};
        if (c.kind == SaveCase::RestoreFromElsewhere) args = {"restore", file.string(), incoming.string()};
        if (c.kind == SaveCase::RestoreFromBackup) args = {"restore", file.string(), backupFile.string()};

        const Probe run = testsupport::ProbeKilledAt(KAPROL_SAVE_PROBE, kind, call, n, args);
        ASSERT_NE(run, Probe::Broken) << "strace (a package the setup installs) did not run the probe";
        killed += run == Probe::Killed;
        platform::DataDir = data.string() + "/";
        shell::RemoveStartLeftovers();

        // The file: as it was, or the new content with the old one as its backup.
        const std::optional<std::string> now = Content(file), kept = Content(backupFile);
        const std::optional<std::string> before = c.hadBackup ? std::optional(backup) : std::nullopt;
        const std::pair<std::optional<std::string>, std::optional<std::string>> state{now, kept};
        const bool untouched = state == std::pair{std::optional(current), before};
        // Cut between the backup and the new content: the file's copy is the backup.
        const bool backedUp = state == std::pair{std::optional(current), std::optional(current)};
        const bool saved = state == std::pair{std::optional(wanted), std::optional(current)};
        EXPECT_TRUE(run == Probe::Killed ? untouched || backedUp || saved : saved)
            << "file " << (now ? now->size() : 0) << " bytes, backup " << (kept ? kept->size() : 0) << " bytes";
        // Nothing else: no temporary in the data folder, none beside the link's target.
        std::set<std::string> expected = {file.filename().string()};
        if (kept) expected.insert(backupFile.filename().string());
        EXPECT_EQ(Names(data), expected);
        std::set<std::string> beside = {"incoming.txt"};
        if (c.throughLink) beside.insert(c.name);
        EXPECT_EQ(Names(elsewhere), beside);
        if (c.throughLink) {
          EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
        }
        fs::remove_all(data);
        fs::remove_all(elsewhere);
        if (run == Probe::Ended || ::testing::Test::HasFailure()) break;
      }
    }
  }
  platform::DataDir = savedDataDir;
  EXPECT_GT(killed, 30) << kind.what;
}

}  // namespace

TEST(SaveKill, KilledAtEachStepOfABackupSaveThenAStartLeavesWholeFilesAndNoTemporary) {
  SweepKills({"the build's own folder", {}});
}

// As on exFAT, NFS or CIFS, or FAT through FUSE: no mode or owner kept, no
// name swap (RENAME_EXCHANGE and RENAME_NOREPLACE), no hard link.
TEST(SaveKill, TheSameWhereModesOwnersLinksAndTheNameSwapAreRefused) {
  SweepKills(testsupport::RefusingKind());
}

// exFAT, NFS and CIFS cannot swap two names: the previous backup must not
// leave its name empty on the way aside.
TEST(SaveKill, TheSameWhereTwoNamesCannotBeSwapped) {
  SweepKills({"a file system without the name swap", {{"renameat2", "EINVAL"}}});
}

TEST(SaveKill, TheSameInAFatFolder) {
  testsupport::FatFolder fat;
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  SweepKills({"a FAT folder", {}, true}, fat.path());
}

// The editor's save and Cancel, killed at each system call that writes, then
// the file opened again: the file and its backup are whole, each holds one of
// the texts it may hold at that step, and no temporary is left. The same
// where modes, links or the swap of two names are refused, and on a FAT stick.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FatFolder.h"
#include "KillProbe.h"
#include "TempHome.h"
#include "TextEditor.h"

using testsupport::FileSystemKind;
using testsupport::Probe;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

using Texts = std::pair<std::optional<std::string>, std::optional<std::string>>;  // file, backup

std::optional<std::string> Content(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  return ReadBytes(file);
}

std::string Lines(const std::string& word, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += word + " line " + std::to_string(i) + "\n";
  return bytes;
}

void SweepKills(const FileSystemKind& kind, const fs::path& base = {}) {
  int made = 0;
  const auto tempDir = [&] {
    if (base.empty()) return testsupport::MakeTempDir("edit");
    const fs::path dir = base / ("edit" + std::to_string(++made));
    fs::create_directory(dir);
    return dir;
  };
  // Large enough for the copies to take more than one call.
  const std::string current = Lines("CURRENT TEXT", 4000), old = Lines("OLD", 3000);
  const std::string typed = Lines("typed", 5000);
  const std::string saved = editor::EncodeMemoText(typed, editor::TextEncoding::Utf8);
  const std::optional<std::string> none;
  const struct Case {
    const char* what;
    bool hasFile;
    bool save;
    std::vector<Texts> allowed;  // after a kill, the first one also after a whole run
  } cases[] = {
      // Cut between the backup and the restore, the file's text is in both.
      {"Cancel", true, false, {{old, current}, {current, old}, {current, current}}},
      {"Cancel without the file", false, false, {{old, old}, {none, old}}},
      {"a save", true, true, {{saved, current}, {current, old}, {current, current}}},
  };
  int killed = 0;
  for (const Case& c : cases) {
    for (const std::string& call : testsupport::WritingCalls()) {
      if (kind.Refuses(call)) continue;  // a refused call changes nothing
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(c.what) + ", killed at " + call + " number " + std::to_string(n));
        const fs::path dir = tempDir();
        const fs::path file = dir / "n.txt", backup = dir / "n.~txt", text = dir / "typed";
        if (c.hasFile) WriteBytes(file, current);
        WriteBytes(backup, old);
        WriteBytes(text, typed);
        const std::vector<std::string> args =
            c.save ? std::vector<std::string>{"save", file.string(), text.string()}
                   : std::vector<std::string>{"cancel", file.string()};
        const Probe run = testsupport::ProbeKilledAt(EDITOR_FILE_PROBE, kind, call, n, args);
        ASSERT_NE(run, Probe::Broken) << "strace (a package the setup installs) did not run the probe";
        killed += run == Probe::Killed;
        fs::remove(text);
        editor::RemoveLeftovers(file);  // the file opened again

        const Texts now{Content(file), Content(backup)};
        bool allowed = false;
        for (std::size_t i = 0; i < c.allowed.size(); ++i)
          allowed = allowed || ((run == Probe::Killed || i == 0) && now == c.allowed[i]);
        EXPECT_TRUE(allowed) << "file " << (now.first ? now.first->size() : 0) << " bytes, backup "
                             << (now.second ? now.second->size() : 0) << " bytes";
        std::set<std::string> names, expected;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        if (now.first) expected.insert("n.txt");
        if (now.second) expected.insert("n.~txt");
        EXPECT_EQ(names, expected);
        fs::remove_all(dir);
        if (run == Probe::Ended || ::testing::Test::HasFailure()) break;
      }
    }
  }
  EXPECT_GT(killed, 20) << kind.what;
}

}  // namespace

TEST(EditorKill, SaveAndCancelKilledAtEachStepLeaveWholeFilesAndNoTemporary) {
  SweepKills({"the build's own folder", {}});
}

TEST(EditorKill, TheSameWhereModesOwnersLinksAndTheNameSwapAreRefused) {
  SweepKills(testsupport::RefusingKind());
}

TEST(EditorKill, TheSameWhereTwoNamesCannotBeSwappedOrModesSet) {
  SweepKills({"a file system without the name swap", {{"renameat2", "EINVAL"}}});
  SweepKills({"a file system that keeps no modes", {{"fchmod", "EPERM"}}});
}

TEST(EditorKill, TheSameInAFatFolder) {
  testsupport::FatFolder fat;
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  SweepKills({"a FAT folder", {}, true}, fat.path());
}

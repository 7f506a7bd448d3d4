// A copy run killed at each system call that writes, then run again: while
// cut off, every file under its own name in the target is whole (the old
// copy or the new one); after the next run the target equals the source in
// bytes, times (to FAT's two-second step) and modes where the file system
// keeps them, with no temporary left. The same where modes or the swap of
// two names are refused, and on a FAT stick.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FatFolder.h"
#include "FileOps.h"
#include "KillProbe.h"
#include "Sprunta3.h"
#include "TempHome.h"

using testsupport::FileSystemKind;
using testsupport::Probe;
using testsupport::ReadBytes;
namespace fs = std::filesystem;

namespace {

class Quiet : public sprunta3::RunSink {
 public:
  void Copied(const std::string&) override {}
  void Failed(const std::string& line, const std::string& reason) override { failed.push_back(line + " | " + reason); }
  bool Yield() override { return false; }
  std::vector<std::string> failed;
};

struct Stamped {
  std::string bytes;
  std::int64_t seconds = 0;
  long nanoseconds = 0;
  mode_t mode = 0;
};

std::map<std::string, Stamped> Snapshot(const fs::path& root) {
  std::map<std::string, Stamped> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st{};
    if (::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files[e.path().lexically_relative(root).string()] = {ReadBytes(e.path()), st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                                                         static_cast<mode_t>(st.st_mode & 07777)};
  }
  return files;
}

// Three files (one of many blocks) and one in a subfolder, dated early in
// December; version 2 is later and other bytes.
void MakeTree(const fs::path& root, int version) {
  const struct {
    const char* name;
    std::size_t size;
    mode_t mode;
  } files[] = {{"a.txt", 10, 0644}, {"b.dat", 3 * platform::kCopyBlockSize + 1, 0600}, {"c", 0, 0640}, {"sub/d.txt", 900, 0755}};
  int n = 0;
  for (const auto& f : files) {
    const fs::path p = root / f.name;
    fs::create_directories(p.parent_path());
    std::string bytes(f.size, '\0');
    for (std::size_t i = 0; i < f.size; ++i) bytes[i] = static_cast<char>(i * 7 + version * 3 + n);
    testsupport::WriteBytes(p, bytes);
    ::chmod(p.c_str(), f.mode);
    const std::int64_t t = 1733011200 + version * 86400 + n * 3601 + 1;  // from 1 December 2024 on
    const timespec times[2] = {{t, 0}, {t, 500000000}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
    ++n;
  }
}

bool IsTemporary(const std::string& relative) {
  const std::string leaf = fs::path(relative).filename().string();
  return leaf.size() > 8 && platform::IsTempNameOf(leaf, leaf.substr(1, leaf.size() - 8));
}

void SweepKills(const FileSystemKind& kind, const fs::path& base = {}) {
  const bool keepsModes = !kind.fat && !kind.Refuses("fchmod");
  const fs::path sources = testsupport::MakeTempDir("sources");
  const fs::path olds = sources / "old", src = sources / "src";
  MakeTree(olds, 1);
  MakeTree(src, 2);
  const auto oldFiles = Snapshot(olds), newFiles = Snapshot(src);
  int made = 0, killed = 0;
  for (bool overwriting : {false, true}) {
    for (const std::string& call : testsupport::WritingCalls()) {
      if (kind.Refuses(call)) continue;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(overwriting ? "over old copies" : "into an empty target") + ", killed at " + call +
                     " number " + std::to_string(n));
        const fs::path dst = (base.empty() ? testsupport::MakeTempDir("bak") : base) / ("bak" + std::to_string(++made));
        if (overwriting) {
          // Written one by one: a FAT stick refuses the modes a folder copy would set.
          for (const auto& [name, old] : oldFiles) {
            fs::create_directories((dst / name).parent_path());
            testsupport::WriteBytes(dst / name, old.bytes);
            const timespec times[2] = {{old.seconds, 0}, {old.seconds, old.nanoseconds}};
            ::utimensat(AT_FDCWD, (dst / name).c_str(), times, 0);
          }
        }
        const Probe run = testsupport::ProbeKilledAt(SPRUNTA3_COPY_PROBE, kind, call, n, {src.string(), dst.string()});
        ASSERT_NE(run, Probe::Broken) << "strace (a package the setup installs) did not run the probe";
        killed += run == Probe::Killed;

        for (const auto& [name, file] : fs::exists(dst) ? Snapshot(dst) : std::map<std::string, Stamped>{}) {
          if (IsTemporary(name)) continue;  // the next run removes it
          const bool isNew = newFiles.count(name) && newFiles.at(name).bytes == file.bytes;
          const bool isOld = overwriting && oldFiles.count(name) && oldFiles.at(name).bytes == file.bytes;
          EXPECT_TRUE(isNew || isOld) << name << ": " << file.bytes.size() << " bytes";
        }
        // Run again: the target is the source.
        Quiet sink;
        sprunta3::RunSetup setup;
        setup.source = src.string() + "/";
        setup.target = dst.string() + "/";
        setup.mask = "*.*";
        setup.exclusions = sprunta3::ParseExclusions("");
        sprunta3::CopyTree(setup, sink);
        EXPECT_TRUE(sink.failed.empty()) << sink.failed.front();
        const auto copies = Snapshot(dst);
        std::set<std::string> names, wanted;
        for (const auto& [name, file] : copies) names.insert(name);
        for (const auto& [name, file] : newFiles) wanted.insert(name);
        EXPECT_EQ(names, wanted);
        for (const auto& [name, file] : newFiles) {
          if (!copies.count(name)) continue;
          const Stamped& copy = copies.at(name);
          EXPECT_EQ(copy.bytes, file.bytes) << name;
          if (kind.fat)
            EXPECT_EQ(copy.seconds / 2, file.seconds / 2) << name << ": " << copy.seconds;
          else
            EXPECT_TRUE(copy.seconds == file.seconds && copy.nanoseconds == file.nanoseconds) << name << ": " << copy.seconds;
          if (keepsModes) {
            EXPECT_EQ(copy.mode, file.mode) << name;
          }
        }
        if (base.empty()) fs::remove_all(dst.parent_path());
        else fs::remove_all(dst);
        if (run == Probe::Ended || ::testing::Test::HasFailure()) break;
      }
    }
  }
  fs::remove_all(sources);
  EXPECT_GT(killed, 30) << kind.what;
}

}  // namespace

TEST(CopyKill, KilledAtEachStepThenRunAgainLeavesTheSourcesFilesTimesAndModes) {
  SweepKills({"the build's own folder", {}});
}

TEST(CopyKill, TheSameWhereModesOwnersLinksAndTheNameSwapAreRefused) {
  SweepKills(testsupport::RefusingKind());
}

TEST(CopyKill, TheSameWhereTwoNamesCannotBeSwappedOrModesSet) {
  SweepKills({"a file system without the name swap", {{"renameat2", "EINVAL"}}});
  SweepKills({"a file system that keeps no modes", {{"fchmod", "EPERM"}}});
}

TEST(CopyKill, TheSameOnAFatStick) {
  testsupport::FatFolder fat;
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  SweepKills({"a FAT folder", {}, true}, fat.path());
}

// Copies carry their sources' modification times on every file system, FAT
// sticks among them (where a renamed file is stamped with the time of the
// rename), so that a later run compares like with like.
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
#include "Locale.h"
#include "Sprunta3.h"
#include "TempHome.h"

using namespace sprunta3;
namespace fs = std::filesystem;
using testsupport::ReadBytes;

namespace {

class QuietSink : public RunSink {
 public:
  void Copied(const std::string& line) override { copied.push_back(line); }
  void Failed(const std::string& line, const std::string& reason) override { failed.push_back(line + " | " + reason); }
  bool Yield() override { return false; }
  std::vector<std::string> copied, failed;
};

void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  testsupport::WriteBytes(p, bytes);
}

void SetTime(const fs::path& p, std::int64_t seconds, long nanoseconds = 0) {
  const timespec t[2] = {{static_cast<time_t>(seconds), nanoseconds}, {static_cast<time_t>(seconds), nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << p;
}

std::int64_t MTime(const fs::path& p) {
  struct stat st{};
  ::lstat(p.c_str(), &st);
  return st.st_mtim.tv_sec;
}

// 2024-12-01 00:00:00 UTC.
constexpr std::int64_t kDecember1 = 1733011200;
constexpr std::int64_t kDay = 86400;

RunResult CopyAll(const fs::path& src, const fs::path& dst, RunSink& sink) {
  RunSetup s;
  s.source = src.string() + "/";
  s.target = dst.string() + "/";
  s.mask = "*.*";
  s.exclusions = ParseExclusions("");
  return CopyTree(s, sink);
}

// Files of 1 to 5 December, at odd seconds, some in a subfolder, of sizes
// that take one and many writes.
std::map<std::string, std::int64_t> MakeDecemberTree(const fs::path& src) {
  std::map<std::string, std::int64_t> times;
  const char* names[] = {"a.txt", "b.dat", "sub/c.txt", "sub/d.bin", "e"};
  for (int i = 0; i < 5; ++i) {
    const fs::path p = src / names[i];
    WriteBytes(p, std::string(i == 3 ? 300000 : 100 + i, static_cast<char>('a' + i)));
    const std::int64_t t = kDecember1 + i * kDay + 3600 * (9 + i) + 2 * i + 1;
    SetTime(p, t, 250000000);
    times[names[i]] = t;
  }
  return times;
}

// The same two-second step: what FAT keeps of a time.
bool SameStep(std::int64_t a, std::int64_t b) { return a / 2 == b / 2; }

}  // namespace

// On a FAT stick every copy carries its source's time, to FAT's two-second
// step; so a source that is changed later but dated before the last run
// (unpacked from an archive, say) is newer than its copy and goes again.
TEST(CopyTimes, CopiesOnAFatStickCarryTheSourcesTimesAndALaterChangeGoesAgain) {
  testsupport::FatFolder fat;
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  platform::FixedLocale locale{"d.M.yyyy"};
  const fs::path src = testsupport::MakeTempDir("src"), dst = fat.path() / "Bak";
  const auto times = MakeDecemberTree(src);
  QuietSink first;
  EXPECT_EQ(CopyAll(src, dst, first).copied, 5);
  EXPECT_TRUE(first.failed.empty());
  for (const auto& [name, time] : times) EXPECT_TRUE(SameStep(MTime(dst / name), time)) << name << ": " << MTime(dst / name);

  // A second run copies nothing: every copy is as new as its source.
  QuietSink second;
  EXPECT_EQ(CopyAll(src, dst, second).copied, 0);

  // Changed after the run, dated 3 December: later than the copy, earlier than the run.
  WriteBytes(src / "a.txt", "changed");
  SetTime(src / "a.txt", kDecember1 + 2 * kDay + 7);
  WriteBytes(src / "sub" / "c.txt", "changed too");
  SetTime(src / "sub" / "c.txt", kDecember1 + 3 * kDay + 5);
  QuietSink third;
  EXPECT_EQ(CopyAll(src, dst, third).copied, 2);
  EXPECT_EQ(ReadBytes(dst / "a.txt"), "changed");
  EXPECT_EQ(ReadBytes(dst / "sub" / "c.txt"), "changed too");
  EXPECT_TRUE(SameStep(MTime(dst / "a.txt"), kDecember1 + 2 * kDay + 7));
}

// A copy that carries a later time than its source while holding the same
// bytes (made by a copy that was cut off before its time was set, or by an
// older version on a stick) gets its source's time back, without a copy; a
// later change of the source, dated before that time, then goes. A target
// the user changed is left alone.
TEST(CopyTimes, AnEqualCopyWithALaterTimeGetsItsSourcesTime) {
  platform::FixedLocale locale{"d.M.yyyy"};
  const fs::path root = testsupport::MakeTempDir("heal");
  const fs::path src = root / "src", dst = root / "bak";
  WriteBytes(src / "same.txt", "same bytes");
  SetTime(src / "same.txt", kDecember1 + 1);
  WriteBytes(dst / "same.txt", "same bytes");
  SetTime(dst / "same.txt", kDecember1 + 30 * kDay);
  WriteBytes(src / "edited.txt", "source text");
  SetTime(src / "edited.txt", kDecember1 + 1);
  WriteBytes(dst / "edited.txt", "target text");  // as long as the source's
  SetTime(dst / "edited.txt", kDecember1 + 30 * kDay);

  QuietSink sink;
  EXPECT_EQ(CopyAll(src, dst, sink).copied, 0);
  EXPECT_TRUE(sink.copied.empty());
  EXPECT_EQ(MTime(dst / "same.txt"), kDecember1 + 1);
  EXPECT_EQ(MTime(dst / "edited.txt"), kDecember1 + 30 * kDay);
  EXPECT_EQ(ReadBytes(dst / "edited.txt"), "target text");

  WriteBytes(src / "same.txt", "new bytes");
  SetTime(src / "same.txt", kDecember1 + 2 * kDay);
  QuietSink again;
  EXPECT_EQ(CopyAll(src, dst, again).copied, 1);
  EXPECT_EQ(ReadBytes(dst / "same.txt"), "new bytes");
  EXPECT_EQ(ReadBytes(dst / "edited.txt"), "target text");
}

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "FileSizeLimit.h"
#include "Locale.h"
#include "Sprunta3.h"
#include "TempHome.h"

using namespace sprunta3;
namespace fs = std::filesystem;
using testsupport::ReadBytes;

namespace {

// Writes a file, making its folders.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  testsupport::WriteBytes(p, bytes);
}

class Sink : public RunSink {
 public:
  void Copied(const std::string& line) override { copied.push_back(line); }
  void Failed(const std::string& line, const std::string& reason) override {
    failed.push_back(line + " | " + reason);
  }
  bool Yield() override { return ++yields == cancelAfter; }
  std::vector<std::string> copied, failed;
  int yields = 0, cancelAfter = -1;
};

void SetTime(const fs::path& p, std::int64_t seconds) {
  timespec t[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << p;
}

std::int64_t MTime(const fs::path& p) {
  struct stat st{};
  ::lstat(p.c_str(), &st);
  return st.st_mtim.tv_sec;
}

// Every regular file below root (links followed only when asked): bytes, time and mode.
struct Snap {
  std::string bytes;
  std::int64_t time;
  mode_t mode;
  bool operator==(const Snap&) const = default;
};
std::map<std::string, Snap> Snapshot(const fs::path& root) {
  std::map<std::string, Snap> m;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st{};
    ::lstat(it->path().c_str(), &st);
    if (!S_ISREG(st.st_mode)) continue;
    m[fs::relative(it->path(), root).string()] = {ReadBytes(it->path()), st.st_mtim.tv_sec,
                                                  static_cast<mode_t>(st.st_mode & 07777)};
  }
  return m;
}

class CopyTreeTest : public ::testing::Test {
 protected:
  fs::path root_ = testsupport::MakeTempDir("copy");
  fs::path src_ = root_ / "src";
  fs::path dst_ = root_ / "bak";
  platform::FixedLocale locale_{"d.M.yyyy"};

  RunResult Run(Sink& sink, const std::string& prev = ".~|.bak", bool subs = true,
                const std::string& mask = "*.*") {
    RunSetup s;
    s.source = src_.string() + "/";
    s.target = dst_.string() + "/";
    s.mask = mask;
    s.subfolders = subs;
    s.exclusions = ParseExclusions(prev);
    return CopyTree(s, sink);
  }
};

}  // namespace

TEST_F(CopyTreeTest, PartCases) {
  WriteBytes(src_ / "a.~txt", "x");
  WriteBytes(src_ / "b.bak", "x");
  WriteBytes(src_ / "c.bak.old", "x");
  WriteBytes(src_ / "d.txt", std::string(500, 'd'));
  WriteBytes(src_ / "x" / "y" / "f.txt", std::string(1500, 'f'));
  WriteBytes(src_ / "old.files" / "g.txt", std::string(2500, 'g'));
  Sink sink;
  RunResult r = Run(sink);
  EXPECT_EQ(r.copied, 3);
  EXPECT_EQ(r.totalKB, 3);
  EXPECT_EQ(SummaryText(r.copied, r.totalKB), "3 files copied, in all  3 KB");
  EXPECT_TRUE(r.failures.empty());
  ASSERT_EQ(sink.copied.size(), 3u);
  // Files of a folder before its subfolders; the line names the target and the source's time.
  EXPECT_EQ(sink.copied[0], (dst_ / "d.txt").string() + "   " + DateTimeText(MTime(src_ / "d.txt")));
  EXPECT_EQ(sink.copied[1].substr(0, sink.copied[1].find("   ")), (dst_ / "old.files" / "g.txt").string());
  EXPECT_EQ(ReadBytes(dst_ / "x" / "y" / "f.txt"), std::string(1500, 'f'));
  EXPECT_FALSE(fs::exists(dst_ / "a.~txt"));
  EXPECT_FALSE(fs::exists(dst_ / "b.bak"));
  EXPECT_FALSE(fs::exists(dst_ / "c.bak.old"));

  // Empty exclusions skip nothing; equal times are not copied again.
  Sink again;
  r = Run(again, "");
  EXPECT_EQ(r.copied, 3);  // the three excluded ones only
  EXPECT_TRUE(fs::exists(dst_ / "a.~txt"));
  EXPECT_EQ(r.totalKB, 0);
  EXPECT_EQ(SummaryText(2, 0), "2 files copied, in all  0 KB");

  // An older target is replaced, a newer one kept.
  SetTime(src_ / "d.txt", 1700000000);
  WriteBytes(dst_ / "d.txt", "older");
  SetTime(dst_ / "d.txt", 1600000000);
  WriteBytes(src_ / "x" / "y" / "f.txt", "changed");
  SetTime(src_ / "x" / "y" / "f.txt", 1700000000);
  WriteBytes(dst_ / "x" / "y" / "f.txt", "newer");
  SetTime(dst_ / "x" / "y" / "f.txt", 1800000000);
  Sink third;
  r = Run(third);
  EXPECT_EQ(r.copied, 1);
  EXPECT_EQ(ReadBytes(dst_ / "d.txt"), std::string(500, 'd'));
  EXPECT_EQ(MTime(dst_ / "d.txt"), 1700000000);
  EXPECT_EQ(ReadBytes(dst_ / "x" / "y" / "f.txt"), "newer");

  // Without subfolders only the top folder; the mask chooses names.
  fs::remove_all(dst_);
  Sink top;
  r = Run(top, "", false, "*.TXT");
  EXPECT_EQ(r.copied, 1);
  EXPECT_TRUE(fs::exists(dst_ / "d.txt"));
  EXPECT_FALSE(fs::exists(dst_ / "x"));
}

TEST_F(CopyTreeTest, OddTreeIsCopiedWholeAndNothingElseIsTouched) {
  const fs::path outside = root_ / "outside";
  WriteBytes(outside / "secret.txt", "outside");
  WriteBytes(src_ / "with space.txt", "s");
  WriteBytes(src_ / "\xC3\xA4iti.txt", "a");
  WriteBytes(src_ / "bad\xFFname.txt", "b");
  WriteBytes(src_ / "new\nline.txt", "n");
  WriteBytes(src_ / "Readme", "1");
  WriteBytes(src_ / "README", "2");
  WriteBytes(src_ / "sub" / "deep.txt", "d");
  WriteBytes(src_ / "ro.txt", "r");
  fs::permissions(src_ / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  SetTime(src_ / "ro.txt", -86400 * 400);  // before 1970
  fs::create_symlink("..", src_ / "sub" / "loop");
  fs::create_symlink(outside, src_ / "folder link out");
  fs::create_symlink(outside / "secret.txt", src_ / "file link out.txt");
  fs::create_symlink(src_ / "gone.txt", src_ / "dangling.txt");
  ASSERT_EQ(::mkfifo((src_ / "pipe.txt").c_str(), 0644), 0);
  const auto srcBefore = Snapshot(src_);
  const auto outBefore = Snapshot(outside);

  Sink sink;
  RunResult r = Run(sink, "");
  EXPECT_EQ(r.copied, 9);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].find("dangling.txt"), std::string::npos);
  EXPECT_NE(r.failures[0].find("not copied"), std::string::npos);
  EXPECT_EQ(sink.failed.size(), 1u);

  auto copy = Snapshot(dst_);
  auto expected = srcBefore;
  expected["file link out.txt"] = outBefore.at("secret.txt");
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(Snapshot(src_), srcBefore);
  EXPECT_EQ(Snapshot(outside), outBefore);
  EXPECT_FALSE(fs::exists(dst_ / "pipe.txt"));
  EXPECT_FALSE(fs::exists(dst_ / "folder link out"));
  EXPECT_FALSE(fs::exists(dst_ / "sub" / "loop"));
  for (const auto& e : fs::recursive_directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find(".XXXX"), std::string::npos);

  // A rerun copies nothing but reports the dangling link again.
  Sink rerun;
  r = Run(rerun, "");
  EXPECT_EQ(r.copied, 0);
  EXPECT_EQ(r.failures.size(), 1u);
}

TEST_F(CopyTreeTest, FailedWriteKeepsTheOldTarget) {
  WriteBytes(src_ / "big.txt", std::string(4096, 'n'));
  WriteBytes(dst_ / "big.txt", "old copy");
  SetTime(dst_ / "big.txt", 1600000000);
  {
    testsupport::FileSizeLimit limit(1024);
    Sink sink;
    RunResult r = Run(sink);
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(r.totalKB, 0);
    ASSERT_EQ(sink.failed.size(), 1u);
    EXPECT_NE(sink.failed[0].find("not copied"), std::string::npos);
  }
  EXPECT_EQ(ReadBytes(dst_ / "big.txt"), "old copy");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dst_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"big.txt"});
}

TEST_F(CopyTreeTest, CancelEndsAfterTheFileInHand) {
  for (int i = 0; i < 5; ++i) WriteBytes(src_ / ("f" + std::to_string(i)), "x");
  WriteBytes(src_ / "sub" / "g", "x");
  Sink sink;
  sink.cancelAfter = 2;
  RunResult r = Run(sink);
  EXPECT_EQ(r.copied, 2);
  EXPECT_EQ(sink.copied.size(), 2u);
  EXPECT_FALSE(fs::exists(dst_ / "sub"));
}

TEST_F(CopyTreeTest, MissingOrRelativeSourceIsAnEmptyRun) {
  Sink sink;
  RunResult r = Run(sink);  // src_ was never made
  EXPECT_EQ(r.copied, 0);
  EXPECT_TRUE(r.failures.empty());
  RunSetup s;
  s.source = "src/";
  s.target = dst_.string() + "/";
  s.mask = "*.*";
  EXPECT_EQ(CopyTree(s, sink).copied, 0);
  EXPECT_FALSE(fs::exists(dst_));
}

TEST(CopyTreeUnreadable, FileTheUserCannotReadIsListedApartAndLeavesNoTrace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
  // A folder every user can enter (the test's temporary HOME is private).
  std::string tmpl = (fs::temp_directory_path() / "unreadable.XXXXXX").string();
  const fs::path root = ::mkdtemp(tmpl.data());
  fs::permissions(root, fs::perms::all);
  const fs::path src = root / "src", dst = root / "dst";
  WriteBytes(src / "open.txt", "open");
  WriteBytes(src / "secret.txt", "secret");
  fs::permissions(src / "secret.txt", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(dst);
  fs::permissions(dst, fs::perms::all);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
    Sink sink;
    RunSetup s;
    s.source = src.string() + "/";
    s.target = dst.string() + "/";
    s.mask = "*.*";
    RunResult r = CopyTree(s, sink);
    bool ok = r.copied == 1 && r.failures.size() == 1 &&
              r.failures[0].find("secret.txt") != std::string::npos &&
              r.failures[0].find("not copied") != std::string::npos;
    ::_exit(ok ? 0 : 11);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(dst / "open.txt"), "open");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dst)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"open.txt"});
  EXPECT_EQ(ReadBytes(src / "secret.txt"), "secret");
  fs::remove_all(root);
}

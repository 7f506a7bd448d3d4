#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "FileOps.h"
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
  bool Yield() override {
    if (onYield) onYield(yields + 1);
    return ++yields == cancelAfter;
  }
  // The disk flush is not what these tests look at.
  void Flush(const std::string& target) override { flushed.push_back(target); }
  std::vector<std::string> copied, failed, flushed;
  int yields = 0, cancelAfter = -1;
  std::function<void(int)> onYield;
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
  long nanoseconds = 0;
  bool operator==(const Snap&) const = default;
};
std::map<std::string, Snap> Snapshot(const fs::path& root) {
  std::map<std::string, Snap> m;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st{};
    ::lstat(it->path().c_str(), &st);
    if (!S_ISREG(st.st_mode)) continue;
    m[fs::relative(it->path(), root).string()] = {ReadBytes(it->path()), st.st_mtim.tv_sec,
                                                  static_cast<mode_t>(st.st_mode & 07777), st.st_mtim.tv_nsec};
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

namespace {

// Every name below root, folders with a trailing "/".
std::set<std::string> Names(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out.insert(e.path().lexically_relative(root).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
  return out;
}

// A tree of every size the copy meets (empty, one block, many blocks), modes
// and times with nanoseconds; content and times differ by version.
void MakeKillTree(const fs::path& src, int version) {
  const struct {
    const char* name;
    std::size_t size;
    mode_t mode;
  } files[] = {{"a.txt", 1, 0644},         {"b.dat", 300000, 0600}, {"c.sh", 5000, 0755},
               {"empty", 0, 0644},          {"d/e.bin", 1 << 20, 0444}, {"d/f.txt", 70000, 0640},
               {"d/g/h.txt", 12, 0644},     {"d/g/i.dat", 200000, 0644}, {"j.txt", 9000, 0664}};
  int n = 0;
  for (const auto& f : files) {
    std::string bytes(f.size, '\0');
    for (std::size_t i = 0; i < f.size; ++i) bytes[i] = static_cast<char>(i * 31 + version * 7 + n);
    const fs::path p = src / f.name;
    WriteBytes(p, bytes);
    ::chmod(p.c_str(), f.mode);
    const timespec t[2] = {{1600000000 + version * 1000 + n, 123456789}, {1600000000 + version * 1000 + n, 123456789}};
    ::utimensat(AT_FDCWD, p.c_str(), t, 0);
    ++n;
  }
}

// Runs the copy in a child that is killed by SIGKILL at the first change of
// the given kinds (dnotify: creation, writing, mode or time, renaming) in any
// folder of the target, once after files and folders are done. True when the
// child was killed; false when it ran to its end.
bool KilledCopy(const RunSetup& setup, int after, unsigned long events) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<int> watched;
    auto arm = [&] {
      fs::create_directories(setup.target);
      std::vector<fs::path> folders{setup.target};
      for (const auto& e : fs::recursive_directory_iterator(setup.target))
        if (e.is_directory()) folders.push_back(e.path());
      for (const fs::path& f : folders) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::fcntl(fd, F_SETSIG, SIGKILL) != 0 || ::fcntl(fd, F_NOTIFY, events) != 0) ::_exit(3);
        watched.push_back(fd);
      }
    };
    if (after == 0) arm();
    Sink sink;
    sink.onYield = [&](int done) {
      if (done == after) arm();
    };
    CopyTree(setup, sink);
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the child could not watch the target";
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

// A copy killed anywhere leaves only whole files under their own names, each
// with the mode and time of the source it came from, and the next run makes
// the target equal to the source with no temporary file left.
TEST_F(CopyTreeTest, KilledAnywhereLeavesWholeStampedFilesAndTheRerunFinishes) {
  const fs::path olds = root_ / "old";
  MakeKillTree(olds, 1);
  MakeKillTree(src_, 2);
  const auto oldFiles = Snapshot(olds), newFiles = Snapshot(src_);
  RunSetup setup;
  setup.source = src_.string() + "/";
  setup.target = dst_.string() + "/";
  setup.mask = "*.*";
  setup.exclusions = ParseExclusions("");

  // The kills come from dnotify; without it there is nothing to test here.
  {
    const int probe = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
    const bool watchable = probe >= 0 && ::fcntl(probe, F_NOTIFY, DN_CREATE) == 0;
    if (probe >= 0) ::close(probe);
    if (!watchable) GTEST_SKIP() << "the kernel has no dnotify";
  }
  // A file system that cannot hold a file without a name gets hidden temporaries,
  // which a kill may leave half written; the rerun must still remove them.
  const int unnamedProbe = ::open(root_.c_str(), O_TMPFILE | O_WRONLY, 0600);
  const bool unnamedFiles = unnamedProbe >= 0;
  if (unnamedFiles) ::close(unnamedProbe);
  const struct {
    const char* what;
    unsigned long events;
  } kinds[] = {{"creating", DN_CREATE}, {"writing", DN_MODIFY}, {"stamping", DN_ATTRIB}, {"renaming", DN_RENAME}};
  int killed = 0;
  for (bool overwriting : {false, true}) {
    for (const auto& kind : kinds) {
      for (int after : {0, 1, 3, 6, 9}) {
        SCOPED_TRACE(std::string(kind.what) + " after " + std::to_string(after) +
                     (overwriting ? " over old copies" : " into an empty target"));
        fs::remove_all(dst_);
        // Old copies: the last version, older than the source.
        if (overwriting) {
          fs::copy(olds, dst_, fs::copy_options::recursive);
          for (const auto& [name, snap] : oldFiles) {
            const timespec t[2] = {{snap.time, snap.nanoseconds}, {snap.time, snap.nanoseconds}};
            ::utimensat(AT_FDCWD, (dst_ / name).c_str(), t, 0);
          }
          ASSERT_EQ(Snapshot(dst_), oldFiles);
        }
        killed += KilledCopy(setup, after, kind.events);

        for (const auto& [name, snap] : fs::exists(dst_) ? Snapshot(dst_) : std::map<std::string, Snap>{}) {
          // Over an old copy a whole new one may wait under its temporary name for the rename.
          std::string own = name;
          const fs::path p(name);
          const std::string leaf = p.filename().string();
          if (leaf.size() > 8 && platform::IsTempNameOf(leaf, leaf.substr(1, leaf.size() - 8)))
            own = (p.parent_path() / leaf.substr(1, leaf.size() - 8)).string();
          const bool isNew = newFiles.count(own) && newFiles.at(own) == snap;
          const bool isOld = overwriting && own == name && oldFiles.count(name) && oldFiles.at(name) == snap;
          const bool partTemporary = !unnamedFiles && own != name && newFiles.count(own);
          EXPECT_TRUE(isNew || isOld || partTemporary) << name << ": " << snap.bytes.size() << " bytes, mode " << std::oct
                                      << snap.mode << std::dec << ", time " << snap.time;
        }
        Sink rerun;
        CopyTree(setup, rerun);
        EXPECT_TRUE(rerun.failed.empty());
        EXPECT_EQ(Snapshot(dst_), newFiles);
        EXPECT_EQ(Names(dst_), Names(src_));
      }
    }
  }
  EXPECT_GE(killed, 20);  // most points lie inside the run
}

// Temporaries of the files a run copies go; every other file stays.
TEST_F(CopyTreeTest, TheRunRemovesOnlyTheTemporariesOfItsOwnFiles) {
  WriteBytes(src_ / "f.dat", "new");
  WriteBytes(src_ / ".g.txt.Ab12Cd", "the user's");  // a source file of that shape
  WriteBytes(src_ / "sub" / "h", "h");
  WriteBytes(dst_ / ".f.dat.e34Ub6", "half a co");           // a killed copy's
  WriteBytes(dst_ / "sub" / ".h.Zz9Yy8", "");                // a killed copy's, in a subfolder
  WriteBytes(dst_ / ".g.txt.Ab12Cd", "older copy");          // copied from the source
  WriteBytes(dst_ / ".notes.Ab12Cd", "not a copy's");        // of a name the source lacks
  WriteBytes(dst_ / ".f.dat.toolong1", "not the shape");
  fs::create_directories(dst_ / ".f.dat.Qq1Ww2");            // a folder
  fs::create_symlink("f.dat", dst_ / ".f.dat.Ee3Rr4");       // a link
  SetTime(dst_ / ".g.txt.Ab12Cd", 1000000000);
  Sink sink;
  RunResult r = Run(sink, "");
  EXPECT_EQ(r.copied, 3);
  EXPECT_EQ(Names(dst_), (std::set<std::string>{".f.dat.Ee3Rr4", ".f.dat.Qq1Ww2/", ".f.dat.toolong1", ".g.txt.Ab12Cd",
                                                ".notes.Ab12Cd", "f.dat", "sub/", "sub/h"}));
  EXPECT_EQ(ReadBytes(dst_ / ".g.txt.Ab12Cd"), "the user's");
  EXPECT_EQ(sink.flushed, std::vector<std::string>{dst_.string() + "/"});
}

#include "ReleaseUnpack.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "ProgramStarter.h"
#include "ReleaseMove.h"
#include "TempHome.h"
#include "TestArchives.h"

namespace fs = std::filesystem;
using namespace testarchives;
using updater::LoadRelease;
using updater::LoadStatus;

namespace {

class ReleaseUnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("program");
    WriteAll(dir_ / "Kaprol3", "old program");
    chmod((dir_ / "Kaprol3").c_str(), 0755);
    WriteAll(dir_ / "keep.txt", "not in the archive");
    fs::create_directories(dir_ / "sub");
    WriteAll(dir_ / "sub/old.dat", "old data");
    WriteAll(dir_ / "replaced.txt", "old text");
    chmod((dir_ / "replaced.txt").c_str(), 0600);
    // The started program plays its part: its window comes up.
    starter_.onStart = [this](const std::string&) { platform::SignalProgramReady(dir_.string()); };
  }
  fs::path Archive() const { return dir_ / "Kaprol3.zip"; }
  updater::LoadResult Load(const updater::LoadOptions& options = {}) { return LoadRelease(dir_, starter_, options); }
  // No staging or kept-aside folder may stay behind.
  void ExpectNoLeftovers() {
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_EQ(e.path().filename().string().rfind(".KapUpd-", 0), std::string::npos) << e.path();
  }

  fs::path dir_;
  platform::RecordingStarter starter_;
};

std::vector<Entry> GoodRelease() {
  return {
      {"Kaprol3", kProgramScript, false, 0100755},
      {"sub/", "", true, 040755},
      {"sub/new.dat", "new data", false, 0100664},
      {"lib/tool", "tool", false, 0106777},  // setuid, setgid, world-writable
      {"replaced.txt", "new text", false, -1},
      {"added.txt", "added", false, -1},
  };
}

TEST_F(ReleaseUnpackTest, GoodArchiveReplacesFilesKeepsTheRestSetsModesAndStartsTheProgram) {
  WriteZip(Archive(), GoodRelease());
  const updater::LoadResult r = Load();
  ASSERT_EQ(r.status, LoadStatus::Started) << r.detail;

  EXPECT_EQ(ReadAll(dir_ / "Kaprol3"), kProgramScript);
  EXPECT_EQ(ModeOf(dir_ / "Kaprol3"), 0755);
  EXPECT_EQ(ReadAll(dir_ / "sub/new.dat"), "new data");
  EXPECT_EQ(ModeOf(dir_ / "sub/new.dat"), 0644);
  EXPECT_EQ(ReadAll(dir_ / "lib/tool"), "tool");
  EXPECT_EQ(ModeOf(dir_ / "lib/tool"), 0755);
  EXPECT_EQ(ReadAll(dir_ / "replaced.txt"), "new text");
  EXPECT_EQ(ModeOf(dir_ / "replaced.txt"), 0600);  // no mode in the archive: the old file's
  EXPECT_EQ(ModeOf(dir_ / "added.txt"), 0644);      // neither: rw-r--r--
  EXPECT_EQ(ReadAll(dir_ / "keep.txt"), "not in the archive");
  EXPECT_EQ(ReadAll(dir_ / "sub/old.dat"), "old data");
  EXPECT_TRUE(fs::exists(Archive()));

  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(fs::path(starter_.started[0]), dir_ / "Kaprol3");
  EXPECT_EQ(fs::path(starter_.workDirs[0]), dir_);
  ExpectNoLeftovers();
}

TEST_F(ReleaseUnpackTest, TheStartedProgramRunsInTheProgramFolder) {
  WriteZip(Archive(), GoodRelease());
  platform::ProgramStarter* fake = platform::SetStarter(nullptr);  // the real starter
  const updater::LoadResult r = LoadRelease(dir_, platform::starter());
  platform::SetStarter(fake);
  ASSERT_EQ(r.status, LoadStatus::Started) << r.detail;
  EXPECT_EQ(r.program, updater::NewProgram::Ready);
  EXPECT_EQ(ReadAll(dir_ / "started.txt"), "started\n");
  ExpectNoLeftovers();  // a release that runs keeps nothing aside
}

TEST_F(ReleaseUnpackTest, NoArchiveChangesNothing) {
  const Snapshot before = Snap(dir_);
  EXPECT_EQ(Load().status, LoadStatus::NoArchive);
  EXPECT_EQ(Snap(dir_), before);
  EXPECT_TRUE(starter_.started.empty());
}

struct BadArchive {
  const char* what;
  std::vector<Entry> entries;
  std::string patchFrom = {};  // a name the writer would not store as is
  std::string patchTo = {};
};

TEST_F(ReleaseUnpackTest, UnsafeEntriesRefuseTheWholeArchive) {
  const Entry program{"Kaprol3", kProgramScript, false, 0100755};
  const Entry first{"a.txt", "first", false, 0100644};
  const std::vector<BadArchive> cases = {
      {"parent", {first, {"../x", "evil"}, program}},
      {"absolute", {first, {"/abs", "evil"}, program}},
      {"inner parent", {first, {"a/../../x", "evil"}, program}},
      {"backslash parent", {first, {"..\\x", "evil"}, program}},
      {"backslash absolute", {first, {"\\abs", "evil"}, program}},
      {"symlink then file below it", {first, {"link", "..", false, 0120777}, {"link/x", "evil"}, program}},
      {"symlink alone", {first, {"link", "/etc/passwd", false, 0120777}, program}},
      {"device", {first, {"dev", "", false, 0020644}, program}},
      {"fifo", {first, {"fifo", "", false, 0010644}, program}},
      {"encrypted", {first, {"secret.txt", "secret", false, 0100644, true}, program}},
      {"file below a file", {first, {"a.txt/x", "evil"}, program}},
      {"twice", {first, {"b.txt", "second"}, program}, "b.txt", "a.txt"},
      {"twice in another spelling", {first, {"b/b.txt", "second"}, program}, "b/b.txt", ".\\a.txt"},
      {"drive letter", {first, {"C:\\x", "evil"}, program}},
      {"drive letter and slash", {first, {"c:/x", "evil"}, program}},
      {"drive letter alone", {first, {"C:x", "evil"}, program}},
      {"the updater's marker", {first, {".KapUpd-ready", ""}, program}},
      {"the updater's staging folder", {first, {".KapUpd-new-abc123/x", "evil"}, program}},
  };
  for (const BadArchive& c : cases) {
    SCOPED_TRACE(c.what);
    WriteZip(Archive(), c.entries);
    if (!c.patchFrom.empty()) Patch(Archive(), c.patchFrom, c.patchTo);
    const Snapshot before = Snap(dir_);
    const updater::LoadResult r = Load();
    EXPECT_EQ(r.status, LoadStatus::Refused) << r.detail;
    EXPECT_FALSE(r.detail.empty());
    EXPECT_EQ(Snap(dir_), before);
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "x"));
    EXPECT_FALSE(fs::exists("/abs"));
    EXPECT_FALSE(fs::exists(dir_ / "C:"));
  }
  EXPECT_TRUE(starter_.started.empty());
}

TEST_F(ReleaseUnpackTest, DamagedArchivesAreRefused) {
  const std::string data(4000, 'Q');
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"truncated",
       [&] {
         const std::string b = ReadAll(Archive());
         WriteAll(Archive(), b.substr(0, b.size() / 2));
       }},
      {"flipped data byte", [&] { Patch(Archive(), "QQQQQQQQ", "QQQQRQQQ"); }},
      {"NUL in a name", [&] { Patch(Archive(), "aXb", std::string("a\0b", 3)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteZip(Archive(), {{"Kaprol3", kProgramScript, false, 0100755},
                         {"aXb", "x"},
                         {"big.dat", data, false, 0100644, false, true}});
    c.spoil();
    const Snapshot before = Snap(dir_);
    const updater::LoadResult r = Load();
    EXPECT_EQ(r.status, LoadStatus::Refused) << r.detail;
    EXPECT_EQ(Snap(dir_), before);
  }
  EXPECT_TRUE(starter_.started.empty());
}

TEST_F(ReleaseUnpackTest, FailedStartMissingProgramAndFailedMoveRollEverythingBack) {
  // A failed start.
  WriteZip(Archive(), GoodRelease());
  Snapshot before = Snap(dir_);
  starter_.result = false;
  updater::LoadResult r = Load();
  EXPECT_EQ(r.status, LoadStatus::StartFailed);
  EXPECT_EQ(r.detail, "New version does not function");
  EXPECT_EQ(Snap(dir_), before);
  starter_.result = true;

  // No program to start.
  fs::remove(dir_ / "Kaprol3");
  WriteZip(Archive(), {{"sub/new.dat", "new"}, {"replaced.txt", "new text"}});
  before = Snap(dir_);
  r = Load();
  EXPECT_EQ(r.status, LoadStatus::NoProgram);
  EXPECT_EQ(Snap(dir_), before);

  // A folder where a file must go, after other files were already moved.
  WriteAll(dir_ / "Kaprol3", "old program");
  fs::create_directories(dir_ / "data.bin/inner");
  WriteAll(dir_ / "data.bin/inner/f", "user's");
  WriteZip(Archive(), {{"Kaprol3", kProgramScript, false, 0100755},
                       {"newdir/a.txt", "a"},
                       {"replaced.txt", "new text"},
                       {"data.bin", "file"},
                       {"z.txt", "z"}});
  before = Snap(dir_);
  r = Load();
  EXPECT_EQ(r.status, LoadStatus::MoveFailed) << r.detail;
  EXPECT_EQ(Snap(dir_), before);
  // Only the failed start above was tried, and then the old program's.
  ASSERT_EQ(starter_.started.size(), 2u);
  EXPECT_EQ(fs::path(starter_.started[1]), dir_ / "Kaprol3");
  ExpectNoLeftovers();
}

TEST_F(ReleaseUnpackTest, UserDataFilesAreNeverReplaced) {
  WriteAll(dir_ / "Kaprol3.txt", "my alerts");
  WriteAll(dir_ / "settings.ini", "[Sprunta3]\nmine=1\n");
  const std::vector<Entry> release = {{"Kaprol3", kProgramScript, false, 0100755},
                                      {"Kaprol3.txt", "seed alerts"},
                                      {"settings.ini", "[seed]\n"},
                                      {"loc4.ini", "[seed]\n"},
                                      {"Mstars.dat", "stars"},
                                      {"Readme.txt", "read me"}};
  // Installed normally: only the copy tool's settings stay.
  WriteZip(Archive(), release);
  ASSERT_EQ(Load().status, LoadStatus::Started);
  EXPECT_EQ(ReadAll(dir_ / "Kaprol3.txt"), "seed alerts");
  EXPECT_EQ(ReadAll(dir_ / "settings.ini"), "[Sprunta3]\nmine=1\n");

  // Portable: the program folder is the data folder.
  WriteAll(dir_ / "Kaprol3.txt", "my alerts");
  WriteAll(dir_ / "portable.ini", "");
  fs::remove(dir_ / "Mstars.dat");
  WriteZip(Archive(), release);
  ASSERT_EQ(Load().status, LoadStatus::Started);
  EXPECT_EQ(ReadAll(dir_ / "Kaprol3.txt"), "my alerts");
  EXPECT_EQ(ReadAll(dir_ / "settings.ini"), "[Sprunta3]\nmine=1\n");
  EXPECT_EQ(ReadAll(dir_ / "loc4.ini"), "[seed]\n");  // was not there: installed
  EXPECT_EQ(ReadAll(dir_ / "Mstars.dat"), "stars");
  EXPECT_EQ(ReadAll(dir_ / "Readme.txt"), "read me");
  EXPECT_EQ(ReadAll(dir_ / "portable.ini"), "");
  ExpectNoLeftovers();
}

// A new version that does not come up is taken back and the old one started.
TEST_F(ReleaseUnpackTest, NewVersionThatDoesNotRunIsRolledBackAndTheOldOneStarted) {
  const fs::path outside = testsupport::MakeTempDir("outside");
  const std::string oldProgram = "#!/bin/sh\necho old > \"" + (outside / "old-ran.txt").string() + "\"\n";
  WriteAll(dir_ / "Kaprol3", oldProgram);
  struct Case {
    const char* what;
    std::string program;
    updater::NewProgram seen;
    std::chrono::milliseconds wait;
  };
  const std::vector<Case> cases = {
      // Found out when it ends, not by waiting the time out.
      {"exits 1 at once", "#!/bin/sh\nexit 1\n", updater::NewProgram::Exited, std::chrono::minutes(2)},
      {"never signals", "#!/bin/sh\necho $$ > \"" + (outside / "silent.pid").string() + "\"\nexec sleep 600\n",
       updater::NewProgram::Silent, std::chrono::milliseconds(300)},
      // What it started itself must not outlive it.
      {"exits and leaves a child", "#!/bin/sh\nsleep 600 &\necho $! > \"" + (outside / "child.pid").string() +
                                       "\"\nexit 1\n",
       updater::NewProgram::Exited, std::chrono::minutes(2)},
  };
  platform::ProgramStarter* fake = platform::SetStarter(nullptr);  // the real starter
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(outside / "old-ran.txt");
    WriteZip(Archive(), {{"Kaprol3", c.program, false, 0100755}, {"replaced.txt", "new text"}, {"added.txt", "new"}});
    const Snapshot before = Snap(dir_);
    updater::LoadOptions options;
    options.readyTimeout = c.wait;
    const updater::LoadResult r = LoadRelease(dir_, platform::starter(), options);
    EXPECT_EQ(r.status, LoadStatus::StartFailed);
    EXPECT_EQ(r.detail, "New version does not function");
    EXPECT_EQ(r.program, c.seen);
    EXPECT_EQ(Snap(dir_), before);  // byte for byte
    ExpectNoLeftovers();
    EXPECT_TRUE(WaitFor([&] { return ReadAll(outside / "old-ran.txt") == "old\n"; }));
  }
  platform::SetStarter(fake);
  // The silent one does not stay behind to hold the data folder, nor does
  // what the failed one started.
  for (const char* file : {"silent.pid", "child.pid"}) {
    SCOPED_TRACE(file);
    const std::string pid = ReadAll(outside / file);
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(platform::ProcessRunning(std::stoll(pid)));
  }
}

// Until a move is whole, the folder's program is the old one: its start
// settles a move cut anywhere. The archive names the program first.
TEST_F(ReleaseUnpackTest, TheProgramIsPlacedLastAndPutBackFirst) {
  std::vector<Entry> release = {{"Kaprol3", kProgramScript, false, 0100755}};
  for (int i = 0; i < 20; ++i) release.push_back({"lib/f" + std::to_string(i), "new"});
  release.push_back({"replaced.txt", "new text"});
  WriteZip(Archive(), release);
  std::vector<std::string> order;
  updater::LoadOptions options;
  options.progress = [&](const updater::LoadProgress& p) {
    if (p.phase == updater::LoadProgress::Phase::Move) order.push_back(ReadAll(dir_ / "Kaprol3"));
  };
  ASSERT_EQ(Load(options).status, LoadStatus::Started);
  // Kept aside (a second name first), then replaced: the last two steps.
  ASSERT_EQ(order.size(), 20u + 2 + 2);
  for (std::size_t i = 0; i + 1 < order.size(); ++i) EXPECT_EQ(order[i], "old program") << "step " << i;
  EXPECT_EQ(order.back(), kProgramScript);

  // Cut anywhere in the move: the folder holds the old program.
  for (long long cut : {0LL, 10LL, 22LL}) {
    SCOPED_TRACE(cut);
    WriteAll(dir_ / "Kaprol3", "old program");
    WriteAll(dir_ / "replaced.txt", "old text");
    fs::remove_all(dir_ / "lib");
    ASSERT_TRUE(CutUpdate(dir_, {cut, CutPoint::AtStart::No, true}));
    EXPECT_EQ(ReadAll(dir_ / "Kaprol3"), "old program");
    EXPECT_EQ(updater::RecoverInterruptedUpdate(dir_), updater::Recovery::RolledBack);
    EXPECT_EQ(ReadAll(dir_ / "Kaprol3"), "old program");
    EXPECT_EQ(ReadAll(dir_ / "replaced.txt"), "old text");
    EXPECT_FALSE(fs::exists(dir_ / "lib"));
  }
}

// The bar moves with the files made, not with the bytes alone: many small
// files after one large one do not sit at the end of the bar.
TEST_F(ReleaseUnpackTest, TheProgressCountsFilesAndRenamesToo) {
  std::vector<Entry> release = {{"big.dat", std::string(1 << 20, 'b')}};
  for (int i = 0; i < 2000; ++i) release.push_back({"small/f" + std::to_string(i), "tiny"});
  release.push_back({"Kaprol3", kProgramScript, false, 0100755});
  WriteZip(Archive(), release);
  std::vector<updater::LoadProgress> seen;
  updater::LoadOptions options;
  options.progress = [&](const updater::LoadProgress& p) { seen.push_back(p); };
  ASSERT_EQ(Load(options).status, LoadStatus::Started);
  ASSERT_FALSE(seen.empty());
  int atHalf = -1, unpacked = -1;
  for (const updater::LoadProgress& p : seen) {
    if (p.phase != updater::LoadProgress::Phase::Unpack) continue;
    unpacked = updater::ProgressShare(p, 1000);
    if (atHalf < 0 && p.bytes >= (1u << 20) + 1000 * 4) atHalf = unpacked;
  }
  // Half of the small files unpacked: near a third of the work, files and renames ahead.
  EXPECT_GT(atHalf, 250);
  EXPECT_LT(atHalf, 550);
  EXPECT_GT(unpacked, 600);
  EXPECT_LT(unpacked, 900);
  EXPECT_EQ(seen.back().phase, updater::LoadProgress::Phase::Wait);
  EXPECT_EQ(updater::ProgressShare(seen.back(), 1000), 1000);
  for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_LE(seen[i - 1].done, seen[i].done);
  EXPECT_EQ(updater::WaitingText(std::chrono::seconds(15)),
            "Waiting for the new Kaprol3 to show its window (at most 15 s)");
}

TEST_F(ReleaseUnpackTest, RefusalsSayWhatIsWrong) {
  const Entry program{"Kaprol3", kProgramScript, false, 0100755};
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::string patchFrom, patchTo;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a name twice", {{"Readme.txt", "one"}, {"Readmf.txt", "two"}, program}, "Readmf.txt", "Readme.txt",
       "the archive names Readme.txt twice"},
      {"a name twice in another spelling", {{"Readme.txt", "one"}, {"a/Readme.txt", "two"}, program}, "a/Readme.txt",
       "./Readme.txt", "the archive names Readme.txt twice"},
      {"a folder and a file of one name", {{"lib/", "", true, 040755}, {"lic", "two"}, program}, "lic", "lib",
       "the archive names lib twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteZip(Archive(), c.entries);
    Patch(Archive(), c.patchFrom, c.patchTo);
    const Snapshot before = Snap(dir_);
    const updater::LoadResult r = Load();
    EXPECT_EQ(r.status, LoadStatus::Refused);
    EXPECT_EQ(r.detail, c.says);
    EXPECT_EQ(Snap(dir_), before);
  }
}

TEST_F(ReleaseUnpackTest, TheUnpackedFilesMustFitOnTheDiskWithAMargin) {
  const std::string zeros(3 << 20, '\0');  // a few KiB packed
  std::vector<Entry> release = {
      {"Kaprol3", kProgramScript, false, 0100755}, {"big.dat", zeros}, {"sub/", "", true, 040755}};
  for (int i = 0; i < 100; ++i) release.push_back({"many/f" + std::to_string(i), "x"});
  WriteZip(Archive(), release);
  std::vector<updater::ReleaseEntry> entries;
  std::string why;
  ASSERT_TRUE(updater::InspectArchive(Archive(), entries, why));
  const std::uint64_t needed = updater::UnpackedSize(entries);
  EXPECT_EQ(needed, 4096u + (3u << 20) + 4096u + 100 * 4096u);  // whole blocks, one for the folder
  // A tenth and a small fixed part: a release of a few KiB fits on a small stick.
  EXPECT_EQ(updater::SpaceMargin(needed), needed / 10 + (1u << 20));
  EXPECT_EQ(updater::SpaceMargin(4096), 409u + (1u << 20));
  EXPECT_EQ(updater::SpaceMargin(std::uint64_t(10) << 30), (std::uint64_t(1) << 30) + (1u << 20));
  // 102 files; "sub" and "many", each staged and placed; the updater's own four.
  const std::uint64_t files = updater::UnpackedFileCount(entries);
  EXPECT_EQ(files, 102u + 2 * 2 + 4);
  EXPECT_EQ(updater::FileCountMargin(files), files / 10 + 64);

  const std::uint64_t enough = needed + updater::SpaceMargin(needed);
  const std::uint64_t enoughFiles = files + updater::FileCountMargin(files);
  using Room = std::optional<platform::FreeRoom>;
  struct Case {
    const char* what;
    Room room;
    const char* says;  // empty: it fits
  };
  const std::vector<Case> cases = {
      {"no room for the margin", platform::FreeRoom{needed, {}},
       "Not enough free space for the new version: it needs 3.4 MB and a margin of 1.4 MB, 3.3 MB are free"},
      {"one byte short", platform::FreeRoom{enough - 1, {}},
       "Not enough free space for the new version: it needs 3.4 MB and a margin of 1.4 MB, 4.7 MB are free"},
      {"free space unknown", std::nullopt, "The free space on the disk cannot be read"},
      {"one file entry short", platform::FreeRoom{enough, enoughFiles - 1},
       "Not enough free file entries (inodes) for the new version: it needs 110 and a margin of 75, 184 are free"},
      {"just enough", platform::FreeRoom{enough, enoughFiles}, ""},
      {"no limit on files", platform::FreeRoom{enough, {}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(dir_ / "Kaprol3", "old program");
    fs::remove_all(dir_ / "sub");
    fs::remove_all(dir_ / "many");
    const Snapshot before = Snap(dir_);
    updater::LoadOptions options;
    std::vector<fs::path> asked;
    options.availableRoom = [&](const fs::path& p) {
      asked.push_back(p);
      return c.room;
    };
    bool wrote = false;
    options.progress = [&](const updater::LoadProgress&) { wrote = true; };
    const updater::LoadResult r = Load(options);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], dir_);
    if (std::string(c.says).empty()) {
      EXPECT_EQ(r.status, LoadStatus::Started) << r.detail;
      EXPECT_EQ(ReadAll(dir_ / "big.dat"), zeros);
    } else {
      EXPECT_EQ(r.status, LoadStatus::Refused);
      EXPECT_EQ(r.detail, c.says);
      EXPECT_FALSE(wrote);  // refused before a byte was written
      EXPECT_EQ(Snap(dir_), before);
    }
  }
  EXPECT_EQ(starter_.started.size(), 2u);
}

TEST_F(ReleaseUnpackTest, AnEntryLargerThanTheArchiveSaysIsCutOffWhileWriting) {
  const std::string zeros(8 << 20, '\0');
  WriteZip(Archive(), {{"Kaprol3", kProgramScript, false, 0100755}, {"big.dat", zeros}});
  SetStoredSize(Archive(), "big.dat", 1000);
  const Snapshot before = Snap(dir_);
  updater::LoadOptions options;
  std::uint64_t most = 0;
  options.progress = [&](const updater::LoadProgress& p) { most = std::max(most, p.bytes); };
  const updater::LoadResult r = Load(options);
  EXPECT_EQ(r.status, LoadStatus::Refused) << r.detail;
  EXPECT_EQ(Snap(dir_), before);
  // Not more than the archive said, give or take one read.
  EXPECT_LE(most, 1000u + 64 * 1024);
  EXPECT_TRUE(starter_.started.empty());
}

// On a real small file system: a tmpfs of 8 MB and 300 files, mounted on a
// temporary folder in a mount namespace of a child's own (gone with it). A
// small release fits; one with more files than are free is refused before a
// byte is written. Skipped where the test may not mount.
TEST(ReleaseRoom, ASmallFileSystemCountsBytesAndFiles) {
  const fs::path mnt = testsupport::MakeTempDir("tmpfs");
  const fs::path report = testsupport::MakeTempDir("report") / "report.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("kaprol-test", mnt.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,nr_inodes=300") != 0)
      ::_exit(77);
    std::ostringstream out;
    auto load = [&](const char* what, const std::vector<Entry>& release) {
      const fs::path dir = mnt / what;
      fs::create_directories(dir);
      WriteAll(dir / "Kaprol3", "old program");
      WriteZip(dir / "Kaprol3.zip", release);
      const std::size_t before = Snap(dir).size();
      platform::RecordingStarter starter;
      starter.onStart = [&](const std::string&) { platform::SignalProgramReady(dir.string()); };
      bool wrote = false;
      updater::LoadOptions options;
      options.progress = [&](const updater::LoadProgress&) { wrote = true; };
      const updater::LoadResult r = LoadRelease(dir, starter, options);
      out << what << "|" << int(r.status) << "|" << r.detail << "|" << wrote << "|" << (Snap(dir).size() == before)
          << "\n";
      fs::remove_all(dir);
    };
    load("small", {{"Kaprol3", kProgramScript, false, 0100755}, {"Readme.txt", std::string(1000, 'r')}});
    std::vector<Entry> many = {{"Kaprol3", kProgramScript, false, 0100755}};
    for (int i = 0; i < 500; ++i) many.push_back({"pack/f" + std::to_string(i), "x"});
    load("many", many);
    WriteAll(report, out.str());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::istringstream in(ReadAll(report));
  std::string small, many;
  std::getline(in, small);
  std::getline(in, many);
  EXPECT_EQ(small, "small|" + std::to_string(int(LoadStatus::Started)) + "||1|0");
  EXPECT_EQ(many.substr(0, many.find(':')),
            "many|" + std::to_string(int(LoadStatus::Refused)) +
                "|Not enough free file entries (inodes) for the new version");
  EXPECT_NE(many.find("it needs 507 and a margin of 114"), std::string::npos) << many;
  EXPECT_TRUE(many.size() > 4 && many.substr(many.size() - 4) == "|0|1") << many;  // nothing written
}

TEST(ReleaseModes, ArchiveBitsElseReplacedFileElseDefault) {
  const fs::path dir = testsupport::MakeTempDir("modes");
  WriteAll(dir / "old", "x");
  chmod((dir / "old").c_str(), 0640);
  EXPECT_EQ(updater::FileModeFor(07777, dir / "old"), 0755u);
  EXPECT_EQ(updater::FileModeFor(0664, dir / "old"), 0644u);
  EXPECT_EQ(updater::FileModeFor(0400, dir / "none"), 0400u);
  EXPECT_EQ(updater::FileModeFor(-1, dir / "old"), 0640u);
  EXPECT_EQ(updater::FileModeFor(04000, dir / "old"), 0640u);  // no rwx bits at all
  EXPECT_EQ(updater::FileModeFor(-1, dir / "none"), 0644u);
}

}  // namespace

// Updates of a program folder on the file systems users carry: a stick in
// portable mode is FAT or exFAT, which keeps no Unix modes, has no hard links
// and cannot swap two names. The update must go through there all the same.
#include <gtest/gtest.h>

#include "FatFolder.h"
#include "ProgramStarter.h"
#include "ReleaseUnpack.h"
#include "TempHome.h"
#include "TestArchives.h"

namespace fs = std::filesystem;
using namespace testarchives;

namespace {

const char* const kOldProgram = "#!/bin/sh\necho old\n";

// An old release in dir and the archive of a new one beside it.
void PrepareRelease(const fs::path& dir) {
  fs::create_directories(dir / "sounds");
  WriteAll(dir / "Kaprol3", kOldProgram);
  WriteAll(dir / "baby.wav", "old sound");
  WriteAll(dir / "sounds/bird.wav", "old bird");
  WriteAll(dir / "keep.txt", "not in the archive");
  std::vector<Entry> release = {
      {"Kaprol3", kProgramScript, false, 0100755},
      {"baby.wav", "new sound", false, 0100644},
      {"sounds/", "", true, 040755},
      {"sounds/bird.wav", "new bird", false, -1},
      {"help/", "", true, 040755},
      {"help/index.html", "<p>new help</p>", false, 0100644},
  };
  for (int i = 0; i < 40; ++i) release.push_back({"help/page" + std::to_string(i) + ".html", std::string(300 + i, 'h')});
  // Written on the build's disk: libzip's own save wants a mode set too.
  const fs::path archive = testsupport::MakeTempDir("archive") / "Kaprol3.zip";
  WriteZip(archive, release);
  WriteAll(dir / "Kaprol3.zip", ReadAll(archive));
}

void ExpectNewRelease(const fs::path& dir) {
  EXPECT_EQ(ReadAll(dir / "Kaprol3"), kProgramScript);
  EXPECT_EQ(ReadAll(dir / "baby.wav"), "new sound");
  EXPECT_EQ(ReadAll(dir / "sounds/bird.wav"), "new bird");
  EXPECT_EQ(ReadAll(dir / "help/index.html"), "<p>new help</p>");
  EXPECT_EQ(ReadAll(dir / "help/page39.html"), std::string(339, 'h'));
  EXPECT_EQ(ReadAll(dir / "keep.txt"), "not in the archive");
  EXPECT_TRUE(WorkLeftovers(dir).empty());
}

}  // namespace

TEST(ReleaseFileSystems, AnUpdateInAFatFolderReplacesTheFilesAndStartsTheProgram) {
  testsupport::FatFolder fat;
  if (!fat.mounted()) GTEST_SKIP() << fat.why();
  const fs::path dir = fat.path() / "Kaprol3";
  PrepareRelease(dir);
  platform::RecordingStarter starter;
  starter.onStart = [&](const std::string&) { platform::SignalProgramReady(dir.string()); };
  const updater::LoadResult r = updater::LoadRelease(dir, starter);
  ASSERT_EQ(r.status, updater::LoadStatus::Started) << r.detail;
  ExpectNewRelease(dir);
  EXPECT_EQ(starter.started.size(), 1u);
}

// The same refusals through strace on the build's own disk: every mode or
// owner the update sets (files and folders), every hard link and every
// rename with flags (no name swap, no rename that refuses to replace).
TEST(ReleaseFileSystems, AnUpdateWhereModesLinksAndTheNameSwapAreRefusedGoesThrough) {
  ASSERT_TRUE(HaveStrace()) << "strace (a package the setup installs) is needed here";
  const fs::path dir = testsupport::MakeTempDir("program");
  PrepareRelease(dir);
  // From the first report on, before any file is placed; the run is not cut.
  const CutPoint first{0};
  const std::vector<std::string> refused = {"-o",
                                            "/dev/null",
                                            "-e",
                                            "trace=sched_yield,fchmod,chmod,fchmodat,fchown,link,renameat2",
                                            "-e",
                                            "inject=fchmod,chmod,fchmodat,fchown:error=EPERM",
                                            "-e",
                                            "inject=link:error=EPERM",
                                            "-e",
                                            "inject=renameat2:error=EINVAL"};
  EXPECT_FALSE(detail::RunCut(dir, first, refused));
  ExpectNewRelease(dir);
}

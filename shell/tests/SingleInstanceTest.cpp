#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "Folders.h"
#include "SingleInstance.h"
#include "TempHome.h"

using shell::DataFolderLock;
using testsupport::MakeTempDir;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

TEST(DataFolderLock, SecondCopyIsRefusedAndHandsOverToTheFirst) {
  auto dir = MakeTempDir("lock");
  DataFolderLock first(dir.string() + "/");
  ASSERT_EQ(first.Acquire(), DataFolderLock::Result::Acquired);
  EXPECT_TRUE(fs::exists(dir / DataFolderLock::LockFileName()));
  int shown = 0;
  QObject::connect(&first, &DataFolderLock::ShowRequested, [&] { ++shown; });

  DataFolderLock second(dir.string());
  EXPECT_EQ(second.Acquire(), DataFolderLock::Result::HeldByOther);
  ASSERT_TRUE(second.AskRunningToShow());
  QElapsedTimer waited;
  waited.start();
  while (shown == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(shown, 1);

  // Another data folder is another copy's business.
  DataFolderLock other(MakeTempDir("lock-other").string());
  EXPECT_EQ(other.Acquire(), DataFolderLock::Result::Acquired);
}

TEST(DataFolderLock, NobodyToAskAndNoFolder) {
  auto dir = MakeTempDir("lock-none");
  DataFolderLock lonely(dir.string());
  EXPECT_FALSE(lonely.AskRunningToShow(200));
  DataFolderLock nowhere((dir / "missing").string());
  EXPECT_EQ(nowhere.Acquire(), DataFolderLock::Result::Unavailable);
}

TEST(DataFolderLock, StartRemovesOnlyLeftoversOfSaves) {
  auto dir = MakeTempDir("leftovers");
  auto synced = MakeTempDir("leftovers-target");
  std::string oldDataDir = platform::DataDir;
  platform::DataDir = dir.string() + "/";
  WriteBytes(synced / "alerts.txt", "x\n");
  fs::create_symlink(synced / "alerts.txt", dir / "Kaprol3.txt");
  for (const char* n : {".Kaprol3.txt.q1W2e3", ".settings.ini.ZZZZZZ", "notes.txt", ".notes"})
    WriteBytes(dir / n, "x");
  for (const char* n : {".alerts.txt.Abc123", ".other.txt.Abc123"}) WriteBytes(synced / n, "x");

  EXPECT_EQ(shell::RemoveStartLeftovers(), 3);
  platform::DataDir = oldDataDir;
  EXPECT_FALSE(fs::exists(dir / ".Kaprol3.txt.q1W2e3"));
  EXPECT_FALSE(fs::exists(dir / ".settings.ini.ZZZZZZ"));
  EXPECT_FALSE(fs::exists(synced / ".alerts.txt.Abc123"));
  EXPECT_TRUE(fs::exists(synced / ".other.txt.Abc123"));  // not ours to judge beside the target
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
  EXPECT_TRUE(fs::exists(dir / ".notes"));
  EXPECT_TRUE(fs::is_symlink(dir / "Kaprol3.txt"));
}

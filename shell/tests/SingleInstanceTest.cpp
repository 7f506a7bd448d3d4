#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <QTimer>
#include <filesystem>
#include <functional>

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

namespace {

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

}  // namespace

// A second start that meets the holder in the middle of its own start (the
// lock taken, no socket yet) waits for it: a holder that then listens is
// asked to show its window, one that gives the folder up leaves it to the
// second start, which answers the next one.
TEST(DataFolderLock, ASecondStartWaitsForAHolderThatListensLate) {
  enum class Then { Listens, GivesUp };
  const struct {
    const char* what;
    Then then;
    DataFolderLock::Handover expected;
  } cases[] = {
      {"the holder listens", Then::Listens, DataFolderLock::Handover::Shown},
      {"the holder gives the folder up", Then::GivesUp, DataFolderLock::Handover::Acquired},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = MakeTempDir("late");
    // A running copy moving into dir holds its lock and listens there only once moved.
    DataFolderLock holder(MakeTempDir("late-from").string());
    ASSERT_EQ(holder.Acquire(), DataFolderLock::Result::Acquired);
    ASSERT_EQ(holder.Reserve(dir.string()), DataFolderLock::Result::Acquired);
    int holderShown = 0;
    QObject::connect(&holder, &DataFolderLock::ShowRequested, [&] { ++holderShown; });

    DataFolderLock second(dir.string());
    ASSERT_EQ(second.Acquire(), DataFolderLock::Result::HeldByOther);
    EXPECT_FALSE(second.AskRunningToShow());
    // Runs while the second start waits, after its first try.
    QTimer::singleShot(0, [&] {
      if (c.then == Then::Listens) holder.Commit();
      else holder.Cancel();
    });
    ASSERT_EQ(second.HandOver(60000), c.expected);

    if (c.then == Then::Listens) {
      EXPECT_TRUE(WaitFor([&] { return holderShown == 1; }));
      continue;
    }
    // The second start runs: the next one is answered by it.
    int secondShown = 0;
    QObject::connect(&second, &DataFolderLock::ShowRequested, [&] { ++secondShown; });
    DataFolderLock third(dir.string());
    ASSERT_EQ(third.Acquire(), DataFolderLock::Result::HeldByOther);
    EXPECT_EQ(third.HandOver(), DataFolderLock::Handover::Shown);
    EXPECT_TRUE(WaitFor([&] { return secondShown == 1; }));
    EXPECT_EQ(holderShown, 0);
  }
}

// A start while the running copy ends is not taken and dropped: it waits
// for the lock and runs itself.
TEST(DataFolderLock, AStartWhileTheHolderEndsRunsItself) {
  const fs::path dir = MakeTempDir("ending");
  auto holder = std::make_unique<DataFolderLock>(dir.string());
  ASSERT_EQ(holder->Acquire(), DataFolderLock::Result::Acquired);
  int holderShown = 0;
  QObject::connect(holder.get(), &DataFolderLock::ShowRequested, [&] { ++holderShown; });
  holder->StopAnswering();
  DataFolderLock second(dir.string());
  ASSERT_EQ(second.Acquire(), DataFolderLock::Result::HeldByOther);
  QTimer::singleShot(0, [&] { holder.reset(); });  // its windows freed, the lock goes
  EXPECT_EQ(second.HandOver(60000), DataFolderLock::Handover::Acquired);
  EXPECT_EQ(holderShown, 0);
}

// A holder that never answers (its hand-over could not listen) is waited for
// only as long as the bound: the start then says so and leaves the lock.
TEST(DataFolderLock, AHolderThatNeverAnswersIsWaitedForUpToTheBound) {
  const fs::path dir = MakeTempDir("mute");
  QLockFile mute(QString::fromStdString((dir / DataFolderLock::LockFileName()).string()));
  ASSERT_TRUE(mute.tryLock(0));
  DataFolderLock second(dir.string());
  ASSERT_EQ(second.Acquire(), DataFolderLock::Result::HeldByOther);
  EXPECT_EQ(second.HandOver(300), DataFolderLock::Handover::NoAnswer);
  EXPECT_TRUE(mute.isLocked());
  EXPECT_EQ(DataFolderLock(dir.string()).Acquire(), DataFolderLock::Result::HeldByOther);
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

/*
 * Runs small shell scripts through BatchRun::Start() and checks what reaches the documents folder
 * and the two report callbacks. Each test writes a script, lets Run() wait in an event loop for
 * the Finished signal, and then compares files, notices and messages. The scripts work in the data
 * folder, and a wave file named after the script is copied from there.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "BatchRun.h"
#include "TempHome.h"

using namespace editor;
namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Upper limit for one run: a script that hangs then fails on the finished flag and does not block
// the tests.
constexpr int kWaitMs = 10000;

struct Outcome {
  bool finished = false;
  bool copied = false;
  std::vector<std::string> notices, messages;
};

class BatchRunTest : public ::testing::Test {
 protected:
  fs::path data_ = testsupport::MakeTempDir("data");
  fs::path docs_ = testsupport::MakeTempDir("docs");

  // The callbacks write into the local o by reference, so the run has to be over before this
  // returns.
  Outcome Run(const fs::path& batch) {
    Outcome o;
    BatchReports r;
    r.notice = [&o](const std::string& t) { o.notices.push_back(t); };
    r.message = [&o](const std::string& t) { o.messages.push_back(t); };
    QPointer<BatchRun> run = BatchRun::Start(batch, data_.string() + "/", docs_.string() + "/", r);
    QEventLoop loop;
    // Connected after Start() has returned, so Finished must come later from the event loop, even
    // when the script cannot be started.
    QObject::connect(run, &BatchRun::Finished, &loop, [&](bool copied) {
      o.finished = true;
      o.copied = copied;
      loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The run deletes itself once it is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(run.isNull());
    return o;
  }
};

}  // namespace

TEST_F(BatchRunTest, CopiesTheWaveFileOnlyAfterTheScriptEnded) {
  // The wave file grows while the script runs: a copy taken early would be cut.
  WriteBytes(data_ / "speak.bat",
             "printf first > speak.wav\nsleep 0.3\nprintf ' second' >> speak.wav\necho noise\n");
  Outcome o = Run(data_ / "speak.bat");
  ASSERT_TRUE(o.finished);
  EXPECT_TRUE(o.copied);
  EXPECT_EQ(ReadBytes(docs_ / "speak.wav"), "first second");
  // The only notice: what the script echoes must not turn up among the reports.
  EXPECT_EQ(o.notices, std::vector<std::string>{"Saved in file " + (docs_ / "speak.wav").string()});
  EXPECT_TRUE(o.messages.empty());
}

TEST_F(BatchRunTest, PathIsOneArgumentNeverShellText) {
  // Read as shell text, either part of this path would create a file named hacked or hacked2.
  const fs::path odd = data_ / "my dir;touch hacked" / "$(touch hacked2) x.bat";
  fs::create_directories(odd.parent_path());
  // The script sees its own path as $0 and runs in the data folder.
  WriteBytes(odd, "printf '%s' \"$0\" > arg.txt\npwd > cwd.txt\nprintf w > '$(touch hacked2) x.wav'\n");
  Outcome o = Run(odd);
  ASSERT_TRUE(o.finished);
  EXPECT_EQ(ReadBytes(data_ / "arg.txt"), odd.string());
  EXPECT_EQ(ReadBytes(data_ / "cwd.txt"), fs::canonical(data_).string() + "\n");
  // The folders where such a stray command could have left its file: the data folder, the script's
  // own and the test's working folder.
  for (const fs::path& d : {data_, odd.parent_path(), fs::current_path()}) {
    EXPECT_FALSE(fs::exists(d / "hacked")) << d;
    EXPECT_FALSE(fs::exists(d / "hacked2")) << d;
  }
  EXPECT_EQ(ReadBytes(docs_ / "$(touch hacked2) x.wav"), "w");
}

TEST_F(BatchRunTest, KeepsAnExistingWaveAndCopiesNothingAfterAFailure) {
  WriteBytes(data_ / "speak.bat", "printf new > speak.wav\n");
  WriteBytes(docs_ / "speak.wav", "mine");
  Outcome o = Run(data_ / "speak.bat");
  ASSERT_TRUE(o.finished);
  EXPECT_FALSE(o.copied);
  // The user's own wave file of the same name wins over the new one, and no notice claims a save.
  EXPECT_EQ(ReadBytes(docs_ / "speak.wav"), "mine");
  EXPECT_TRUE(o.notices.empty());

  WriteBytes(data_ / "fail.bat", "printf half > fail.wav\nexit 1\n");
  o = Run(data_ / "fail.bat");
  ASSERT_TRUE(o.finished);
  EXPECT_FALSE(o.copied);
  // The half-written wave exists in the data folder, but exit code 1 keeps it from being copied.
  EXPECT_FALSE(fs::exists(docs_ / "fail.wav"));
  EXPECT_EQ(o.notices, std::vector<std::string>{"Ohjelmavirhe "});

  // A script that makes no wave file ends quietly.
  WriteBytes(data_ / "quiet.bat", "true\n");
  o = Run(data_ / "quiet.bat");
  ASSERT_TRUE(o.finished);
  EXPECT_TRUE(o.notices.empty());
}

TEST_F(BatchRunTest, UnusableDataFolderIsAProgramError) {
  // The script lies in the documents folder so that it still exists; only the folder it should run
  // in is gone.
  WriteBytes(docs_ / "speak.bat", "true\n");
  fs::remove_all(data_);
  Outcome o = Run(docs_ / "speak.bat");
  ASSERT_TRUE(o.finished);
  EXPECT_EQ(o.notices, std::vector<std::string>{"Ohjelmavirhe "});
}

TEST_F(BatchRunTest, CopyErrorIsShownInABox) {
  WriteBytes(data_ / "speak.bat", "printf w > speak.wav\n");
  fs::remove_all(docs_);  // nowhere to copy to
  Outcome o = Run(data_ / "speak.bat");
  ASSERT_TRUE(o.finished);
  EXPECT_FALSE(o.copied);
  // The script itself succeeds here, so the failure arrives through message and not through
  // notice.
  EXPECT_EQ(o.messages, std::vector<std::string>{"File copy error"});
}

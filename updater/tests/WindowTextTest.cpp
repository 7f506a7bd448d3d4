// KapUpd's window at the default font and at 1.25 times its size: no text of
// a control may be cut, also with a refusal, the wait or a failed start in the
// status bar; nor in the window a start of Kaprol3 shows while it settles a
// cut update.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "Folders.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "SettleNotice.h"
#include "TempHome.h"
#include "TestArchives.h"
#include "TextFitCheck.h"
#include "UpdForm.h"

namespace {

class UpdWindowTextTest : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    dir_ = testsupport::MakeTempDir("updtext");
    platform::SetProgramDir(dir_.string());
    font_ = std::make_unique<testsupport::ScaledAppFont>(GetParam());
  }
  void TearDown() override { platform::SetProgramDir(""); }

  std::filesystem::path dir_;
  platform::RecordingNotifier notes_;
  platform::RecordingStarter starter_;
  std::unique_ptr<testsupport::ScaledAppFont> font_;
};

TEST_P(UpdWindowTextTest, WindowAndItsRefusal) {
  testarchives::WriteZip(dir_ / "Kaprol3.zip", {{"../x", "evil"}});
  TUpdForm f;
  f.show();
  QApplication::processEvents();
  testsupport::SaveWindowShots(testsupport::ShotName("Window"));
  QStringList cuts = testsupport::UnexpectedCuts(testsupport::FindCutTexts(&f), {});
  f.btDownLoad->click();  // refused: the reason stays in the status bar
  ASSERT_TRUE(testarchives::WaitFor([&] { return !f.Running(); }));
  ASSERT_EQ(notes_.messages.size(), 1u);
  QApplication::processEvents();
  testsupport::SaveWindowShots(testsupport::ShotName("Refused"));
  cuts << testsupport::UnexpectedCuts(testsupport::FindCutTexts(&f), {});
  EXPECT_TRUE(cuts.isEmpty()) << cuts.join("\n").toStdString();
}

TEST_P(UpdWindowTextTest, TheWaitTheFailedStartAndTheLongestRefusal) {
  testarchives::WriteZip(dir_ / "Kaprol3.zip", {{"Kaprol3", testarchives::kProgramScript, false, 0100755}});
  QStringList cuts;
  auto look = [&](TUpdForm& f, const char* state) {
    QApplication::processEvents();
    testsupport::SaveWindowShots(testsupport::ShotName(state));
    cuts << testsupport::UnexpectedCuts(testsupport::FindCutTexts(&f), {});
  };
  {
    // The files refused for want of file entries: the longest of the reasons.
    TUpdForm f;
    f.Options.availableRoom = [](const std::filesystem::path&) {
      return std::optional<platform::FreeRoom>(platform::FreeRoom{std::uint64_t(1) << 40, 3});
    };
    f.show();
    f.btDownLoad->click();
    ASSERT_TRUE(testarchives::WaitFor([&] { return !f.Running(); }));
    look(f, "NoFileEntries");
  }
  {
    std::atomic<bool> waiting = false, go = false;
    starter_.onStart = [&](const std::string&) {
      waiting = true;
      for (int i = 0; i < 4000 && !go; ++i) QThread::msleep(5);
      starter_.result = false;
    };
    TUpdForm f;
    f.show();
    f.btDownLoad->click();
    ASSERT_TRUE(testarchives::WaitFor([&] { return waiting && !f.StatusText->text().isEmpty(); }));
    look(f, "Waiting");
    go = true;
    ASSERT_TRUE(testarchives::WaitFor([&] { return !f.Running(); }));
    look(f, "StartFailed");
  }
  // The notice of a start that settles a cut update.
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, [&] {
    testsupport::SaveWindowShots(testsupport::ShotName("Settling"));
    for (const testsupport::CutText& c : testsupport::FindCutTextsInVisibleWindows())
      cuts << c.window + " " + c.widget + ": " + c.text + " (" + c.why + ")";
  });
  later.start(200);
  SettleWithNotice(
      [] {
        QThread::msleep(600);
        return updater::Recovery::RolledBack;
      },
      std::chrono::milliseconds(0));
  EXPECT_TRUE(cuts.isEmpty()) << cuts.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, UpdWindowTextTest, ::testing::ValuesIn(testsupport::kFontScales),
                         testsupport::FontScaleName);

}  // namespace

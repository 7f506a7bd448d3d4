// KapUpd's window at the default font and at 1.25 times its size: no text of
// a control may be cut, also with a refusal in the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <memory>

#include "Folders.h"
#include "Notifier.h"
#include "ProgramStarter.h"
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

INSTANTIATE_TEST_SUITE_P(Fonts, UpdWindowTextTest, ::testing::Values(1.0, 1.25),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return p.param == 1.0 ? std::string("DefaultFont") : std::string("Font125");
                         });

}  // namespace

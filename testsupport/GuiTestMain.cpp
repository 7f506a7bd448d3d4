#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "TempHome.h"

namespace {

// --larger-font: the desktop's font setting raised, as a user does it: the
// platform's font resolution is 120 pixels per inch, nothing else scales.
void TakeLargerFont(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--larger-font") != 0) continue;
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_FONT_DPI", "120", 1);
    for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::UseTemporaryHome();
  setenv("QT_QPA_PLATFORM", KAPROL_TEST_SCREEN, 0);
  TakeLargerFont(argc, argv);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(testsupport::TemporaryHome(), ec);
  return rc;
}

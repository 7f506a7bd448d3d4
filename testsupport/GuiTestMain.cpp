#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TempHome.h"

namespace {

// Takes the option `name` (with "=value" when `value` is given) out of argv.
bool TakeOption(int& argc, char** argv, const char* name, std::string* value = nullptr) {
  const std::size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, name, n) != 0) continue;
    if (value ? a[n] != '=' : a[n] != '\0') continue;
    if (value) *value = a + n + 1;
    for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return true;
  }
  return false;
}

// The desktop's font setting raised, as a user does it: the platform's font
// resolution grows, nothing else scales. --larger-font is 120 pixels per
// inch, --font-dpi=N any other.
void TakeFontDpi(int& argc, char** argv) {
  std::string dpi;
  if (TakeOption(argc, argv, "--larger-font")) dpi = "120";
  TakeOption(argc, argv, "--font-dpi", &dpi);
  if (dpi.empty()) return;
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_FONT_DPI", dpi.c_str(), 1);
}

// --laptop-screen: the offscreen screen is a laptop's 1366 x 768 instead of
// 1600 x 1200. A real display (pictures under Xvfb) keeps its own size.
void TakeLaptopScreen(int& argc, char** argv) {
  if (!TakeOption(argc, argv, "--laptop-screen")) return;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::strncmp(platform, "offscreen", 9) == 0) setenv("QT_QPA_PLATFORM", KAPROL_LAPTOP_SCREEN, 1);
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::UseTemporaryHome();
  setenv("QT_QPA_PLATFORM", KAPROL_TEST_SCREEN, 0);
  TakeFontDpi(argc, argv);
  TakeLaptopScreen(argc, argv);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(testsupport::TemporaryHome(), ec);
  return rc;
}

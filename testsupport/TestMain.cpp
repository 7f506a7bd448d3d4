#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>

#include "TempHome.h"

int main(int argc, char** argv) {
  testsupport::UseTemporaryHome();
  // Sockets and host lookups of the core need an application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(testsupport::TemporaryHome(), ec);
  return rc;
}

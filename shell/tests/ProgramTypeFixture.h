#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Folders.h"
#include "TempHome.h"

// A program folder, and the user's own data folder holding the user's
// alerts, which is DataDir; the folders and HOME are restored afterwards.
class ProgramTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedData = platform::DataDir;
    savedDoc = platform::DocDir;
    savedXdg = getenv("XDG_DATA_HOME");
    prog = testsupport::MakeTempDir("prog");
    xdg = testsupport::MakeTempDir("xdg");
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    userData = platform::UserDataDir("/Tursoli/Kaprol3/");
    std::filesystem::create_directories(userData);
    platform::DataDir = userData;
    testsupport::WriteBytes(std::filesystem::path(userData) / "Kaprol3.txt", kAlerts);
  }
  void TearDown() override {
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    platform::DataDir = savedData;
    platform::DocDir = savedDoc;
  }
  static constexpr const char* kAlerts = "46097\t0800\tDaily\t1\tbird.wav\t\tWake\n";
  std::filesystem::path prog, xdg;
  std::string userData, savedData, savedDoc, savedXdg;
};

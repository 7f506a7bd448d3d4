/*
 * Gives a test process a home folder of its own and small helpers for files. UseTemporaryHome has
 * to run first: it sets the folder that TemporaryHome returns and below which MakeTempDir builds.
 */
#include "TempHome.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {
// Empty until UseTemporaryHome has run; MakeTempDir would then build relative to the working
// directory.
fs::path g_home;
int g_counter = 0;
}

void UseTemporaryHome() {
  // mkdtemp writes the final name over the X's, so this has to be a writable string.
  std::string tmpl = (fs::temp_directory_path() / "kaprol-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  g_home = tmpl;
  fs::create_directories(g_home / ".local/share");
  fs::create_directories(g_home / ".config");
  fs::create_directories(g_home / ".cache");
  fs::create_directories(g_home / "Documents");
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_home / ".cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", g_home.c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  // The program refuses to set the system clock in a test process.
  setenv("KAPROL_TEST_PROCESS", "1", 1);
}

fs::path TemporaryHome() { return g_home; }

fs::path MakeTempDir(const std::string& hint) {
  // The counter keeps equal hints apart: two first calls with "t" give tmp-t-1 and tmp-t-2.
  fs::path p = g_home / ("tmp-" + hint + "-" + std::to_string(++g_counter));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace testsupport

#pragma once
#include <cstdlib>
#include <filesystem>

#include "Folders.h"
#include "TempHome.h"

// A new program folder and XDG data home, as a first start finds them; data is
// the data folder the program uses there (made by the caller or the start).
struct FreshFolders {
  std::filesystem::path prog, data;
};

inline FreshFolders UseFreshFolders() {
  FreshFolders f;
  f.prog = testsupport::MakeTempDir("prog");
  platform::SetProgramDir(f.prog.string());
  const std::filesystem::path xdg = testsupport::MakeTempDir("xdg");
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  f.data = xdg / "Tursoli" / "Kaprol3";
  return f;
}

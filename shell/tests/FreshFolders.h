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

// The same with a data folder of no alerts and no places, and the observer
// at Helsinki: a main window starts there without a box.
inline FreshFolders UseFreshQuietFolders() {
  const FreshFolders f = UseFreshFolders();
  std::filesystem::create_directories(f.data);
  testsupport::WriteBytes(f.data / "Kaprol3.txt", "");
  testsupport::WriteBytes(f.data / "Positiot.txt", "");
  testsupport::WriteBytes(f.data / "settings.ini",
                          "[PolavenForm]\nLatDeg=60\nLatMin=9.7\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
                          "Height=0\nTemp=10\nPressure=1010\n");
  return f;
}

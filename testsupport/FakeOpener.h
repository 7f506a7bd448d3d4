#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempHome.h"

namespace testsupport {

// A desktop opener (`xdg-open`) that writes `said` to standard error and
// ends with `status`; first in PATH while the object lives.
class FakeOpener {
 public:
  explicit FakeOpener(int status, const std::string& said = "") : dir_(MakeTempDir("opener")) {
    const std::filesystem::path script = dir_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << (said.empty() ? "" : "echo '" + said + "' >&2\n") << "exit " << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    path_ = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(dir_.string()) + ":" + path_);
  }
  ~FakeOpener() { qputenv("PATH", path_); }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

 private:
  std::filesystem::path dir_;
  QByteArray path_;
};

}  // namespace testsupport

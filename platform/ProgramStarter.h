#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts another program of the suite without waiting for it. Tests put a
// fake here so that nothing real is ever started.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts program (a full path) with no arguments in workDir; false when it
  // could not be started.
  virtual bool Start(const std::string& program, const std::string& workDir) = 0;
};

// The current starter; by default the real one.
ProgramStarter& starter();
// Installs s (not owned) and returns the previous one; nullptr restores the real one.
ProgramStarter* SetStarter(ProgramStarter* s);

// Remembers what was asked and answers with a preset result.
class RecordingStarter : public ProgramStarter {
 public:
  RecordingStarter() : previous_(SetStarter(this)) {}
  ~RecordingStarter() override { SetStarter(previous_); }
  bool Start(const std::string& program, const std::string& workDir) override {
    started.push_back(program);
    workDirs.push_back(workDir);
    return result;
  }
  std::vector<std::string> started;
  std::vector<std::string> workDirs;
  bool result = true;

 private:
  ProgramStarter* previous_;
};

}  // namespace platform

#pragma once
#include <cstdint>
#include <functional>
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
  // As Start, and the started process's id in pid (0 when it is not known).
  // The real starter makes the program the leader of a process group of its
  // own (its id is pid), so that StopProcessGroup reaches what it started.
  virtual bool StartProcess(const std::string& program, const std::string& workDir, std::int64_t& pid) {
    pid = 0;
    return Start(program, workDir);
  }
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
    if (onStart) onStart(program);
    return result;
  }
  std::vector<std::string> started;
  std::vector<std::string> workDirs;
  bool result = true;
  // Plays the started program's part, if any.
  std::function<void(const std::string& program)> onStart;

 private:
  ProgramStarter* previous_;
};

// False once the process has ended (a zombie counts as ended).
bool ProcessRunning(std::int64_t pid);
// Asks the process to end, and ends it when it has not after a moment.
void StopProcess(std::int64_t pid);
// Whether a process of the group runs (zombies do not count).
bool ProcessGroupRunning(std::int64_t group);
// As StopProcess for every process of the group that a program started by
// StartProcess leads (its children too, also after it ended itself). Never
// this program's own group.
void StopProcessGroup(std::int64_t group);

// The updater leaves this marker in the program folder when it starts the new
// main program; the program removes it once its main window is up, which
// tells the updater that the new version works.
inline constexpr const char* kReadyMarker = ".KapUpd-ready";
void SignalProgramReady(const std::string& programDir);

}  // namespace platform

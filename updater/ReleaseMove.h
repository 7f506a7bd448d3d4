#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace updater {

// Everything the updater keeps in the program folder while it works starts
// with this: the staging folder, the folder of kept-aside files, the journal
// and the marker of a started program. A release may bring no such name.
inline constexpr const char* kWorkPrefix = ".KapUpd-";
bool IsWorkName(const std::string& name);

// Held while an update or a recovery changes the program folder, so that two
// never undo each other's moves. The system drops it when the process ends,
// however it ends.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& programDir);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The folders a release adds (parents first, with their modes) and its files
// in placing order, all relative to the program folder. The main program's
// file comes last: until the start of the new program is on the disk the
// folder's program is the old one, whose start settles a cut move.
struct MovePlan {
  struct Folder {
    std::string path;
    mode_t mode = 0755;
  };
  std::vector<Folder> folders;
  std::vector<std::string> files;
};

// Moves a staged release into the program folder. Each step is one rename
// and the plan is in the journal before the first step, so a move cut at any
// point is undone or completed from what lies on the disk. Needs FolderLock.
class ReleaseMove {
 public:
  explicit ReleaseMove(std::filesystem::path programDir);

  // Makes the hidden staging and kept-aside folders and starts the journal.
  bool Begin();
  const std::filesystem::path& Staging() const { return staging_; }
  // Records the plan. A cut after this is rolled back.
  bool Prepare(const MovePlan& plan);
  // Creates the folders and puts each file but the last (the program) in
  // place, keeping the replaced file aside; step() runs after each rename.
  bool Place(std::string& why, const std::function<void()>& step);
  // Keeps the old program aside, flushes the move, leaves the marker and
  // records that the new program starts, and only then renames the program
  // into place: a cut before that rename leaves the old program, a cut after
  // it the record that sends the new program's own start to undo the move.
  // The new release is kept only once the program has removed the marker.
  bool PlaceProgram(std::string& why, const std::function<void()>& step);
  // Every replaced file back, every added file and folder gone, the hidden
  // folders removed.
  bool RollBack();
  // The new release stays: the kept copies and the hidden folders go.
  bool Finish();
  // Before Prepare: nothing was moved, only the hidden folders go.
  void Discard();

 private:
  std::filesystem::path dir_, staging_, kept_;
  MovePlan plan_;
};

enum class Recovery {
  Nothing,     // no interrupted update
  Busy,        // an updater works in the folder now
  RolledBack,  // the old release is back
  Finished,    // the new release stays
  Failed,      // a file could not be put back; the journal stays for the next try
};

// Whether an update left anything of its work in the folder (quick).
bool UpdateLeftoversIn(const std::filesystem::path& programDir);

// What a start says while it settles a cut update.
inline constexpr const char* kSettlingText = "An interrupted update is being settled...";
// What a start says after settling a cut update; empty for Nothing and Busy.
std::string RecoveryText(Recovery r);

// Whether the running program was started from program and that file is no
// longer the one there (a recovery put the other release's file in its place).
// False when it cannot be told.
bool RunningProgramReplaced(const std::filesystem::path& program);

// Run at every start of KapUpd and Kaprol3: finishes or rolls back a move that
// was cut (a killed updater, a power loss) and removes the hidden folders.
Recovery RecoverInterruptedUpdate(const std::filesystem::path& programDir);
// The same while FolderLock is already held.
Recovery RecoverHoldingLock(const std::filesystem::path& programDir);

}  // namespace updater

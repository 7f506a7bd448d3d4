#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DiskSpace.h"
#include "ReleaseArchive.h"
#include "ReleaseRoom.h"

namespace platform {
class ProgramStarter;
}

namespace updater {

// Files never replaced when they already exist in the program folder: the
// copy tool's settings.ini always, and in portable mode (where the program
// folder is the data folder) every data file of the main program.
bool KeepsExistingFile(const std::string& relativePath, bool portable);

// The mode a placed file gets: the archive's rwx bits without setuid, setgid,
// sticky and group/other write; else the replaced file's; else rw-r--r--.
mode_t FileModeFor(int archiveMode, const std::filesystem::path& replaced);

enum class LoadStatus {
  Started,     // the new program runs; the old files are gone
  NoArchive,   // nothing to do
  Busy,        // another updater works in the folder: nothing was changed
  Refused,     // unsafe or damaged archive, or no room for it: nothing was changed
  MoveFailed,  // a file could not be put in place: all rolled back
  NoProgram,   // the archive brought no program to start: all rolled back
  StartFailed, // the new program did not start or did not run: all rolled back, the old one started
};

// How the started new program behaved.
enum class NewProgram {
  NotStarted,
  Ready,   // its main window came up
  Exited,  // it ended without showing it
  Silent,  // no sign within the time given; it was stopped
};

struct LoadResult {
  LoadStatus status = LoadStatus::NoArchive;
  std::string detail;
  NewProgram program = NewProgram::NotStarted;
};

// The work of a whole load in one measure, so that a bar moves evenly
// whether the release holds a few large files or many small ones: each byte
// unpacked counts 1, each file made and each rename as many bytes as take
// about as long to write.
struct LoadProgress {
  enum class Phase { Unpack, Move, Wait };  // Wait: for the new program's window
  Phase phase = Phase::Unpack;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::uint64_t bytes = 0;  // unpacked so far
};
inline constexpr std::uint64_t kFileWork = 64 * 1024;
inline constexpr std::uint64_t kRenameWork = 16 * 1024;
// The share of the work done, 0 to scale.
int ProgressShare(const LoadProgress& p, int scale);

struct LoadOptions {
  // How long the new program has to show its main window.
  std::chrono::milliseconds readyTimeout{15000};
  // Called on the working thread as the work goes on.
  std::function<void(const LoadProgress&)> progress;
  // The free room on the program folder's file system; empty: ask the system.
  std::function<std::optional<platform::FreeRoom>(const std::filesystem::path&)> availableRoom;
};

// What the window says while the new program is awaited.
std::string WaitingText(std::chrono::milliseconds timeout);

// The whole update in programDir: checks the archive "Kaprol3.zip" there and
// that its unpacked files fit on the disk, unpacks it into a staging folder
// inside programDir (sizes and CRCs checked), moves each file into place
// keeping the replaced one aside, starts "Kaprol3" there and drops the kept
// copies only once that program shows its main window. Any failure restores
// the folder as it was (and then starts the old program when the new one did
// not run). The archive itself stays. Blocks until done: run it off the
// window's thread.
LoadResult LoadRelease(const std::filesystem::path& programDir, platform::ProgramStarter& starter,
                       const LoadOptions& options = {});

}  // namespace updater

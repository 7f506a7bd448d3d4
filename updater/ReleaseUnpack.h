#pragma once
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {
class ProgramStarter;
}

namespace updater {

// One entry of the release archive as it will be placed.
struct ReleaseEntry {
  long long index = 0;   // in the archive
  std::string path;      // relative, "/"-separated, checked
  bool directory = false;
  int mode = -1;         // permission bits from the archive, -1 when it gives none
};

// Reads the archive's entry list and refuses the whole archive when any entry
// is unsafe: an absolute name, a ".." part ("\" separates too), a symlink,
// device or other non-regular entry, an encrypted entry, a NUL in a name, two
// entries for one path, or a file where another entry needs a folder.
// False with the reason in why.
bool InspectArchive(const std::filesystem::path& archive, std::vector<ReleaseEntry>& entries,
                    std::string& why);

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
  Refused,     // unsafe or damaged archive: nothing was changed
  MoveFailed,  // a file could not be put in place: all rolled back
  NoProgram,   // the archive brought no program to start: all rolled back
  StartFailed, // the new program did not start: all rolled back
};

struct LoadResult {
  LoadStatus status = LoadStatus::NoArchive;
  std::string detail;
};

// The whole update in programDir: checks the archive "Kaprol3.zip" there,
// unpacks it into a staging folder inside programDir (CRCs checked), moves
// each file into place keeping the replaced one aside, starts "Kaprol3" there
// and only then drops the kept copies. Any failure restores the folder as it
// was. The archive itself stays.
LoadResult LoadRelease(const std::filesystem::path& programDir, platform::ProgramStarter& starter);

}  // namespace updater

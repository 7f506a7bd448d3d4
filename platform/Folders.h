#pragma once
#include <string>
#include <vector>

namespace platform {

// The program's folders, each ending in "/". DataDir holds every data file of
// the main program, DocDir the user's documents of it, FileToolDir the file
// utility's own settings. Set once at start (ChooseFolders) and read by every tool.
extern std::string DataDir;
extern std::string DocDir;
extern std::string FileToolDir;

// DataDir + "settings.ini": the main program's settings.
std::string MainSettingsFile();

// The files the suite itself saves in DataDir (in portable mode the program
// folder, beside whatever else the user keeps there).
const std::vector<std::string>& DataFileNames();

// The folder of the running executable, ending in "/". Never the current folder.
std::string ProgramDir();
// Tests and the program entry may pin the program folder.
void SetProgramDir(const std::string& dir);

// "portable.ini" beside the program puts every folder into the program folder.
inline constexpr const char* kPortableMarker = "portable.ini";
bool IsPortable(const std::string& programDir);

// The user's folders without creating anything: DocDir is set to the documents
// folder + "/Tursoli/Kaprol3/"; the result is the per-user application-data folder.
std::string GetUserFolders();
// The per-user data folder: the application-data folder + dataSubDir, with
// DocDir set as GetUserFolders sets it. Creates nothing.
std::string UserDataDir(const std::string& dataSubDir);
// As GetUserFolders, and creates DocDir.
std::string GetDataFolders();

// Sets DataDir, DocDir and FileToolDir from the portable marker and the user's
// folders, and creates them (with parents). dataSubDir is the folder below the
// application-data folder ("/Tursoli/Kaprol3/"). False when a folder cannot be made.
// Once a data folder hold is set, a new DataDir goes through DataDirMove: where
// another copy holds it, every folder stays and the user is told so.
// followMarker false: the user's folders even with the marker there.
bool ChooseFolders(const std::string& programDir, const std::string& dataSubDir, bool followMarker = true);

// The running copy's hold on its data folder (its single-copy lock), which
// every change of DataDir after the start takes along, so that a copy started
// later on the new folder meets this one. Reserve takes the new folder while
// the old one is still held (false: another copy runs there); Commit gives up
// the old one, Cancel the new one.
class DataFolderHold {
 public:
  virtual ~DataFolderHold() = default;
  virtual bool Reserve(const std::string& dir) = 0;
  virtual void Commit() = 0;
  virtual void Cancel() = 0;
};
// Set by the program entry once it holds its folder (not owned); null: none.
void SetDataFolderHold(DataFolderHold* hold);

// One change of DataDir: Reserve the new folder before anything else
// changes, Commit to make it DataDir. Destroyed uncommitted, it gives the
// reserved folder up again.
class DataDirMove {
 public:
  DataDirMove();
  ~DataDirMove();
  DataDirMove(const DataDirMove&) = delete;
  DataDirMove& operator=(const DataDirMove&) = delete;
  // False (nothing changed) when another copy runs in dir.
  bool Reserve(const std::string& dir);
  void Commit();

 private:
  DataFolderHold* hold_;
  std::string dir_;
  bool reserved_ = false, done_ = false;
};

// "Kaprol3 is already running in <dir>" and what stays as it was.
std::string RunningElsewhereText(const std::string& dir, const std::string& unchanged);

// Adds the trailing "/" when missing.
std::string WithSlash(const std::string& dir);

}  // namespace platform

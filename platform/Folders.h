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
bool ChooseFolders(const std::string& programDir, const std::string& dataSubDir);

// Adds the trailing "/" when missing.
std::string WithSlash(const std::string& dir);

}  // namespace platform

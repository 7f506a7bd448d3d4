/*
 * Works out the program's folders from the portable marker or Qt's standard locations and keeps
 * them in three globals. ChooseFolders runs the sequence: it picks the data folder, creates it
 * where needed, reserves it through DataDirMove and only then changes DataDir. The hold in g_hold,
 * if there is one, is asked before that change, so a refused folder leaves the globals as they
 * were.
 */
#include "Folders.h"

#include <QStandardPaths>

#include "Notifier.h"
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

std::string DataDir;
std::string DocDir;
std::string FileToolDir;

namespace {
std::string g_programDir;
DataFolderHold* g_hold = nullptr;

std::string Documents() {
  QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (d.isEmpty()) d = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  return d.toStdString();
}

std::string AppData() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

// create_directories also returns false for a folder that already exists, so the answer comes from
// is_directory.
bool MakeDirs(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

// "/Tursoli/Kaprol3/" joined to a folder without doubling the slash.
std::string Join(const std::string& base, const std::string& sub) {
  // With base /a and sub \b\c this gives /a/b/c/: leading slashes go, backslashes are turned, and
  // WithSlash adds what is missing.
  std::string s = sub;
  while (!s.empty() && (s.front() == '/' || s.front() == '\\')) s.erase(s.begin());
  for (auto& c : s)
    if (c == '\\') c = '/';
  return WithSlash(WithSlash(base) + s);
}
}  // namespace

std::string WithSlash(const std::string& dir) {
  // An empty path stays empty; a slash added to it would name the root folder.
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

std::string MainSettingsFile() { return DataDir + "settings.ini"; }

const std::vector<std::string>& DataFileNames() {
  static const std::vector<std::string> names = {
      "Kaprol3.txt", "Kaprol3.~txt", "settings.ini", "loc4.ini",    "kolvex.ini", "Valuta.txt",
      "Positiot.txt", "Mstars.dat",  "License.txt",  "Kaprol3.ini", kPortableMarker};
  return names;
}

std::string ProgramDir() {
  // A failed read of the link is not cached: the result is empty and the next call tries again.
  if (g_programDir.empty()) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) g_programDir = WithSlash(exe.parent_path().string());
  }
  return g_programDir;
}

void SetProgramDir(const std::string& dir) { g_programDir = WithSlash(dir); }

bool IsPortable(const std::string& programDir) {
  std::error_code ec;
  return fs::exists(fs::path(WithSlash(programDir) + kPortableMarker), ec);
}

std::string GetUserFolders() {
  DocDir = Join(Documents(), "Tursoli/Kaprol3/");
  return AppData();
}

std::string UserDataDir(const std::string& dataSubDir) {
  return Join(GetUserFolders(), dataSubDir);
}

std::string GetDataFolders() {
  std::string appData = GetUserFolders();
  MakeDirs(DocDir);
  return appData;
}

bool ChooseFolders(const std::string& programDir, const std::string& dataSubDir, bool followMarker) {
  const std::string prog = WithSlash(programDir);
  // UserDataDir changes DocDir as a side effect, so the old value is kept for a refused move.
  const std::string oldDoc = DocDir;
  const bool portable = followMarker && IsPortable(prog);
  const std::string data = portable ? prog : UserDataDir(dataSubDir);
  bool ok = portable || MakeDirs(data);
  DataDirMove move;
  // An unchanged data folder needs no reservation; Commit below then does nothing.
  if (data != DataDir && !move.Reserve(data)) {
    DocDir = oldDoc;
    ShowMessage(RunningElsewhereText(data, "; this copy keeps the data folder " + DataDir));
    return ok;
  }
  move.Commit();
  if (portable) {
    DocDir = prog;
    FileToolDir = prog;
    return true;
  }
  FileToolDir = Join(AppData(), "Tursoli/Rivomat/");
  // MakeDirs comes first in the expression, so DocDir is attempted even when the data folder
  // failed.
  ok = MakeDirs(DocDir) && ok;
  return ok;
}

void SetDataFolderHold(DataFolderHold* hold) { g_hold = hold; }

DataDirMove::DataDirMove() : hold_(g_hold) {}

DataDirMove::~DataDirMove() {
  if (hold_ && reserved_ && !done_) hold_->Cancel();
}

bool DataDirMove::Reserve(const std::string& dir) {
  // A second Reserve on the same move gives up the first folder, so at most one reservation is
  // open.
  if (hold_ && reserved_ && !done_) hold_->Cancel();
  reserved_ = false;
  dir_ = dir;
  if (hold_ && !hold_->Reserve(dir)) return false;
  reserved_ = true;
  return true;
}

void DataDirMove::Commit() {
  if (!reserved_ || done_) return;
  if (hold_) hold_->Commit();
  DataDir = dir_;
  done_ = true;
}

std::string RunningElsewhereText(const std::string& dir, const std::string& unchanged) {
  return "Kaprol3 is already running in " + dir + unchanged;
}

}  // namespace platform

#include "ReleaseMove.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <system_error>

#include "FileOps.h"
#include "ProgramStarter.h"
#include "TextFile.h"

namespace updater {
namespace fs = std::filesystem;

namespace {

// The journal is a list of records, each ended by a NUL (no path holds one).
// A record cut by a crash has no NUL yet and is ignored.
constexpr const char* kJournalName = ".KapUpd-journal";
constexpr const char* kJournalHeader = "KapUpd journal 1";
constexpr const char* kStagingPrefix = ".KapUpd-new-";
constexpr const char* kKeptPrefix = ".KapUpd-old-";

enum class Stage { Unpack, Place, Start, Undo, Keep };
constexpr const char* kStageNames[] = {"unpack", "place", "start", "undo", "keep"};

struct Journal {
  std::string staging, kept;
  Stage stage = Stage::Unpack;
  MovePlan plan;
  bool planReadable = true;
};

bool Exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// A relative path below the folder, with no "." or ".." part.
bool SafeRelativePath(const std::string& rel) {
  if (rel.empty() || rel.front() == '/' || rel.back() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = rel.find('/', start);
    const std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool SafeWorkFolderName(const std::string& name, const char* prefix) {
  return name.rfind(prefix, 0) == 0 && name.find('/') == std::string::npos && name.size() > std::string(prefix).size();
}

bool WriteAllTo(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Appends records to the journal and makes them durable.
bool Append(const fs::path& dir, const std::string& records, bool create = false) {
  const fs::path journal = dir / kJournalName;
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : 0);
  const int fd = ::open(journal.c_str(), flags, 0600);
  if (fd < 0) return false;
  struct stat st{};
  const bool sized = ::fstat(fd, &st) == 0;
  bool ok = WriteAllTo(fd, records) && ::fdatasync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && create) platform::SyncFolder(dir);
  if (ok || create || !sized) return ok;
  // Some file systems cannot grow a file once written (FAT through FUSE):
  // the journal as it stood, and the records, replace it in one rename.
  std::string bytes;
  if (!platform::ReadBytes(journal, bytes) || bytes.size() < std::size_t(st.st_size)) return false;
  bytes.resize(std::size_t(st.st_size));
  return platform::WriteBytesAtomic(journal, bytes + records);
}

std::string Record(const std::string& text) { return text + '\0'; }
std::string StageRecord(Stage s) { return Record(std::string("stage\t") + kStageNames[int(s)]); }

std::string PlanRecords(const MovePlan& plan) {
  std::string out;
  char mode[16];
  for (const MovePlan::Folder& f : plan.folders) {
    std::snprintf(mode, sizeof mode, "%o", unsigned(f.mode & 07777));
    out += Record(std::string("folder\t") + mode + "\t" + f.path);
  }
  for (const std::string& file : plan.files) out += Record("file\t" + file);
  return out;
}

// False when there is no journal.
bool ReadJournal(const fs::path& dir, Journal& j) {
  const int fd = ::open((dir / kJournalName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, std::size_t(n));
  }
  ::close(fd);

  std::vector<std::string> records;
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) break;
    records.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  // A journal cut before its first stage was written: nothing was moved.
  if (records.empty() || records[0] != kJournalHeader) return true;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const std::string& r = records[i];
    const std::size_t tab = r.find('\t');
    const std::string kind = r.substr(0, tab);
    const std::string value = tab == std::string::npos ? std::string() : r.substr(tab + 1);
    if (kind == "staging") {
      j.staging = value;
    } else if (kind == "kept") {
      j.kept = value;
    } else if (kind == "stage") {
      for (int s = 0; s < int(std::size(kStageNames)); ++s)
        if (value == kStageNames[s]) j.stage = Stage(s);
    } else if (kind == "folder") {
      const std::size_t tab2 = value.find('\t');
      char* end = nullptr;
      const std::string modeText = value.substr(0, tab2);
      const unsigned long mode = std::strtoul(modeText.c_str(), &end, 8);
      const std::string path = tab2 == std::string::npos ? std::string() : value.substr(tab2 + 1);
      if (modeText.empty() || *end != '\0' || mode > 07777 || !SafeRelativePath(path)) j.planReadable = false;
      j.plan.folders.push_back({path, mode_t(mode)});
    } else if (kind == "file") {
      if (!SafeRelativePath(value)) j.planReadable = false;
      j.plan.files.push_back(value);
    } else {
      j.planReadable = false;
    }
  }
  if (!SafeWorkFolderName(j.staging, kStagingPrefix) || !SafeWorkFolderName(j.kept, kKeptPrefix))
    j.planReadable = false;
  return true;
}

// Removes the hidden folders and the marker, the journal last, so that a cut
// clean-up is simply done again.
void CleanUp(const fs::path& dir) {
  std::vector<fs::path> work;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsWorkName(name) && name != kJournalName) work.push_back(it->path());
  }
  for (const fs::path& p : work) fs::remove_all(p, ec);
  platform::RemoveSaveLeftovers(dir, kJournalName);  // a rewrite of the journal cut off
  ::unlink((dir / kJournalName).c_str());
  platform::SyncFolder(dir);
}

// Works from what lies on the disk, so that it may be cut and run again: a
// file still in the staging folder was not placed; one in the kept folder was
// replaced (or is about to be: then it is a second name of the file in place,
// and the rename back changes nothing). The placed new file goes back into the
// staging folder before the old one comes back, so no step can lose the old
// file. The plan's order reversed: the program file, placed last, comes back first.
bool RollBackFiles(const fs::path& dir, const fs::path& staging, const fs::path& kept, const MovePlan& plan) {
  bool ok = true;
  for (auto it = plan.files.rbegin(); it != plan.files.rend(); ++it) {
    const fs::path target = dir / *it, staged = staging / *it, aside = kept / *it;
    const bool placed = !Exists(staged);
    const bool keptAside = Exists(aside);
    if (placed && Exists(target) && ::rename(target.c_str(), staged.c_str()) != 0 && !keptAside) ok = false;
    if (keptAside && ::rename(aside.c_str(), target.c_str()) != 0) ok = false;
  }
  for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it) ::rmdir((dir / it->path).c_str());
  return ok;
}

// What stands where a file goes gets a second name in the kept folder
// first, so that the folder never lacks the file.
enum class Aside { Nothing, Linked, Unlinkable, Refused };
Aside LinkAside(const fs::path& dir, const fs::path& kept, const std::string& rel) {
  struct stat st;
  if (::lstat((dir / rel).c_str(), &st) != 0) return Aside::Nothing;
  if (S_ISDIR(st.st_mode)) return Aside::Refused;
  std::error_code ec;
  fs::create_directories((kept / rel).parent_path(), ec);
  return ::link((dir / rel).c_str(), (kept / rel).c_str()) == 0 ? Aside::Linked : Aside::Unlinkable;
}

// A file system without hard links: the file is moved aside instead.
bool MoveAside(const fs::path& dir, const fs::path& kept, const std::string& rel) {
  return ::rename((dir / rel).c_str(), (kept / rel).c_str()) == 0;
}

// Whether a file of the plan still waits in the staging folder: then the
// move was never whole and its program never ran from the folder.
bool AnyStaged(const fs::path& staging, const MovePlan& plan) {
  for (auto it = plan.files.rbegin(); it != plan.files.rend(); ++it)
    if (Exists(staging / *it)) return true;
  return false;
}

}  // namespace

bool IsWorkName(const std::string& name) { return name.rfind(kWorkPrefix, 0) == 0; }

bool UpdateLeftoversIn(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (IsWorkName(it->path().filename().string())) return true;
  return false;
}

FolderLock::FolderLock(const fs::path& programDir) {
  fd_ = ::open(programDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    held_ = true;
  } else if (errno != EWOULDBLOCK) {
    held_ = true;  // a file system without locks: nothing better to go by
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

ReleaseMove::ReleaseMove(fs::path programDir) : dir_(std::move(programDir)) {}

bool ReleaseMove::Begin() {
  auto make = [this](const char* prefix, fs::path& out) {
    std::string pattern = (dir_ / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return false;
    out = pattern;
    return true;
  };
  if (!make(kStagingPrefix, staging_) || !make(kKeptPrefix, kept_) ||
      !Append(dir_,
              Record(kJournalHeader) + Record("staging\t" + staging_.filename().string()) +
                  Record("kept\t" + kept_.filename().string()) + StageRecord(Stage::Unpack),
              true)) {
    Discard();
    return false;
  }
  return true;
}

bool ReleaseMove::Prepare(const MovePlan& plan) {
  plan_ = plan;
  // The staged files reach the disk before any old file is moved.
  platform::SyncFileSystem(dir_);
  return Append(dir_, PlanRecords(plan_) + StageRecord(Stage::Place));
}

bool ReleaseMove::Place(std::string& why, const std::function<void()>& step) {
  for (const MovePlan::Folder& f : plan_.folders) {
    const fs::path at = dir_ / f.path;
    struct stat st;
    if (::lstat(at.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (::mkdir(at.c_str(), 0700) != 0 || !platform::SetModeWhereKept(at, f.mode)) {
      why = "cannot create " + f.path;
      return false;
    }
  }
  for (std::size_t i = 0; i + 1 < plan_.files.size(); ++i) {
    const std::string& rel = plan_.files[i];
    const Aside aside = LinkAside(dir_, kept_, rel);
    if (aside == Aside::Refused || (aside == Aside::Unlinkable && !MoveAside(dir_, kept_, rel))) {
      why = "cannot replace " + rel;
      return false;
    }
    if (aside != Aside::Nothing && step) step();
    if (::rename((staging_ / rel).c_str(), (dir_ / rel).c_str()) != 0) {
      why = "cannot replace " + rel;
      return false;
    }
    if (step) step();
  }
  return true;
}

bool ReleaseMove::PlaceProgram(std::string& why, const std::function<void()>& step) {
  const std::string program = plan_.files.empty() ? std::string() : plan_.files.back();
  Aside aside = Aside::Nothing;
  if (!program.empty()) {
    aside = LinkAside(dir_, kept_, program);
    if (aside == Aside::Refused) {
      why = "cannot replace " + program;
      return false;
    }
    if (aside == Aside::Linked && step) step();
  }
  // The long flush comes while the old program is still in place: the files
  // moved so far and the old program's second name reach the disk before the
  // record that the new one starts.
  platform::SyncFileSystem(dir_);
  const int fd =
      ::open((dir_ / platform::kReadyMarker).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
  if (fd < 0 || !platform::SyncFolder(dir_) || !Append(dir_, StageRecord(Stage::Start))) {
    why = "cannot start " + (program.empty() ? std::string("the program") : program);
    return false;
  }
  if (program.empty()) return true;
  // Without hard links the old program goes aside only now, so that the
  // folder lacks a program for no more than one rename.
  if (aside == Aside::Unlinkable) {
    if (!MoveAside(dir_, kept_, program)) {
      why = "cannot replace " + program;
      return false;
    }
    if (step) step();
  }
  if (::rename((staging_ / program).c_str(), (dir_ / program).c_str()) != 0) {
    why = "cannot replace " + program;
    return false;
  }
  if (step) step();
  return true;
}

bool ReleaseMove::RollBack() {
  Append(dir_, StageRecord(Stage::Undo));
  if (!RollBackFiles(dir_, staging_, kept_, plan_)) return false;
  CleanUp(dir_);
  return true;
}

bool ReleaseMove::Finish() {
  Append(dir_, StageRecord(Stage::Keep));
  CleanUp(dir_);
  return true;
}

void ReleaseMove::Discard() { CleanUp(dir_); }

Recovery RecoverHoldingLock(const fs::path& programDir) {
  if (!UpdateLeftoversIn(programDir)) return Recovery::Nothing;
  Journal j;
  Recovery result = Recovery::Nothing;
  if (ReadJournal(programDir, j)) {
    Stage stage = j.stage;
    if (stage != Stage::Unpack && !j.planReadable) return Recovery::Failed;
    // The started program removes the marker once it runs; that decides
    // when the program was in place at all.
    if (stage == Stage::Start) {
      const bool ran =
          !Exists(programDir / platform::kReadyMarker) && !AnyStaged(programDir / j.staging, j.plan);
      stage = ran ? Stage::Keep : Stage::Undo;
      if (!Append(programDir, StageRecord(stage))) return Recovery::Failed;
    } else if (stage == Stage::Place) {
      stage = Stage::Undo;
      if (!Append(programDir, StageRecord(stage))) return Recovery::Failed;
    }
    if (stage == Stage::Undo &&
        !RollBackFiles(programDir, programDir / j.staging, programDir / j.kept, j.plan))
      return Recovery::Failed;
    result = stage == Stage::Keep ? Recovery::Finished : Recovery::RolledBack;
  }
  CleanUp(programDir);
  return result;
}

std::string RecoveryText(Recovery r) {
  switch (r) {
    case Recovery::RolledBack: return "An interrupted update was undone";
    case Recovery::Finished: return "An interrupted update was completed";
    case Recovery::Failed: return "An interrupted update could not be undone";
    case Recovery::Nothing:
    case Recovery::Busy: break;
  }
  return {};
}

bool RunningProgramReplaced(const fs::path& program) {
  constexpr const char* kSelf = "/proc/self/exe";
  std::error_code ec;
  std::string started = fs::read_symlink(kSelf, ec).string();
  if (ec) return false;
  const std::string gone = " (deleted)";
  if (started.size() > gone.size() && started.compare(started.size() - gone.size(), gone.size(), gone) == 0)
    started.resize(started.size() - gone.size());
  // Started under another name: not the file an update places.
  if (fs::path(started).filename() != program.filename()) return false;
  struct stat running, placed;
  if (::stat(kSelf, &running) != 0 || ::stat(program.c_str(), &placed) != 0) return false;
  if (running.st_dev != placed.st_dev || running.st_ino != placed.st_ino) return true;
  // The same file under a name that went (a second link of it).
  const fs::path here = fs::weakly_canonical(program, ec);
  return !ec && fs::path(started) != here;
}

Recovery RecoverInterruptedUpdate(const fs::path& programDir) {
  if (!UpdateLeftoversIn(programDir)) return Recovery::Nothing;
  FolderLock lock(programDir);
  if (!lock.Held()) return Recovery::Busy;
  return RecoverHoldingLock(programDir);
}

}  // namespace updater

/*
 * Carries out an update as one transaction: LoadRelease takes the folder lock, settles leftovers,
 * checks archive and room, unpacks into staging, moves the files into place and starts the new
 * program. A failure while staging discards the staged files; once the moves begin it goes through
 * rollBack. The kept old files are dropped only when WaitForProgram finds the ready marker gone.
 * The lambdas share one LoadProgress, whose total is fixed before unpacking starts.
 */
#include "ReleaseUnpack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "DiskSpace.h"
#include "Folders.h"
#include "PlainText.h"
#include "ProgramStarter.h"
#include "ReleaseMove.h"
#include "UpdStrings.h"

namespace updater {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kDefaultFileMode = 0644;
constexpr mode_t kDefaultDirMode = 0755;
constexpr mode_t kDroppedBits = S_ISUID | S_ISGID | S_ISVTX | S_IWGRP | S_IWOTH;
constexpr auto kReadyPoll = std::chrono::milliseconds(50);

bool IsDataFileName(const std::string& name) {
  static const std::set<std::string> names = {"Kaprol3.txt", "Kaprol3.~txt", "Positiot.txt", "Mstars.dat",
                                              "Valuta.txt", "portable.ini"};
  if (names.count(name)) return true;
  if (name.size() < 4) return false;
  return platform::LowerAscii(name.substr(name.size() - 4)) == ".ini";
}

// lstat does not follow links, so a dangling symbolic link still counts as existing.
bool Exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The folders the release adds, parents first (a parent sorts before its
// children), and its files; false when a folder's place holds something else.
bool MakePlan(const fs::path& dir, const std::map<std::string, mode_t>& folderModes,
              const std::vector<const ReleaseEntry*>& files, MovePlan& plan, std::string& why) {
  std::map<std::string, mode_t> needed = folderModes;
  // emplace leaves an entry that is already there, so a folder the archive names keeps its own
  // mode and only implied parents get the default 0755.
  auto addParents = [&](const std::string& path) {
    for (std::size_t p = path.find('/'); p != std::string::npos; p = path.find('/', p + 1))
      needed.emplace(path.substr(0, p), kDefaultDirMode);
  };
  for (const auto& [path, mode] : folderModes) addParents(path);
  for (const ReleaseEntry* e : files) addParents(e->path);
  for (const auto& [path, mode] : needed) {
    struct stat st;
    if (::lstat((dir / path).c_str(), &st) == 0) {
      // A folder already there stays out of the plan, so the archive's mode for it is not used.
      if (S_ISDIR(st.st_mode)) continue;
      why = "cannot create " + path;
      return false;
    }
    plan.folders.push_back({path, mode});
  }
  for (const ReleaseEntry* e : files) plan.files.push_back(e->path);
  // The program last: a cut move leaves the old one, which settles it.
  const auto program = std::find(plan.files.begin(), plan.files.end(), UpdStr(65238));
  // The rotation keeps the order of the others: Kaprol3, a, b becomes a, b, Kaprol3.
  if (program != plan.files.end()) std::rotate(program, program + 1, plan.files.end());
  return true;
}

// A vanished marker is the sign of readiness, so it must be in place before the program starts: a
// missing one reads as Ready at once.
NewProgram WaitForProgram(const fs::path& dir, std::int64_t pid, std::chrono::milliseconds timeout) {
  const fs::path marker = dir / platform::kReadyMarker;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (!Exists(marker)) return NewProgram::Ready;
    // The marker may go and the program end between the two checks, so the marker is looked at
    // again before the result is Exited. With a pid of 0 only the marker and the deadline count.
    if (pid > 0 && !platform::ProcessRunning(pid)) return Exists(marker) ? NewProgram::Exited : NewProgram::Ready;
    if (std::chrono::steady_clock::now() >= deadline) return NewProgram::Silent;
    std::this_thread::sleep_for(kReadyPoll);
  }
}

}  // namespace

bool KeepsExistingFile(const std::string& relativePath, bool portable) {
  // Only names directly in the program folder can be kept; sounds/settings.ini would be replaced.
  if (relativePath.find('/') != std::string::npos) return false;
  if (relativePath == "settings.ini") return true;
  return portable && IsDataFileName(relativePath);
}

mode_t FileModeFor(int archiveMode, const fs::path& replaced) {
  // 0100775 becomes 0755. A value of -1, or one without any rwx bit, falls through to the replaced
  // file's mode.
  if (archiveMode > 0 && (archiveMode & 0777) != 0) return mode_t(archiveMode) & 0777 & ~kDroppedBits;
  struct stat st;
  if (::lstat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return kDefaultFileMode;
}

int ProgressShare(const LoadProgress& p, int scale) {
  if (p.total == 0) return p.phase == LoadProgress::Phase::Unpack ? 0 : scale;
  // done is held to total, so the result cannot exceed scale; working in double avoids overflow of
  // a 64-bit product.
  return int(double(std::min(p.done, p.total)) / double(p.total) * scale);
}

std::string WaitingText(std::chrono::milliseconds timeout) {
  // Rounded up to whole seconds: 1500 ms reads as 2 s.
  const long long seconds = (timeout.count() + 999) / 1000;
  return "Waiting for the new " + UpdStr(65238) + " to show its window (at most " + std::to_string(seconds) + " s)";
}

LoadResult LoadRelease(const fs::path& programDir, platform::ProgramStarter& starter, const LoadOptions& options) {
  const fs::path archive = programDir / UpdStr(65240);
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) return {LoadStatus::NoArchive, {}};

  // Held until return, so recovery, unpacking, the wait for the new program and a rollback all run
  // under the same lock.
  FolderLock lock(programDir);
  if (!lock.Held()) return {LoadStatus::Busy, "Another update is running in this folder"};
  // What a cut run left is settled first.
  if (RecoverHoldingLock(programDir) == Recovery::Failed)
    return {LoadStatus::MoveFailed, "An interrupted update could not be undone"};

  std::vector<ReleaseEntry> entries;
  std::string why;
  if (!InspectArchive(archive, entries, why)) return {LoadStatus::Refused, why};

  // The whole release must fit before anything is written.
  const std::optional<platform::FreeRoom> room =
      options.availableRoom ? options.availableRoom(programDir) : platform::AvailableRoom(programDir);
  if (!room) return {LoadStatus::Refused, "The free space on the disk cannot be read"};
  const std::string shortage = RoomShortage(entries, *room);
  if (!shortage.empty()) return {LoadStatus::Refused, shortage};

  ReleaseArchive reader;
  if (!reader.Open(archive, why)) return {LoadStatus::Refused, why};

  const bool portable = platform::IsPortable(platform::WithSlash(programDir.string()));
  ReleaseMove move(programDir);
  if (!move.Begin()) return {LoadStatus::MoveFailed, "cannot unpack"};
  const fs::path& staging = move.Staging();

  // The work ahead: every byte and file to unpack, and the renames (two
  // where a file is replaced), known before the first is made.
  LoadProgress progress;
  // The total and the unpacking use the same test, so a kept file adds no work and is not
  // unpacked. Folders add no work either.
  auto placed = [&](const ReleaseEntry& e) {
    return !e.directory && !(KeepsExistingFile(e.path, portable) && Exists(programDir / e.path));
  };
  // A 1000-byte file that replaces another counts 1000 + 65536 + 2 * 16384 = 99304.
  for (const ReleaseEntry& e : entries)
    if (placed(e))
      progress.total = AddCapped(progress.total, AddCapped(AddCapped(e.size, kFileWork),
                                                           kRenameWork * (1 + Exists(programDir / e.path))));
  auto report = [&](LoadProgress::Phase phase, std::uint64_t work) {
    progress.phase = phase;
    progress.done = AddCapped(progress.done, work);
    if (options.progress) options.progress(progress);
  };

  // 1. Everything into the staging folder first.
  std::vector<const ReleaseEntry*> toPlace;
  std::map<std::string, mode_t> folderModes;
  auto wrote = [&](std::uint64_t n) {
    progress.bytes += n;
    report(LoadProgress::Phase::Unpack, n);
  };
  for (const ReleaseEntry& e : entries) {
    const fs::path staged = staging / e.path;
    if (e.directory) {
      const mode_t mode = e.mode > 0 ? mode_t(e.mode) & 0777 & ~kDroppedBits : kDefaultDirMode;
      // The owner gets full access whatever the archive says: 0555 becomes 0755, and files can
      // still be put into the folder.
      folderModes[e.path] = mode | S_IRWXU;
      fs::create_directories(staged, ec);
      if (ec) {
        move.Discard();
        return {LoadStatus::Refused, "cannot unpack " + e.path};
      }
      continue;
    }
    if (!placed(e)) continue;
    fs::create_directories(staged.parent_path(), ec);
    // When the parent folder cannot be made, Extract is not called and gives no reason, so ec
    // picks the message.
    if (ec || !reader.Extract(e, staged, FileModeFor(e.mode, programDir / e.path), why, wrote)) {
      move.Discard();
      return {LoadStatus::Refused, ec ? "cannot unpack " + e.path : why};
    }
    report(LoadProgress::Phase::Unpack, kFileWork);
    // These pointers lead into entries, which must not change until MakePlan has read them.
    toPlace.push_back(&e);
  }
  reader.Close();

  // 2. Into place, each replaced file kept aside; the journal knows the plan.
  MovePlan plan;
  if (!MakePlan(programDir, folderModes, toPlace, plan, why)) {
    move.Discard();
    return {LoadStatus::MoveFailed, why};
  }
  if (!move.Prepare(plan)) {
    move.Discard();
    return {LoadStatus::MoveFailed, "cannot write the journal"};
  }
  // A failed rollback replaces the given status with MoveFailed, whatever went wrong before it.
  auto rollBack = [&](LoadStatus status, const std::string& detail, NewProgram program = NewProgram::NotStarted) {
    if (!move.RollBack()) return LoadResult{LoadStatus::MoveFailed, "The previous version could not be put back", program};
    return LoadResult{status, detail, program};
  };
  const auto moved = [&] { report(LoadProgress::Phase::Move, kRenameWork); };
  if (!move.Place(why, moved) || !move.PlaceProgram(why, moved)) return rollBack(LoadStatus::MoveFailed, why);

  // 3. The old files go only once the new program shows its main window.
  const fs::path program = programDir / UpdStr(65238);
  if (!fs::is_regular_file(program, ec)) return rollBack(LoadStatus::NoProgram, UpdStr(65239));
  progress.done = progress.total;
  report(LoadProgress::Phase::Wait, 0);
  std::int64_t pid = 0;
  NewProgram state = NewProgram::NotStarted;
  if (starter.StartProcess(program.string(), programDir.string(), pid)) {
    state = WaitForProgram(programDir, pid, options.readyTimeout);
    if (state == NewProgram::Ready) {
      move.Finish();
      return {LoadStatus::Started, {}, state};
    }
    // A slow one would hold the data folder and keep the old one from
    // running; what a failed one started goes with it.
    platform::StopProcessGroup(pid);
    // An Exited program is no longer running, so only a Silent one is stopped by its own pid.
    if (state == NewProgram::Silent) platform::StopProcess(pid);
  }
  LoadResult r = rollBack(LoadStatus::StartFailed, UpdStr(65239), state);
  // The status is still StartFailed only if the rollback worked, so a half-restored folder starts
  // nothing.
  if (r.status == LoadStatus::StartFailed && fs::is_regular_file(program, ec))
    starter.Start(program.string(), programDir.string());
  return r;
}

}  // namespace updater

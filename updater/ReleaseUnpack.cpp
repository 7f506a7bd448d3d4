#include "ReleaseUnpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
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
constexpr std::uint32_t kDosDirectoryBit = 0x10;
constexpr std::uint64_t kBlockSize = 4096;
constexpr std::uint64_t kFixedSpaceMargin = 1ull << 20;
constexpr std::uint64_t kFixedFileMargin = 64;
// The staging and kept-aside folders, the journal and the marker.
constexpr std::uint64_t kOwnFiles = 4;
constexpr std::uint64_t kMiB = 1ull << 20;
constexpr auto kReadyPoll = std::chrono::milliseconds(50);

// Little-endian reads from a byte buffer.
std::uint32_t Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) { return Le16(p) | (std::uint32_t(Le16(p + 2)) << 16); }
std::uint64_t Le64(const unsigned char* p) { return Le32(p) | (std::uint64_t(Le32(p + 4)) << 32); }

bool ReadAt(std::ifstream& in, std::uint64_t offset, std::size_t n, std::string& out) {
  out.assign(n, '\0');
  in.clear();
  in.seekg(std::streamoff(offset));
  in.read(out.data(), std::streamsize(n));
  return in.gcount() == std::streamsize(n);
}

// The names as the central directory stores them: the ZIP library turns a
// NUL in a name into a blank and refuses two equal names without saying
// which. False when the directory cannot be walked.
bool CentralDirectoryNames(const fs::path& archive, std::vector<std::string>& names, std::string& why) {
  names.clear();
  std::ifstream in(archive, std::ios::binary);
  std::error_code ec;
  const std::uint64_t fileSize = fs::file_size(archive, ec);
  if (!in || ec || fileSize < 22) {
    why = "cannot read the archive";
    return false;
  }
  // End of central directory: 22 bytes plus a comment of up to 65535.
  const std::uint64_t tail = std::min<std::uint64_t>(fileSize, 22 + 65535);
  std::string buf;
  if (!ReadAt(in, fileSize - tail, std::size_t(tail), buf)) {
    why = "cannot read the archive";
    return false;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(buf.data());
  std::int64_t eocd = -1;
  for (std::int64_t i = std::int64_t(tail) - 22; i >= 0; --i)
    if (Le32(b + i) == 0x06054b50) {
      eocd = i;
      break;
    }
  if (eocd < 0) {
    why = "no central directory";
    return false;
  }
  std::uint64_t count = Le16(b + eocd + 10);
  std::uint64_t cdSize = Le32(b + eocd + 12);
  std::uint64_t cdOffset = Le32(b + eocd + 16);
  if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
    // ZIP64: the locator stands right before the end record.
    const std::uint64_t eocdAbs = fileSize - tail + std::uint64_t(eocd);
    std::string loc, rec;
    if (eocdAbs < 20 || !ReadAt(in, eocdAbs - 20, 20, loc) ||
        Le32(reinterpret_cast<const unsigned char*>(loc.data())) != 0x07064b50) {
      why = "no central directory";
      return false;
    }
    const std::uint64_t recOffset = Le64(reinterpret_cast<const unsigned char*>(loc.data()) + 8);
    if (!ReadAt(in, recOffset, 56, rec) || Le32(reinterpret_cast<const unsigned char*>(rec.data())) != 0x06064b50) {
      why = "no central directory";
      return false;
    }
    const auto* r = reinterpret_cast<const unsigned char*>(rec.data());
    count = Le64(r + 32);
    cdSize = Le64(r + 40);
    cdOffset = Le64(r + 48);
  }
  // Each record takes at least 46 bytes: a count beyond that is a lie.
  if (cdOffset > fileSize || cdSize > fileSize - cdOffset || count > cdSize / 46) {
    why = "inconsistent central directory";
    return false;
  }
  std::string cd;
  if (!ReadAt(in, cdOffset, std::size_t(cdSize), cd)) {
    why = "cannot read the archive";
    return false;
  }
  const auto* c = reinterpret_cast<const unsigned char*>(cd.data());
  std::uint64_t pos = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (pos + 46 > cdSize || Le32(c + pos) != 0x02014b50) {
      why = "inconsistent central directory";
      return false;
    }
    const std::uint64_t nameLen = Le16(c + pos + 28), extraLen = Le16(c + pos + 30),
                        commentLen = Le16(c + pos + 32);
    if (pos + 46 + nameLen > cdSize) {
      why = "inconsistent central directory";
      return false;
    }
    names.emplace_back(reinterpret_cast<const char*>(c + pos + 46), std::size_t(nameLen));
    pos += 46 + nameLen + extraLen + commentLen;
  }
  return true;
}

std::string NamedTwice(const std::string& name) { return "the archive names " + name + " twice"; }

struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

ZipPtr OpenArchive(const fs::path& archive, std::string& why) {
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!z && err == ZIP_ER_EXISTS) {
    // Two equal names: say which.
    std::vector<std::string> names;
    std::string ignored;
    why = NamedTwice("a file");
    if (CentralDirectoryNames(archive, names, ignored)) {
      std::set<std::string> seen;
      for (const std::string& n : names)
        if (!seen.insert(n).second) {
          why = NamedTwice(n);
          break;
        }
    }
  } else if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    why = std::string("cannot open the archive: ") + zip_error_strerror(&e);
    zip_error_fini(&e);
  }
  return ZipPtr(z);
}

bool IsDataFileName(const std::string& name) {
  static const std::set<std::string> names = {"Kaprol3.txt", "Kaprol3.~txt", "Positiot.txt", "Mstars.dat",
                                              "Valuta.txt", "portable.ini"};
  if (names.count(name)) return true;
  if (name.size() < 4) return false;
  return platform::LowerAscii(name.substr(name.size() - 4)) == ".ini";
}

bool Exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Unpacks one file entry to target, checking size and CRC. Stops as soon as
// the entry grows past the size the archive gave, so that a lying directory
// cannot fill the disk; wrote() hears of each piece.
bool ExtractFile(zip_t* z, const ReleaseEntry& e, const fs::path& target, mode_t mode, std::string& why,
                 const std::function<void(std::uint64_t)>& wrote) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, zip_uint64_t(e.index), 0, &st) != 0) {
    why = "cannot read " + e.path;
    return false;
  }
  zip_file_t* zf = zip_fopen_index(z, zip_uint64_t(e.index), 0);
  if (!zf) {
    why = "cannot read " + e.path + ": " + zip_strerror(z);
    return false;
  }
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    zip_fclose(zf);
    why = "cannot write " + e.path;
    return false;
  }
  std::array<char, 64 * 1024> buf;
  uLong crc = crc32(0L, Z_NULL, 0);
  zip_uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
    if (n < 0) {
      why = "damaged entry " + e.path + ": " + zip_file_strerror(zf);
      ok = false;
      break;
    }
    if (n == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buf.data()), uInt(n));
    total += zip_uint64_t(n);
    if (total > e.size) {
      why = "entry larger than the archive says: " + e.path;
      ok = false;
      break;
    }
    for (zip_int64_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buf.data() + done, size_t(n - done));
      if (w <= 0) {
        why = "cannot write " + e.path;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
    if (wrote) wrote(std::uint64_t(n));
  }
  if (zip_fclose(zf) != 0 && ok) {
    why = "damaged entry " + e.path;
    ok = false;
  }
  if (ok && (((st.valid & ZIP_STAT_SIZE) && total != st.size) || ((st.valid & ZIP_STAT_CRC) && crc != st.crc))) {
    why = "CRC or size mismatch in " + e.path;
    ok = false;
  }
  // Flushed all at once before the move, not file by file.
  if (ok && ::fchmod(fd, mode) != 0) {
    why = "cannot write " + e.path;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = "cannot write " + e.path;
    ok = false;
  }
  return ok;
}

// Drive letters count as absolute: "C:\\x" would make a folder "C:".
bool HasDriveLetter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// The folders the release adds, parents first (a parent sorts before its
// children), and its files; false when a folder's place holds something else.
bool MakePlan(const fs::path& dir, const std::map<std::string, mode_t>& folderModes,
              const std::vector<const ReleaseEntry*>& files, MovePlan& plan, std::string& why) {
  std::map<std::string, mode_t> needed = folderModes;
  auto addParents = [&](const std::string& path) {
    for (std::size_t p = path.find('/'); p != std::string::npos; p = path.find('/', p + 1))
      needed.emplace(path.substr(0, p), kDefaultDirMode);
  };
  for (const auto& [path, mode] : folderModes) addParents(path);
  for (const ReleaseEntry* e : files) addParents(e->path);
  for (const auto& [path, mode] : needed) {
    struct stat st;
    if (::lstat((dir / path).c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      why = "cannot create " + path;
      return false;
    }
    plan.folders.push_back({path, mode});
  }
  for (const ReleaseEntry* e : files) plan.files.push_back(e->path);
  // The program last: a cut move leaves the old one, which settles it.
  const auto program = std::find(plan.files.begin(), plan.files.end(), UpdStr(65238));
  if (program != plan.files.end()) std::rotate(program, program + 1, plan.files.end());
  return true;
}

NewProgram WaitForProgram(const fs::path& dir, std::int64_t pid, std::chrono::milliseconds timeout) {
  const fs::path marker = dir / platform::kReadyMarker;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (!Exists(marker)) return NewProgram::Ready;
    if (pid > 0 && !platform::ProcessRunning(pid)) return Exists(marker) ? NewProgram::Exited : NewProgram::Ready;
    if (std::chrono::steady_clock::now() >= deadline) return NewProgram::Silent;
    std::this_thread::sleep_for(kReadyPoll);
  }
}

}  // namespace

bool KeepsExistingFile(const std::string& relativePath, bool portable) {
  if (relativePath.find('/') != std::string::npos) return false;
  if (relativePath == "settings.ini") return true;
  return portable && IsDataFileName(relativePath);
}

mode_t FileModeFor(int archiveMode, const fs::path& replaced) {
  if (archiveMode > 0 && (archiveMode & 0777) != 0) return mode_t(archiveMode) & 0777 & ~kDroppedBits;
  struct stat st;
  if (::lstat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return kDefaultFileMode;
}

bool InspectArchive(const fs::path& archive, std::vector<ReleaseEntry>& entries, std::string& why) {
  entries.clear();
  ZipPtr z = OpenArchive(archive, why);
  if (!z) return false;
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  std::vector<std::string> rawNames;
  if (count < 0 || !CentralDirectoryNames(archive, rawNames, why)) return false;
  if (rawNames.size() != std::uint64_t(count)) {
    why = "inconsistent central directory";
    return false;
  }
  for (const std::string& n : rawNames)
    if (n.find('\0') != std::string::npos) {
      why = "NUL in an entry name";
      return false;
    }

  std::set<std::string> files, folders;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      why = "unreadable entry";
      return false;
    }
    const std::string name = st.name;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      why = "encrypted entry " + name;
      return false;
    }
    if (name.empty() || name[0] == '/' || name[0] == '\\' || HasDriveLetter(name)) {
      why = "absolute entry name " + name;
      return false;
    }
    ReleaseEntry e;
    e.index = i;
    e.directory = name.back() == '/' || name.back() == '\\';
    std::string part;
    auto flush = [&]() -> bool {
      if (part == "..") return false;
      if (!part.empty() && part != ".") e.path += (e.path.empty() ? "" : "/") + part;
      part.clear();
      return true;
    };
    for (char ch : name) {
      if (ch == '/' || ch == '\\') {
        if (!flush()) {
          why = "entry name leaves the folder: " + name;
          return false;
        }
      } else {
        part += ch;
      }
    }
    if (!flush()) {
      why = "entry name leaves the folder: " + name;
      return false;
    }

    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(z.get(), zip_uint64_t(i), 0, &opsys, &attr) == 0) {
      if (opsys == ZIP_OPSYS_UNIX) {
        const mode_t mode = mode_t(attr >> 16);
        const mode_t type = mode & S_IFMT;
        if (type == S_IFDIR) {
          e.directory = true;
        } else if (type != 0 && type != S_IFREG) {
          why = "not a regular file: " + name;
          return false;
        } else if (e.directory && type == S_IFREG) {
          why = "not a regular file: " + name;
          return false;
        }
        if ((mode & 07777) != 0) e.mode = int(mode & 07777);
      } else if (attr & kDosDirectoryBit) {
        e.directory = true;
      }
    }
    if (IsWorkName(e.path.substr(0, e.path.find('/')))) {
      why = "entry name the updater uses itself: " + name;
      return false;
    }
    if ((st.valid & ZIP_STAT_SIZE)) e.size = st.size;
    if (e.path.empty()) {
      if (e.directory) continue;  // the folder itself
      why = "entry without a name: " + name;
      return false;
    }
    if (e.directory) {
      if (files.count(e.path)) {
        why = NamedTwice(e.path);
        return false;
      }
      folders.insert(e.path);
    } else {
      if (files.count(e.path) || folders.count(e.path)) {
        why = NamedTwice(e.path);
        return false;
      }
      files.insert(e.path);
    }
    entries.push_back(e);
  }
  // A file may not stand where another entry needs a folder.
  for (const ReleaseEntry& e : entries) {
    for (std::size_t p = e.path.find('/'); p != std::string::npos; p = e.path.find('/', p + 1)) {
      const std::string parent = e.path.substr(0, p);
      if (files.count(parent)) {
        why = "entry below a file: " + e.path;
        return false;
      }
    }
  }
  return true;
}

std::uint64_t UnpackedSize(const std::vector<ReleaseEntry>& entries) {
  std::uint64_t sum = 0;
  for (const ReleaseEntry& e : entries) {
    const std::uint64_t blocks = e.directory ? 1 : e.size / kBlockSize + (e.size % kBlockSize != 0);
    sum = AddCapped(sum, blocks > UINT64_MAX / kBlockSize ? UINT64_MAX : blocks * kBlockSize);
  }
  return sum;
}

std::uint64_t SpaceMargin(std::uint64_t unpacked) { return AddCapped(unpacked / 10, kFixedSpaceMargin); }

std::uint64_t UnpackedFileCount(const std::vector<ReleaseEntry>& entries) {
  std::set<std::string> folders;
  std::uint64_t files = 0;
  for (const ReleaseEntry& e : entries) {
    if (e.directory) folders.insert(e.path);
    else ++files;
    for (std::size_t p = e.path.find('/'); p != std::string::npos; p = e.path.find('/', p + 1))
      folders.insert(e.path.substr(0, p));
  }
  return files + 2 * folders.size() + kOwnFiles;
}

std::uint64_t FileCountMargin(std::uint64_t files) { return AddCapped(files / 10, kFixedFileMargin); }

namespace {
// Megabytes with one decimal: what is needed rounded up, what is free down.
std::string Megabytes(std::uint64_t bytes, bool up) {
  const std::uint64_t tenths = bytes / (kMiB / 10) + (up && bytes % (kMiB / 10) != 0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}
}  // namespace

std::string RoomShortage(const std::vector<ReleaseEntry>& entries, const platform::FreeRoom& room) {
  const std::uint64_t bytes = UnpackedSize(entries), byteMargin = SpaceMargin(bytes);
  if (AddCapped(bytes, byteMargin) > room.bytes)
    return "Not enough free space for the new version: it needs " + Megabytes(bytes, true) + " and a margin of " +
           Megabytes(byteMargin, true) + ", " + Megabytes(room.bytes, false) + " are free";
  const std::uint64_t files = UnpackedFileCount(entries), fileMargin = FileCountMargin(files);
  if (room.files && AddCapped(files, fileMargin) > *room.files)
    return "Not enough free file entries (inodes) for the new version: it needs " + std::to_string(files) +
           " and a margin of " + std::to_string(fileMargin) + ", " + std::to_string(*room.files) + " are free";
  return {};
}

int ProgressShare(const LoadProgress& p, int scale) {
  if (p.total == 0) return p.phase == LoadProgress::Phase::Unpack ? 0 : scale;
  return int(double(std::min(p.done, p.total)) / double(p.total) * scale);
}

std::string WaitingText(std::chrono::milliseconds timeout) {
  const long long seconds = (timeout.count() + 999) / 1000;
  return "Waiting for the new " + UpdStr(65238) + " to show its window (at most " + std::to_string(seconds) + " s)";
}

LoadResult LoadRelease(const fs::path& programDir, platform::ProgramStarter& starter, const LoadOptions& options) {
  const fs::path archive = programDir / UpdStr(65240);
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) return {LoadStatus::NoArchive, {}};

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

  ZipPtr z = OpenArchive(archive, why);
  if (!z) return {LoadStatus::Refused, why};

  const bool portable = platform::IsPortable(platform::WithSlash(programDir.string()));
  ReleaseMove move(programDir);
  if (!move.Begin()) return {LoadStatus::MoveFailed, "cannot unpack"};
  const fs::path& staging = move.Staging();

  // The work ahead: every byte and file to unpack, and the renames (two
  // where a file is replaced), known before the first is made.
  LoadProgress progress;
  auto placed = [&](const ReleaseEntry& e) {
    return !e.directory && !(KeepsExistingFile(e.path, portable) && Exists(programDir / e.path));
  };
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
    if (ec || !ExtractFile(z.get(), e, staged, FileModeFor(e.mode, programDir / e.path), why, wrote)) {
      move.Discard();
      return {LoadStatus::Refused, ec ? "cannot unpack " + e.path : why};
    }
    report(LoadProgress::Phase::Unpack, kFileWork);
    toPlace.push_back(&e);
  }
  z.reset();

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
    if (state == NewProgram::Silent) platform::StopProcess(pid);
  }
  LoadResult r = rollBack(LoadStatus::StartFailed, UpdStr(65239), state);
  if (r.status == LoadStatus::StartFailed && fs::is_regular_file(program, ec))
    starter.Start(program.string(), programDir.string());
  return r;
}

}  // namespace updater

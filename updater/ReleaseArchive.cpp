/*
 * Vets a release ZIP as a whole, then unpacks its file entries one by one. InspectArchive opens
 * the archive through libzip, reads the raw names from the central directory itself, and turns
 * what passes into ReleaseEntry records with normalized paths. Extract finds an entry by the index
 * stored in such a record, in the handle that Open left in z_, so Open must be given the same
 * unchanged archive. It uses the record's path just for messages: where the file goes and which
 * mode it gets are the caller's choice. Failures are reported as false, usually with a reason in
 * why.
 */
#include "ReleaseArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>

#include "FileOps.h"
#include "ReleaseMove.h"

namespace updater {
namespace fs = std::filesystem;

namespace {

// Looked at only for entries whose attributes were not made on Unix; those carry a file type in
// the upper 16 bits instead.
constexpr std::uint32_t kDosDirectoryBit = 0x10;

// Little-endian reads from a byte buffer.
std::uint32_t Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
// The low half comes first: the bytes 50 4B 01 02 give 0x4B50 and 0x0201, joined to 0x02014B50.
// None of these readers knows the buffer's length, so the caller has to check that the bytes are
// there.
std::uint32_t Le32(const unsigned char* p) { return Le16(p) | (std::uint32_t(Le16(p + 2)) << 16); }
std::uint64_t Le64(const unsigned char* p) { return Le32(p) | (std::uint64_t(Le32(p + 4)) << 32); }

bool ReadAt(std::ifstream& in, std::uint64_t offset, std::size_t n, std::string& out) {
  out.assign(n, '\0');
  // A short read leaves the stream in a failed state, which would make the next seek fail too, so
  // it is cleared first. A read that comes up short counts as a failure, and out then still has n
  // bytes, padded with NULs.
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
  // Starts at the last place where a whole 22-byte record fits and walks towards the front. In a
  // 1000-byte archive without a comment that is offset 978, and the first probe hits.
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
    // A field filled with ones says that the real value did not fit and stands in the ZIP64
    // record. The 20-byte locator holds that record's absolute offset at byte 8, and the record's
    // fixed part of 56 bytes holds the 64-bit count, size and offset.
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
  // The bounds check has to come before this read: it keeps the buffer no larger than the file. It
  // compares cdOffset with fileSize first, so that the subtraction cannot wrap. With cdSize 100 a
  // count of 3 is refused, since 100 / 46 is 2.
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
    // The fixed header was checked to fit, the variable parts were not. The name is checked before
    // it is copied; extra field and comment are merely skipped, and if they run past the end, the
    // check at the top of the loop stops the next record.
    const std::uint64_t nameLen = Le16(c + pos + 28), extraLen = Le16(c + pos + 30),
                        commentLen = Le16(c + pos + 32);
    if (pos + 46 + nameLen > cdSize) {
      why = "inconsistent central directory";
      return false;
    }
    // Built from pointer and length, so that a NUL inside the name survives for InspectArchive to
    // find.
    names.emplace_back(reinterpret_cast<const char*>(c + pos + 46), std::size_t(nameLen));
    pos += 46 + nameLen + extraLen + commentLen;
  }
  return true;
}

std::string NamedTwice(const std::string& name) { return "the archive names " + name + " twice"; }

struct ZipCloser {
  void operator()(zip_t* z) const {
    // Discarding closes the handle without writing anything back to the archive.
    if (z) zip_discard(z);
  }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Returns null with why set on failure. ZIP_CHECKCONS asks libzip for stricter consistency checks
// while opening.
ZipPtr OpenArchive(const fs::path& archive, std::string& why) {
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!z && err == ZIP_ER_EXISTS) {
    // Two equal names: say which.
    std::vector<std::string> names;
    std::string ignored;
    // The general wording stands if the directory cannot be walked or the raw names show no exact
    // repeat.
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
    // The text belongs to the error object, so it is copied into why before zip_error_fini frees
    // it.
    why = std::string("cannot open the archive: ") + zip_error_strerror(&e);
    zip_error_fini(&e);
  }
  return ZipPtr(z);
}

// Drive letters count as absolute: "C:\\x" would make a folder "C:".
bool HasDriveLetter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

// The checks on single entries run in archive order and the check for files standing above other
// entries comes last, once the set of files is complete. After a false return entries may hold the
// part listed so far and must not be used.
bool InspectArchive(const fs::path& archive, std::vector<ReleaseEntry>& entries, std::string& why) {
  entries.clear();
  ZipPtr z = OpenArchive(archive, why);
  if (!z) return false;
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  std::vector<std::string> rawNames;
  if (count < 0 || !CentralDirectoryNames(archive, rawNames, why)) return false;
  // The NUL check below covers the library's entries only if both readings agree on how many there
  // are.
  if (rawNames.size() != std::uint64_t(count)) {
    why = "inconsistent central directory";
    return false;
  }
  for (const std::string& n : rawNames)
    if (n.find('\0') != std::string::npos) {
      why = "NUL in an entry name";
      return false;
    }

  // Both sets hold normalized paths, so names that differ as text still collide: "a/b", "a\b" and
  // "./a/b" are one path here, though libzip sees three names.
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
    // Ends one part of the name. Empty and "." parts vanish, so "a\.\b//c" becomes "a/b/c". A ".."
    // is refused even where it would stay inside, as in "a/../b".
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
    // The last part has no separator behind it, so it is ended here. After a trailing slash the
    // part is empty and nothing is added.
    if (!flush()) {
      why = "entry name leaves the folder: " + name;
      return false;
    }

    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(z.get(), zip_uint64_t(i), 0, &opsys, &attr) == 0) {
      if (opsys == ZIP_OPSYS_UNIX) {
        // The upper half is the Unix st_mode: 0x81ED0000 gives 0100755, a regular file with mode
        // 0755. A type of 0 means none was recorded and is let through; permission bits of 0 leave
        // e.mode at -1.
        const mode_t mode = mode_t(attr >> 16);
        const mode_t type = mode & S_IFMT;
        if (type == S_IFDIR) {
          e.directory = true;
        } else if (type != 0 && type != S_IFREG) {
          why = "not a regular file: " + name;
          return false;
        } else if (e.directory && type == S_IFREG) {
          // The name ends in a separator like a folder's, but the recorded type says regular file.
          why = "not a regular file: " + name;
          return false;
        }
        if ((mode & 07777) != 0) e.mode = int(mode & 07777);
      } else if (attr & kDosDirectoryBit) {
        e.directory = true;
      }
    }
    // Tests the first part of the normalized path, so "./.KapUpd-x/a" is caught as well. Deeper
    // parts may carry the prefix, because the updater's own names stand directly in the program
    // folder.
    if (IsWorkName(e.path.substr(0, e.path.find('/')))) {
      why = "entry name the updater uses itself: " + name;
      return false;
    }
    // Without a recorded size this stays 0, and Extract then refuses the entry as soon as it
    // yields a byte.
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
      // A folder may be listed more than once; only a clash between a file and another entry of
      // the same path is an error.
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
    // Goes through the parents from the top: "a/b/c" looks up "a", then "a/b". This needs its own
    // pass because the file "a" may be listed after the entries below it.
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

ReleaseArchive::~ReleaseArchive() { Close(); }

bool ReleaseArchive::Open(const fs::path& archive, std::string& why) {
  Close();
  // Ownership passes from the smart pointer to z_, and Close gives it back to libzip. On failure
  // z_ is null, and Extract then refuses to work.
  z_ = OpenArchive(archive, why).release();
  return z_ != nullptr;
}

void ReleaseArchive::Close() {
  if (z_) zip_discard(z_);
  // Set to null so that a second Close, or the destructor after a Close, does not discard the
  // handle twice.
  z_ = nullptr;
}

bool ReleaseArchive::Extract(const ReleaseEntry& e, const fs::path& target, mode_t mode, std::string& why,
                             const std::function<void(std::uint64_t)>& wrote) {
  zip_t* z = z_;
  if (!z) {
    why = "cannot read " + e.path;
    return false;
  }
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
  // O_EXCL makes the call fail if the target already exists, even as a symlink. The file stays
  // private to its owner until its content has passed the checks; the requested mode is set after
  // that.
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
    // Tested before the write, so the piece that crosses the limit never reaches the disk. With
    // e.size 100000, a first piece of 65536 bytes is written, and a second one of that size brings
    // total to 131072 and ends the loop.
    if (total > e.size) {
      why = "entry larger than the archive says: " + e.path;
      ok = false;
      break;
    }
    // write() may take less than it was given, so the rest is offered again from done onwards.
    for (zip_int64_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buf.data() + done, size_t(n - done));
      if (w <= 0) {
        why = "cannot write " + e.path;
        ok = false;
        break;
      }
      done += w;
    }
    // The break above leaves just the write loop; this one ends the unpacking before wrote() would
    // count a piece that was not fully written.
    if (!ok) break;
    if (wrote) wrote(std::uint64_t(n));
  }
  // The close stands before the test of ok, so it runs after a failure too, while why keeps the
  // first reason. The close of fd below is ordered the same way.
  if (zip_fclose(zf) != 0 && ok) {
    why = "damaged entry " + e.path;
    ok = false;
  }
  // Catches what the limit in the loop cannot: an entry that ends too early, or one of the right
  // length with other content. A value the archive does not give is not compared.
  if (ok && (((st.valid & ZIP_STAT_SIZE) && total != st.size) || ((st.valid & ZIP_STAT_CRC) && crc != st.crc))) {
    why = "CRC or size mismatch in " + e.path;
    ok = false;
  }
  // Flushed all at once before the move, not file by file.
  // A file system without modes (FAT) takes the file as it is.
  if (ok && !platform::SetModeWhereKept(fd, mode)) {
    why = "cannot write " + e.path;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = "cannot write " + e.path;
    ok = false;
  }
  return ok;
}

}  // namespace updater

/*
 * Converts text between UTF-8 and Windows-1252, and reads and saves files so that a broken save
 * leaves the old content. Reading goes from raw bytes through line-wise decoding to an optional
 * split into lines. Saving first resolves symbolic links, then writes a temporary file beside the
 * target, gives it the old mode, flushes it on request and renames it over the target; that order
 * keeps the target whole. The save keeps errno across its own cleanup. A separate routine removes
 * temporary files of saves that never reached the rename.
 */
#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "FileOps.h"
#include "Folders.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F (0 = undefined, kept as Latin-1).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Picks the shortest form that holds cp, with six bits in each byte after the first. U+20AC gives
// E2 82 AC: 0x20AC >> 12 is 2, and the two lower groups are 0x02 and 0x2C. The caller must pass a
// real code point, since nothing is checked here.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr int kMaxLinkDepth = 40;

// Opens a new temporary file beside target with the given creation mode
// (the umask applies); returns the descriptor or -1.
int CreateSaveTemp(const fs::path& target, mode_t mode, fs::path& tmp) {
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = dir / TempNameOf(target.filename().string());
    // O_EXCL makes the open fail when the name is taken, so no existing file or link is written
    // through. Only a taken name is tried again; another error ends the search at once.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool IsValidUtf8(const std::string& s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses forms longer than needed, surrogates and values beyond Unicode. C0 80 would decode
    // to 0, below the 0x80 that two bytes must reach; ED A0 80 gives U+D800.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char c : bytes) {
    char32_t cp = c;
    // Only 0x80..0x9F differ from Latin-1, where byte and code point are equal. 0x80 becomes
    // U+20AC; 0x81 has a 0 in the table and stays U+0081.
    if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0) cp = kCp1252High[c - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

// Expects valid UTF-8: continuation bytes are not checked, a byte that cannot start a character
// becomes one "?", and a sequence cut off by the end becomes one "?" for all its bytes.
std::string Utf8ToCp1252(const std::string& text) {
  std::string out;
  size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp;
    size_t len = 1;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out += '?'; ++i; continue; }
    if (i + len > n) { out += '?'; break; }
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    // Searches the table backwards: U+20AC is found at k = 0 and gives 0x80, U+0081 matches the
    // empty slot k = 1 and gives 0x81. U+0080 matches nothing, as slot 0 is taken, and stays "?".
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == 0 ? cp == char32_t(0x80 + k) : kCp1252High[k] == cp)
        mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

bool EncodeCp1252(const std::string& text, std::string& out) {
  out = Utf8ToCp1252(text);
  // The round trip finds the loss: a "?" put in for another character does not come back as that
  // character, while a real "?" does. out is filled even when the result is false.
  return Cp1252ToUtf8(out) == text;
}

std::string DisplayName(const std::string& name) {
  if (IsValidUtf8(name)) return name;
  std::string out;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    const std::string part = name.substr(start, slash - start);
    out += IsValidUtf8(part) ? part : Cp1252ToUtf8(part);
    if (slash < name.size()) out += '/';
    start = slash + 1;
  }
  return out;
}

std::string DecodeText(const std::string& bytes) {
  // Each line on its own: one line typed in an old editor must not turn the
  // UTF-8 lines around it into Windows-1252.
  std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::string out;
  out.reserve(bytes.size());
  while (start < bytes.size()) {
    // CR LF counts as two ends with an empty line between them, so both bytes are copied and the
    // line ends stay as they were.
    std::size_t end = bytes.find_first_of("\r\n", start);
    std::size_t stop = end == std::string::npos ? bytes.size() : end;
    std::string line = bytes.substr(start, stop - start);
    if (IsValidUtf8(line)) out += line;
    else out += Cp1252ToUtf8(line);
    if (end == std::string::npos) break;
    out += bytes[end];
    start = end + 1;
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  size_t i = 0, n = text.size();
  bool pending = false;
  while (i < n) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
      pending = false;
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
      pending = true;
    }
    ++i;
  }
  // pending is true only when characters followed the last line end, so "a\n" gives one line and
  // "a\nb" two.
  if (pending) lines.push_back(std::move(cur));
  return lines;
}

bool ReadBytes(const fs::path& file, std::string& bytes) {
  bytes.clear();
  // Not blocking: a FIFO would wait for a writer before the check below refuses it.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the read's reason is saved first. A partly read file is thrown
      // away, not returned.
      int code = errno;
      ::close(fd);
      bytes.clear();
      errno = code;
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReadTextFile(const fs::path& file, std::string& text) {
  if (!ReadBytes(file, text)) return false;
  text = DecodeText(text);
  return true;
}

bool ReadTextLines(const fs::path& file, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  if (!ReadTextFile(file, text)) return false;
  lines = SplitLines(text);
  return true;
}

fs::path SaveTarget(const fs::path& file) {
  fs::path p = file;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    std::error_code ec;
    // A path that is no link or does not exist is the answer, so a dangling link yields its
    // missing target, which a save then creates.
    if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return p;
    fs::path to = fs::read_symlink(p, ec);
    if (ec) return {};
    // A relative link counts from the folder holding the link, not from the working directory: a
    // link x/a to b leads to x/b.
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return {};  // a loop of links
}

bool WriteBytesAtomic(const fs::path& file, const std::string& bytes, bool sync) {
  // Through a link the target is saved: the link stays, and a synced or
  // shared target gets the new text.
  fs::path target = SaveTarget(file);
  if (target.empty()) {
    errno = ELOOP;
    return false;
  }
  struct stat old{};
  bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // A new file gets the user's default mode; a replaced one keeps its own,
  // and the temporary file stays private until it has it.
  fs::path tmp;
  int fd = CreateSaveTemp(target, replacing ? 0600 : 0666, tmp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  int code = ok ? 0 : errno;
  if (ok && replacing) {
    // The owner is kept as well as root can; a file system without owners
    // or modes (FAT) refuses both, and the save stands all the same.
    if (::geteuid() == 0) (void)::fchown(fd, old.st_uid, old.st_gid);
    // Comes after the owner, because a change of owner can clear the set-user-ID bit. The mask
    // drops the file type: 0100644 gives 0644.
    ok = SetModeWhereKept(fd, old.st_mode & 07777);
    if (!ok) code = errno;
  }
  // Flushed before the rename, or a power loss could leave the target's name on content that never
  // reached the disk.
  if (ok && sync && ::fsync(fd) != 0) {
    ok = false;
    code = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = code;  // the caller tells the reason
    return false;
  }
  // The new content is already in place here, so a false from the folder flush does not mean that
  // the old file still stands.
  return !sync || SyncFolder(dir);
}

int RemoveSaveLeftovers(const fs::path& dir, const std::string& name) {
  // Without a name only the data files' own: a hidden file of the same shape
  // may belong to any other program of the user.
  const std::vector<std::string> names = name.empty() ? DataFileNames() : std::vector{name};
  int removed = 0;
  std::error_code ec;
  // A missing or unreadable folder sets ec and ends the loop, and the count so far is returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string leaf = it->path().filename().string();
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return IsTempNameOf(leaf, n); }))
      continue;
    struct stat st{};
    // Only plain files this user made: never a link, a folder or another user's file.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool WriteTextFile(const fs::path& file, const std::string& text) {
  return WriteBytesAtomic(file, text);
}

bool WriteTextLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) {
    bytes += l;
    bytes += '\n';
  }
  return WriteBytesAtomic(file, bytes);
}

bool CopyFileSafe(const fs::path& from, const fs::path& to, bool overwrite) {
  CopyOptions options;
  options.overwrite = overwrite;
  std::string error;
  return CopyFileSafe(from, to, options, error) == CopyStatus::Copied;
}

}  // namespace platform

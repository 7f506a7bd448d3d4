#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "FileOps.h"
#include "ResStrings.h"
#include "RivomatWalker.h"
#include "TextFile.h"
#include "TextUtil.h"

// The options that work inside the files: "Replace in Files", "Find in
// Files", "Line by Number" and "Number of Line".
namespace rivomat::detail {
using astro::ResStr;

namespace {

constexpr int kSearchFinished = 65127;
constexpr int kStringNotFound = 65128;
constexpr int kFileNotFound = 65149;

constexpr size_t kReadBlock = 65536;
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

std::string ErrorText(const std::string& what, const fs::path& file, int code) {
  return what + " " + DisplayName(file.string()) + ": " + std::strerror(code);
}

// Windows-1252 bytes of a text; false when a character has none.
bool EncodeCp1252(const QString& text, std::string& out) {
  return platform::EncodeCp1252(ToUtf8(text), out);
}

QString DecodeLine(const std::string& bytes, bool utf8) {
  return utf8 ? FromUtf8(bytes) : FromUtf8(platform::Cp1252ToUtf8(bytes));
}

// Opens a regular file for reading (never blocking on a FIFO); -1 with errno
// set. *size gets its size.
int OpenRegular(const fs::path& p, off_t* size) {
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  if (size) *size = st.st_size;
  return fd;
}

// Reads fd to its end, handing each block to take, and closes it; 0 or the
// errno of a failed read. A short read that reaches the size the file had
// when opened ends it without one more read.
template <size_t kBlock, class Take>
int ReadBlocks(int fd, off_t size, Take&& take) {
  char buf[kBlock];
  off_t total = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return code;
    }
    if (n == 0) break;
    take(buf, static_cast<size_t>(n));
    total += n;
    if (static_cast<size_t>(n) < sizeof buf && total >= size) break;
  }
  ::close(fd);
  return 0;
}

// Whether text may hold needle: false only when it surely does not (a plain
// byte search; without regard to case only where both are ASCII).
bool MayHold(const std::string& text, const std::string& needle, bool caseInsensitive) {
  if (!caseInsensitive) return text.find(needle) != std::string::npos;
  auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (!ascii(needle) || !ascii(text)) return true;
  const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto same = [&](char a, char b) { return low(a) == low(b); };
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(), same) != text.end();
}

}  // namespace

// Returns false for a file that is not there, not a regular file or empty.
bool Walker::ReplaceInFile(const fs::path& folder, const std::string& name) {
  fs::path file = folder / name;
  // Opened first without following a link: a plain file costs one open, one stat and its reads.
  bool link = false;
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    link = true;
    fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0 && errno == ENOENT) return false;  // gone, or a link to nothing
  if (fd < 0) throw RunError(ErrorText("Cannot read", file, errno));
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  const int code = ReadBlocks<kReadBlock>(fd, st.st_size, [&](const char* b, size_t n) { bytes.append(b, n); });
  if (code != 0) throw RunError(ErrorText("Cannot read", file, code));
  if (bytes.empty()) return false;
  std::string label = Label(folder, name);

  const bool utf8 = platform::IsValidUtf8(bytes);
  size_t start = (utf8 && bytes.compare(0, 3, kUtf8Bom) == 0) ? 3 : 0;
  const QString oldQ = FromUtf8(req_.oldStr), newQ = FromUtf8(req_.newStr);
  std::string oldBytes, newBytes;
  bool oldEncodable = true, encodable = true;
  if (utf8) {
    oldBytes = req_.oldStr;
    newBytes = req_.newStr;
  } else {
    oldEncodable = EncodeCp1252(oldQ, oldBytes);
    encodable = oldEncodable && EncodeCp1252(newQ, newBytes);
  }
  // Most files do not hold the old string: they are left without decoding a line.
  // (Characters outside the file's code page never occur in it.)
  if (oldQ.isEmpty() || !oldEncodable || !MayHold(bytes, oldBytes, req_.caseInsensitive)) return true;
  const bool binary = bytes.find('\0') != std::string::npos;
  const Qt::CaseSensitivity cs = req_.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;

  // A link is followed to its file; in a subfolder walk only inside the walked folder.
  fs::path target = file;
  if (link) {
    std::error_code ec;
    target = fs::canonical(file, ec);
    if (ec) throw RunError(ErrorText("Cannot read", file, ec.value()));
  }
  std::string blocked;
  if (binary) {
    blocked = "Binary file, not changed";
  } else if (!encodable) {
    blocked = "Characters not in the file's code page, not changed";
  } else if (link && req_.subfolders && !target.string().starts_with(platform::WithSlash(root_.string()))) {
    blocked = "Link leads out of the folder, not changed";
  } else if ((st.st_mode & 0222) == 0) {
    blocked = "Read-only file, not changed";
  }

  std::string out(bytes, 0, start);
  bool changed = false, held = false;
  std::vector<std::string> listed;
  size_t i = start;
  while (i < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", i);
    size_t next = end;
    if (end == std::string::npos) {
      end = next = bytes.size();
    } else {
      next = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    std::string line = bytes.substr(i, end - i);
    std::string lineEnd = bytes.substr(end, next - end);
    i = next;
    if (oldQ.isEmpty()) {
      out += line + lineEnd;
      continue;
    }
    QString decoded = DecodeLine(line, utf8);
    if (!blocked.empty()) {
      held = held || decoded.contains(oldQ, cs);
      continue;
    }
    bool found = line.find(oldBytes) != std::string::npos;
    QString replaced = decoded;
    replaced.replace(oldQ, newQ, cs);
    std::string newLine = line;
    if (replaced != decoded) {
      if (utf8) {
        newLine = ToUtf8(replaced);
      } else if (!EncodeCp1252(replaced, newLine)) {
        blocked = "Characters not in the file's code page, not changed";
        held = true;
        continue;
      }
    }
    if (newLine != line) changed = true;
    if (found) listed.push_back(ToUtf8(replaced) + "  (" + label + ")");
    out += newLine + lineEnd;
  }

  if (!blocked.empty()) {
    if (held) sink_.AddLine(blocked + "  (" + label + ")");
    return true;
  }
  for (const std::string& l : listed) sink_.AddLine(l);
  if (!changed) return true;
  errno = 0;
  // Not flushed one by one: the run flushes the file system once at its end.
  if (!platform::WriteBytesAtomic(target, out, false))
    throw RunError(ErrorText("Cannot write", file, errno ? errno : EIO));
  written_.emplace(st.st_dev, target.parent_path());
  return true;
}

void Walker::FindInFile(const fs::path& folder, const std::string& name, bool plainFile) {
  fs::path file = folder / name;
  off_t size = 0;
  int fd = -1;
  if (plainFile) {
    // The walk saw a plain file: opened at once, one stat less per file.
    fd = OpenRegular(file, &size);
    if (fd < 0 && (errno == ENOENT || errno == EINVAL)) return;  // gone, or no longer a plain file
  } else {
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) {
      if (errno == ENOENT) return;  // gone: passed over
      throw RunError(ErrorText("Cannot read", file, errno));
    }
    if (!S_ISREG(st.st_mode)) return;
    fd = OpenRegular(file, &size);
  }
  if (fd < 0) throw RunError(ErrorText("Cannot read", file, errno));
  const auto hit = [&](const std::string& line) {
    sink_.AddLine(line + "  (" + Label(folder, name) + ")");
    ++state_.counter;
  };
  int code = ReadBlocks<kReadBlock>(fd, size, [&](const char* buf, size_t n) { finder_.Feed(buf, n, hit); });
  if (code != 0) throw RunError(ErrorText("Cannot read", file, code));
  finder_.Finish(hit);
}

void Walker::LineByNumber(const fs::path& folder, const std::string& name) {
  fs::path file = folder / name;
  std::error_code ec;
  if (!fs::exists(file, ec) && !ec) {
    sink_.Box(ResStr(kFileNotFound));
    return;
  }
  std::string bytes;
  if (!platform::ReadBytes(file, bytes)) throw RunError(ErrorText("Cannot read", file, errno));
  std::vector<std::string> lines = platform::SplitLines(platform::DecodeText(bytes));
  for (size_t k = 0; k < lines.size(); ++k) {
    long long number = static_cast<long long>(k) + 1;
    if (number >= req_.lineNumberValue && !lines[k].empty()) {
      sink_.AddLine(std::to_string(number) + ": " + lines[k]);
      return;
    }
  }
}

void Walker::NumberOfLine(const fs::path& folder, const std::string& name) {
  fs::path file = folder / name;
  std::string bytes;
  if (!platform::ReadBytes(file, bytes)) throw RunError(ErrorText("Cannot read", file, errno));
  std::vector<std::string> lines = platform::SplitLines(platform::DecodeText(bytes));
  std::string needle = LowerAscii(req_.search);
  bool any = false;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (!needle.empty() && LowerAscii(lines[k]).find(needle) != std::string::npos) {
      sink_.AddLine(std::to_string(k + 1) + ": " + lines[k]);
      any = true;
    }
  }
  sink_.Notice(ResStr(any ? kSearchFinished : kStringNotFound));
}

}  // namespace rivomat::detail

/*
 * Reads and changes a settings file of sections and key=value lines. No contents are kept between
 * calls: a read loads the whole file, and a change loads it, edits the list of lines and writes
 * the list back, so comments and other lines outside the edit survive. FindSection and FindKey
 * locate the place; they ignore ASCII case and take the first match, so a later duplicate is not
 * seen by them.
 */
#include "IniFile.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "PlainText.h"
#include "TextFile.h"

namespace platform {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// A section header line "[name]" gives name.
bool SectionName(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  // Text after the first ] is ignored: "[ Main ] x" gives "Main", and "[]" gives an empty name.
  name = Trim(t.substr(1, close - 1));
  return true;
}

bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  // The first = splits the line, so "a = b=c" gives key "a" and value "b=c". Outer blanks are
  // lost, also those of a value written with them.
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// The result of the read is dropped, so callers cannot tell an unreadable file from a missing one;
// changes use LoadForChange instead.
std::vector<std::string> Load(const std::filesystem::path& f) {
  std::vector<std::string> lines;
  ReadTextLines(f, lines);
  return lines;
}

// The lines a change starts from; false when a file is there but cannot be
// read, so that a write never replaces settings it did not see.
bool LoadForChange(const std::filesystem::path& f, std::vector<std::string>& lines) {
  if (ReadTextLines(f, lines)) return true;
  // A missing file passes, so a first setting can be written; an error from exists itself refuses
  // the change.
  std::error_code ec;
  return !std::filesystem::exists(f, ec) && !ec;
}

// Range [begin, end) of the section's body lines; begin = header index + 1.
// Returns false when the section is absent.
bool FindSection(const std::vector<std::string>& lines, const std::string& section,
                 size_t& header, size_t& end) {
  std::string name;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (SectionName(lines[i], name) && SameTextIgnoringAsciiCase(name, section)) {
      header = i;
      // In the lines "[A]", "x=1", "", "[B]", section A has header 0 and end 3: the blank line
      // counts as body. For the last section end is lines.size().
      end = i + 1;
      while (end < lines.size() && !SectionName(lines[end], name)) ++end;
      return true;
    }
  }
  return false;
}

// value is overwritten by each pair tried, so after false it may hold another key's value; at is
// set only on a match.
bool FindKey(const std::vector<std::string>& lines, size_t from, size_t to,
             const std::string& key, size_t& at, std::string& value) {
  std::string k;
  for (size_t i = from; i < to; ++i) {
    if (KeyValue(lines[i], k, value) && SameTextIgnoringAsciiCase(k, key)) {
      at = i;
      return true;
    }
  }
  return false;
}

}  // namespace

// Takes the whole text or nothing: "$1F" and "0x1F" give 31, "-$10" gives -16, while "12a" or a
// lone "$" gives Default.
int StrToIntDef(const std::string& text, int Default) {
  std::string t = Trim(text);
  if (t.empty()) return Default;
  bool neg = false;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') {
    neg = t[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return Default;
  // The wider type lets the range check below see the signed result: 2147483648 is refused, while
  // -2147483648 passes once the sign is applied.
  long long v = 0;
  auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), v, base);
  if (ec != std::errc() || p != t.data() + t.size()) return Default;
  if (neg) v = -v;
  if (v < INT_MIN || v > INT_MAX) return Default;
  return static_cast<int>(v);
}

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)) {}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& Default) const {
  auto lines = Load(file_);
  size_t h, e, at;
  std::string value;
  if (FindSection(lines, section, h, e) && FindKey(lines, h + 1, e, key, at, value)) return value;
  return Default;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int Default) const {
  return StrToIntDef(ReadString(section, key, ""), Default);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool Default) const {
  // Only the exact texts 1 and 0 count; "true" gives Default.
  std::string v = ReadString(section, key, "");
  if (v == "1") return true;
  if (v == "0") return false;
  return Default;
}

bool IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // A line break would add keys or sections of its own.
  for (const std::string* t : {&section, &key, &value})
    if (t->find_first_of("\r\n") != std::string::npos) return false;
  std::vector<std::string> lines;
  if (!LoadForChange(file_, lines)) return false;
  size_t h, e, at;
  std::string old;
  std::string line = key + "=" + value;
  if (!FindSection(lines, section, h, e)) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(line);
  } else if (FindKey(lines, h + 1, e, key, at, old)) {
    // Keep the key's spelling as the file has it.
    std::string k, v;
    KeyValue(lines[at], k, v);
    lines[at] = k + "=" + value;
  } else {
    // After the section's last non-empty line.
    size_t pos = e;
    while (pos > h + 1 && Trim(lines[pos - 1]).empty()) --pos;
    // With "[A]", "x=1", "", "[B]" the step back ends at pos 2, so the new line follows x=1 and
    // the blank line still separates B.
    lines.insert(lines.begin() + static_cast<long>(pos), line);
  }
  return WriteTextLines(file_, lines);
}

// The given pairs go first, in their order, followed by the section's other lines: rewriting
// "x=1", ";note", "y=2" with y=3 gives "y=3", "x=1", ";note". False can also mean that some pairs
// were refused while the rest were written.
bool IniFile::RewriteSection(const std::string& section, const IniValues& values) {
  if (section.find_first_of("\r\n") != std::string::npos) return false;
  // A pair with a line break is refused alone, as WriteString refuses it.
  IniValues kept;
  for (const auto& kv : values)
    if ((kv.first + kv.second).find_first_of("\r\n") == std::string::npos) kept.push_back(kv);
  const bool allKept = kept.size() == values.size();
  if (kept.empty() && !values.empty()) return false;
  std::vector<std::string> lines;
  if (!LoadForChange(file_, lines)) return false;
  std::vector<std::string> body;
  for (const auto& [key, value] : kept) body.push_back(key + "=" + value);
  size_t h, e;
  if (!FindSection(lines, section, h, e)) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.insert(lines.end(), body.begin(), body.end());
    return WriteTextLines(file_, lines) && allKept;
  }
  // Blank lines at the section's end stay outside the replaced range, so they still separate it
  // from the next section.
  size_t end = e;
  while (end > h + 1 && Trim(lines[end - 1]).empty()) --end;
  for (size_t i = h + 1; i < end; ++i) {
    std::string k, v;
    // Each old line of a key in kept is dropped, duplicates included. The key of a refused pair is
    // not in kept, so its old line stays.
    bool ours = false;
    if (KeyValue(lines[i], k, v))
      for (const auto& kv : kept)
        if (SameTextIgnoringAsciiCase(kv.first, k)) ours = true;
    if (!ours) body.push_back(lines[i]);
  }
  lines.erase(lines.begin() + static_cast<long>(h + 1), lines.begin() + static_cast<long>(end));
  lines.insert(lines.begin() + static_cast<long>(h + 1), body.begin(), body.end());
  return WriteTextLines(file_, lines) && allKept;
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const {
  auto lines = Load(file_);
  size_t h, e;
  return FindSection(lines, section, h, e);
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  auto lines = Load(file_);
  size_t h, e, at;
  std::string v;
  // A key with an empty value counts as existing here, which ReadString with an empty Default
  // cannot show.
  return FindSection(lines, section, h, e) && FindKey(lines, h + 1, e, key, at, v);
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  auto lines = Load(file_);
  std::vector<std::string> keys;
  size_t h, e;
  if (!FindSection(lines, section, h, e)) return keys;
  std::string k, v;
  for (size_t i = h + 1; i < e; ++i)
    if (KeyValue(lines[i], k, v)) keys.push_back(k);
  return keys;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> out;
  std::string name;
  for (const auto& l : Load(file_))
    if (SectionName(l, name)) out.push_back(name);
  return out;
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key) {
  std::vector<std::string> lines;
  if (!LoadForChange(file_, lines)) return false;
  size_t h, e, at;
  std::string v;
  // An absent key is a success and leaves the file unwritten; otherwise only the first matching
  // line goes.
  if (!FindSection(lines, section, h, e) || !FindKey(lines, h + 1, e, key, at, v)) return true;
  lines.erase(lines.begin() + static_cast<long>(at));
  return WriteTextLines(file_, lines);
}

bool IniFile::EraseSection(const std::string& section) {
  std::vector<std::string> lines;
  if (!LoadForChange(file_, lines)) return false;
  size_t h, e;
  if (!FindSection(lines, section, h, e)) return true;
  // The range takes in the header and any blank lines before the next header.
  lines.erase(lines.begin() + static_cast<long>(h), lines.begin() + static_cast<long>(e));
  return WriteTextLines(file_, lines);
}

}  // namespace platform

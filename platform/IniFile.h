#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Keys and their values, in the order they are to stand.
using IniValues = std::vector<std::pair<std::string, std::string>>;

// A settings file with the semantics of Windows profile files: sections and
// keys are matched without regard to case, values are kept verbatim (only the
// blanks around them are dropped), every write goes straight to the file and
// every read sees the file as it is on disk. Writes are atomic.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path file);

  const std::filesystem::path& FileName() const { return file_; }

  // The value, or Default when the section or key is absent.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& Default) const;
  // The value read as a whole number; Default when absent or not a number.
  int ReadInteger(const std::string& section, const std::string& key, int Default) const;
  // "1"/"0" flags; Default when absent or neither.
  bool ReadBool(const std::string& section, const std::string& key, bool Default) const;

  // False when the file cannot be written, or is there but cannot be read,
  // or when section, key or value holds a CR or LF;
  // the file is then left as it was.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  // Several keys of one section in one atomic write: the section then lists
  // these keys first, in this order, followed by any other keys it held.
  // A key or value with a CR or LF is left out (its old line stays) and the
  // result is false, as if each key had been written alone.
  bool RewriteSection(const std::string& section, const IniValues& values);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSection(const std::string& section) const;   // keys
  std::vector<std::string> ReadSections() const;
  bool DeleteKey(const std::string& section, const std::string& key);
  bool EraseSection(const std::string& section);

 private:
  std::filesystem::path file_;
};

// StrToIntDef: the whole text (blanks around it allowed) must be a decimal
// number, or hexadecimal with "$" or "0x"; otherwise Default.
int StrToIntDef(const std::string& text, int Default);

}  // namespace platform

#pragma once
// Writes release archives for the tests, good and malicious, with libzip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testarchives {

struct Entry {
  std::string name;
  std::string data;
  bool directory = false;
  int unixMode = 0100644;  // type and permission bits; -1 writes a DOS entry without a mode
  bool encrypted = false;
  bool stored = false;     // no compression, so the bytes can be found in the file
};

inline void WriteZip(const std::filesystem::path& file, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const Entry& e : entries) {
    zip_int64_t idx;
    if (e.directory) {
      idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      char* copy = static_cast<char*>(malloc(e.data.size() + 1));
      memcpy(copy, e.data.data(), e.data.size());
      zip_source_t* src = zip_source_buffer(z, copy, e.data.size(), 1);
      idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(z);
    if (e.unixMode >= 0)
      zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.unixMode) << 16);
    else
      zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_DOS, e.directory ? 0x10 : 0);
    if (e.stored) zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    if (e.encrypted) {
      ASSERT_EQ(zip_file_set_encryption(z, zip_uint64_t(idx), ZIP_EM_TRAD_PKWARE, "secret"), 0) << zip_strerror(z);
    }
  }
  ASSERT_EQ(zip_close(z), 0);
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Replaces every occurrence of from by to (same length) in the file's bytes.
inline void Patch(const std::filesystem::path& p, const std::string& from, const std::string& to) {
  std::string b = ReadAll(p);
  int n = 0;
  for (std::size_t at = b.find(from); at != std::string::npos; at = b.find(from, at + 1)) {
    b.replace(at, from.size(), to);
    ++n;
  }
  ASSERT_GT(n, 0);
  WriteAll(p, b);
}

// Everything below a folder: kind, mode and content of each path.
using Snapshot = std::map<std::string, std::string>;
inline Snapshot Snap(const std::filesystem::path& dir) {
  Snapshot s;
  for (auto it = std::filesystem::recursive_directory_iterator(dir); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    struct stat st;
    lstat(it->path().c_str(), &st);
    std::string v = std::to_string(st.st_mode) + ":";
    if (S_ISREG(st.st_mode)) v += ReadAll(it->path());
    if (S_ISLNK(st.st_mode)) v += std::filesystem::read_symlink(it->path()).string();
    s[std::filesystem::relative(it->path(), dir).string()] = v;
  }
  return s;
}

inline int ModeOf(const std::filesystem::path& p) {
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

inline const char* kProgramScript = "#!/bin/sh\necho started > \"$PWD/started.txt\"\n";

}  // namespace testarchives

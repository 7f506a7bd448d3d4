#pragma once
#include <cstdint>
#include <string>

namespace shell {

// The program's version as a file version: two 32-bit words, each two 16-bit
// numbers with the high half first (3.3.0.1 is 0x00030003, 0x00000001).
struct FileVersionWords {
  std::uint32_t ms = 0;
  std::uint32_t ls = 0;
};

// The running program's own version, from the build.
FileVersionWords ProgramFileVersion();
// "Version: a.b.c.d": the About box's version line.
std::string ShowFileVersion(const FileVersionWords& v);
// "a.b.c.d" of the running program.
std::string OwnVersion();

}  // namespace shell

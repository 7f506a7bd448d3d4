/*
 * Builds folder trees with computed contents for the benchmarks, and measures time and CPU use
 * around the programs run on them. The contents come from loop indexes and a seeded generator, so
 * two trees made with the same arguments hold the same bytes. The makers write below a folder the
 * caller names and leave its removal to the caller. RunPeer waits for its child before it returns,
 * which is what makes the child's CPU time show up in the next CpuNow.
 */
#include "BenchTrees.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

extern char** environ;

namespace bench {
namespace fs = std::filesystem;

fs::path MakeTempRoot(const std::string& hint) {
  // mkdtemp needs the six X's at the very end and overwrites them in tmpl itself. Its result
  // points into tmpl, so the returned path has to copy it before the string goes.
  std::string tmpl = (fs::temp_directory_path() / (hint + ".XXXXXX")).string();
  return ::mkdtemp(tmpl.data());
}

void MakeCopyTree(const fs::path& src, int folders) {
  for (int d = 0; d < folders; ++d) {
    fs::path dir = src / ("folder " + std::to_string(d / 10)) / ("sub" + std::to_string(d));
    fs::create_directories(dir);
    for (int f = 0; f < kFilesPerFolder; ++f)
      std::ofstream(dir / ("file" + std::to_string(f) + ".txt")) << std::string(100 + f * 7, 'x');
  }
}

namespace {

// Words of the search tree's text, UTF-8 and Windows-1252; some come close to "needle".
struct Word {
  const char* utf8;
  const char* cp1252;
};
// Some literals are split before "bo" because a hex escape takes in every hex digit that follows
// it, b included.
constexpr Word kWords[] = {
    {"the", "the"},         {"of", "of"},           {"lines", "lines"},       {"text", "text"},
    {"need", "need"},       {"needs", "needs"},     {"Needed", "Needed"},     {"idle", "idle"},
    {"noodle", "noodle"},   {"eel", "eel"},         {"ledger", "ledger"},     {"dale", "dale"},
    {"kello", "kello"},     {"aamu", "aamu"},       {"Hyv\xC3\xA4\xC3\xA4", "Hyv\xE4\xE4"},
    {"p\xC3\xA4iv\xC3\xA4\xC3\xA4", "p\xE4iv\xE4\xE4"},  {"\xC3\x85" "bo", "\xC5" "bo"},
    {"\xC3\x96ljy", "\xD6ljy"},  {"s\xC3\xB6i", "s\xF6i"},  {"yl\xC3\xB6s", "yl\xF6s"},
};

}  // namespace

std::string SearchTreeText(int seed, bool hit, bool cp1252) {
  uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
  };
  const std::size_t size = kSearchFileMin + next() % (kSearchFileMax - kSearchFileMin);
  const std::size_t lineCount = size / 64;
  std::string text, hitLine = cp1252 ? kSearchHitCp1252 : kSearchHitUtf8;
  for (std::size_t l = 0; text.size() + 2 < size; ++l) {
    std::string line;
    if (hit && l == lineCount / 2) {
      line = hitLine;
    } else {
      while (line.size() < 62) {
        const Word& w = kWords[next() % std::size(kWords)];
        line += (line.empty() ? "" : " ") + std::string(cp1252 ? w.cp1252 : w.utf8);
      }
    }
    // The loop condition leaves at least one byte here, so the unsigned subtraction cannot wrap.
    line.resize(std::min(line.size(), size - text.size() - 2));
    // Never half a letter: a UTF-8 file stays UTF-8 whole.
    while (!line.empty() && static_cast<unsigned char>(line.back()) >= 0x80) line.pop_back();
    text += line + "\r\n";
  }
  return text;
}

void MakeSearchTree(const fs::path& root, int folders) {
  for (int d = 0; d < folders; ++d) {
    fs::path folder = root / ("folder" + std::to_string(d));
    fs::create_directories(folder);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      std::string name = (f % 50 == 0 ? "has_Needle_" : "file_") + std::to_string(f) + ".txt";
      // The seed numbers the files through the whole tree (folder 2, file 7 gives 207), so files
      // with the same number in two folders start the generator differently.
      std::ofstream(folder / name, std::ios::binary) << SearchTreeText(d * kFilesPerFolder + f, f % 10 == 0, f % 2 == 1);
    }
  }
}

void MakeFlatSearchFolder(const fs::path& folder, int files) {
  fs::create_directories(folder);
  for (int f = 0; f < files; ++f)
    std::ofstream(folder / ("file_" + std::to_string(f) + ".txt"))
        << "line one\r\nsome text " << (f % 10 == 0 ? "NEEDLE" : "hay") << " here\r\nlast line\r\n";
}

void MakeLargeFileTree(const fs::path& src, int files) {
  std::string bytes(kLargeFileBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (int f = 0; f < files; ++f) {
    const fs::path dir = src / ("big " + std::to_string(f / kFilesPerFolder));
    fs::create_directories(dir);
    // The first bytes tell the files apart.
    const std::string head = std::to_string(f) + "\n";
    // As many bytes go out as come in, so the size stays kLargeFileBytes. As f rises, a head is at
    // least as long as the one before and covers it whole.
    bytes.replace(0, head.size(), head);
    std::ofstream(dir / ("f" + std::to_string(f) + ".dat"), std::ios::binary) << bytes;
  }
}

CpuTimes CpuNow() {
  auto seconds = [](const rusage& u) {
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  rusage self{}, children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  return {seconds(self), seconds(children)};
}

double RunPeer(const std::vector<std::string>& args, bool& ok) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Stays -1 when the spawn fails; WIFEXITED does not take that for a normal exit, so ok turns
  // false.
  int status = -1;
  const double s = Seconds([&] {
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) ::waitpid(pid, &status, 0);
  });
  posix_spawn_file_actions_destroy(&actions);
  ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

void SyncDisks() { ::sync(); }

}  // namespace bench

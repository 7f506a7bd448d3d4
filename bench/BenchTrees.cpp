#include "BenchTrees.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace bench {
namespace fs = std::filesystem;

fs::path MakeTempRoot(const std::string& hint) {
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

void MakeSearchTree(const fs::path& root, int folders) {
  for (int d = 0; d < folders; ++d) {
    fs::path folder = root / ("folder" + std::to_string(d));
    fs::create_directories(folder);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      std::string name = (f % 50 == 0 ? "has_Needle_" : "file_") + std::to_string(f) + ".txt";
      std::ofstream(folder / name) << "line one\r\nsome text " << (f % 10 == 0 ? "NEEDLE" : "hay")
                                   << " here\r\nlast line\r\n";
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

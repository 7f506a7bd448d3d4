// The file utility's searches against find(1) and grep(1) over the same tree,
// reported as ratios (core time / tool time).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RivomatRun.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

struct Tree {
  fs::path root;
  Tree() {
    char tmpl[] = "/tmp/rivomat_bench_XXXXXX";
    root = ::mkdtemp(tmpl);
    for (int d = 0; d < kFolders; ++d) {
      fs::path folder = root / ("folder" + std::to_string(d));
      fs::create_directory(folder);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        std::string name = (f % 50 == 0 ? "has_Needle_" : "file_") + std::to_string(f) + ".txt";
        std::ofstream(folder / name) << "line one\r\nsome text " << (f % 10 == 0 ? "NEEDLE" : "hay")
                                     << " here\r\nlast line\r\n";
      }
    }
  }
  ~Tree() { fs::remove_all(root); }
};

const Tree& TheTree() {
  static Tree tree;
  return tree;
}

double RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RunCore(rivomat::Option option) {
  rivomat::RunRequest r;
  r.option = option;
  r.folder = TheTree().root;
  r.label = "*.*";
  r.search = "needle";
  r.subfolders = true;
  rivomat::RunState state;
  rivomat::RunSink quiet;
  auto start = std::chrono::steady_clock::now();
  rivomat::RunOk(r, state, quiet);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(benchmark::State& state, rivomat::Option option, const std::vector<std::string>& tool) {
  double core = 0, other = 0;
  for (auto _ : state) {
    core += RunCore(option);
    other += RunTool(tool);
  }
  state.counters["ratio"] = core / other;
}

void BM_FindInFileNamesVsFind(benchmark::State& state) {
  Compare(state, rivomat::Option::FindFnams,
          {"find", TheTree().root.string(), "-iname", "*needle*"});
}
BENCHMARK(BM_FindInFileNamesVsFind)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FindInFilesVsGrep(benchmark::State& state) {
  Compare(state, rivomat::Option::Find, {"grep", "-rci", "needle", TheTree().root.string()});
}
BENCHMARK(BM_FindInFilesVsGrep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

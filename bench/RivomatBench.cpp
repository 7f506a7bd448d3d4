// The file utility's searches against find(1) and grep(1) over the same tree,
// reported as ratios (core time / tool time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchTrees.h"
#include "RivomatRun.h"

namespace {
namespace fs = std::filesystem;

constexpr int kFolders = 200;

struct Tree {
  fs::path root;
  Tree() : root(bench::MakeTempRoot("rivomat_bench")) { bench::MakeSearchTree(root, kFolders); }
  ~Tree() { fs::remove_all(root); }
};

const Tree& TheTree() {
  static Tree tree;
  return tree;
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
  return bench::Seconds([&] { rivomat::RunOk(r, state, quiet); });
}

void Compare(benchmark::State& state, rivomat::Option option, const std::vector<std::string>& tool) {
  double core = 0, other = 0;
  bool ok = true;  // the exit status is not asked: grep -c exits 1 where nothing is found
  for (auto _ : state) {
    core += RunCore(option);
    other += bench::RunPeer(tool, ok);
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

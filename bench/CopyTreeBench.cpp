// The copy tool's walk against cp -ru and rsync -a --update on one tree of
// 20,000 small files in 200 folders: a first copy and an up-to-date rerun,
// each into its own target, in the same run. The counters give the tool's
// time as a multiple of the faster peer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "BenchTrees.h"
#include "QuietCopySink.h"
#include "Sprunta3.h"

namespace {
namespace fs = std::filesystem;

constexpr int kFolders = 200;

void BM_CopyTreeAgainstCpAndRsync(benchmark::State& state) {
  const fs::path root = bench::MakeTempRoot("copybench");
  bench::MakeCopyTree(root / "src", kFolders);
  const std::string src = (root / "src").string() + "/";
  double tool[2] = {}, cp[2] = {}, rsync[2] = {};
  bool peersOk = true;
  for (auto _ : state) {
    for (const char* t : {"tool", "cp", "rsync"}) fs::remove_all(root / t);
    sprunta3::RunSetup setup;
    setup.source = src;
    setup.target = (root / "tool").string() + "/";
    setup.mask = "*.*";
    for (int pass = 0; pass < 2; ++pass) {
      bench::QuietCopySink sink;
      bench::SyncDisks();
      tool[pass] = bench::Seconds([&] { benchmark::DoNotOptimize(sprunta3::CopyTree(setup, sink)); });
      fs::create_directories(root / "cp");
      bench::SyncDisks();
      cp[pass] = bench::RunPeer({"cp", "-ru", src + ".", (root / "cp").string()}, peersOk);
      bench::SyncDisks();
      rsync[pass] = bench::RunPeer({"rsync", "-a", "--update", src, (root / "rsync").string() + "/"}, peersOk);
    }
  }
  if (!peersOk) state.SkipWithError("cp or rsync failed (is rsync installed?)");
  state.counters["tool_first_s"] = tool[0];
  state.counters["tool_rerun_s"] = tool[1];
  state.counters["cp_first_s"] = cp[0];
  state.counters["rsync_first_s"] = rsync[0];
  state.counters["cp_rerun_s"] = cp[1];
  state.counters["rsync_rerun_s"] = rsync[1];
  state.counters["first_ratio"] = tool[0] / std::min(cp[0], rsync[0]);  // target: at most 2
  state.counters["rerun_ratio"] = tool[1] / std::min(cp[1], rsync[1]);  // target: at most 2
  fs::remove_all(root);
}
BENCHMARK(BM_CopyTreeAgainstCpAndRsync)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

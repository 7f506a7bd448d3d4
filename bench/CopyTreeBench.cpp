// The copy tool's walk against cp -ru and rsync -a --update on one tree of
// 20,000 small files in 200 folders: a first copy and an up-to-date rerun,
// each into its own target, in the same run; and on 1,000 files of 1 MB, a
// first copy with the CPU time of each. The counters give the tool's time as
// a multiple of the faster peer's.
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

void BM_CopyLargeFilesAgainstCpAndRsync(benchmark::State& state) {
  const fs::path root = bench::MakeTempRoot("copylargebench");
  bench::MakeLargeFileTree(root / "src", 1000);
  const std::string src = (root / "src").string() + "/";
  double tool = 0, cp = 0, rsync = 0, toolCpu = 0, cpCpu = 0, rsyncCpu = 0;
  bool peersOk = true;
  for (auto _ : state) {
    for (const char* t : {"tool", "cp", "rsync"}) fs::remove_all(root / t);
    fs::create_directories(root / "cp");
    sprunta3::RunSetup setup;
    setup.source = src;
    setup.target = (root / "tool").string() + "/";
    setup.mask = "*.*";
    bench::QuietCopySink sink;
    bench::SyncDisks();
    bench::CpuTimes before = bench::CpuNow();
    tool = bench::Seconds([&] { benchmark::DoNotOptimize(sprunta3::CopyTree(setup, sink)); });
    toolCpu = bench::CpuNow().self - before.self;
    bench::SyncDisks();
    before = bench::CpuNow();
    // The tool flushes its copies at the end: cp and rsync are timed with the flush.
    cp = bench::RunPeer({"cp", "-ru", src + ".", (root / "cp").string()}, peersOk) + bench::Seconds(bench::SyncDisks);
    cpCpu = bench::CpuNow().children - before.children;
    before = bench::CpuNow();
    rsync = bench::RunPeer({"rsync", "-a", "--update", src, (root / "rsync").string() + "/"}, peersOk) +
            bench::Seconds(bench::SyncDisks);
    rsyncCpu = bench::CpuNow().children - before.children;
  }
  if (!peersOk) state.SkipWithError("cp or rsync failed (is rsync installed?)");
  state.counters["tool_s"] = tool;
  state.counters["cp_then_sync_s"] = cp;
  state.counters["rsync_then_sync_s"] = rsync;
  state.counters["tool_cpu_s"] = toolCpu;
  state.counters["cp_cpu_s"] = cpCpu;
  state.counters["rsync_cpu_s"] = rsyncCpu;
  state.counters["ratio"] = tool / std::min(cp, rsync);  // target: at most 2
  fs::remove_all(root);
}
BENCHMARK(BM_CopyLargeFilesAgainstCpAndRsync)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

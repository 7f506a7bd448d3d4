// The copy tool's walk against cp -ru and rsync -a --update on one tree of
// 20,000 small files in 200 folders: a first copy and an up-to-date rerun,
// each into its own target, in the same run. The counters give the tool's
// time as a multiple of the faster peer's.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Sprunta3.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

class QuietSink : public sprunta3::RunSink {
 public:
  void Copied(const std::string&) override {}
  void Failed(const std::string&, const std::string&) override {}
  bool Yield() override { return false; }
};

fs::path MakeTree() {
  std::string tmpl = (fs::temp_directory_path() / "copybench.XXXXXX").string();
  fs::path root = ::mkdtemp(tmpl.data());
  for (int d = 0; d < kFolders; ++d) {
    fs::path dir = root / "src" / ("folder " + std::to_string(d / 10)) / ("sub" + std::to_string(d));
    fs::create_directories(dir);
    for (int f = 0; f < kFilesPerFolder; ++f)
      std::ofstream(dir / ("file" + std::to_string(f) + ".txt")) << std::string(100 + f * 7, 'x');
  }
  return root;
}

// Runs a program with an argument list (no shell); false unless it exits 0.
bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CopyTreeAgainstCpAndRsync(benchmark::State& state) {
  const fs::path root = MakeTree();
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
      QuietSink sink;
      tool[pass] = Seconds([&] { benchmark::DoNotOptimize(sprunta3::CopyTree(setup, sink)); });
      fs::create_directories(root / "cp");
      cp[pass] = Seconds([&] { peersOk &= Run({"cp", "-ru", src + ".", (root / "cp").string()}); });
      rsync[pass] = Seconds([&] { peersOk &= Run({"rsync", "-a", "--update", src, (root / "rsync").string() + "/"}); });
    }
  }
  if (!peersOk) state.SkipWithError("cp or rsync failed (is rsync installed?)");
  state.counters["tool_first_s"] = tool[0];
  state.counters["tool_rerun_s"] = tool[1];
  state.counters["cp_first_s"] = cp[0];
  state.counters["rsync_first_s"] = rsync[0];
  state.counters["cp_rerun_s"] = cp[1];
  state.counters["rsync_rerun_s"] = rsync[1];
  state.counters["first_ratio"] = tool[0] / std::min(cp[0], rsync[0]);  // target: at most 3
  state.counters["rerun_ratio"] = tool[1] / std::min(cp[1], rsync[1]);  // target: at most 2
  fs::remove_all(root);
}
BENCHMARK(BM_CopyTreeAgainstCpAndRsync)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// The tool windows' long runs, driven through their buttons on the offscreen
// platform, beside their cores and the peer programs on the same trees in the
// same run: the copy tool against cp -ru and rsync -a (small files and 1 MB
// files), "Find in Files" and "Replace String" with subfolders against grep -rli
// (Replace also against grep -rl | xargs sed -i), the file utility's list mode
// over one folder ("Copy Selected Files" against cp, "Replace String" against
// grep | sed), the Almanac's "total" year against the year search. Each run is
// timed up to the painted window.
// Every figure is the best of the iterations; runs of 2,000 and 20,000 files
// give the cost per file, and the larger one its growth over the smaller.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <string>

#include "AlmanacForm.h"
#include "BenchTrees.h"
#include "QuietCopySink.h"
#include "CopyForm.h"
#include "Folders.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "MainForm.h"
#include "MsgForm.h"
#include "Notifier.h"
#include "PolavenSettings.h"
#include "RivomatRun.h"
#include "Sprunta3.h"
#include "VantorForm.h"
#include "YearEvents.h"

namespace {
namespace fs = std::filesystem;

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// The smallest of the values given.
struct Best {
  double value = std::numeric_limits<double>::infinity();
  void Take(double v) { value = std::min(value, v); }
};

// Cost per file of the 2,000-file runs, by benchmark, for the growth counters.
std::map<std::string, double>& PerFileAt2k() {
  static std::map<std::string, double> m;
  return m;
}

void PerFile(benchmark::State& state, const std::string& bench, const std::string& name, double seconds) {
  const int files = static_cast<int>(state.range(0));
  const double us = seconds * 1e6 / files;
  state.counters[name + "_us_per_file"] = us;
  const std::string key = bench + "/" + name;
  if (files == 2000) PerFileAt2k()[key] = us;
  auto small = PerFileAt2k().find(key);
  if (files == 20000 && small != PerFileAt2k().end()) state.counters[name + "_growth"] = us / small->second;
}

// The window's run: the click and then the message loop until the window has painted.
template <class F>
double WindowSeconds(F&& click) {
  return bench::Seconds([&] {
    click();
    QApplication::processEvents();
  });
}

// The times every copy-tool benchmark prints for one pass, peers beside the window.
void CopyCounters(benchmark::State& state, const std::string& n, const Best& window, const Best& core, const Best& cp,
                  const Best& cpSync, const Best& rsync) {
  state.counters["window_" + n + "_s"] = window.value;
  state.counters["core_" + n + "_s"] = core.value;
  state.counters["cp_" + n + "_s"] = cp.value;
  state.counters["cp_then_sync_" + n + "_s"] = cp.value + cpSync.value;
  state.counters["rsync_" + n + "_s"] = rsync.value;
}

// The copy tool's window copying src into root/window, and the same run for
// the core alone into root/core.
struct CopyRig {
  CopyRig(const fs::path& root, const std::string& src) {
    form.MountOf = [](const std::string&) { return std::string("/"); };
    form.FromBox->setEditText(QString::fromStdString(src));
    form.ToFolder->setEditText(Q(root / "window"));
    form.show();
    QApplication::processEvents();
    setup.source = src;
    setup.target = (root / "core").string() + "/";
    setup.mask = "*.*";
  }
  TVantorForm form;
  sprunta3::RunSetup setup;
};

void BM_CopyToolWindow(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const fs::path root = bench::MakeTempRoot("copywindow");
  bench::MakeCopyTree(root / "src", files / bench::kFilesPerFolder);
  const std::string src = (root / "src").string() + "/";
  // cpSync: the flush of what cp wrote, which the copy tool does at the end of its run.
  Best window[2], core[2], cp[2], cpSync[2], rsync[2];
  bool ok = true, listed = true;
  for (auto _ : state) {
    for (const char* t : {"window", "core", "cp", "rsync"}) fs::remove_all(root / t);
    fs::create_directories(root / "cp");
    CopyRig rig(root, src);
    TVantorForm& form = rig.form;
    const sprunta3::RunSetup& setup = rig.setup;
    for (int pass = 0; pass < 2; ++pass) {
      bench::QuietCopySink quiet;
      bench::SyncDisks();
      core[pass].Take(bench::Seconds([&] { benchmark::DoNotOptimize(sprunta3::CopyTree(setup, quiet)); }));
      bench::SyncDisks();
      window[pass].Take(WindowSeconds([&] { form.btCopy->click(); }));
      listed = listed && form.ListBox1->count() == (pass == 0 ? files : 0);
      bench::SyncDisks();
      cp[pass].Take(bench::RunPeer({"cp", "-ru", src + ".", (root / "cp").string()}, ok));
      cpSync[pass].Take(bench::Seconds(bench::SyncDisks));
      rsync[pass].Take(bench::RunPeer({"rsync", "-a", "--update", src, (root / "rsync").string() + "/"}, ok));
    }
    state.SetIterationTime(window[0].value);
  }
  if (!ok) state.SkipWithError("cp or rsync failed (is rsync installed?)");
  if (!listed) state.SkipWithError("the window did not list every copied file");
  const char* pass[2] = {"first", "rerun"};
  for (int p = 0; p < 2; ++p) {
    const std::string n = pass[p];
    CopyCounters(state, n, window[p], core[p], cp[p], cpSync[p], rsync[p]);
    state.counters["window_to_core_" + n] = window[p].value / core[p].value;  // target: at most 1.3
    state.counters["window_to_cp_" + n] = window[p].value / cp[p].value;      // target: at most 2
    PerFile(state, "copy", "window_" + n, window[p].value);
  }
  fs::remove_all(root);
}
BENCHMARK(BM_CopyToolWindow)->Arg(2000)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every second source file stamped a minute ahead: newer than every copy made
// so far, also cp's (which get the time of copying), so half the files go again.
void TouchHalf(const fs::path& src) {
  const auto ahead = fs::file_time_type::clock::now() + std::chrono::minutes(1);
  int i = 0;
  for (const auto& e : fs::recursive_directory_iterator(src))
    if (e.is_regular_file() && i++ % 2 == 0) fs::last_write_time(e.path(), ahead);
}

// The copy tool on 1 MB files: a first copy and a rerun after half the source
// changed, with the CPU time each took (the peers' from their own processes).
void BM_CopyToolWindowLargeFiles(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const fs::path root = bench::MakeTempRoot("copylarge");
  bench::MakeLargeFileTree(root / "src", files);
  const std::string src = (root / "src").string() + "/";
  Best window[2], core[2], cp[2], cpSync[2], rsync[2], windowCpu[2], coreCpu[2], cpCpu[2], rsyncCpu[2];
  bool ok = true, listed = true;
  for (auto _ : state) {
    for (const char* t : {"window", "core", "cp", "rsync"}) fs::remove_all(root / t);
    fs::create_directories(root / "cp");
    CopyRig rig(root, src);
    TVantorForm& form = rig.form;
    const sprunta3::RunSetup& setup = rig.setup;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) TouchHalf(root / "src");
      bench::QuietCopySink quiet;
      auto cpu = [](auto&& run, Best& seconds, Best& cpuSeconds, bool children) {
        const bench::CpuTimes before = bench::CpuNow();
        seconds.Take(run());
        const bench::CpuTimes after = bench::CpuNow();
        cpuSeconds.Take(children ? after.children - before.children : after.self - before.self);
      };
      bench::SyncDisks();
      cpu([&] { return bench::Seconds([&] { benchmark::DoNotOptimize(sprunta3::CopyTree(setup, quiet)); }); },
          core[pass], coreCpu[pass], false);
      bench::SyncDisks();
      cpu([&] { return WindowSeconds([&] { form.btCopy->click(); }); }, window[pass], windowCpu[pass], false);
      listed = listed && form.ListBox1->count() == (pass == 0 ? files : (files + 1) / 2);
      bench::SyncDisks();
      cpu([&] { return bench::RunPeer({"cp", "-ru", src + ".", (root / "cp").string()}, ok); }, cp[pass],
          cpCpu[pass], true);
      cpSync[pass].Take(bench::Seconds(bench::SyncDisks));
      cpu([&] { return bench::RunPeer({"rsync", "-a", "--update", src, (root / "rsync").string() + "/"}, ok); },
          rsync[pass], rsyncCpu[pass], true);
    }
    state.SetIterationTime(window[0].value);
  }
  if (!ok) state.SkipWithError("cp or rsync failed (is rsync installed?)");
  if (!listed) state.SkipWithError("the window did not list every copied file");
  const char* pass[2] = {"first", "half"};
  for (int p = 0; p < 2; ++p) {
    const std::string n = pass[p];
    CopyCounters(state, n, window[p], core[p], cp[p], cpSync[p], rsync[p]);
    state.counters["window_cpu_" + n + "_s"] = windowCpu[p].value;
    state.counters["core_cpu_" + n + "_s"] = coreCpu[p].value;
    state.counters["cp_cpu_" + n + "_s"] = cpCpu[p].value;
    state.counters["rsync_cpu_" + n + "_s"] = rsyncCpu[p].value;
    state.counters["window_to_cp_then_sync_" + n] = window[p].value / (cp[p].value + cpSync[p].value);
  }
  fs::remove_all(root);
}
BENCHMARK(BM_CopyToolWindowLargeFiles)->Arg(1000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The file utility's window on a folder, by default with "All Subfolders".
class FileUtility {
 public:
  explicit FileUtility(const fs::path& root, bool subfolders = true) {
    Form2 = new TForm2();
    MainForm = new TMainForm();
    MainForm->show();
    MainForm->SetFolder(Q(root));
    if (subfolders) MainForm->cbAll->click();
    QApplication::processEvents();
  }
  ~FileUtility() {
    delete MainForm;
    delete Form2;
    delete Form3;
    delete CopyForm;
    delete Form1;
  }
  void Choose(const char* button) { MainForm->findChild<QRadioButton*>(button)->click(); }
  double Ok() { return WindowSeconds([] { MainForm->btOk->click(); }); }
};

// The core's run; in list mode over every file of root, as the window lists them.
double CoreRun(const fs::path& root, rivomat::Option option, const std::string& oldStr = {},
               const std::string& newStr = {}, bool subfolders = true, const fs::path& copyFolder = {}) {
  rivomat::RunRequest r;
  r.option = option;
  r.folder = root;
  r.label = "*.*";
  r.search = "needle";
  r.oldStr = oldStr;
  r.newStr = newStr;
  r.subfolders = subfolders;
  r.copyFolder = copyFolder;
  if (!subfolders)
    for (const std::string& n : rivomat::ListFiles(root, "*.*")) r.entries.push_back({n, false});
  rivomat::RunState state;
  rivomat::RunSink quiet;
  return bench::Seconds([&] { rivomat::RunOk(r, state, quiet); });
}

// grep -rl old folder | xargs sed -i s/old/new/g: the peer of "Replace String".
double GrepSed(const fs::path& folder, const std::string& oldStr, const std::string& newStr, bool& ok) {
  return bench::RunPeer({"sh", "-c", "grep -rl " + oldStr + " '" + folder.string() + "' | xargs -r sed -i s/" +
                                         oldStr + "/" + newStr + "/g"},
                        ok);
}

// The result window's lines that are the search tree's hit line, decoded.
int HitLinesListed() {
  const QString hit = QString::fromUtf8(bench::kSearchHitUtf8) + "  (";
  int n = 0;
  for (const QString& line : Form3->Memo1->toPlainText().split('\n'))
    if (line.startsWith(hit)) ++n;
  return n;
}

// A run with "All Subfolders" over the search tree; each iteration runs the
// core, then the window's OK, then grep -rli. "Replace String": the core turns
// "NEEDLE" into "PIN" and the window turns it back, so each reads, lists and
// rewrites the same files.
struct FileUtilityRun {
  const char* name;
  const char* button;
  rivomat::Option option;
  std::string oldStr, newStr;  // the core's; the window's the other way round
};

void RunFileUtility(benchmark::State& state, const FileUtilityRun& run) {
  const int files = static_cast<int>(state.range(0));
  const int folders = files / bench::kFilesPerFolder;
  const fs::path root = bench::MakeTempRoot(std::string(run.name) + "window");
  bench::MakeSearchTree(root, folders);
  const bool replace = run.option == rivomat::Option::Replace;
  Best window, core, grep, grepSed;
  bool ok = true, listed = true, read = true;
  {
    FileUtility tool(root);
    tool.Choose(run.button);
    MainForm->edString->setText("needle");
    Form2->edOldStr->setText(QString::fromStdString(run.newStr));
    Form2->edNewStr->setText(QString::fromStdString(run.oldStr));
    for (auto _ : state) {
      bench::SyncDisks();
      core.Take(CoreRun(root, run.option, run.oldStr, run.newStr));
      bench::SyncDisks();
      window.Take(tool.Ok());
      // A line for every tenth file and the summary; the log names every file and folder.
      listed = listed && Form3->Memo1->blockCount() == files / 10 + 1 &&
               Form1->Memo1->blockCount() == files + folders;
      // The hit lines read right, in UTF-8 and Windows-1252 files alike.
      read = read && HitLinesListed() == files / 10;
      grep.Take(bench::RunPeer({"grep", "-rli", "needle", root.string()}, ok));
      if (replace) {
        // The core's way and back, so that the next iteration finds the tree as this one did.
        grepSed.Take(GrepSed(root, run.oldStr, run.newStr, ok));
        grepSed.Take(GrepSed(root, run.newStr, run.oldStr, ok));
      }
      state.SetIterationTime(window.value);
    }
  }
  if (!ok) state.SkipWithError("grep failed");
  if (!listed) state.SkipWithError("the window did not list every line");
  if (!read) state.SkipWithError("the window did not read every hit line right");
  state.counters["window_s"] = window.value;
  state.counters["core_s"] = core.value;
  state.counters["grep_s"] = grep.value;
  state.counters["window_to_core"] = window.value / core.value;  // target: at most 1.3
  state.counters["window_to_grep"] = window.value / grep.value;  // target for "Find in Files": at most 1.5
  if (replace) {
    state.counters["grep_sed_s"] = grepSed.value;
    state.counters["window_to_grep_sed"] = window.value / grepSed.value;  // target: at most 2
  }
  PerFile(state, run.name, "window", window.value);
  fs::remove_all(root);
}

void BM_FindInFilesWindow(benchmark::State& state) {
  RunFileUtility(state, {"find", "rbFind", rivomat::Option::Find, "", ""});
}
BENCHMARK(BM_FindInFilesWindow)->Arg(2000)->Arg(20000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReplaceStringWindow(benchmark::State& state) {
  RunFileUtility(state, {"replace", "rbReplace", rivomat::Option::Replace, "NEEDLE", "PIN"});
}
BENCHMARK(BM_ReplaceStringWindow)->Arg(2000)->Arg(20000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Copy Selected Files" in list mode: every file of one folder (label "*.*")
// into an empty "Copy to" folder, then again onto the copies (each one a fresh
// file), against cp -r (then sync) and cp -rn on the same folder.
void BM_ListCopyWindow(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const fs::path root = bench::MakeTempRoot("listcopy");
  const fs::path src = root / "src";
  bench::MakeFlatSearchFolder(src, files);
  Best window[2], core[2], cp[2], cpSync[2];
  bool ok = true, copied = true;
  {
    FileUtility tool(src, false);
    tool.Choose("rbCopy");
    MainForm->cbxLbls->setEditText("*.*");
    for (auto _ : state) {
      for (const char* t : {"window", "core", "cp"}) {
        fs::remove_all(root / t);
        fs::create_directories(root / t);
      }
      CopyForm->SetFolder(Q(root / "window"));
      for (int pass = 0; pass < 2; ++pass) {
        bench::SyncDisks();
        core[pass].Take(CoreRun(src, rivomat::Option::Copy, {}, {}, false, root / "core"));
        bench::SyncDisks();
        window[pass].Take(tool.Ok());
        copied = copied && std::distance(fs::directory_iterator(root / "window"), fs::directory_iterator()) == files;
        bench::SyncDisks();
        cp[pass].Take(bench::RunPeer({"cp", pass == 0 ? "-r" : "-rn", src.string() + "/.", (root / "cp").string()}, ok));
        cpSync[pass].Take(bench::Seconds(bench::SyncDisks));
      }
      state.SetIterationTime(window[0].value);
    }
  }
  if (!ok) state.SkipWithError("cp failed");
  if (!copied) state.SkipWithError("the window did not copy every file");
  const char* pass[2] = {"new", "existing"};
  for (int p = 0; p < 2; ++p) {
    const std::string n = pass[p];
    state.counters["window_" + n + "_s"] = window[p].value;
    state.counters["core_" + n + "_s"] = core[p].value;
    state.counters["cp_" + n + "_s"] = cp[p].value;
    state.counters["cp_then_sync_" + n + "_s"] = cp[p].value + cpSync[p].value;
    state.counters["window_to_core_" + n] = window[p].value / core[p].value;
    state.counters["window_to_cp_then_sync_" + n] = window[p].value / (cp[p].value + cpSync[p].value);
    PerFile(state, "listcopy", "window_" + n, window[p].value);
  }
  fs::remove_all(root);
}
BENCHMARK(BM_ListCopyWindow)->Arg(2000)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Replace String" in list mode over one folder (label "*.*"): the core turns
// "NEEDLE" into "PIN", the window turns it back, and grep -rl | xargs sed -i
// does both (the best of the two is its figure).
void BM_ListReplaceWindow(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const fs::path root = bench::MakeTempRoot("listreplace");
  bench::MakeFlatSearchFolder(root, files);
  Best window, core, grepSed;
  bool ok = true, listed = true;
  {
    FileUtility tool(root, false);
    tool.Choose("rbReplace");
    MainForm->cbxLbls->setEditText("*.*");
    Form2->edOldStr->setText("PIN");
    Form2->edNewStr->setText("NEEDLE");
    for (auto _ : state) {
      bench::SyncDisks();
      core.Take(CoreRun(root, rivomat::Option::Replace, "NEEDLE", "PIN", false));
      bench::SyncDisks();
      window.Take(tool.Ok());
      // A line for every tenth file and the count.
      listed = listed && Form3->Memo1->blockCount() == files / 10 + 1;
      bench::SyncDisks();
      grepSed.Take(GrepSed(root, "NEEDLE", "PIN", ok));
      grepSed.Take(GrepSed(root, "PIN", "NEEDLE", ok));
      state.SetIterationTime(window.value);
    }
  }
  if (!ok) state.SkipWithError("grep or sed failed");
  if (!listed) state.SkipWithError("the window did not list every line");
  state.counters["window_s"] = window.value;
  state.counters["core_s"] = core.value;
  state.counters["grep_sed_s"] = grepSed.value;
  state.counters["window_to_core"] = window.value / core.value;
  state.counters["window_to_grep_sed"] = window.value / grepSed.value;  // target: at most 2
  PerFile(state, "listreplace", "window", window.value);
  fs::remove_all(root);
}
BENCHMARK(BM_ListReplaceWindow)->Arg(2000)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The navigation window's observer as the year search benchmark has it.
class Helsinki : public nav::ObserverSource {
 public:
  Helsinki() : previous_(nav::SetObserverSource(this)) { texts.Dif = "-2"; }
  ~Helsinki() override { nav::SetObserverSource(previous_); }
  nav::ObserverPosition CurrentObserver() const override { return nav::ObserverFromTexts(texts); }
  nav::PolavenSettings CurrentTexts() const override { return texts; }
  nav::PolavenSettings texts;

 private:
  nav::ObserverSource* previous_;
};

void BM_AlmanacTotalWindow(benchmark::State& state) {
  Helsinki observer;
  Best window, core;
  TAlmanacForm form;
  form.show();
  form.RadioButton2->click();
  form.edYear->setText("2024");
  QApplication::processEvents();
  nav::TYearEventSearch search(nav::PairTextSet::Almanac);
  for (auto _ : state) {
    core.Take(bench::Seconds([&] { search.Search(2024, observer.texts, true); }));
    window.Take(WindowSeconds([&] { form.CountClick(); }));
    state.SetIterationTime(window.value);
  }
  if (form.Search().Table.Count != search.Table.Count) state.SkipWithError("the window listed another year");
  state.counters["window_ms"] = window.value * 1e3;
  state.counters["core_ms"] = core.value * 1e3;
  state.counters["window_to_core"] = window.value / core.value;  // target: at most 2
}
BENCHMARK(BM_AlmanacTotalWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The file utility's folder tree watches every folder on the way to the one
  // shown: the trees go where other programs seldom create and remove folders.
  setenv("TMPDIR", "/var/tmp", 0);
  // The windows keep settings: a private home and program folder, removed at the end.
  const fs::path home = bench::MakeTempRoot("windowbench");
  for (const char* sub : {".local/share", ".config", ".cache", "prog", "data"}) fs::create_directories(home / sub);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  platform::SetProgramDir((home / "prog").string() + "/");
  platform::DataDir = (home / "data").string() + "/";
  platform::RecordingNotifier boxes;  // no box may wait for a click
  // The file utility's notices go to the notice window, as in the program.
  RouteRivomatNotices([](const char* text) { ShowMsg(QString::fromUtf8(text)); });

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(home);
  return 0;
}

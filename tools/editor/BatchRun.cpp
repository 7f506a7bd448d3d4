/*
 * Runs a batch file in the background and collects the wave file it leaves behind. Start returns
 * at once; the process signals later lead to Ended or Failed, and both finish in Done, which emits
 * Finished and schedules the deletion. The done_ flag ensures that a run is concluded only once.
 */
#include "BatchRun.h"

#include <system_error>

#include "Folders.h"
#include "ResStrings.h"
#include "TextEditor.h"
#include "TextFile.h"

namespace editor {
namespace fs = std::filesystem;

namespace {
constexpr char kShell[] = "/bin/sh";
constexpr int kSavedInFile = 65163;
constexpr int kCopyError = 65184;
constexpr int kProgramError = 65185;
}  // namespace

BatchRun::BatchRun(fs::path batchFile, std::string dataDir, std::string docDir,
                   BatchReports reports)
    : batch_(std::move(batchFile)),
      dataDir_(std::move(dataDir)),
      docDir_(std::move(docDir)),
      reports_(std::move(reports)) {}

BatchRun* BatchRun::Start(const fs::path& batchFile, const std::string& dataDir,
                          const std::string& docDir, BatchReports reports) {
  // The path is made absolute because the script runs in dataDir, where a relative path would
  // point elsewhere.
  auto* run = new BatchRun(fs::absolute(batchFile), dataDir, docDir, std::move(reports));
  QProcess& p = run->process_;
  p.setProgram(kShell);
  // The path is one argument: blanks, ";" or "$(...)" in it are never read by a shell.
  p.setArguments({QString::fromStdString(run->batch_.string())});
  p.setWorkingDirectory(QString::fromStdString(dataDir));
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  connect(&p, &QProcess::finished, run, &BatchRun::Ended);
  // A process that fails to start never emits finished, so this is its only way to Done. Other
  // errors, such as a crash, are followed by finished and left to Ended.
  connect(&p, &QProcess::errorOccurred, run, [run](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) run->Failed();
  });
  p.start();
  return run;
}

void BatchRun::Ended(int exitCode, QProcess::ExitStatus status) {
  if (done_) return;
  if (status != QProcess::NormalExit || exitCode != 0) {
    Failed();
    return;
  }
  Done(CopyWave());
}

void BatchRun::Failed() {
  if (done_) return;
  if (reports_.notice) reports_.notice(astro::ResStr(kProgramError));
  Done(false);
}

// A missing wave file or an occupied target returns false silently; only a failed copy shows a
// message. symlink_status also counts a dangling link as occupied.
bool BatchRun::CopyWave() {
  const std::string wave = WaveFileName(batch_);
  const fs::path from = fs::path(platform::WithSlash(dataDir_) + wave);
  const fs::path to = fs::path(platform::WithSlash(docDir_) + wave);
  std::error_code ec;
  if (!fs::exists(from, ec)) return false;
  // A wave file already there is kept.
  if (fs::exists(fs::symlink_status(to, ec))) return false;
  if (!platform::CopyFileSafe(from, to, false)) {
    if (reports_.message) reports_.message(astro::ResStr(kCopyError));
    return false;
  }
  if (reports_.notice) reports_.notice(astro::ResStr(kSavedInFile) + to.string());
  return true;
}

// This runs inside a signal of process_, a member of this object, so deletion must wait for the
// event loop.
void BatchRun::Done(bool copied) {
  done_ = true;
  emit Finished(copied);
  deleteLater();
}

}  // namespace editor

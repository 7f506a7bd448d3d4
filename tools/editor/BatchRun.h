#pragma once
#include <QObject>
#include <QProcess>

#include <filesystem>
#include <functional>
#include <string>

namespace editor {

// What a finished run reports: short notices and message boxes.
struct BatchReports {
  std::function<void(const std::string&)> notice;
  std::function<void(const std::string&)> message;
};

// A batch file run as a /bin/sh script with the file as its one argument, in
// dataDir, its output discarded. When it ends with exit status 0, the wave file
// it made in dataDir is copied into docDir (an existing one there is kept).
// The run owns itself: it outlives the window that started it and deletes
// itself when done; nobody waits for it and nothing kills it.
class BatchRun : public QObject {
  Q_OBJECT
 public:
  // Starts the run; the result lives until it emits Finished.
  static BatchRun* Start(const std::filesystem::path& batchFile, const std::string& dataDir,
                         const std::string& docDir, BatchReports reports);

 signals:
  // After the run and any copy; copied tells whether a wave file was copied.
  void Finished(bool copied);

 private:
  BatchRun(std::filesystem::path batchFile, std::string dataDir, std::string docDir,
           BatchReports reports);
  void Ended(int exitCode, QProcess::ExitStatus status);
  void Failed();
  bool CopyWave();
  void Done(bool copied);

  std::filesystem::path batch_;
  std::string dataDir_, docDir_;
  BatchReports reports_;
  QProcess process_;
  bool done_ = false;
};

}  // namespace editor

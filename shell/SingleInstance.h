#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>
#include <string>

namespace shell {

// One running copy per data folder: two copies would both read the alert
// file before either saves it and fire each alert twice. The copy that holds
// the lock file in the data folder also listens for a later start, which asks
// it to bring its window forward instead of running again.
class DataFolderLock : public QObject {
  Q_OBJECT
 public:
  enum class Result {
    Acquired,     // this copy runs
    HeldByOther,  // another live copy holds the folder
    Unavailable,  // no lock can be made here (a read-only folder): run unguarded
  };

  explicit DataFolderLock(const std::string& dataDir, QObject* parent = nullptr);
  ~DataFolderLock() override;

  // A lock left by a copy that died (kill -9, power loss) is taken over.
  Result Acquire();
  // From a copy that did not get the lock: asks the running one to show its
  // window. False when it cannot be reached.
  bool AskRunningToShow(int timeoutMs = 1000) const;

  static std::string LockFileName() { return "Kaprol3.lock"; }

 signals:
  void ShowRequested();

 private:
  QString ServerName() const;

  std::string dataDir_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
};

// Removes what saves killed in the middle left behind in DataDir (and beside
// the alert file's link target); never any other file. Run once the lock is held.
int RemoveStartLeftovers();

}  // namespace shell

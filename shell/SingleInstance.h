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

  enum class Handover {
    Shown,     // the holder was asked to show its window
    Acquired,  // the holder went away: this copy holds the folder now and listens
    NoAnswer,  // a holder that never listened within the wait
  };
  // From a copy that did not get the lock. A holder that started at the same
  // moment may not listen yet; one that is quitting gives the lock up. Waits
  // for either, woken by its socket appearing or its lock file going, with
  // waitMs only as the bound; a holder that died meanwhile is taken over at
  // the bound.
  Handover HandOver(int waitMs = 5000);
  // The program is ending: a start from now on is not answered (its request
  // would be taken and dropped) but waits for the lock to go and runs itself.
  void StopAnswering() { server_.reset(); }

  static std::string LockFileName() { return "Kaprol3.lock"; }

  // The program-type switch moves the data folder. Reserve takes the new
  // folder's lock while this one is still held, so that no copy can start on
  // either folder in between (HeldByOther: another copy runs there, nothing
  // changed). Commit then gives up the old folder and answers the new one's
  // show requests; Cancel gives up the new one.
  Result Reserve(const std::string& newDataDir);
  void Commit();
  void Cancel();

 signals:
  void ShowRequested();

 private:
  QString ServerName() const;
  void Listen();
  bool Answered(bool trySocket, bool tryLock, Handover& result);

  std::string dataDir_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  std::string reservedDir_;  // empty: nothing reserved
  std::unique_ptr<QLockFile> reserved_;
};

// The lock of the running program, which every change of DataDir takes
// along (platform::DataDirMove); set by the program entry. Null when there is
// none (tests, a second copy).
DataFolderLock* RunningLock();
void SetRunningLock(DataFolderLock* lock);

// Removes what saves killed in the middle left behind in DataDir (and beside
// the alert file's link target); never any other file. Run once the lock is held.
int RemoveStartLeftovers();

}  // namespace shell

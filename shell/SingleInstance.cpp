#include "SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QLocalSocket>
#include <QTimer>
#include <filesystem>

#include "AlertFile.h"
#include "Folders.h"
#include "TextFile.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

const QByteArray kShowRequest = "show\n";
DataFolderLock* g_running = nullptr;

// Every change of DataDir takes the running copy's lock along.
class RunningLockHold : public platform::DataFolderHold {
 public:
  bool Reserve(const std::string& dir) override {
    return !g_running || g_running->Reserve(dir) != DataFolderLock::Result::HeldByOther;
  }
  void Commit() override {
    if (g_running) g_running->Commit();
  }
  void Cancel() override {
    if (g_running) g_running->Cancel();
  }
};
RunningLockHold g_hold;

std::unique_ptr<QLockFile> MakeLock(const std::string& dataDir) {
  auto lock = std::make_unique<QLockFile>(
      QString::fromStdString((fs::path(dataDir) / DataFolderLock::LockFileName()).string()));
  // Stale only when its process is gone: a copy that runs for months keeps it.
  lock->setStaleLockTime(0);
  return lock;
}

DataFolderLock::Result TryLock(QLockFile& lock) {
  if (lock.tryLock(0)) return DataFolderLock::Result::Acquired;
  if (lock.error() == QLockFile::LockFailedError) return DataFolderLock::Result::HeldByOther;
  return DataFolderLock::Result::Unavailable;
}

std::string CanonicalDir(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(dir), ec);
  if (ec) p = dir;
  return p.lexically_normal().string();
}

}  // namespace

DataFolderLock* RunningLock() { return g_running; }
void SetRunningLock(DataFolderLock* lock) {
  g_running = lock;
  platform::SetDataFolderHold(lock ? &g_hold : nullptr);
}

DataFolderLock::DataFolderLock(const std::string& dataDir, QObject* parent)
    : QObject(parent), dataDir_(dataDir), lock_(MakeLock(dataDir)) {}

DataFolderLock::~DataFolderLock() {
  Cancel();
  server_.reset();
  if (lock_->isLocked()) lock_->unlock();
}

QString DataFolderLock::ServerName() const {
  QByteArray key = QByteArray::fromStdString(CanonicalDir(dataDir_));
  QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
  return QString("Kaprol3-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(hash));
}

DataFolderLock::Result DataFolderLock::Acquire() {
  Result r = TryLock(*lock_);
  if (r == Result::Acquired) Listen();
  return r;
}

DataFolderLock::Result DataFolderLock::Reserve(const std::string& newDataDir) {
  Cancel();
  reservedDir_ = newDataDir;
  // The folder this copy holds already: a second lock of it would only meet its own.
  if (CanonicalDir(newDataDir) == CanonicalDir(dataDir_) && lock_->isLocked())
    return Result::Acquired;
  reserved_ = MakeLock(newDataDir);
  Result r = TryLock(*reserved_);
  if (r == Result::HeldByOther) Cancel();
  return r;
}

void DataFolderLock::Commit() {
  if (reservedDir_.empty()) return;
  dataDir_ = reservedDir_;
  reservedDir_.clear();
  if (!reserved_) return;  // the same folder
  server_.reset();
  if (lock_->isLocked()) lock_->unlock();
  lock_ = std::move(reserved_);
  // A folder where no lock can be made runs unguarded, as at start.
  if (lock_->isLocked()) Listen();
}

void DataFolderLock::Cancel() {
  if (reserved_ && reserved_->isLocked()) reserved_->unlock();
  reserved_.reset();
  reservedDir_.clear();
}

void DataFolderLock::Listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(ServerName());  // the socket of a copy that died
  if (!server_->listen(ServerName())) {
    server_.reset();  // the lock still guards the data; only the hand-over is lost
    return;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        // Only the one request is understood; anything else is dropped.
        if (s->canReadLine() && s->readLine(64) == kShowRequest) emit ShowRequested();
        s->disconnectFromServer();
      });
    }
  });
}

bool DataFolderLock::AskRunningToShow(int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kShowRequest);
  bool ok = socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  return ok;
}

bool DataFolderLock::Answered(bool trySocket, bool tryLock, Handover& result) {
  // A missing socket, or a stale one left by a killed copy, refuses at once.
  // Qt puts a socket with access options in place by a rename once it
  // listens, so the socket's appearing is the moment to try again.
  if (trySocket && AskRunningToShow()) {
    result = Handover::Shown;
    return true;
  }
  if (tryLock && TryLock(*lock_) == Result::Acquired) {
    Listen();
    result = Handover::Acquired;
    return true;
  }
  return false;
}

DataFolderLock::Handover DataFolderLock::HandOver(int waitMs) {
  Handover result = Handover::NoAnswer;
  // Watched before the first try, so that nothing the holder does after it is missed.
  const QString socketDir = QDir::tempPath();
  const QString dataDir = QDir::cleanPath(QString::fromStdString(dataDir_));
  QFileSystemWatcher watcher;
  watcher.addPath(socketDir);
  watcher.addPath(dataDir);
  if (Answered(true, true, result)) return result;

  QEventLoop loop;
  bool done = false;
  auto attempt = [&](bool trySocket, bool tryLock) {
    if (done) return;
    done = Answered(trySocket, tryLock, result);
    if (done) loop.quit();
  };
  QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&](const QString& dir) {
    attempt(dir == socketDir, dir == dataDir);
  });
  // The bound: a last try, which also takes over the lock of a holder that
  // died before it listened.
  QTimer::singleShot(waitMs, &loop, [&] {
    attempt(true, true);
    done = true;
    loop.quit();
  });
  loop.exec();
  return result;
}

int RemoveStartLeftovers() {
  int removed = platform::RemoveSaveLeftovers(platform::DataDir);
  // Through a link the alert file is saved beside its target.
  fs::path alerts = AlertFilePath();
  fs::path target = platform::SaveTarget(alerts);
  if (!target.empty() && target != alerts) {
    fs::path dir = target.parent_path();
    removed += platform::RemoveSaveLeftovers(dir.empty() ? fs::path(".") : dir,
                                             target.filename().string());
  }
  return removed;
}

}  // namespace shell

#include "SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>
#include <filesystem>

#include "AlertFile.h"
#include "Folders.h"
#include "TextFile.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

const QByteArray kShowRequest = "show\n";

}  // namespace

DataFolderLock::DataFolderLock(const std::string& dataDir, QObject* parent)
    : QObject(parent),
      dataDir_(dataDir),
      lock_(QString::fromStdString((fs::path(dataDir) / LockFileName()).string())) {
  // Stale only when its process is gone: a copy that runs for months keeps it.
  lock_.setStaleLockTime(0);
}

DataFolderLock::~DataFolderLock() {
  server_.reset();
  if (lock_.isLocked()) lock_.unlock();
}

QString DataFolderLock::ServerName() const {
  std::error_code ec;
  fs::path dir = fs::weakly_canonical(fs::path(dataDir_), ec);
  if (ec) dir = dataDir_;
  QByteArray key = QByteArray::fromStdString(dir.lexically_normal().string());
  QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
  return QString("Kaprol3-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(hash));
}

DataFolderLock::Result DataFolderLock::Acquire() {
  if (!lock_.tryLock(0)) {
    if (lock_.error() == QLockFile::LockFailedError) return Result::HeldByOther;
    return Result::Unavailable;
  }
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(ServerName());  // the socket of a copy that died
  if (!server_->listen(ServerName())) {
    server_.reset();  // the lock still guards the data; only the hand-over is lost
    return Result::Acquired;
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
  return Result::Acquired;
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

#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace platform {

struct FetchSettings {
  // A transfer that moves no byte for this long is given up.
  int stallTimeoutMs = 30000;
  int maxRedirects = 5;
  // Trusted besides the system's certificate authorities (tests only).
  QList<QSslCertificate> extraCaCertificates;
};
// The settings every new transfer uses.
FetchSettings& fetchSettings();

enum class FetchError {
  None,
  NotHttps,         // the address, or a redirect, is not https: refused before connecting
  NoTls,            // no TLS support in this Qt installation
  Tls,              // certificate or handshake refused
  Network,          // no connection, or the server broke it off
  Http,             // an answer other than 200
  TimedOut,         // the transfer stalled
  Stopped,          // the receiver refused more data
};

struct FetchResult {
  FetchError error = FetchError::None;
  QString detail;  // the network layer's text, for diagnosis
  bool ok() const { return error == FetchError::None; }
};

// One HTTPS GET at a time, never blocking: data arrives in pieces through the
// sink while the event loop runs, then done is called once. Only https is
// spoken, with Qt's default TLS (1.2 or later), the system's certificate
// authorities and the host-name check; certificate errors are never ignored.
class HttpsFetcher : public QObject {
  Q_OBJECT
 public:
  // Returns false to stop the transfer (done then reports Stopped).
  using Sink = std::function<bool(const QByteArray& piece)>;
  using Done = std::function<void(const FetchResult& result)>;

  explicit HttpsFetcher(QObject* parent = nullptr);
  ~HttpsFetcher() override;

  // Starts a transfer; a running one is stopped first (its done is not called).
  // done is always called later from the event loop, never from inside Get.
  void Get(const QUrl& url, Sink sink, Done done);
  // Stops the running transfer without calling its done.
  void Cancel();
  bool Busy() const { return reply_ != nullptr; }

 private:
  void Finish(FetchResult result);
  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  Sink sink_;
  Done done_;
  FetchResult pending_;
};

}  // namespace platform

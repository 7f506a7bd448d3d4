/*
 * Runs one HTTPS download at a time on Qt's event loop. Get checks the address, builds the request
 * and connects the reply's signals; data then goes to the sink piece by piece, and the finished
 * signal leads to Finish, which reports through done. A handler that breaks a transfer off first
 * puts the reason in pending_, which outranks the error Qt reports for the abort.
 */
#include "HttpsFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace platform {

FetchSettings& fetchSettings() {
  static FetchSettings s;
  return s;
}

namespace {
bool IsHttps(const QUrl& url) {
  return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}
}  // namespace

HttpsFetcher::HttpsFetcher(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HttpsFetcher::~HttpsFetcher() { Cancel(); }

void HttpsFetcher::Cancel() {
  if (reply_) {
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    // Disconnecting comes before abort(), which emits finished, so that no handler set up in Get
    // runs for a cancelled transfer.
    r->disconnect(this);
    r->abort();
    r->deleteLater();
  }
  sink_ = nullptr;
  done_ = nullptr;
}

void HttpsFetcher::Get(const QUrl& url, Sink sink, Done done) {
  Cancel();
  // Refusals are reported through a zero timer, so done does not run inside Get; with this as
  // context, the call is dropped if the fetcher is destroyed first.
  auto later = [this, done](FetchResult r) {
    QTimer::singleShot(0, this, [done, r] {
      if (done) done(r);
    });
  };
  if (!IsHttps(url)) {
    later({FetchError::NotHttps, QStringLiteral("not an https address")});
    return;
  }
  if (!QSslSocket::supportsSsl()) {
    later({FetchError::NoTls, QStringLiteral("no TLS support")});
    return;
  }
  const FetchSettings& s = fetchSettings();
  QNetworkRequest request(url);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setProtocol(QSsl::TlsV1_2OrLater);
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!s.extraCaCertificates.isEmpty()) tls.addCaCertificates(s.extraCaCertificates);
  request.setSslConfiguration(tls);
  // With this policy Qt waits at a redirect until redirectAllowed is emitted, so the handler below
  // can check the new address first.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(s.maxRedirects);
  request.setTransferTimeout(s.stallTimeoutMs);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

  sink_ = std::move(sink);
  done_ = std::move(done);
  pending_ = {};
  QNetworkReply* r = manager_->get(request);
  reply_ = r;

  connect(r, &QNetworkReply::redirected, this, [this, r](const QUrl& to) {
    if (IsHttps(to)) {
      emit r->redirectAllowed();
    } else {
      // The reason must be set before abort(), since the finished handler reads pending_.
      pending_ = {FetchError::NotHttps, QStringLiteral("redirect to a non-https address")};
      r->abort();
    }
  });
  // Nothing here calls ignoreSslErrors, so Qt fails the connection and the finished handler
  // reports the text gathered here.
  connect(r, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
    QString text;
    for (const QSslError& e : errors) text += e.errorString() + QLatin1Char(';');
    pending_ = {FetchError::Tls, text};
  });
  connect(r, &QNetworkReply::readyRead, this, [this, r] {
    if (pending_.error != FetchError::None) return;
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
      // An error page is never taken for the file.
      pending_ = {FetchError::Http, QStringLiteral("HTTP status %1").arg(status)};
      r->abort();
      return;
    }
    const QByteArray piece = r->readAll();
    if (!piece.isEmpty() && sink_ && !sink_(piece)) {
      pending_ = {FetchError::Stopped, QStringLiteral("stopped by the receiver")};
      r->abort();
    }
  });
  connect(r, &QNetworkReply::finished, this, [this, r] {
    if (r != reply_) return;
    FetchResult result = pending_;
    if (result.ok()) {
      const QNetworkReply::NetworkError e = r->error();
      const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      if (e == QNetworkReply::OperationCanceledError || e == QNetworkReply::TimeoutError) {
        // Qt reports the transfer time-out as a cancellation.
        result = {FetchError::TimedOut, r->errorString()};
      } else if (e == QNetworkReply::SslHandshakeFailedError) {
        result = {FetchError::Tls, r->errorString()};
      } else if (e != QNetworkReply::NoError) {
        // An error with status 404 counts as Http; a connection lost after status 200, or before
        // an answer (status 0), counts as Network.
        result = {status != 0 && status != 200 ? FetchError::Http : FetchError::Network, r->errorString()};
      } else if (status != 200) {
        result = {FetchError::Http, QStringLiteral("HTTP status %1").arg(status)};
      } else {
        // Bytes not yet read by the readyRead handler are passed on here, or the end of the file
        // could be missing.
        const QByteArray rest = r->readAll();
        if (!rest.isEmpty() && sink_ && !sink_(rest))
          result = {FetchError::Stopped, QStringLiteral("stopped by the receiver")};
      }
    }
    Finish(result);
  });
}

void HttpsFetcher::Finish(FetchResult result) {
  // done is moved out and the state cleared before the call, so that done may start the next Get
  // without its new sink and reply being wiped afterwards.
  Done done = std::move(done_);
  if (reply_) {
    reply_->disconnect(this);
    reply_->deleteLater();
    reply_ = nullptr;
  }
  sink_ = nullptr;
  done_ = nullptr;
  if (done) done(result);
}

}  // namespace platform

/*
 * Serves scripted bytes over loopback, plain or TLS, and builds the HTTP responses that tests use.
 * The constructor starts the thread and sets up the listener there through a blocking call, so the
 * port is known when it returns; the destructor deletes the listener there before it stops the
 * thread. A connection gathers bytes until the request's headers end, stores them under the lock,
 * then answers once from the script.
 */
#include "TestServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <stdexcept>

namespace kolvextest {
namespace {

struct CertPair {
  QByteArray cert, key;
};

// Made on first use and kept for the process, so server and client side get the same pair. Both
// parts stay empty when openssl writes no files.
const CertPair& TestCert() {
  static const CertPair pair = [] {
    CertPair p;
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    // The address in subjectAltName must match the one in Url for a client that checks the host;
    // -nodes leaves the key readable without a passphrase.
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                              "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
                              cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    openssl.waitForFinished(30000);
    QFile c(cert), k(key);
    if (c.open(QIODevice::ReadOnly)) p.cert = c.readAll();
    if (k.open(QIODevice::ReadOnly)) p.key = k.readAll();
    return p;
  }();
  return pair;
}

}  // namespace

// pred is tested again after the loop, so it must bear repeated calls; a change made by the last
// round of events still counts.
bool WaitFor(const std::function<bool()>& pred, int ms) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return pred();
}

QByteArray TestCertificatePem() { return TestCert().cert; }

PageServer::PageServer(ServerScript script, bool tls) : tls_(tls) {
  ctx_ = new QObject;
  ctx_->moveToThread(&thread_);
  thread_.start();
  // Qt sockets must be used on the thread they live on, hence the call through ctx_. Blocking also
  // keeps the captured references valid.
  QMetaObject::invokeMethod(
      ctx_,
      [&, script] {
        if (tls_) {
          auto* s = new QSslServer;
          QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
          conf.setLocalCertificate(QSslCertificate(TestCert().cert, QSsl::Pem));
          conf.setPrivateKey(QSslKey(TestCert().key, QSsl::Ec, QSsl::Pem));
          s->setSslConfiguration(conf);
          server_ = s;
        } else {
          server_ = new QTcpServer;
        }
        QTcpServer* server = server_;
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this, server, script] {
          while (QTcpSocket* sock = server->nextPendingConnection()) {
            ++connections_;
            // Shared, because connect copies onRead and the direct call below uses another copy:
            // both must see one buffer and one sent flag.
            auto buffer = std::make_shared<QByteArray>();
            auto sent = std::make_shared<bool>(false);
            auto onRead = [this, sock, buffer, sent, script] {
              buffer->append(sock->readAll());
              if (*sent || !buffer->contains("\r\n\r\n")) return;
              *sent = true;
              {
                std::lock_guard<std::mutex> l(lock_);
                request_ = buffer->toStdString();
              }
              const QByteArray out =
                  script.sendBytes >= 0 ? script.response.left(script.sendBytes) : script.response;
              sock->write(out);
              if (!script.hold) sock->disconnectFromHost();
            };
            QObject::connect(sock, &QTcpSocket::readyRead, sock, onRead);
            QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
            // Bytes that came before readyRead was connected may raise no new signal; this call
            // picks them up.
            onRead();
          }
        });
        server->listen(QHostAddress::LocalHost, 0);
        port_ = server->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

PageServer::~PageServer() {
  QMetaObject::invokeMethod(
      ctx_,
      [this] {
        // Deletes the sockets still open, held ones too, so it must run on their thread while its
        // loop still runs.
        delete server_;
        server_ = nullptr;
        delete ctx_;
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

QString PageServer::Url(const QString& path) const {
  return QString("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(path);
}

std::string PageServer::Request() const {
  std::lock_guard<std::mutex> l(lock_);
  return request_;
}

// Each header in extraHeaders must bring its own CRLF; status must come without one.
QByteArray HttpResponse(const QByteArray& body, bool withLength, const QByteArray& status,
                        const QByteArray& extraHeaders) {
  QByteArray r = status + "\r\nContent-Type: text/html; charset=windows-1252\r\n" + extraHeaders;
  if (withLength) r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

QByteArray FixturePage() {
  QByteArray p;
  p += "<html><head><title>Valuuttakurssit</title></head><body>\r\n";
  // Enough text before the table that the response is a real page.
  for (int i = 0; i < 20; ++i)
    p += "<!-- Euroopan keskuspankin viitekurssit / ECB:s referenskurser " + QByteArray::number(i) +
         " -->\r\n";
  p += "<p>P\xE4ivitetty/Uppdaterad 14.12.2026\r\n";
  p += "<p>P\xE4ivitetty/Uppdaterad 15.12.2026\r\n";
  p += "<tr><th>Valuta</th><th>Medelkurs</th></tr>\r\n";
  p += "EUR 1,0000\r\n";
  p += "USD   1,1651\r\n";
  p += "JPY 181,23455\r\n";
  p += "SEK 10,9234 10,9900\r\n";
  p += "MTL 0,4293\r\n";
  p += "MLT 0,5000\r\n";
  p += "XYZ 2,0000\r\n";
  p += "GBP 0.8710\r\n";
  // Unlike the second number on the SEK line, the part after this blank makes the whole rate
  // refused: 1 must not be taken for 1450,23.
  p += "NOK 1 450,23\r\n";
  p += "DKK 1,2,3\r\n";
  p += "CHF 0,00004\r\n";
  p += "  ISK\t146,5  \r\n";
  p += "</table>\r\n";
  p += "CAD 1,6000\r\n";
  p += "</body></html>\r\n";
  return p;
}

QByteArray CutFixturePage() {
  const QByteArray page = FixturePage();
  // EUR, USD and JPY stay readable, but no line ends the table. The text sought must match the SEK
  // line of FixturePage.
  return page.left(page.indexOf("SEK 10,9234"));
}

// size must be at least the head's 26 bytes: 100 gives 74 bytes of filler.
QByteArray ResponseOfSize(int size) {
  QByteArray head = "HTTP/1.0 404 Not Found\r\n\r\n";
  return head + QByteArray(size - head.size(), 'x');
}

}  // namespace kolvextest

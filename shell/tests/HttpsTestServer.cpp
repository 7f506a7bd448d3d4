/*
 * Runs a small TLS server inside the test process. MakeCertificate lets the openssl program write
 * a key and a certificate, the constructor loads them and listens on a free loopback port, and
 * Serve answers each accepted socket from routes, noting the path in requested. All of it is
 * driven by Qt signals, so a test that waits for an answer has to keep the event loop turning,
 * which is what WaitUntil does.
 */
#include "HttpsTestServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>

namespace testsupport {

TestCertificate MakeCertificate(const std::filesystem::path& dir, const std::string& name, const std::string& san) {
  const QString key = QString::fromStdString((dir / (name + ".key")).string());
  const QString crt = QString::fromStdString((dir / (name + ".crt")).string());
  QProcess p;
  p.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", key, "-out", crt, "-days", "2", "-subj", "/CN=" + QString::fromStdString(name),
                      "-addext", "subjectAltName=" + QString::fromStdString(san)});
  // Each early return hands this back still empty, so a missing openssl, a failed run and an
  // unreadable file all show as valid() being false.
  TestCertificate c;
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return c;
  QFile k(key), f(crt);
  if (!k.open(QIODevice::ReadOnly) || !f.open(QIODevice::ReadOnly)) return c;
  c.key = QSslKey(k.readAll(), QSsl::Ec);
  c.certificate = QSslCertificate(f.readAll());
  return c;
}

HttpsTestServer::HttpsTestServer(const TestCertificate& cert) {
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setLocalCertificate(cert.certificate);
  conf.setPrivateKey(cert.key);
  conf.setPeerVerifyMode(QSslSocket::VerifyNone);
  server_.setSslConfiguration(conf);
  server_.setHandshakeTimeout(3000);
  // One signal may stand for several waiting connections, so the queue is emptied until it gives
  // null.
  connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (auto* s = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) Serve(s);
  });
  server_.listen(QHostAddress::LocalHost, 0);
}

QByteArray HttpsTestServer::Base() const { return "https://127.0.0.1:" + QByteArray::number(Port()) + "/"; }

void HttpsTestServer::Serve(QSslSocket* s) {
  ++connections;
  s->setParent(this);
  auto* buffer = new QByteArray;
  connect(s, &QObject::destroyed, [buffer] { delete buffer; });
  connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
  connect(s, &QSslSocket::readyRead, this, [this, s, buffer] {
    buffer->append(s->readAll());
    // A request can arrive in pieces; nothing is answered until the blank line that ends its
    // headers is in buffer.
    const int end = buffer->indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
    buffer->clear();
    const QByteArray path = line.size() > 1 ? line[1] : QByteArray("/");
    requested << path;
    Response r;
    if (routes.contains(path)) r = routes.value(path);
    else r.status = 404;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Other") + "\r\n";
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    if (!r.location.isEmpty()) head += "Location: " + r.location + "\r\n";
    // Content-Length above gives the full body size even when sendOnly cuts the body: with 10
    // bytes and sendOnly 4, the client goes on waiting for 6 more.
    if (r.sendOnly < 0) head += "Connection: close\r\n";
    s->write(head + "\r\n");
    if (r.sendOnly >= 0) {
      s->write(r.body.left(r.sendOnly));
      return;  // held open: the client must give up by itself
    }
    s->write(r.body);
    s->disconnectFromHost();
  });
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace testsupport

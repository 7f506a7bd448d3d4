#pragma once
// A small HTTPS server on 127.0.0.1 for the update tests, with certificates
// made by openssl in a temporary folder.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

struct TestCertificate {
  QSslCertificate certificate;
  QSslKey key;
  bool valid() const { return !certificate.isNull() && !key.isNull(); }
};

// A self-signed certificate for subjectAltName san (as "IP:127.0.0.1").
TestCertificate MakeCertificate(const std::filesystem::path& dir, const std::string& name, const std::string& san);

class HttpsTestServer : public QObject {
 public:
  struct Response {
    int status = 200;
    QByteArray body;
    QByteArray location;   // for redirects
    int sendOnly = -1;     // send this many body bytes, then hold the connection open
  };

  explicit HttpsTestServer(const TestCertificate& cert);
  bool Listening() const { return server_.isListening(); }
  quint16 Port() const { return server_.serverPort(); }
  QByteArray Base() const;  // "https://127.0.0.1:port/"

  QMap<QByteArray, Response> routes;  // by path, e.g. "/Kaprol3.ini"
  QList<QByteArray> requested;         // paths asked, in order
  int connections = 0;                 // TCP connections accepted

 private:
  void Serve(QSslSocket* s);
  QSslServer server_;
};

// Runs the event loop until done() or ms pass; the result of done().
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

}  // namespace testsupport

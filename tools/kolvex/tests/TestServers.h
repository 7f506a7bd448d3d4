#pragma once
#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QTcpServer;

namespace kolvextest {

// What a test server does with one connection.
struct ServerScript {
  QByteArray response;   // sent after the request has come
  qint64 sendBytes = -1; // send only this many bytes of the response
  bool hold = false;     // keep the connection open after sending
};

// A server on 127.0.0.1 (plain or TLS) running on its own thread, so that
// the blocking client under test can run on the test's thread.
class PageServer {
 public:
  explicit PageServer(ServerScript script, bool tls = false);
  ~PageServer();
  quint16 port() const { return port_; }
  QString Url(const QString& path = "/rates.html") const;
  std::string Request() const;  // the bytes of the last request
  int Connections() const { return connections_; }

 private:
  QThread thread_;
  QObject* ctx_ = nullptr;       // lives on thread_
  QTcpServer* server_ = nullptr;
  quint16 port_ = 0;
  mutable std::mutex lock_;
  std::string request_;
  std::atomic<int> connections_{0};
  bool tls_;
};

// The PEM certificate of the test servers (made once per process with
// openssl in a temporary folder).
QByteArray TestCertificatePem();

// A response with status line, headers and body; Content-Length only when asked.
QByteArray HttpResponse(const QByteArray& body, bool withLength = true,
                        const QByteArray& status = "HTTP/1.1 200 OK",
                        const QByteArray& extraHeaders = "");
// The rate page fixture in Windows-1252: two date lines, a header line that
// starts with "<", taken, untaken and refused lines, the end line.
QByteArray FixturePage();
// The fixture cut in the middle of its table.
QByteArray CutFixturePage();
// A response of exactly `size` bytes.
QByteArray ResponseOfSize(int size);

// Runs the event loop until pred holds or ms pass; the last value of pred.
bool WaitFor(const std::function<bool()>& pred, int ms = 5000);

}  // namespace kolvextest

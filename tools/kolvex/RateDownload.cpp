/*
 * Fetches a rate page over HTTP or HTTPS and saves the raw answer, head included, to a file.
 * SplitRateAddress and RequestBytes prepare the request, and RunTransfer connects, sends, reads
 * until the server closes, checks the size and writes the file. ThLataus runs that blocking call
 * on its own thread and reports through signals. The waits on the socket go through WaitSliced,
 * which watches the stop flag. A registry behind a mutex lists the live download objects, so that
 * they can be stopped and joined at program end.
 */
#include "RateDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <memory>
#include <mutex>
#include <set>

#include "Folders.h"
#include "PlainText.h"
#include "RateParser.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace kolvex {
namespace {

constexpr int kPollMs = 100;  // how soon a stop request is seen
constexpr int kMaxPathSegments = 9;
constexpr const char* kBrokeOff = "the connection broke off";

// Characters that could end the request line or add a header are sent
// percent-encoded; everything else goes as typed.
std::string EncodePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // A percent sign is not in the list, so a path that is already encoded is not encoded twice. A
    // space becomes %20, and the two UTF-8 bytes C3 A4 become %C3%A4.
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// "host", "host:8080", "[::1]:8080" into its name and port.
bool SplitHostPort(const std::string& text, std::string& name, int& port, bool& portGiven) {
  portGiven = false;
  std::string portText;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return false;
    // For "[::1]:8080" the bracket closes at 4, so the name is "::1" and the rest ":8080". The
    // brackets are needed because the name has colons of its own.
    name = text.substr(1, close - 1);
    const std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
      portGiven = true;
    }
  } else {
    const size_t colon = text.find(':');
    name = text.substr(0, colon);
    if (colon != std::string::npos) {
      portText = text.substr(colon + 1);
      portGiven = true;
    }
  }
  if (name.empty()) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) <= ' ' || c == '@' || c == '?' || c == '#') return false;
  if (portGiven) {
    // Five digits at most keep std::stoi in range; the largest text, 99999, is then refused by the
    // port check.
    if (portText.empty() || portText.size() > 5) return false;
    for (char c : portText)
      if (c < '0' || c > '9') return false;
    port = std::stoi(portText);
    if (port < 1 || port > 65535) return false;
  }
  return true;
}

// Content-Length of the head, when the head is complete and names one.
bool ContentLength(const QByteArray& response, qint64& headEnd, qint64& length) {
  headEnd = response.indexOf("\r\n\r\n");
  qint64 sep = 4;
  const qint64 lf = response.indexOf("\n\n");
  // Takes whichever blank line comes first, CRLF or bare LF, so that a blank line inside the body
  // is not mistaken for the end of the head.
  if (headEnd < 0 || (lf >= 0 && lf < headEnd)) {
    headEnd = lf;
    sep = 2;
  }
  if (headEnd < 0) return false;
  const QList<QByteArray> lines = response.left(headEnd).split('\n');
  // From here headEnd is the offset of the first body byte: a head whose blank line is found at 34
  // with CRLF endings has its body at 38.
  headEnd += sep;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length") continue;
    bool ok = false;
    length = line.mid(colon + 1).trimmed().toLongLong(&ok);
    // The first Content-Length line decides. An unreadable or negative value counts as none, and
    // the caller then skips the length check.
    return ok && length >= 0;
  }
  return false;
}

// Waits in short slices so that a stop request is seen quickly.
template <class Wait>
bool WaitSliced(Wait wait, const std::atomic<bool>& stop, const QElapsedTimer& clock, int limitMs) {
  // False means either a stop request or a spent limit, and the caller tells them apart by the
  // flag. With 14950 of 15000 ms gone, the last slice is 50 ms.
  while (!stop) {
    const qint64 left = limitMs - clock.elapsed();
    if (left <= 0) return false;
    if (wait(static_cast<int>(std::min<qint64>(left, kPollMs)))) return true;
  }
  return false;
}

std::mutex& RegistryLock() {
  static std::mutex m;
  return m;
}
// Hold RegistryLock() while using this set; downloads enter it in their constructor and leave it
// in their destructor.
std::set<ThLataus*>& Registry() {
  static std::set<ThLataus*> s;
  return s;
}

}  // namespace

// One shared, changeable instance. A download copies it when constructed, so later changes reach
// only later downloads.
TransferSettings& transferSettings() {
  static TransferSettings s;
  return s;
}

RateAddress SplitRateAddress(const std::string& address) {
  RateAddress a;
  const size_t slashes = address.find("//");
  const std::string scheme = slashes == std::string::npos ? "" : platform::LowerAscii(address.substr(0, slashes));
  const std::string rest = astro::GetFields(address, "//", 2, 9);
  // Set before the address is checked, so that a refused address still has a host to name in the
  // "No contact to" message.
  a.host = astro::GetFields(rest, "/", 1, 1);
  const std::string tail = astro::GetFields(rest, "/", 2, kMaxPathSegments);
  a.path = EncodePath("/" + tail);

  std::string name;
  int port = 0;
  bool portGiven = false;
  if (scheme != "http:" && scheme != "https:") return a;
  if (!SplitHostPort(a.host, name, port, portGiven)) return a;
  a.tls = scheme == "https:";
  // A port in the address wins; otherwise it is 443 with TLS and 80 without. For "host:8080" the
  // Host line keeps the whole text while the connection uses just "host".
  a.port = static_cast<std::uint16_t>(portGiven ? port : (a.tls ? 443 : 80));
  a.hostHeader = a.host;
  a.host = name;
  a.usable = true;
  return a;
}

// HTTP/1.0 has the server close the connection after its answer, and that close is what
// RunTransfer takes as the end of the page.
std::string RequestBytes(const RateAddress& a) {
  return "GET " + a.path + " HTTP/1.0\r\nHost: " + a.hostHeader + "\r\n\r\n";
}

TransferOutcome RunTransfer(const std::string& address, const std::string& file,
                            const std::atomic<bool>& stop,
                            const std::function<void(std::int64_t)>& progress,
                            const TransferSettings& settings) {
  TransferOutcome out;
  const RateAddress a = SplitRateAddress(address);
  // A stop request overrides the failure at hand: status and info are then empty and the reason is
  // "cancelled". The byte count reached so far stays in the outcome.
  auto fail = [&](const std::string& info, const std::string& reason) {
    out.status = stop ? "" : "Cancelled";
    out.info = stop ? "" : info;
    out.reason = stop ? "cancelled" : reason;
    return out;
  };
  auto noContact = [&](const std::string& how) {
    return fail("No contact " + how + a.host, "no contact " + how + a.host);
  };
  if (!a.usable) return noContact("to ");

  std::unique_ptr<QTcpSocket> socket;
  QElapsedTimer clock;
  clock.start();
  const QString host = QString::fromStdString(a.host);
  if (a.tls) {
    auto ssl = std::make_unique<QSslSocket>();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    for (const QByteArray& pem : settings.extraCaCertificates)
      conf.addCaCertificates(QSslCertificate::fromData(pem, QSsl::Pem));
    ssl->setSslConfiguration(conf);
    ssl->connectToHostEncrypted(host, a.port);
    QSslSocket* s = ssl.get();
    // A dropped connection also ends the wait, since waiting on an unconnected socket would fail
    // at once and be repeated until the limit. The test after it tells success from failure.
    if (!WaitSliced([s](int ms) { return s->waitForEncrypted(ms) || s->state() == QAbstractSocket::UnconnectedState; },
                    stop, clock, settings.connectTimeoutMs) ||
        !s->isEncrypted())
      return noContact("to ");
    socket = std::move(ssl);
  } else {
    socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, a.port);
    QTcpSocket* s = socket.get();
    if (!WaitSliced([s](int ms) { return s->waitForConnected(ms) || s->state() == QAbstractSocket::UnconnectedState; },
                    stop, clock, settings.connectTimeoutMs) ||
        s->state() != QAbstractSocket::ConnectedState)
      return noContact("to ");
  }

  const std::string request = RequestBytes(a);
  if (socket->write(request.data(), static_cast<qint64>(request.size())) <= 0)
    return noContact("from ");
  // Restarted once, after the connect. Sending and receiving therefore share one limit, which does
  // not start again with each chunk.
  clock.restart();
  QTcpSocket* s = socket.get();
  // write() only puts the request in the socket's buffer; this loop waits until it has gone out.
  while (s->bytesToWrite() > 0) {
    if (!WaitSliced([s](int ms) { return s->waitForBytesWritten(ms) || s->state() != QAbstractSocket::ConnectedState; },
                    stop, clock, settings.transferTimeoutMs) ||
        s->state() != QAbstractSocket::ConnectedState)
      return noContact("from ");
  }

  QByteArray response;
  bool closed = false;
  while (!stop && !closed) {
    // Buffered bytes are read before the state is looked at, because data can still be waiting
    // after the server has closed.
    if (s->bytesAvailable() == 0) {
      if (s->state() != QAbstractSocket::ConnectedState) {
        if (s->error() != QAbstractSocket::RemoteHostClosedError) return fail("Error", kBrokeOff);
        closed = true;
        break;
      }
      const bool got = WaitSliced(
          [s](int ms) { return s->waitForReadyRead(ms) || s->state() != QAbstractSocket::ConnectedState; },
          stop, clock, settings.transferTimeoutMs);
      // Must come before the test of got, or a stop request would be taken for a timeout.
      if (stop) break;
      if (!got) return fail("Error", "the server took too long to answer");
      if (s->bytesAvailable() == 0) {
        if (s->error() != QAbstractSocket::RemoteHostClosedError) return fail("Error", kBrokeOff);
        closed = true;
        break;
      }
    }
    char buffer[kChunkBytes];
    const qint64 n = s->read(buffer, kChunkBytes);
    if (n < 0) return fail("Error", kBrokeOff);
    response.append(buffer, n);
    out.total += n;
    // The total counts the head as well as the body; an answer of exactly maxBytes still passes.
    if (out.total > settings.maxBytes)
      return fail("Error", "the answer is over " + std::to_string(settings.maxBytes) + " bytes");
    if (progress) progress(out.total);
  }
  if (stop) return fail("", "");

  qint64 headEnd = 0, length = 0;
  // A body of 3 bytes under a Content-Length of 5 is refused. Without that header a clean close is
  // the only sign that the answer is whole.
  if (ContentLength(response, headEnd, length) && response.size() - headEnd < length)
    return fail("Error", "the answer was cut short");
  // Written before the size is judged, so an empty or short answer replaces the file too. Only the
  // status "Ready" tells that the size check was passed.
  if (!platform::WriteBytesAtomic(file, response.toStdString()))
    return fail("Error", "cannot write " + file);
  // The server took the request and closed without a byte.
  if (out.total == 0) return fail("No answer from " + a.host, "no answer from " + a.host);
  // An error page or a redirection: what it says is in its head.
  if (out.total <= kShortestPage)
    return fail("Short answer from " + a.host, ShortAnswerReason(response.toStdString()));
  out.status = "Ready";
  out.info = "Ready";
  return out;
}

ThLataus::ThLataus(QString itemName, QString fileName, QString address)
    : ItemName(std::move(itemName)),
      FileName(std::move(fileName)),
      address_(std::move(address)),
      settings_(transferSettings()) {
  {
    std::lock_guard<std::mutex> lock(RegistryLock());
    // The exit routine is added once per process, with the first download. Qt runs it while the
    // application object is being destroyed.
    if (Registry().empty()) {
      static bool hooked = false;
      if (!hooked) {
        hooked = true;
        qAddPostRoutine(&ThLataus::StopAndJoinAll);
      }
    }
    Registry().insert(this);
  }
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &ThLataus::RequestStop);
  // The object deletes itself once its thread has finished, so create it with new, do not delete
  // it as well, and keep no plain pointer past that point.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

ThLataus::~ThLataus() {
  std::lock_guard<std::mutex> lock(RegistryLock());
  Registry().erase(this);
}

// Copies the set so that the lock is free during the waits, as each destructor needs it. Stopping
// the whole set before the first wait lets the threads wind down side by side.
void ThLataus::StopAndJoinAll() {
  std::set<ThLataus*> running;
  {
    std::lock_guard<std::mutex> lock(RegistryLock());
    running = Registry();
  }
  for (ThLataus* t : running) t->RequestStop();
  for (ThLataus* t : running) t->wait();
}

int ThLataus::RunningCount() {
  std::lock_guard<std::mutex> lock(RegistryLock());
  int n = 0;
  for (ThLataus* t : Registry())
    if (!t->isFinished()) ++n;
  return n;
}

void ThLataus::run() {
  const std::string file = platform::DataDir + FileName.toStdString();
  const TransferOutcome out = RunTransfer(
      address_.toStdString(), file, stop_,
      [this](std::int64_t total) {
        emit ReportProgress(ItemName, QString(), QString::number(total), QString());
      },
      settings_);
  // The stop flag is read again here, so a request that comes just after a complete transfer
  // reports "Ready" together with stopped.
  emit Finished(ItemName, QString::fromStdString(out.status), QString::number(out.total),
                QString::fromStdString(out.info), stop_, QString::fromStdString(out.reason));
}

}  // namespace kolvex

/*
 * Asks a time server for its 32-bit count over a blocking TCP socket and turns the count into a
 * system-clock instant. QueryTime connects, collects four bytes, notes the steady-clock moment
 * they were complete and decodes them. ServerNow later adds what has passed since that moment, so
 * a result can be used after a delay.
 */
#include "TimeProtocol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTcpSocket>

namespace shell {
namespace {
// Seconds from 1900-01-01 to 1970-01-01.
constexpr std::int64_t kSeconds1900To1970 = 2208988800LL;
constexpr std::int64_t kEra = 1LL << 32;
}  // namespace

TimeClientSettings& timeClientSettings() {
  static TimeClientSettings settings;
  return settings;
}

TimePoint DecodeTimeProtocol(std::uint32_t raw) {
  std::int64_t since1900 = raw;
  // A count with the top bit clear belongs to the next era: 0 becomes 4294967296 and gives
  // 2085978496 s after 1970, while 0x80000000 stays as it is and gives -61505152, in 1968.
  if (raw < 0x80000000u) since1900 += kEra;
  return TimePoint(std::chrono::seconds(since1900 - kSeconds1900To1970));
}

std::uint32_t EncodeTimeProtocol(TimePoint t) {
  auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
  // The narrowing keeps the low 32 bits, which is the roll-over itself: 2085978496 + 2208988800 is
  // 4294967296 and encodes as 0.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(secs + kSeconds1900To1970));
}

TimePoint TimeQueryResult::ServerNow() const {
  return *time + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                     std::chrono::steady_clock::now() - receivedAt);
}

TimeQueryResult QueryTime(const std::string& host, const TimeClientSettings& settings) {
  TimeQueryResult r;
  QTcpSocket socket;
  socket.connectToHost(QString::fromStdString(host), settings.port);
  if (!socket.waitForConnected(settings.connectTimeoutMs)) {
    r.status = TimeQueryStatus::ConnectFailed;
    r.error = socket.errorString().toStdString();
    socket.abort();
    return r;
  }

  QElapsedTimer roundTrip;
  roundTrip.start();
  QByteArray answer;
  while (answer.size() < 4) {
    if (socket.bytesAvailable() > 0) {
      answer += socket.read(4 - answer.size());
      continue;
    }
    // One budget covers all four bytes, so a server that trickles them cannot stretch the wait:
    // after 2000 of 2500 ms, 500 are left.
    qint64 left = settings.readTimeoutMs - roundTrip.elapsed();
    // A closed connection or the time-out ends the wait; what came stays short.
    if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) break;
  }
  // Halved to whole seconds below: 2400 ms adds 1 s, anything under 2000 ms adds nothing.
  const qint64 elapsedMs = roundTrip.elapsed();
  r.receivedAt = std::chrono::steady_clock::now();
  r.error = socket.errorString().toStdString();
  socket.abort();

  if (answer.size() < 4) {
    r.status = TimeQueryStatus::NoAnswer;
    return r;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(answer.constData());
  std::uint32_t raw = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                      (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
  r.status = TimeQueryStatus::Ok;
  r.error.clear();
  // The answer left the server about half the round trip ago.
  r.time = DecodeTimeProtocol(raw) + std::chrono::seconds(elapsedMs / 2 / 1000);
  return r;
}

}  // namespace shell

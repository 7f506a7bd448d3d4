#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace kolvex {

// Where a rate page address leads.
struct RateAddress {
  bool usable = false;  // http or https with a host
  bool tls = false;
  std::string host;     // as written in the address ("No contact to " + host)
  std::uint16_t port = 80;
  std::string hostHeader;  // host, with ":port" when the address names a port
  std::string path = "/";
};
RateAddress SplitRateAddress(const std::string& address);

// The request sent for an address: one GET with a Host line.
std::string RequestBytes(const RateAddress& a);

// Limits of one transfer; tests shorten them.
struct TransferSettings {
  int connectTimeoutMs = 15000;  // name lookup, connect and TLS handshake
  int transferTimeoutMs = 60000; // everything after the connect
  std::int64_t maxBytes = 1 << 20;
  QList<QByteArray> extraCaCertificates;  // PEM, trusted beside the system store
};
TransferSettings& transferSettings();

inline constexpr int kChunkBytes = 129;
// A shorter response is an error page or a redirection, not the rate page.
inline constexpr std::int64_t kShortestPage = 1500;

struct TransferOutcome {
  std::string status;  // "Ready" or "Cancelled"; empty when stopped early
  // "Ready", "Error", "No contact to " / "No contact from " / "No answer from " /
  // "Short answer from " + host
  std::string info;
  std::string reason;  // why no rates came, for every ending but "Ready"
  std::int64_t total = 0;
};

// One blocking transfer on the calling thread. The response, status line and
// headers included, replaces `file` atomically only when it arrived whole
// (clean close, Content-Length met). `stop` is polled at least every 0.1 s.
// `progress` gets the running byte count after every chunk of at most 129 bytes.
TransferOutcome RunTransfer(const std::string& address, const std::string& file,
                            const std::atomic<bool>& stop,
                            const std::function<void(std::int64_t)>& progress,
                            const TransferSettings& settings);

// The download thread's priority: below the windows', but never the idle
// class, which gets no time at all while the machine is busy and would hold
// a small page for as long.
inline constexpr QThread::Priority kDownloadPriority = QThread::LowestPriority;

// A download on its own thread. It touches no window: every report is a
// queued copy, so a closed window simply receives nothing more.
class ThLataus : public QThread {
  Q_OBJECT
 public:
  // The output file lies in DataDir.
  ThLataus(QString itemName, QString fileName, QString address);
  ~ThLataus() override;

  const QString ItemName;
  const QString FileName;

  void RequestStop() { stop_ = true; }
  bool StopRequested() const { return stop_; }

  // Asks every download still running to stop and waits for each to end;
  // run once when the program ends.
  static void StopAndJoinAll();
  static int RunningCount();

 signals:
  // During the transfer: the byte count so far.
  void ReportProgress(QString itemName, QString status, QString progress, QString info);
  // When the transfer is over; `stopped` when it was asked to stop; `reason`
  // says why no rates came (empty when "Ready").
  void Finished(QString itemName, QString status, QString progress, QString info, bool stopped,
                QString reason);

 protected:
  void run() override;

 private:
  const QString address_;
  const TransferSettings settings_;  // taken when the download is made
  std::atomic<bool> stop_{false};
};

}  // namespace kolvex

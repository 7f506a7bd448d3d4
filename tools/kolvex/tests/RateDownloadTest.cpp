/*
 * Checks the path of a rate page from the typed address to the saved file, first through the plain
 * functions and then through the worker thread and a separate program. The transfer tests share a
 * fixture that puts the text "old" in the target file, runs a transfer against a local server and
 * compares the outcome, the file and the folder with what is expected. The stop flag and the
 * settings live in the fixture, so a test changes them before or during a run. The thread tests
 * need the event loop, because their results arrive as signals.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Folders.h"
#include "RateDownload.h"
#include "RateParser.h"
#include "TempHome.h"
#include "TestServers.h"

using namespace kolvex;
using namespace kolvextest;
namespace fs = std::filesystem;

// The path keeps at most nine segments, so /1/2/.../11 is cut after /9, and a slash after the last
// segment is dropped, so /dir/ is asked for as /dir. An empty path becomes a single slash. The
// scheme may be in capitals, and a port written in the address is repeated in the Host line.
TEST(RateAddressTest, RequestBytesFollowTheAddress) {
  const struct {
    const char* address;
    const char* request;
  } cases[] = {
      {"http://host/a/b/c.asp", "GET /a/b/c.asp HTTP/1.0\r\nHost: host\r\n\r\n"},
      {"http://host", "GET / HTTP/1.0\r\nHost: host\r\n\r\n"},
      {"http://host/", "GET / HTTP/1.0\r\nHost: host\r\n\r\n"},
      {"http://host/dir/", "GET /dir HTTP/1.0\r\nHost: host\r\n\r\n"},
      {"http://host/1/2/3/4/5/6/7/8/9/10/11", "GET /1/2/3/4/5/6/7/8/9 HTTP/1.0\r\nHost: host\r\n\r\n"},
      {"HTTPS://host:8443/r?a=1", "GET /r?a=1 HTTP/1.0\r\nHost: host:8443\r\n\r\n"},
      {"http://[::1]:81/x", "GET /x HTTP/1.0\r\nHost: [::1]:81\r\n\r\n"},
      // Nothing typed can end the request line or add a header line.
      {"http://host/a b\r\nX-Evil: 1", "GET /a%20b%0D%0AX-Evil:%201 HTTP/1.0\r\nHost: host\r\n\r\n"},
  };
  for (const auto& c : cases) {
    const RateAddress a = SplitRateAddress(c.address);
    EXPECT_TRUE(a.usable) << c.address;
    EXPECT_EQ(RequestBytes(a), c.request) << c.address;
  }
  EXPECT_EQ(SplitRateAddress("https://host/x").port, 443);
  EXPECT_EQ(SplitRateAddress("http://host/x").port, 80);
  EXPECT_EQ(SplitRateAddress("http://host:8080/x").port, 8080);
  EXPECT_TRUE(SplitRateAddress("https://host/x").tls);

  // An unusable address still yields a host where one can be found, for use in messages. A bad
  // port stays part of it, as in host:99999, while an address without a scheme gives an empty
  // host.
  const struct {
    const char* address;
    const char* host;
  } unusable[] = {{"ftp://host/x", "host"}, {"host/x", ""},  {"http:///x", ""},
                  {"http://host:0/", "host:0"}, {"http://host:99999/", "host:99999"},
                  {"http://host:8a/", "host:8a"}, {"gopher://h", "h"}};
  for (const auto& c : unusable) {
    const RateAddress a = SplitRateAddress(c.address);
    EXPECT_FALSE(a.usable) << c.address;
    EXPECT_EQ(a.host, c.host) << c.address;
  }
}

namespace {

// Googletest builds a new fixture object for each test, so the stop flag starts false and changed
// settings do not carry over.
class RateDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testsupport::TemporaryHome()) / "download";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "Valuta.txt").string();
    // This text is the marker for an untouched file: a test that still reads "old" knows that the
    // transfer replaced nothing.
    std::ofstream(file_) << "old";
    settings_.connectTimeoutMs = 2000;
    settings_.transferTimeoutMs = 2000;
  }

  TransferOutcome Run(const QString& url) {
    // Table tests call Run several times, and totals from an earlier case must not mix with the
    // new ones.
    progress_.clear();
    return RunTransfer(url.toStdString(), file_, stop_, [this](std::int64_t n) { progress_.push_back(n); },
                       settings_);
  }

  std::string FileText() const {
    // Binary mode keeps the CR LF pairs of the header lines, so the text can be compared byte for
    // byte. A missing file reads as an empty string, just like an empty one.
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Only Valuta.txt is in the folder: no temporary file is left behind.
  void ExpectOnlyTheFile() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      EXPECT_EQ(e.path().filename(), "Valuta.txt");
      ++n;
    }
    // The loop alone would also pass on an empty folder; the count proves that the file is there.
    EXPECT_EQ(n, 1);
  }

  fs::path dir_;
  std::string file_;
  // Atomic because a test sets it from a second thread while the transfer runs.
  std::atomic<bool> stop_{false};
  TransferSettings settings_;
  std::vector<std::int64_t> progress_;
};

}  // namespace

TEST_F(RateDownloadTest, AWholePageIsSavedAsReceivedWithItsProgress) {
  const QByteArray response = HttpResponse(FixturePage());
  PageServer server({response});
  const TransferOutcome out = Run(server.Url("/kurssit/euro.html"));
  EXPECT_EQ(out.status, "Ready");
  EXPECT_EQ(out.info, "Ready");
  // The total covers the header lines as well as the page, and so does the saved file.
  EXPECT_EQ(out.total, response.size());
  EXPECT_EQ(FileText(), response.toStdString());
  EXPECT_EQ(server.Request(), "GET /kurssit/euro.html HTTP/1.0\r\nHost: 127.0.0.1:" +
                                  std::to_string(server.port()) + "\r\n\r\n");
  ASSERT_FALSE(progress_.empty());
  EXPECT_EQ(progress_.back(), response.size());
  // Every chunk but the last is full, whatever the packets were.
  for (size_t i = 0; i + 1 < progress_.size(); ++i)
    EXPECT_EQ(progress_[i], static_cast<std::int64_t>(kChunkBytes * (i + 1)));
  ExpectOnlyTheFile();
}

TEST_F(RateDownloadTest, ShortAnswersAndOtherPagesEndWithWhatTheServerSent) {
  // Size alone separates the two endings: 1500 bytes are a short answer and 1501 are Ready, even
  // for a 404, which the parser then reports. Header bytes count too, so the 35 bytes are 19 of
  // header and 16 of page. What came is saved in both endings, and an empty answer leaves an empty
  // file.
  const struct {
    QByteArray response;
    const char* status;
    const char* info;
    const char* reason;  // why no rates came
    const char* parsed;  // status bar text after parsing, or nullptr
  } cases[] = {
      {ResponseOfSize(1500), "Cancelled", "Short answer from 127.0.0.1", "the server answered HTTP/1.0 404 Not Found",
       nullptr},
      {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", "Cancelled", "Short answer from 127.0.0.1", "the page is empty",
       nullptr},
      {"HTTP/1.0 200 OK\r\n\r\n<p>Back soon</p>", "Cancelled", "Short answer from 127.0.0.1",
       "the answer is too short for the rate page (35 bytes)", nullptr},
      {"HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\n", "Cancelled", "Short answer from 127.0.0.1",
       "the server answered HTTP/1.0 302 Found", nullptr},
      {"", "Cancelled", "No answer from 127.0.0.1", "no answer from 127.0.0.1", nullptr},
      {ResponseOfSize(1501), "Ready", "Ready", "", "Rates not updated: the server answered HTTP/1.0 404 Not Found"},
      {HttpResponse(QByteArray(2000, ' ') + "<html>Maintenance</html>"), "Ready", "Ready", "",
       "Rates not updated: no rate table on the page"},
      // Without Content-Length a cut page looks whole; the open table gives no rate.
      {HttpResponse(CutFixturePage(), false), "Ready", "Ready", "", "Rates not updated: the rate table is cut short"},
  };
  for (const auto& c : cases) {
    PageServer server({c.response});
    const TransferOutcome out = Run(server.Url());
    EXPECT_EQ(out.status, c.status) << c.info;
    EXPECT_EQ(out.info, c.info);
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(FileText(), c.response.toStdString());
    if (c.parsed) {
      EXPECT_EQ(RateStatusText(ParseRatePage(FileText())), c.parsed);
    }
    ExpectOnlyTheFile();
  }
}

// Unlike a short answer, a transfer that breaks a limit or its Content-Length must not replace the
// file. The limits are small so that 300 ms of waiting and 3000 extra bytes are enough to pass
// them.
TEST_F(RateDownloadTest, CutSlowAndOversizePagesLeaveTheFileUntouched) {
  settings_.transferTimeoutMs = 300;
  settings_.maxBytes = 4000;
  const QByteArray whole = HttpResponse(FixturePage());
  const QByteArray big = HttpResponse(FixturePage() + QByteArray(3000, '.'));
  const struct {
    ServerScript script;
    const char* reason;
  } cases[] = {
      {{whole, whole.size() - 40}, "the answer was cut short"},  // Content-Length not met
      {{whole, 700, true}, "the server took too long to answer"},
      {{big}, "the answer is over 4000 bytes"},
  };
  for (const auto& c : cases) {
    PageServer server(c.script);
    const TransferOutcome out = Run(server.Url());
    EXPECT_EQ(out.status, "Cancelled");
    EXPECT_EQ(out.info, "Error");
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(FileText(), "old");
    ExpectOnlyTheFile();
  }
}

TEST_F(RateDownloadTest, AnUnwritableFileEndsInError) {
  PageServer server({HttpResponse(FixturePage())});
  // Run hands over the path at each call, so changing it here is enough. The folder must not be
  // created on the way.
  file_ = (dir_ / "missing" / "Valuta.txt").string();
  const TransferOutcome out = Run(server.Url());
  EXPECT_EQ(out.status, "Cancelled");
  EXPECT_EQ(out.info, "Error");
  EXPECT_EQ(out.reason, "cannot write " + file_);
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(RateDownloadTest, NoContactEndings) {
  quint16 closedPort;
  {
    // Port 0 lets the system pick a free port. The inner block closes the listener again, which
    // leaves a port number where nothing answers.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  const struct {
    QString url;
    const char* info;
    const char* reason;
  } cases[] = {
      {QString("http://127.0.0.1:%1/").arg(closedPort), "No contact to 127.0.0.1", "no contact to 127.0.0.1"},
      {"ftp://127.0.0.1/x", "No contact to 127.0.0.1", "no contact to 127.0.0.1"},
      {"127.0.0.1/x", "No contact to ", "no contact to "},
  };
  for (const auto& c : cases) {
    const TransferOutcome out = Run(c.url);
    EXPECT_EQ(out.status, "Cancelled") << c.url.toStdString();
    EXPECT_EQ(out.info, c.info) << c.url.toStdString();
    EXPECT_EQ(out.reason, c.reason) << c.url.toStdString();
    EXPECT_EQ(FileText(), "old");
  }
}

// A certificate that cannot be verified ends like a failed connection, before the file is touched.
// The second run differs only in the added CA certificate, so that alone makes it succeed.
TEST_F(RateDownloadTest, TlsChecksTheCertificate) {
  const QByteArray response = HttpResponse(FixturePage());
  PageServer server({response}, true);
  TransferOutcome out = Run(server.Url());
  EXPECT_EQ(out.status, "Cancelled");
  EXPECT_EQ(out.info, "No contact to 127.0.0.1");
  EXPECT_EQ(FileText(), "old");

  settings_.extraCaCertificates = {TestCertificatePem()};
  out = Run(server.Url());
  EXPECT_EQ(out.status, "Ready");
  EXPECT_EQ(FileText(), response.toStdString());
  EXPECT_EQ(server.Request().rfind("GET /rates.html HTTP/1.0\r\n", 0), 0u);
}

TEST_F(RateDownloadTest, StopActsWithinAFractionOfASecond) {
  // Far longer than the time allowed below, so the time limit cannot be what ends this run.
  settings_.transferTimeoutMs = 10000;
  PageServer server({HttpResponse(FixturePage()), 300, true});
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    stop_ = true;
  });
  QElapsedTimer t;
  t.start();
  const TransferOutcome out = Run(server.Url());
  const qint64 elapsed = t.elapsed();
  stopper.join();
  // The flag is set after about 150 ms, which leaves some 400 ms for the transfer to notice it.
  EXPECT_LT(elapsed, 150 + 400);
  // A stopped transfer has an empty status, which tells it apart from Cancelled.
  EXPECT_EQ(out.status, "");
  EXPECT_EQ(FileText(), "old");
  ExpectOnlyTheFile();
}

TEST_F(RateDownloadTest, ThreadReportsCopiesAndEndsOnStop) {
  // The thread is given only a bare file name, so the folder must be set before it starts.
  platform::DataDir = dir_.string() + "/";
  const QByteArray response = HttpResponse(FixturePage());
  PageServer server({response});
  auto* t = new ThLataus("Valuta.txt", "Valuta.txt", server.Url());
  QStringList progress;
  QString status, info;
  bool finished = false;
  // As the context of the connections, this object makes signals emitted in the worker run their
  // lambdas in the test's thread, so the locals need no lock.
  QObject receiver;
  QObject::connect(t, &ThLataus::ReportProgress, &receiver,
                   [&](QString, QString, QString p, QString) { progress << p; });
  QObject::connect(t, &ThLataus::Finished, &receiver, [&](QString, QString s, QString, QString i, bool) {
    status = s;
    info = i;
    finished = true;
  });
  t->start(kDownloadPriority);
  ASSERT_TRUE(WaitFor([&] { return finished; }));
  EXPECT_EQ(status, "Ready");
  EXPECT_EQ(info, "Ready");
  // Progress arrives as text holding the running total: one full chunk of 129 bytes, then two,
  // 258.
  EXPECT_EQ(progress.first(), "129");
  EXPECT_EQ(progress.value(1), "258");
  EXPECT_EQ(FileText(), response.toStdString());
  EXPECT_TRUE(WaitFor([] { return ThLataus::RunningCount() == 0; }));

  // Stopped mid-way: the thread says so, and nothing is written.
  std::ofstream(file_) << "old";
  PageServer slow({response, 300, true});
  auto* s = new ThLataus("Valuta.txt", "Valuta.txt", slow.Url());
  bool stopped = false;
  // Still true from the first download; without the reset the wait below would return at once.
  finished = false;
  QObject::connect(s, &ThLataus::Finished, &receiver, [&](QString, QString, QString, QString, bool st) {
    stopped = st;
    finished = true;
  });
  s->start();
  // Stopping before the connection exists would not test a stop in mid-transfer.
  ASSERT_TRUE(WaitFor([&] { return slow.Connections() == 1; }));
  s->RequestStop();
  ASSERT_TRUE(WaitFor([&] { return finished; }, 1000));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(FileText(), "old");
}

// Runs in a process of its own, because the way a program ends can only be judged from outside.
// The helper quits its event loop after 300 ms, while the server is still holding back the rest of
// the page.
TEST_F(RateDownloadTest, AProgramQuittingMidDownloadExitsCleanly) {
  PageServer slow({HttpResponse(FixturePage()), 300, true});
  QProcess probe;
  // The helper program has to be in the same folder as the test program.
  probe.setProgram(QCoreApplication::applicationDirPath() + "/kolvex_quit_probe");
  probe.setArguments({slow.Url(), QString::fromStdString(dir_.string() + "/")});
  probe.start();
  ASSERT_TRUE(probe.waitForFinished(10000));
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  // Proves that the download had really begun; otherwise a quit with nothing to interrupt would
  // pass as well.
  EXPECT_EQ(slow.Connections(), 1);
  EXPECT_EQ(FileText(), "old");
}

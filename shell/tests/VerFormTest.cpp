/*
 * Drives the update window and the about box as a user would, by clicks and menu triggers, and
 * reads back labels, status bar and messages. The fixture serves a valid newer release from a
 * local HTTPS server behind the second and third mirrors, so opening the window normally ends in
 * an offer. Opening starts a check that runs through the event loop; tests wait until it is no
 * longer busy before they look at its result. Links go through a replaceable OpenLink function, so
 * the tests can note the address or pretend that no program was found.
 */
#include "VerForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QCryptographicHash>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSslSocket>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "AboutBox.h"
#include "FakeOpener.h"
#include "Folders.h"
#include "HttpsFetcher.h"
#include "HttpsTestServer.h"
#include "IniFile.h"
#include "MamForm.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "StartupForms.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::HttpsTestServer;
using testsupport::WaitUntil;

namespace {

// Sends a press and a release straight to the widget, as labels have no click() of their own.
// sendEvent delivers at once, so the handlers have run when this returns, though work they started
// may still be going on.
void Click(QWidget* w) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // The held-buttons argument is NoButton here, because Qt describes the state after the release.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

// Shares one certificate across the suite and gives each test fresh folders and a new server. The
// window itself is reached through the global VerForm, which turns null when the window is
// destroyed.
class VerFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certDir_ = new fs::path(testsupport::MakeTempDir("vercerts"));
    cert_ = new testsupport::TestCertificate(testsupport::MakeCertificate(*certDir_, "server", "IP:127.0.0.1"));
  }
  static void TearDownTestSuite() {
    delete cert_;
    delete certDir_;
  }
  void SetUp() override {
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt has no TLS backend";
    ASSERT_TRUE(cert_->valid()) << "openssl";
    // Tests close the only window; without this Qt would ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    savedFetch_ = platform::fetchSettings();
    savedMirrors_ = shell::updateSettings().mirrors;
    platform::fetchSettings().extraCaCertificates = {cert_->certificate};
    platform::fetchSettings().stallTimeoutMs = 300;
    platform::DataDir = testsupport::MakeTempDir("verdata").string() + "/";
    programDir_ = testsupport::MakeTempDir("verprogram");
    platform::SetProgramDir(programDir_.string());
    server_ = std::make_unique<HttpsTestServer>(*cert_);
    const std::string base = server_->Base().toStdString();
    // After name and base come three links, with a different text for each use: the page shown on
    // opening, the page shown after picking the mirror, and the archive link. A label fed from the
    // wrong field is then visible at once. The first base is a port where nothing is expected to
    // answer.
    shell::updateSettings().mirrors = {
        {"First", "https://127.0.0.1:1/", "https://one/open", "https://one/picked", "https://one/zip"},
        {"Second", base, "https://two/open", "https://two/picked", "https://two/zip"},
        {"Third", base, "https://three/open", "https://three/picked", "https://three/zip"},
    };
    const QByteArray archive = "release archive bytes";
    server_->routes["/Kaprol3.ini"].body = "[Kaprol3]\nVersion=3.3.0.2 beta\nSize=" +
                                           QByteArray::number(archive.size()) + "\nSha256=" +
                                           QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    server_->routes["/ftp/Kaprol3.zip"].body = archive;
  }
  void TearDown() override {
    // The window goes before the settings are restored, so it cannot act on a mirror list that
    // changes under it.
    if (VerForm) delete VerForm.data();
    platform::fetchSettings() = savedFetch_;
    shell::updateSettings().mirrors = savedMirrors_;
  }
  // Opens the window and lets its check finish. Tests that look at the state during the check call
  // ShowWindow themselves.
  TVerForm* Open() {
    TVerForm* f = TVerForm::ShowWindow(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !f->Check().Busy(); }));
    return f;
  }

  static fs::path* certDir_;
  static testsupport::TestCertificate* cert_;
  platform::FetchSettings savedFetch_;
  std::vector<shell::UpdateMirror> savedMirrors_;
  fs::path programDir_;
  std::unique_ptr<HttpsTestServer> server_;
  platform::RecordingNotifier notes_;
};
fs::path* VerFormTest::certDir_ = nullptr;
testsupport::TestCertificate* VerFormTest::cert_ = nullptr;

TEST_F(VerFormTest, OpeningChecksTheStoredMirrorAndOffersTheNewVersion) {
  // The stored name has to be there before the window opens, because it decides which mirror is
  // checked.
  platform::IniFile(platform::MainSettingsFile()).WriteString("VerForm", "Server", "Second");
  TVerForm* f = TVerForm::ShowWindow(nullptr);
  EXPECT_EQ(f->windowTitle(), "Kaprol3 Update");
  EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(f->lbThisVersion->text(), "Actual version " KAPROL_EXPECTED_VERSION);
  EXPECT_TRUE(f->rbMirror2->isChecked());
  EXPECT_EQ(f->rbMirror2->text(), "Second");
  EXPECT_EQ(f->lbHttp->text(), "https://two/open");
  // The event loop has not run since ShowWindow, so the window still shows the state before any
  // reply.
  EXPECT_EQ(f->StatusBar1->currentMessage(), "Connecting to " + server_->Base());
  EXPECT_FALSE(f->lbLoadZip->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return !f->Check().Busy(); }));
  EXPECT_TRUE(f->lbVersion2->isVisible());
  EXPECT_EQ(f->lbVersion2->text(), "New version available 3.3.0.2");
  EXPECT_FALSE(f->lbVersion->isVisible());
  EXPECT_TRUE(f->lbLoadZip->isVisible());
  // The archive link appears only once the check has found a newer version that can be verified.
  EXPECT_EQ(f->lbLoadZip->text(), "https://two/zip");
  EXPECT_EQ(f->StatusBar1->currentMessage(), "New version available ");
  // A second call returns the window that is already open.
  EXPECT_EQ(TVerForm::ShowWindow(nullptr), f);  // one window
}

TEST_F(VerFormTest, ANewVersionThatCannotBeVerifiedIsNotOffered) {
  // The digest key is gone while version and size remain, so the release is newer but cannot be
  // verified.
  server_->routes["/Kaprol3.ini"].body.replace("Sha256=", "Other=");
  TVerForm* f = Open();
  EXPECT_FALSE(f->lbLoadZip->isVisible());
  EXPECT_TRUE(f->lbVersion2->isVisible());
  // The version found is still shown next to the reason, only the download link is withheld.
  EXPECT_EQ(f->lbVersion2->text(), "New version available 3.3.0.2");
  EXPECT_TRUE(f->lbVersion->isVisible());
  EXPECT_EQ(f->lbVersion->text(), "New version cannot be verified");
  EXPECT_EQ(f->StatusBar1->currentMessage(), "New version cannot be verified");
}

TEST_F(VerFormTest, UnknownStoredMirrorSelectsTheThirdAndNoContactHidesTheLink) {
  platform::IniFile(platform::MainSettingsFile()).WriteString("VerForm", "Server", "Elsewhere");
  // The fallback mirror is made unreachable, so one opening tests both the selection and the
  // display without contact.
  shell::updateSettings().mirrors[2].base = "https://127.0.0.1:1/";
  TVerForm* f = Open();
  EXPECT_TRUE(f->rbMirror3->isChecked());
  EXPECT_EQ(f->StatusBar1->currentMessage(), "Contact not established");
  EXPECT_FALSE(f->lbLoadZip->isVisible());
  EXPECT_FALSE(f->lbVersion->isVisible());
  EXPECT_FALSE(f->lbVersion2->isVisible());
}

TEST_F(VerFormTest, PickingAMirrorChangesTheLinksAndIsSavedOnClose) {
  TVerForm* f = Open();
  // Any text will do; it is there to show that picking a mirror clears the status bar.
  f->StatusBar1->showMessage("something");
  f->rbMirror1->click();
  // Picking shows the "picked" page and not the "open" one that the window starts with.
  EXPECT_EQ(f->lbHttp->text(), "https://one/picked");
  EXPECT_EQ(f->lbLoadZip->text(), "https://one/zip");
  EXPECT_TRUE(f->StatusBar1->currentMessage().isEmpty());
  EXPECT_FALSE(f->lbVersion->isVisible());
  EXPECT_TRUE(f->lbVersion2->isVisible());  // the versions stay
  f->close();
  // Closing only schedules the deletion. No event loop is running here, so the deferred delete has
  // to be delivered by hand before the pointer can be null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(VerForm.isNull());
  // The mirror is stored by name, the form in which it is looked up at the next opening.
  EXPECT_EQ(platform::IniFile(platform::MainSettingsFile()).ReadString("VerForm", "Server", ""), "First");
}

TEST_F(VerFormTest, DescriptionLinkOpensThePageOrSaysTheAddressIsNotValid) {
  TVerForm* f = Open();
  std::vector<QUrl> opened;
  // Returning true means the page was opened, so no message may follow.
  f->OpenLink = [&](const QUrl& u) {
    opened.push_back(u);
    return true;
  };
  Click(f->lbHttp);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://three/open"));
  // Blank text is refused before OpenLink is called, so the count below stays at one.
  f->lbHttp->setText("  ");
  Click(f->lbHttp);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(notes_.messages, std::vector<std::string>{"Address not valid"});
  // No program for the page: the message names it.
  f->OpenLink = [](const QUrl&) { return false; };
  f->lbHttp->setText("https://three/open");
  Click(f->lbHttp);
  // The list keeps growing through the test, so the earlier message comes first.
  EXPECT_EQ(notes_.messages, (std::vector<std::string>{"Address not valid",
                                                       "No program was found to open https://three/open"}));
}

TEST_F(VerFormTest, DownloadLinkFetchesAndHandsOverToTheUpdater) {
  testsupport::WriteBytes(programDir_ / "KapUpd", "updater");
  platform::RecordingStarter starter;
  TVerForm* f = Open();
  bool mainClosed = false;
  f->CloseMainWindow = [&] { mainClosed = true; };
  // The clock keeps ticking while the transfer runs.
  int ticks = 0;
  // The timer can fire only while events are processed, so a transfer that blocked the interface
  // would leave the count at zero.
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  Click(f->lbLoadZip);
  // The click only starts the transfer. Closing the main window is the signal that the download
  // and the handover are through.
  ASSERT_TRUE(WaitUntil([&] { return mainClosed; }));
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(testsupport::ReadBytes(programDir_ / "Kaprol3.zip"), "release archive bytes");
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(fs::path(starter.started[0]), programDir_ / "KapUpd");
  EXPECT_EQ(platform::IniFile(platform::DataDir + "loc4.ini").ReadString("VerForm", "NewVersion", ""), "3.3.0.2");
  EXPECT_TRUE(notes_.messages.empty());
}

// A missing archive and an altered one must give different messages, and neither may leave a file,
// start the updater or close the program.
TEST_F(VerFormTest, FailedDownloadSaysWhatFailed) {
  const std::string digest = "Kaprol3.zip failed its check: its SHA-256 differs from the one the version file gives; "
                             "it was not kept";
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string box, status;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { server_->routes.remove("/ftp/Kaprol3.zip"); }, "Address not valid", "No success "},
      {"altered", [&] { server_->routes["/ftp/Kaprol3.zip"].body[10] ^= 1; }, digest, "Kaprol3.zip failed its check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A full copy, because one case removes a route and the other alters a body; it is put back at
    // the end of the turn.
    const auto routes = server_->routes;
    c.spoil();
    notes_.messages.clear();
    platform::RecordingStarter starter;
    TVerForm* f = Open();
    bool mainClosed = false;
    f->CloseMainWindow = [&] { mainClosed = true; };
    Click(f->lbLoadZip);
    // Waits for the message box text, since a failure never sets mainClosed.
    ASSERT_TRUE(WaitUntil([&] { return !notes_.messages.empty(); }));
    EXPECT_EQ(notes_.messages, std::vector<std::string>{c.box});
    EXPECT_EQ(f->StatusBar1->currentMessage().toStdString(), c.status);
    EXPECT_FALSE(fs::exists(programDir_ / "Kaprol3.zip"));
    EXPECT_TRUE(starter.started.empty());
    EXPECT_FALSE(mainClosed);
    // ShowWindow would hand back the existing window, so it is deleted to make the next turn start
    // with a new check.
    delete VerForm.data();
    server_->routes = routes;
  }
}

TEST_F(VerFormTest, UpdateMenuEntryOpensOneWindow) {
  CreateStartupForms();
  MamForm->Update1->trigger();
  // Triggered again while the first window is still open; it must be reused.
  MamForm->Update1->trigger();
  ASSERT_FALSE(VerForm.isNull());
  EXPECT_TRUE(VerForm->isVisible());
  int n = 0;
  // Counts by object name over all widgets, which finds a second window even if VerForm does not
  // point to it.
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "VerForm") ++n;
  EXPECT_EQ(n, 1);
  // Lets the check end before the window is deleted, and the window goes before the startup forms
  // are destroyed.
  WaitUntil([&] { return !VerForm->Check().Busy(); });
  delete VerForm.data();
  DestroyStartupForms();
}

TEST(AboutBox, ShowsTheBuildVersionAndItsLinks) {
  platform::RecordingNotifier notes;
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.lbVersion->text(), "Version: " KAPROL_EXPECTED_VERSION);
  // The version has to be the second word of the label, so other text must not slip in between.
  EXPECT_EQ(box.lbVersion->text().split(' ').value(1), KAPROL_EXPECTED_VERSION);
  std::vector<QUrl> opened;
  box.OpenLink = [&](const QUrl& u) {
    opened.push_back(u);
    return true;
  };
  Click(box.lbEmail);
  Click(box.lbUrl);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].scheme(), "mailto");
  // The address label holds the bare address; the mailto scheme is added when the link is opened.
  EXPECT_EQ(opened[0].path(), box.lbEmail->text());
  EXPECT_TRUE(box.lbEmail->text().endsWith("example.org"));
  EXPECT_EQ(opened[1], QUrl(box.lbUrl->text()));
  // Text without an address, blanks and an empty label each give one message and open nothing,
  // hence three equal messages and still two opened links.
  for (const char* bad : {"no address here", "  ", ""}) {
    box.lbEmail->setText(bad);
    Click(box.lbEmail);
  }
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(notes.messages, std::vector<std::string>(3, "Address not valid"));
  // No program for a link: the message names it.
  notes.messages.clear();
  box.OpenLink = [](const QUrl&) { return false; };
  // A valid address is put back, since the loop above left the label empty.
  box.lbEmail->setText("kaprol3@example.org");
  Click(box.lbEmail);
  Click(box.lbUrl);
  EXPECT_EQ(notes.messages, (std::vector<std::string>{"No program was found to open mailto:kaprol3@example.org",
                                                      "No program was found to open " +
                                                          box.lbUrl->text().trimmed().toStdString()}));
}

// The desktop's opener starts but finds no program for the link: the box
// says so, as when no opener started at all, and the window did not wait.
TEST(AboutBox, AnOpenerThatFailsLaterIsTold) {
  platform::RecordingNotifier notes;
  // Built before the click, so that its script is the first xdg-open found in PATH; the script
  // ends with status 3.
  testsupport::FakeOpener opener(3);
  TAboutBox box;  // opens links with the desktop's opener
  Click(box.lbUrl);
  // Right after the click the opener's end has not been handled yet, so a message here would mean
  // that the window had waited for it.
  EXPECT_TRUE(notes.messages.empty());
  // Limits the wait to five seconds, so a message that never comes fails the comparison instead of
  // hanging the test.
  QElapsedTimer t;
  t.start();
  while (notes.messages.empty() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // The status in brackets is the script's own exit code, which shows that the message comes from
  // its ending and not from a failed start.
  EXPECT_EQ(notes.messages, std::vector<std::string>{"No program was found to open " +
                                                     box.lbUrl->text().trimmed().toStdString() +
                                                     " (the opener ended with status 3)"});
}

}  // namespace

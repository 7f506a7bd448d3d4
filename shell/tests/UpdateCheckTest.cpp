/*
 * Exercises the update check from parsing version numbers up to handing a downloaded archive to
 * the updater program. The first tests call the parsing functions directly; the rest use a fixture
 * that runs a local HTTPS server, trusts its certificate and points the third mirror at it. A
 * typical test publishes a version file and an archive, runs the check, then the download, and
 * looks at the outcome, the status text and the two temporary folders. The mirror list and fetch
 * settings are process-wide, so the fixture saves and restores them around each test. A release
 * has to be published before it is spoiled, since publishing overwrites both bodies.
 */
#include "UpdateCheck.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSslSocket>
#include <memory>

#include "Folders.h"
#include "HttpsFetcher.h"
#include "HttpsTestServer.h"
#include "IniFile.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "ProgramVersion.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::HttpsTestServer;
using testsupport::ReadBytes;
using testsupport::TestCertificate;
using testsupport::WaitUntil;
using testsupport::WriteBytes;

namespace {

TEST(UpdateVersions, CompareNumberByNumber) {
  struct Case {
    const char* offered;
    const char* own;
    bool newer;
  };
  const Case cases[] = {
      {"3.3.0.2 beta", "3.3.0.1", true},
      {"3.3.0.1", "3.3.0.1", false},
      {"3.3.10.0", "3.4.0.0", false},  // joined digits would call this newer
      {"3.4.0.0", "3.3.10.0", true},
      {"3.0", "3.0.0.0", false},
      {"3.0.0.0", "3.0", false},
      {"3.0.0.1", "3.0", true},
      {"3.3.0.1.9", "3.3.0.1", false},  // only four numbers count
      {"10.0.0.0", "9.65535.65535.65535", true},
      {"", "0.0.0.0", false},
      {"abc", "0.0.0.0", false},
      {"3.65536", "0.0.0.0", false},
      {"3..1", "0.0.0.0", false},
      {"-3.1", "0.0.0.0", false},
      {"3.x.0.0", "0.0.0.0", false},
      {"4.0.0.0", "abc", false},  // an unreadable own version offers nothing
  };
  for (const Case& c : cases) EXPECT_EQ(shell::IsNewerVersion(c.offered, c.own), c.newer) << c.offered << " vs " << c.own;
  EXPECT_EQ(shell::ParseVersion("3.0"), (std::array<int, 4>{3, 0, 0, 0}));
  // Leading blanks and anything after the first word are ignored, so a label such as "beta" does
  // not make a version unreadable.
  EXPECT_EQ(shell::ParseVersion("  3.3.0.2 beta"), (std::array<int, 4>{3, 3, 0, 2}));
  EXPECT_EQ(shell::FirstWord("3.3.0.2 beta"), "3.3.0.2");
}

TEST(UpdateVersions, OwnVersionIsTheBuildVersionInFourNumbers) {
  EXPECT_EQ(shell::OwnVersion(), KAPROL_EXPECTED_VERSION);
  EXPECT_EQ(shell::ShowFileVersion(shell::ProgramFileVersion()), "Version: " KAPROL_EXPECTED_VERSION);
  // Two 32-bit words hold the four numbers, high half first: 0x00030003 gives 3 and 3, 0x00000001
  // gives 0 and 1.
  EXPECT_EQ(shell::ShowFileVersion({0x00030003, 0x00000001}), "Version: 3.3.0.1");
  // Halves at their limits show that they are taken as unsigned and do not spill into each other:
  // 0xFFFF0000 gives 65535 and 0, 0x0001FFFF gives 1 and 65535.
  EXPECT_EQ(shell::ShowFileVersion({0xFFFF0000, 0x0001FFFF}), "Version: 65535.0.1.65535");
}

// A release counts as verifiable only with both a positive whole size and a digest of 64 hex
// digits in either case. One good value does not make up for a bad other one.
TEST(UpdateVersions, VersionFileSizeAndDigestMustBeWellFormed) {
  const fs::path file = testsupport::MakeTempDir("verfile") / "Kaprol3.ini";
  // SHA-256 is 32 bytes, hence 64 hex digits. The cases below try 63 digits, and 63 digits plus a
  // "g", which has the right length but is not hex.
  const std::string sha(64, 'a');
  struct Case {
    std::string size, digest;
    bool verifiable;
  };
  const Case cases[] = {
      {"1234", sha, true},
      {" 1234 ", std::string(64, 'F'), true},
      {"0", sha, false},
      {"-5", sha, false},
      {"12a", sha, false},
      {"", sha, false},
      {"99999999999999999999", sha, false},
      {"1234", std::string(63, 'a'), false},
      {"1234", std::string(63, 'a') + "g", false},
      {"1234", "", false},
  };
  for (const Case& c : cases) {
    // The same file is rewritten for each case, so the result has to come from a fresh read. The
    // twenty-digit size does not fit in 64 bits and must be refused, not wrapped or clamped.
    WriteBytes(file, "[Kaprol3]\nVersion=3.3.0.2 beta\nSize=" + c.size + "\nSha256=" + c.digest + "\n");
    const shell::VersionFileInfo info = shell::ReadVersionFile(file);
    EXPECT_EQ(info.Verifiable(), c.verifiable) << c.size << " " << c.digest;
    // The version is still read when size or digest is unusable; the check needs it to tell
    // "cannot be verified" from "not newer".
    EXPECT_EQ(info.version, "3.3.0.2");
  }
  // Keys count only inside the [Kaprol3] section; a version under another heading reads as empty.
  WriteBytes(file, "[Other]\nVersion=9.9.9.9\n");
  EXPECT_EQ(shell::ReadVersionFile(file).version, "");
}

TEST(UpdateMirrorsTable, ThreeHttpsMirrorsAndTheThirdByDefault) {
  const auto& m = shell::DefaultUpdateMirrors();
  ASSERT_EQ(m.size(), 3u);
  for (const auto& x : m) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(x.base.rfind("https://", 0), 0u) << x.base;
    // File names are appended to the base as plain text, so a base without the final slash would
    // give a wrong address.
    EXPECT_EQ(x.base.back(), '/');
  }
  EXPECT_EQ(shell::MirrorFromName(m[0].name), 0);
  EXPECT_EQ(shell::MirrorFromName(m[1].name), 1);
  EXPECT_EQ(shell::MirrorFromName(m[2].name), 2);
  // A name that matches no mirror, the empty one included, falls back to index 2, so a stale
  // stored setting still selects a usable entry.
  for (const char* other : {"-1", "", "Unknown mirror"}) EXPECT_EQ(shell::MirrorFromName(other), 2) << other;
}

// Certificates are made once per process: openssl takes a moment.
struct Certificates {
  // Must stay the first member: members are initialized in order of declaration, and the three
  // certificates below are written into this folder.
  fs::path dir = testsupport::MakeTempDir("certs");
  TestCertificate good = testsupport::MakeCertificate(dir, "good", "IP:127.0.0.1");
  TestCertificate otherHost = testsupport::MakeCertificate(dir, "other", "DNS:other.example.org");
  // Names the right address but is left out of the trusted list, so here trust alone is what
  // fails.
  TestCertificate untrusted = testsupport::MakeCertificate(dir, "untrusted", "IP:127.0.0.1");
};

// Gives each test its own server, data folder and program folder, while the certificates are
// shared by the whole suite. Tests reach the code under test through Check and Download, which
// turn its signals into return values.
class UpdateCheckServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { certs_ = new Certificates; }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }

  void SetUp() override {
    // A missing TLS backend is a broken installation, not a reason to skip.
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt has no TLS backend";
    ASSERT_TRUE(certs_->good.valid() && certs_->otherHost.valid() && certs_->untrusted.valid()) << "openssl";
    // Both settings are copied before anything below changes them; TearDown writes the copies
    // back, so later tests in the process see the earlier values.
    savedFetch_ = platform::fetchSettings();
    savedMirrors_ = shell::updateSettings().mirrors;
    platform::fetchSettings().extraCaCertificates = {certs_->good.certificate, certs_->otherHost.certificate};
    // A short limit keeps the stalled transfer case quick. It also means that a pause of 300 ms in
    // the local server would count as a stall.
    platform::fetchSettings().stallTimeoutMs = 300;
    // The trailing slash is needed because file names are joined to DataDir as strings.
    platform::DataDir = testsupport::MakeTempDir("data").string() + "/";
    programDir_ = testsupport::MakeTempDir("program");
    platform::SetProgramDir(programDir_.string());
    // The server has to run before UseBase, which needs its actual address.
    server_ = std::make_unique<HttpsTestServer>(certs_->good);
    ASSERT_TRUE(server_->Listening());
    UseBase(server_->Base().toStdString());
  }
  void TearDown() override {
    platform::fetchSettings() = savedFetch_;
    shell::updateSettings().mirrors = savedMirrors_;
  }

  // Only the third mirror, the default one, gets a working base. The other two point at port 1,
  // where a connection is expected to be refused, so a check that picks the wrong mirror shows up
  // as no contact.
  void UseBase(const std::string& base) {
    shell::updateSettings().mirrors = {
        {"One", "https://127.0.0.1:1/", "", "", ""},
        {"Two", "https://127.0.0.1:1/", "", "", ""},
        {"Three", base, "", "", ""},
    };
  }

  // Publishes a release: version file with the archive's size and digest.
  void Publish(HttpsTestServer& s, const QByteArray& archive, const char* version = "3.3.0.2 beta") {
    // Size and digest are computed from the same bytes that are served, so a test makes a mismatch
    // by altering a route afterwards. Only the body is assigned: a status, redirect or sendOnly
    // set on an existing route stays in force.
    s.routes["/Kaprol3.ini"].body = QByteArray("[Kaprol3]\r\nVersion=") + version + "\r\nSize=" +
                                    QByteArray::number(archive.size()) + "\r\nSha256=" +
                                    QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex() + "\r\n";
    s.routes["/ftp/Kaprol3.zip"].body = archive;
  }

  // Runs one check to its end and returns the outcome. The slot is connected before CheckVersion
  // is called, so a result emitted during that call is caught too.
  shell::CheckOutcome Check(shell::UpdateCheck& c) {
    std::optional<shell::CheckOutcome> outcome;
    QObject::connect(&c, &shell::UpdateCheck::CheckDone, [&](shell::CheckOutcome o) { outcome = o; });
    c.CheckVersion();
    EXPECT_TRUE(WaitUntil([&] { return outcome.has_value(); }));
    // A timeout has already been recorded as a failure by the line above; the fallback only avoids
    // reading an empty optional. A test expecting NoContact therefore cannot pass because nothing
    // happened.
    return outcome.value_or(shell::CheckOutcome::NoContact);
  }
  // Works like Check, for the download. False means a failed download or a timeout, and the
  // timeout also fails the test by itself.
  bool Download(shell::UpdateCheck& c) {
    std::optional<bool> ok;
    QObject::connect(&c, &shell::UpdateCheck::DownloadDone, [&](bool b) { ok = b; });
    c.DownloadRelease();
    EXPECT_TRUE(WaitUntil([&] { return ok.has_value(); }));
    return ok.value_or(false);
  }
  // Files in the program folder besides the ones named.
  std::vector<std::string> ProgramFiles() {
    std::vector<std::string> names;
    // Lists every entry, folders and links included, without descending, so a forgotten temporary
    // file cannot go unnoticed.
    for (const auto& e : fs::directory_iterator(programDir_)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  static Certificates* certs_;
  platform::FetchSettings savedFetch_;
  std::vector<shell::UpdateMirror> savedMirrors_;
  fs::path programDir_;
  std::unique_ptr<HttpsTestServer> server_;
  // Collects the messages the code would show to the user, so tests can compare their texts or
  // check that there were none.
  platform::RecordingNotifier notes_;
};
Certificates* UpdateCheckServerTest::certs_ = nullptr;

// 24 bytes of text and 5000 of filler make 5024. The spoiled variants rely on this length: they
// cut 10 bytes, change byte 100 or stop after 1000.
const QByteArray kArchive = QByteArray("PK fake release archive ") + QByteArray(5000, 'z');

// Follows the whole path in its required order: check, download, then handover. Each stage is
// examined before the next, because the handover removes the version file that the check stored.
TEST_F(UpdateCheckServerTest, NewerReleaseIsOfferedFetchedVerifiedAndHandedOver) {
  Publish(*server_, kArchive);
  // An unrelated section is put in first, to show later that the handover adds its keys to
  // loc4.ini and does not replace the file.
  WriteBytes(fs::path(platform::DataDir) / "loc4.ini", "[EdiForm]\nFont=Courier\n");
  WriteBytes(programDir_ / "KapUpd", "updater");
  shell::UpdateCheck c;
  EXPECT_EQ(Check(c), shell::CheckOutcome::Newer);
  EXPECT_EQ(c.NewVersion(), "3.3.0.2");
  EXPECT_EQ(c.StatusText(), "New version available ");
  EXPECT_TRUE(fs::exists(platform::DataDir + "Kaprol3.ini"));

  ASSERT_TRUE(Download(c));
  EXPECT_EQ(ReadBytes(programDir_ / "Kaprol3.zip"), kArchive.toStdString());
  EXPECT_EQ(c.StatusText().toStdString(), "Connecting to " + server_->Base().toStdString() + "ftp/[Kaprol3.zip]");
  // The exact list also proves that no partial download is left beside the finished archive.
  EXPECT_EQ(ProgramFiles(), (std::vector<std::string>{"KapUpd", "Kaprol3.zip"}));

  // Records program starts, so the test can read the path and working folder handed over.
  platform::RecordingStarter starter;
  bool closed = false;
  ASSERT_TRUE(c.StartUpdater([&] { closed = true; }));
  EXPECT_TRUE(closed);
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(fs::path(starter.started[0]), programDir_ / "KapUpd");
  EXPECT_EQ(starter.workDirs[0], platform::ProgramDir());
  platform::IniFile loc4(platform::DataDir + "loc4.ini");
  EXPECT_EQ(loc4.ReadString("VerForm", "NewVersion", ""), "3.3.0.2");
  // The default passed here is empty, so reading "0" proves that the key was written.
  EXPECT_EQ(loc4.ReadString("VerForm", "Restore", ""), "0");
  EXPECT_EQ(loc4.ReadString("VerForm", "Server", ""), "Three");
  EXPECT_EQ(loc4.ReadString("EdiForm", "Font", ""), "Courier");
  EXPECT_FALSE(fs::exists(platform::DataDir + "Kaprol3.ini"));
  EXPECT_TRUE(notes_.messages.empty());
}

// An equal, older, empty or unreadable version is an answer from the server and not a lost
// contact, so the outcome is NotNewer and not NoContact.
TEST_F(UpdateCheckServerTest, EqualOrMissingVersionIsNotNewer) {
  for (const char* version : {KAPROL_EXPECTED_VERSION, "", "abc", "2.9.9.9"}) {
    Publish(*server_, kArchive, version);
    shell::UpdateCheck c;
    EXPECT_EQ(Check(c), shell::CheckOutcome::NotNewer) << version;
    EXPECT_EQ(c.StatusText(), "New version not available");
    // Nor is anything fetched when asked anyway: never a downgrade.
    EXPECT_FALSE(Download(c));
    EXPECT_FALSE(fs::exists(programDir_ / "Kaprol3.zip"));
  }
  // The server's request list runs across all four turns, so this covers every version tried
  // above.
  EXPECT_FALSE(server_->requested.contains("/ftp/Kaprol3.zip"));
}

TEST_F(UpdateCheckServerTest, RedirectsAreFollowedOnlyToHttps) {
  Publish(*server_, kArchive);
  // The route is copied before the next line overwrites it with the redirect; in the other order
  // the redirect would point to itself.
  server_->routes["/moved/Kaprol3.ini"] = server_->routes["/Kaprol3.ini"];
  server_->routes["/Kaprol3.ini"] = {302, {}, server_->Base() + "moved/Kaprol3.ini"};
  shell::UpdateCheck c;
  EXPECT_EQ(Check(c), shell::CheckOutcome::Newer);
}

TEST_F(UpdateCheckServerTest, NoContactLeavesNothingWritten) {
  HttpsTestServer untrusted(certs_->untrusted), otherHost(certs_->otherHost);
  // All servers publish a valid newer release, so the refusal can come only from the connection
  // and not from the content.
  for (HttpsTestServer* s : {&untrusted, &otherHost}) Publish(*s, kArchive);
  Publish(*server_, kArchive);
  // Same host and port with only the scheme changed, so a plain connection attempt would reach
  // this server and be counted.
  QByteArray httpBase = server_->Base();
  httpBase.replace("https://", "http://");

  struct Case {
    const char* what;
    std::string base;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"no version file", server_->Base().toStdString() + "empty/", [] {}},
      {"untrusted certificate", untrusted.Base().toStdString(), [] {}},
      {"certificate for another host", otherHost.Base().toStdString(), [] {}},
      {"http base", httpBase.toStdString(), [] {}},
      {"redirect to http",
       server_->Base().toStdString() + "r/",
       [&] { server_->routes["/r/Kaprol3.ini"] = {302, {}, httpBase + "Kaprol3.ini"}; }},
      {"oversized version file",
       server_->Base().toStdString() + "big/",
       [&] { server_->routes["/big/Kaprol3.ini"].body = "[Kaprol3]\nVersion=9.0.0.0\n" + QByteArray(70000, ';'); }},
      {"closed port", "https://127.0.0.1:1/", [] {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.prepare();
    // The mirror list is set before the UpdateCheck is built, so each turn works with its own
    // base.
    UseBase(k.base);
    const int requestsBefore = int(server_->requested.size());
    const int connectionsBefore = server_->connections;
    shell::UpdateCheck c;
    EXPECT_EQ(Check(c), shell::CheckOutcome::NoContact);
    EXPECT_EQ(c.StatusText(), "Contact not established");
    // The data folder is shared by all turns, so a file written by any of them would be found
    // here.
    EXPECT_FALSE(fs::exists(platform::DataDir + "Kaprol3.ini"));
    if (k.base == httpBase.toStdString()) {
      // A plain http base is refused before any connection is opened.
      EXPECT_EQ(server_->connections, connectionsBefore);
    }
    if (k.base.find("/r/") != std::string::npos) {
      // Exactly one more request: the redirect itself was fetched, its http target was not.
      EXPECT_EQ(server_->requested.size(), requestsBefore + 1);
    }
  }
  // With a bad certificate the TLS handshake fails first, so these servers never see a request.
  EXPECT_TRUE(untrusted.requested.isEmpty());
  EXPECT_TRUE(otherHost.requested.isEmpty());
}

// Whatever goes wrong with a download, the archive already in place must stay as it was and
// nothing may be left beside it. The user is told whether a file came and failed its check, or no
// file came at all.
TEST_F(UpdateCheckServerTest, BadArchivesNeverBecomeKaprol3Zip) {
  WriteBytes(programDir_ / "Kaprol3.zip", "older archive");
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string says;  // in the box
    // Most cases pass the check and fail in the download; the two without a usable size or digest
    // override this.
    shell::CheckOutcome checked = shell::CheckOutcome::Newer;
  };
  // One byte is exchanged and the length stays 5024, so the size test passes and only the digest
  // can tell.
  const QByteArray flipped = QByteArray(kArchive).replace(100, 1, "Y");
  const std::string size = std::to_string(kArchive.size());
  // Doubles as a marker: a case with this text expects the general status and box, another text is
  // the exact box message of a failed check.
  const std::string noSuccess = "No success ";
  const std::vector<Case> cases = {
      // A file that came but is not the published one failed its check.
      {"short", [&] { server_->routes["/ftp/Kaprol3.zip"].body.chop(10); },
       "Kaprol3.zip failed its check: " + std::to_string(kArchive.size() - 10) + " bytes where the version file gives " +
           size + "; it was not kept"},
      {"oversized", [&] { server_->routes["/ftp/Kaprol3.zip"].body.append("more bytes"); },
       "Kaprol3.zip failed its check: more than the " + size + " bytes the version file gives; it was not kept"},
      {"wrong digest", [&] { server_->routes["/ftp/Kaprol3.zip"].body = flipped; },
       "Kaprol3.zip failed its check: its SHA-256 differs from the one the version file gives; it was not kept"},
      // No file came.
      {"stalled", [&] { server_->routes["/ftp/Kaprol3.zip"].sendOnly = 1000; }, noSuccess},
      {"missing", [&] { server_->routes.remove("/ftp/Kaprol3.zip"); }, noSuccess},
      // Said at once by the check; a download asked for anyway still fails.
      {"no size", [&] { server_->routes["/Kaprol3.ini"].body.replace("Size=", "Sise="); }, noSuccess,
       shell::CheckOutcome::Unverifiable},
      {"no digest", [&] { server_->routes["/Kaprol3.ini"].body.replace("Sha256=", "Sha255="); }, noSuccess,
       shell::CheckOutcome::Unverifiable},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Publish(*server_, kArchive);
    // Publish leaves sendOnly alone, so the 1000 set by the stalled case would otherwise carry
    // over; -1 sends the whole body.
    server_->routes["/ftp/Kaprol3.zip"].sendOnly = -1;
    k.spoil();
    shell::UpdateCheck c;
    ASSERT_EQ(Check(c), k.checked);
    EXPECT_FALSE(Download(c));
    EXPECT_EQ(c.StatusText().toStdString(), k.says == noSuccess ? noSuccess : "Kaprol3.zip failed its check");
    EXPECT_EQ(c.FailureMessage(), k.says == noSuccess ? "Address not valid" : k.says);
    EXPECT_EQ(ReadBytes(programDir_ / "Kaprol3.zip"), "older archive");
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"Kaprol3.zip"});
  }
  // Without a size and digest there is no download at all.
  EXPECT_EQ(server_->requested.count("/ftp/Kaprol3.zip"), 5);
}

TEST_F(UpdateCheckServerTest, ANewVersionThatCannotBeVerifiedIsSaidAtOnce) {
  for (const char* drop : {"Size=", "Sha256="}) {
    SCOPED_TRACE(drop);
    Publish(*server_, kArchive);
    // Renaming the key leaves the rest of the file valid, so the version is still read and found
    // newer.
    server_->routes["/Kaprol3.ini"].body.replace(drop, "Other=");
    shell::UpdateCheck c;
    EXPECT_EQ(Check(c), shell::CheckOutcome::Unverifiable);
    EXPECT_EQ(c.StatusText(), "New version cannot be verified");
    EXPECT_EQ(c.NewVersion(), "3.3.0.2");
  }
  EXPECT_FALSE(server_->requested.contains("/ftp/Kaprol3.zip"));
}

// Where the file system has no unnamed files, a killed download leaves
// "Kaprol3.zip." and six letters behind.
TEST_F(UpdateCheckServerTest, TheNextCheckRemovesWhatAKilledDownloadLeft) {
  Publish(*server_, kArchive);
  const std::vector<std::string> leftovers = {"Kaprol3.zip.tslRuS", "Kaprol3.zip.AbCdEf"};
  // Near misses of the pattern: five letters, seven letters, a hyphen, no dot, another archive
  // name. "Folder" and "LinkTo" do have six letters and are spared because they are not regular
  // files.
  const std::vector<std::string> others = {"Kaprol3.zip", "Kaprol3.zip.tslRu", "Kaprol3.zip.tslRuSx", "Kaprol3.zip.ab-def",
                                           "Kaprol3.zipXabcdef", "Other.zip.abcdef", "Kaprol3.zip.Folder",
                                           "Kaprol3.zip.LinkTo"};
  for (const std::string& n : leftovers) WriteBytes(programDir_ / n, "partial");
  for (const std::string& n : others) {
    // The link points at the regular file Kaprol3.zip, so a test that followed links would take it
    // for a leftover and delete it.
    if (n == "Kaprol3.zip.Folder") fs::create_directory(programDir_ / n);
    else if (n == "Kaprol3.zip.LinkTo") fs::create_symlink(programDir_ / "Kaprol3.zip", programDir_ / n);
    else WriteBytes(programDir_ / n, "keep");
  }
  shell::UpdateCheck c;
  EXPECT_EQ(Check(c), shell::CheckOutcome::Newer);
  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ProgramFiles(), expected);
}

TEST_F(UpdateCheckServerTest, TheArchiveIsCheckedAgainstTheMirrorItComesFrom) {
  // The check ran on mirror 3; the user then picks mirror 2, which publishes another build.
  Publish(*server_, kArchive);
  HttpsTestServer second(certs_->good);
  // 11 bytes longer, 5035 against 5024, so checking it against the first mirror's version file
  // would refuse it as oversized.
  const QByteArray otherBuild = kArchive + "other build";
  Publish(second, otherBuild, "3.3.0.3");
  shell::updateSettings().mirrors[1].base = second.Base().toStdString();
  shell::UpdateCheck c;
  ASSERT_EQ(Check(c), shell::CheckOutcome::Newer);
  c.SetMirror(1);
  // Succeeds only if the download reads the version file of the mirror now selected instead of
  // reusing the values from the check.
  ASSERT_TRUE(Download(c));
  EXPECT_EQ(ReadBytes(programDir_ / "Kaprol3.zip"), otherBuild.toStdString());
  EXPECT_EQ(c.NewVersion(), "3.3.0.3");
}

// Both ways a handover can fail must leave the program open and tell the user once.
TEST_F(UpdateCheckServerTest, HandoverFailures) {
  shell::UpdateCheck c;
  platform::RecordingStarter starter;
  bool closed = false;
  // No updater beside the program.
  EXPECT_FALSE(c.StartUpdater([&] { closed = true; }));
  ASSERT_EQ(notes_.messages.size(), 1u);
  EXPECT_EQ(notes_.messages[0], "Program not found: KapUpd");
  EXPECT_TRUE(starter.started.empty());
  // The missing updater is noticed before the handover data is written.
  EXPECT_FALSE(fs::exists(platform::DataDir + "loc4.ini"));
  // An updater that does not start.
  WriteBytes(programDir_ / "KapUpd", "updater");
  // Makes the starter report failure, although the updater file now exists.
  starter.result = false;
  EXPECT_FALSE(c.StartUpdater([&] { closed = true; }));
  ASSERT_EQ(notes_.messages.size(), 2u);
  EXPECT_EQ(notes_.messages[1], "File cannot be opened");
  // The flag is shared by both attempts, so neither of them may have called the close function.
  EXPECT_FALSE(closed);
}

}  // namespace

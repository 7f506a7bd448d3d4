#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include "FreshFolders.h"
#include "AMClock.h"
#include "AlertFile.h"
#include "AlmForm.h"
#include "Clock.h"
#include "EggForm.h"
#include "Folders.h"
#include "HttpsFetcher.h"
#include "HttpsTestServer.h"
#include "IniFile.h"
#include "LoadForm.h"
#include "Locale.h"
#include "MamForm.h"
#include "MessForm.h"
#include "MonvelForm.h"
#include "Notifier.h"
#include "ProgramStarter.h"
#include "RateDownload.h"
#include "SingleInstance.h"
#include "SoundPlayer.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "TestServers.h"
#include "UpdateCheck.h"
#include "VantorForm.h"
#include "VerForm.h"
#include "ZoneGuard.h"

// What runs while the main window goes to the tray and comes back, and what a
// second start does to a hidden or minimized main window.
namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

std::string S(year_month_day d) { return std::to_string(shell::DaySerial(d)); }

class TrayCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const FreshFolders f = UseFreshQuietFolders();
    prog = f.prog;
    data = f.data;
    TEggForm::RestoreDelayMs = 0;
  }
  void TearDown() override {
    DestroyStartupForms();
    platform::SetProgramDir("");
    TEggForm::RestoreDelayMs = 2500;
  }

  // Time passes with the main clock running: one tick a second.
  void Pass(seconds s) {
    for (int i = 0; i < s.count(); ++i) {
      clock.Advance(seconds(1));
      MamForm->AMClock1->ClockTick();
    }
  }
  // The tray icon's right click hides the main window, the left one shows it.
  static void TrayCycle() {
    MamForm->TrayClick(false);
    ASSERT_FALSE(MamForm->isVisible());
  }
  static void TrayBack() {
    MamForm->TrayClick(true);
    ASSERT_TRUE(MamForm->isVisible());
  }
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  testsupport::ZoneGuard zone{"UTC"};
  fs::path prog, data;
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeClock clock{sys_days{2026y / March / 15} + hours{12}};
  platform::RecordingNotifier notes;
  platform::FakeSoundPlayer player;
};

TEggForm* OpenEgg() {
  MamForm->findChild<QAction*>("EggClock1")->trigger();
  return EggForm;
}

}  // namespace

TEST_F(TrayCycleTest, CountdownRunsOnInTheTrayAndRingsOnTime) {
  StartMainWindow();
  TEggForm* egg = OpenEgg();
  ASSERT_NE(egg, nullptr);
  ASSERT_TRUE(egg->rbAlarm->isChecked());
  egg->edHrs->setText("0");
  egg->edMin->setText("2");
  egg->edSec->setText("00");
  egg->btOk->click();
  Pass(seconds(4));
  EXPECT_EQ(egg->edSec->text(), "56");

  // Hidden at 0:01:56 and shown at 0:01:52: the countdown goes on.
  TrayCycle();
  Pass(seconds(4));
  TrayBack();
  EXPECT_FALSE(egg->EggStopped());
  EXPECT_EQ(egg->btOk->palette().color(QPalette::ButtonText), QColor(Qt::red));
  Pass(seconds(2));
  EXPECT_EQ(egg->edMin->text(), "1");
  EXPECT_EQ(egg->edSec->text(), "50");

  // It ends while the main window and the egg window are away: the egg
  // window comes forward and rings, on time.
  TrayCycle();
  egg->hide();
  Pass(seconds(109));
  EXPECT_FALSE(egg->EggStopped());
  EXPECT_TRUE(player.plays.empty());
  Pass(seconds(1));
  EXPECT_TRUE(egg->EggStopped());
  EXPECT_TRUE(egg->isVisible());
  EXPECT_TRUE(WaitFor([&] { return player.plays.size() == 1u; }));
  // The window came back as it was: the countdown's start values return.
  EXPECT_TRUE(egg->rbAlarm->isChecked());
  EXPECT_TRUE(WaitFor([&] { return egg->edMin->text() == "2"; }));
  EXPECT_EQ(egg->edSec->text(), "00");
}

TEST_F(TrayCycleTest, StopwatchCountsTheTimeInTheTray) {
  WriteBytes(data / "settings.ini", "[EggForm]\nStopWatch=1\n");
  StartMainWindow();
  TEggForm* egg = OpenEgg();
  ASSERT_TRUE(egg->rbTime->isChecked());
  egg->btOk->click();
  Pass(seconds(10));
  TrayCycle();
  Pass(seconds(55));
  TrayBack();
  Pass(seconds(1));
  EXPECT_EQ(egg->edMin->text(), "1");
  EXPECT_EQ(egg->edSec->text(), "06");
  // Closing still stops it, and the next showing starts from the settings.
  egg->close();
  Pass(seconds(5));
  EXPECT_TRUE(egg->EggStopped());
  OpenEgg();
  EXPECT_EQ(egg->edSec->text(), "06");
  Pass(seconds(3));
  EXPECT_EQ(egg->edSec->text(), "06");
}

// The alert pass runs on in the tray; showing the window again runs it once
// more, which fires nothing twice.
TEST_F(TrayCycleTest, AlertsFireInTheTrayOnceAcrossTheShowing) {
  WriteBytes(data / "Kaprol3.txt", S(2026y / March / 15) + "\t1203\tDaily\t1\tb.wav\t\tTea\n");
  StartMainWindow();
  TrayCycle();
  Pass(seconds(180));
  EXPECT_EQ(player.plays.size(), 1u);
  ASSERT_NE(MessForm, nullptr);
  EXPECT_TRUE(MessForm->lbMessage->text().contains("Tea"));
  TrayBack();
  Pass(seconds(60));
  EXPECT_EQ(player.plays.size(), 1u);
  EXPECT_EQ(ReadBytes(data / "Kaprol3.txt"), S(2026y / March / 16) + "\t1203\tDaily\t1\tb.wav\t\tTea\n");
}

TEST_F(TrayCycleTest, OpenAlmaKeepsItsDayAcrossATrayCycle) {
  StartMainWindow();
  MamForm->Alma1->trigger();
  ASSERT_NE(AlmForm, nullptr);
  const QString today = AlmForm->lbToday->text(), events = AlmForm->Memo1->toPlainText();
  TrayCycle();
  Pass(seconds(120));
  TrayBack();
  EXPECT_TRUE(AlmForm->isVisible());
  EXPECT_EQ(AlmForm->lbToday->text(), today);
  EXPECT_EQ(AlmForm->Memo1->toPlainText(), events);
}

// An open Alma at 23:58:30; 20 seconds after midnight it shows the new day.
TEST_F(TrayCycleTest, OpenAlmaTurnsToTheNextDayWithTheClock) {
  clock.Set(sys_days{2024y / April / 7} + hours{23} + minutes{58} + seconds{30});
  StartMainWindow();
  MamForm->Alma1->trigger();
  ASSERT_NE(AlmForm, nullptr);
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    7.4.2024  Sunday");
  const QString sundayTomorrow = AlmForm->Memo2->toPlainText();
  Pass(seconds(110));
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    8.4.2024  Monday");
  EXPECT_EQ(AlmForm->lbTomorrow->text(), "Tomorrow    9.4.2024  Tuesday");
  // Monday's events move up from the tomorrow memo.
  EXPECT_EQ(AlmForm->Memo1->toPlainText(), sundayTomorrow);

  // A hidden Alma turns when it is shown next.
  clock.Set(sys_days{2024y / April / 9} + hours{9});
  AlmForm->close();
  Pass(seconds(60));
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    8.4.2024  Monday");
  MamForm->ShowAlmForm();
  EXPECT_EQ(AlmForm->lbToday->text(), "Today    9.4.2024  Tuesday");
}

// A second start: the running copy's window comes back from the taskbar or
// the tray, shown normal, raised and active.
TEST_F(TrayCycleTest, SecondStartBringsBackTheMinimizedOrHiddenWindow) {
  StartMainWindow();
  const fs::path folder = MakeTempDir("lock");
  shell::DataFolderLock running(folder.string());
  ASSERT_EQ(running.Acquire(), shell::DataFolderLock::Result::Acquired);
  AnswerLaterStarts(running);

  const std::function<void()> away[] = {
      [] { MamForm->showMinimized(); },
      [] { MamForm->TrayClick(false); },
      [] {
        MamForm->TrayClick(false);
        MamForm->showMinimized();
        MamForm->hide();
      },
  };
  for (std::size_t i = 0; i < std::size(away); ++i) {
    away[i]();
    ASSERT_TRUE(MamForm->isMinimized() || !MamForm->isVisible()) << i;
    shell::DataFolderLock second(folder.string());
    ASSERT_EQ(second.Acquire(), shell::DataFolderLock::Result::HeldByOther);
    ASSERT_EQ(second.HandOver(), shell::DataFolderLock::Handover::Shown);
    EXPECT_TRUE(WaitFor([] { return MamForm->isVisible() && !MamForm->isMinimized(); })) << i;
    // The window system's focus (offscreen the widget layer misses a second activation).
    EXPECT_TRUE(WaitFor([] { return MamForm->windowHandle()->isActive(); })) << i;
  }
  // The tray icon's left click, too, brings a minimized window back.
  MamForm->showMinimized();
  MamForm->TrayClick(true);
  EXPECT_FALSE(MamForm->isMinimized());
  EXPECT_TRUE(MamForm->isVisible());
}

// A rate download goes on while the main window is in the tray: its thread
// waits for the main thread with every chunk, so the window goes away while
// the transfer runs. It ends whole, once, whether it ends in the tray or
// after the window came back, and the converter still shows its rates.
TEST_F(TrayCycleTest, RateDownloadEndsWholeOnceAcrossATrayCycle) {
  using namespace kolvextest;
  const struct {
    const char* what;
    bool endsInTheTray;
  } cases[] = {{"ends in the tray", true}, {"ends after the showing", false}};
  StartMainWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(platform::DataDir + "kolvex.ini", "[MonvelForm]\nDate=1.12.2026\nEUR=1.0000\nUSD=1.1650\n");
    const QByteArray response = HttpResponse(FixturePage());
    PageServer server({response});
    MamForm->Kolvex1->trigger();
    ASSERT_NE(MonvelForm, nullptr);
    TMonvelForm* conv = MonvelForm;
    ASSERT_EQ(conv->findChild<QLineEdit*>("edcUsd")->text(), "1.1650");
    conv->findChild<QLineEdit*>("edUrl")->setText(server.Url());
    conv->findChild<QAction*>("GetRates1")->trigger();
    QPointer<TLoadForm> load = LoadForm;
    ASSERT_FALSE(load.isNull());
    EXPECT_EQ(load->lvLataukset->topLevelItem(0)->text(1), "Loading");

    TrayCycle();
    if (c.endsInTheTray) {
      ASSERT_TRUE(WaitFor([&] { return load.isNull(); }));  // the parser closed it
    }
    TrayBack();
    ASSERT_TRUE(WaitFor([&] { return load.isNull(); }));
    ASSERT_TRUE(WaitFor([] { return kolvex::ThLataus::RunningCount() == 0; }));

    EXPECT_TRUE(conv->isVisible());
    EXPECT_EQ(conv->findChild<QLineEdit*>("edcUsd")->text(), "1.1651");
    EXPECT_EQ(conv->findChild<QLineEdit*>("edcJpy")->text(), "181.2346");
    EXPECT_EQ(conv->findChild<QLabel*>("lbDate")->text(), "15.12.2026");
    EXPECT_EQ(conv->findChild<QLabel*>("lbRefresh")->text(), "Updated:");
    EXPECT_EQ(ReadBytes(platform::DataDir + "Valuta.txt"), response.toStdString());
    // Nothing more happens later: one request, no second Loading window.
    QApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(LoadForm, nullptr);
    conv->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A folder-tree copy runs in the window's own loop: the tray's right and left
// clicks come in through that loop while files are being copied. The run goes
// on to its end, copies and lists every file once, and its window still shows
// the result with the main window back.
TEST_F(TrayCycleTest, CopyRunsOnAcrossATrayCycleAndEndsWhole) {
  const fs::path src = MakeTempDir("from"), dst = MakeTempDir("to") / "copy";
  std::set<std::string> expected;
  for (int d = 0; d < 4; ++d)
    for (int f = 0; f < 40; ++f) {
      const fs::path rel = fs::path("d" + std::to_string(d)) / ("f" + std::to_string(f) + ".txt");
      fs::create_directories((src / rel).parent_path());
      WriteBytes(src / rel, std::string(1000 + f, static_cast<char>('a' + d)));
      expected.insert(rel.string());
    }
  StartMainWindow();
  MamForm->Sprunta3->trigger();
  ASSERT_NE(VantorForm, nullptr);
  TVantorForm* copy = VantorForm;
  copy->FromBox->setEditText(QString::fromStdString(src.string() + "/"));
  copy->ToFolder->setEditText(QString::fromStdString(dst.string()));

  // The clicks arrive as the tray icon's would: queued, while the run yields.
  int yields = 0, hiddenAt = 0, shownAt = 0;
  bool showAsked = false, runningAtHide = false, runningAtShow = false;
  copy->OnYield = [&] {
    ++yields;
    if (yields == 1)
      QMetaObject::invokeMethod(MamForm, [&] {
        runningAtHide = copy->Running();
        MamForm->TrayClick(false);
        hiddenAt = yields;
      }, Qt::QueuedConnection);
    if (hiddenAt && !showAsked && yields >= hiddenAt + 20) {
      showAsked = true;
      QMetaObject::invokeMethod(MamForm, [&] {
        runningAtShow = copy->Running();
        MamForm->TrayClick(true);
        shownAt = yields;
      }, Qt::QueuedConnection);
    }
    // A slow disk: time passes with every file, so the loop gets its turns.
    clock.Advance(milliseconds(20));
  };
  copy->btCopy->click();
  ASSERT_FALSE(copy->Running());
  ASSERT_GT(hiddenAt, 0);
  ASSERT_GT(shownAt, hiddenAt);
  EXPECT_TRUE(runningAtHide);
  EXPECT_TRUE(runningAtShow);
  EXPECT_LT(shownAt, yields);
  EXPECT_TRUE(MamForm->isVisible());
  EXPECT_TRUE(copy->isVisible());

  std::set<std::string> copied, listed;
  for (const auto& e : fs::recursive_directory_iterator(dst))
    if (e.is_regular_file()) {
      const std::string rel = fs::relative(e.path(), dst).string();
      copied.insert(rel);
      EXPECT_EQ(ReadBytes(e.path()), ReadBytes(src / rel)) << rel;
    }
  EXPECT_EQ(copied, expected);
  for (int i = 0; i < copy->ListBox1->count(); ++i) listed.insert(copy->ListBox1->item(i)->text().toStdString());
  EXPECT_EQ(copy->ListBox1->count(), 160);
  EXPECT_EQ(listed.size(), 160u);
  EXPECT_EQ(copy->lblNumberFound->text(), "160 files copied, in all  160 KB");
  EXPECT_TRUE(copy->Label7->isVisible());

  // Recorded once; nothing runs again afterwards.
  QApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(copy->ListBox1->count(), 160);
  platform::IniFile ini(prog / "settings.ini");
  EXPECT_EQ(ini.ReadString("FromBox", "0", "").rfind(src.string() + "/_", 0), 0u);
  EXPECT_EQ(ini.ReadString("FromBox", "1", ""), "");
  EXPECT_EQ(copy->FromBox->count(), 1);
}

// The update check and the release download run while the event loop goes
// on: the main window goes to the tray and back during each. Each asks the
// mirror once, ends right, and the window shows its result after the cycle.
TEST_F(TrayCycleTest, UpdateCheckAndDownloadEndOnceAcrossATrayCycle) {
  const fs::path certs = MakeTempDir("certs");
  const testsupport::TestCertificate cert = testsupport::MakeCertificate(certs, "server", "IP:127.0.0.1");
  ASSERT_TRUE(cert.valid()) << "openssl";
  const platform::FetchSettings savedFetch = platform::fetchSettings();
  const std::vector<shell::UpdateMirror> savedMirrors = shell::updateSettings().mirrors;
  platform::fetchSettings().extraCaCertificates = {cert.certificate};
  testsupport::HttpsTestServer server(cert);
  const std::string base = server.Base().toStdString();
  shell::updateSettings().mirrors = {{"First", base, "https://one/open", "https://one/picked", "https://one/zip"},
                                     {"Second", base, "https://two/open", "https://two/picked", "https://two/zip"},
                                     {"Third", base, "https://three/open", "https://three/picked", "https://three/zip"}};
  const QByteArray archive = "release archive bytes";
  server.routes["/Kaprol3.ini"].body = "[Kaprol3]\nVersion=3.3.0.2\nSize=" + QByteArray::number(archive.size()) +
                                       "\nSha256=" +
                                       QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
  server.routes["/ftp/Kaprol3.zip"].body = archive;
  WriteBytes(prog / "KapUpd", "updater");
  platform::RecordingStarter starter;

  StartMainWindow();
  MamForm->Update1->trigger();
  ASSERT_FALSE(VerForm.isNull());
  TVerForm* ver = VerForm;
  int closings = 0;
  ver->CloseMainWindow = [&] { ++closings; };
  ASSERT_TRUE(ver->Check().Busy());
  TrayCycle();
  ASSERT_TRUE(WaitFor([&] { return !ver->Check().Busy(); }));
  TrayBack();
  EXPECT_TRUE(ver->isVisible());
  EXPECT_TRUE(ver->lbVersion2->isVisible());
  EXPECT_EQ(ver->lbVersion2->text(), "New version available 3.3.0.2");
  EXPECT_TRUE(ver->lbLoadZip->isVisible());
  EXPECT_EQ(server.requested, QList<QByteArray>{"/Kaprol3.ini"});

  // The download: away while it runs, back before it ends.
  server.requested.clear();
  ver->lbLoadZipClick();
  ASSERT_TRUE(ver->Check().Busy());
  TrayCycle();
  TrayBack();
  ASSERT_TRUE(WaitFor([&] { return closings > 0; }));
  QApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(ReadBytes(prog / "Kaprol3.zip"), archive.toStdString());
  EXPECT_EQ(server.requested, (QList<QByteArray>{"/Kaprol3.ini", "/ftp/Kaprol3.zip"}));
  EXPECT_TRUE(notes.messages.empty());

  delete VerForm.data();
  platform::fetchSettings() = savedFetch;
  shell::updateSettings().mirrors = savedMirrors;
}

/*
 * Drives the time form through its own widgets, with a stub time server on the loopback address, a
 * computer clock set by hand and a system clock that records requests instead of obeying them. A
 * test typically sets the computer clock, scripts the server's answer, opens the form, clicks a
 * button and then reads labels, status panels and recorded requests. The form, the time client
 * settings and the data folder are shared by the whole process, so the fixture sets them up afresh
 * and clears up between tests. Port and script must be in place before the click, and stored
 * settings before the form is created.
 */
#include "TimeForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <chrono>

#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "SystemClock.h"
#include "TempHome.h"
#include "TimeServerStub.h"

using namespace std::chrono;
using testsupport::TimeServerStub;

namespace {

// A local date and time as an instant.
system_clock::time_point Local(int y, int m, int d, int hh, int mm, int ss, int ms = 0) {
  // QDateTime takes the fields in the machine's own zone, so the expected texts such as 14:03:27
  // hold wherever the tests run.
  QDateTime t(QDate(y, m, d), QTime(hh, mm, ss, ms));
  return system_clock::time_point(milliseconds(t.toMSecsSinceEpoch()));
}

// The time protocol carries whole seconds, so tests pass instants without milliseconds and put any
// fraction into the computer's clock instead.
TimeServerStub::Script Answer(system_clock::time_point t) {
  return {{TimeServerStub::Raw(shell::EncodeTimeProtocol(t))}};
}

class TimeFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before the next lines change the shared settings, so that TearDown can put back the
    // timeouts and also the port that Serve or a test sets.
    saved_ = shell::timeClientSettings();
    shell::timeClientSettings().readTimeoutMs = 300;
    shell::timeClientSettings().connectTimeoutMs = 3000;
    // A fresh folder per test keeps the host and position saved by one form from being read by the
    // next. The closing slash is needed because file names are appended directly.
    platform::DataDir = testsupport::MakeTempDir("timeform").string() + "/";
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the form goes while the fake clocks and
    // the notifier still exist. A test that closed the form itself leaves the pointer null.
    if (TimeForm) delete TimeForm.data();
    shell::timeClientSettings() = saved_;
  }

  // Returns the form already open, if there is one, and then changes just its host box. The typed
  // host replaces the stored or default one, which keeps the test off real servers.
  TTimeForm* Open(const std::string& host = "127.0.0.1") {
    TTimeForm* f = TTimeForm::Instance(nullptr);
    f->findChild<QComboBox*>("cbHost1")->setEditText(QString::fromStdString(host));
    return f;
  }
  template <class T>
  T* Get(const char* name) {
    // A missing control fails the test under its name, so a bare call to Get serves as a check
    // that the control exists.
    T* w = TimeForm->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* name) {
    if (auto* e = TimeForm->findChild<QLineEdit*>(name)) return e->text();
    if (auto* b = TimeForm->findChild<QPushButton*>(name)) return b->text();
    // The last try goes through Get, so a name that is no edit, button or label is reported.
    return Get<QLabel>(name)->text();
  }
  void Serve(const TimeServerStub::Script& s) {
    // Replaces any earlier server. The port is read from the new one afterwards, since each stub
    // has its own.
    server_.emplace(s);
    shell::timeClientSettings().port = server_->port();
  }
  // Closing the form only queues its deletion. No event loop runs here to carry that out, so a
  // test must call this before it expects the pointer to be null.
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  shell::FakeSystemClock fake_;  // first: nothing here may set the real clock
  platform::RecordingNotifier notes_;
  platform::FakeClock pc_;
  shell::TimeClientSettings saved_;
  std::optional<TimeServerStub> server_;
};

TEST_F(TimeFormTest, ControlsAndDefaults) {
  TTimeForm* f = Open();
  EXPECT_EQ(f->windowTitle(), "Time Card");
  EXPECT_EQ(f->objectName(), "TimeForm");
  EXPECT_EQ(TimeForm.data(), f);
  EXPECT_EQ(TTimeForm::Instance(nullptr), f);
  for (const char* name : {"btGetTime", "btClock", "btRepair"}) Get<QPushButton>(name);
  for (const char* name : {"edPort", "Edit1"}) Get<QLineEdit>(name);
  for (const char* name : {"lbDiff", "lbCon"}) Get<QLabel>(name);
  Get<QStatusBar>("StatusBar1");
  Get<QAction>("Sulje1");
  EXPECT_EQ(Text("btGetTime"), "&Get Time");
  EXPECT_EQ(Text("btRepair"), "&Adjust Time");
  EXPECT_EQ(Text("edPort"), "37");
  EXPECT_EQ(Text("lbCon"), "0");
  EXPECT_TRUE(Get<QPushButton>("btRepair")->isEnabled());
  auto* host = Get<QComboBox>("cbHost1");
  EXPECT_EQ(host->count(), 17);
  EXPECT_EQ(host->toolTip(), "Part of the hosts functions, part doesn't");
  auto* timer = f->findChild<QTimer*>("TmtTimer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1000);
  EXPECT_FALSE(f->isVisible());  // created hidden, as for a "Time Sync" alert

  EXPECT_EQ(TTimeForm::ShowWindow(nullptr), f);
  EXPECT_TRUE(f->isVisible());
}

TEST_F(TimeFormTest, DefaultServerWhenNoneStored) {
  TTimeForm::Instance(nullptr);
  EXPECT_EQ(Get<QComboBox>("cbHost1")->currentText().toStdString(), shell::kDefaultTimeServer);
}

TEST_F(TimeFormTest, GetTimeShowsDifferenceAndRuns) {
  const auto server = Local(2026, 5, 4, 14, 3, 27);
  // 1.6 s tells rounding from truncation: the label shows 1.6, while TimeOffset below must be 2,
  // not 1.
  pc_.Set(server - milliseconds(1600));  // the computer is 1.6 s behind
  Serve(Answer(server));
  TTimeForm* f = Open();
  Get<QPushButton>("btGetTime")->click();

  EXPECT_EQ(Text("Edit1"), "    14:03:27");
  // A loopback answer arrives within a few milliseconds.
  EXPECT_TRUE(Text("lbDiff").startsWith("1.6")) << Text("lbDiff").toStdString();
  EXPECT_TRUE(Text("lbDiff").endsWith(" s"));
  EXPECT_EQ(Text("lbCon"), "1");
  EXPECT_EQ(f->TimeOffset, 2);
  EXPECT_EQ(f->PanelText(0), "Contact tried");
  EXPECT_EQ(f->PanelText(1), "Contact established");
  EXPECT_TRUE(Get<QPushButton>("btRepair")->isEnabled());

  // "Right Local Time" keeps running 2 s ahead of the computer.
  pc_.Set(Local(2026, 5, 4, 14, 5, 0));
  // Called directly instead of waiting a second for the timer: 14:05:00 plus the offset of 2 gives
  // 14:05:02.
  f->TmtCounter();
  EXPECT_EQ(Text("btClock"), "14:05:00");
  EXPECT_EQ(Text("Edit1"), "    14:05:02");
  EXPECT_TRUE(fake_.requests.empty());
}

TEST_F(TimeFormTest, DifferenceAcrossMidnight) {
  const auto server = Local(2026, 5, 5, 0, 0, 1);
  // The two instants are 2 s apart but on different dates. Times of day alone would give 1 - 86399
  // = -86398 s.
  pc_.Set(Local(2026, 5, 4, 23, 59, 59));
  Serve(Answer(server));
  TTimeForm* f = Open();
  Get<QPushButton>("btGetTime")->click();
  EXPECT_EQ(Text("Edit1"), "    00:00:01");
  EXPECT_TRUE(Text("lbDiff").startsWith("2.0")) << Text("lbDiff").toStdString();
  EXPECT_EQ(f->TimeOffset, 2);
  // The running time must wrap as well: 23:59:59 plus 2 s is 00:00:01.
  f->TmtCounter();
  EXPECT_EQ(Text("Edit1"), "    00:00:01");
}

TEST_F(TimeFormTest, GetTimeFailures) {
  for (const auto& c : testsupport::TimeFailureCases()) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's server, so a case without a script meets a closed port. The form
    // itself stays open from case to case.
    server_.reset();
    if (c.script) Serve(*c.script);
    else shell::timeClientSettings().port = TimeServerStub::ClosedPort();
    TTimeForm* f = Open(c.host);
    Get<QPushButton>("btGetTime")->click();
    EXPECT_EQ(f->PanelText(0), "Contact tried");
    EXPECT_EQ(f->PanelText(1), "Contact not established");
    EXPECT_FALSE(Get<QPushButton>("btRepair")->isEnabled());
    EXPECT_EQ(Text("lbCon"), "0");
    EXPECT_EQ(Text("Edit1"), "");
  }
  EXPECT_TRUE(fake_.requests.empty());
}

TEST_F(TimeFormTest, RepairSetsTheClockInUtc) {
  const auto server = Local(2026, 5, 4, 14, 3, 27);
  pc_.Set(server - seconds(90));
  Serve(Answer(server));
  TTimeForm* f = Open();
  // Works before any Get Time, with the host in the box.
  Get<QPushButton>("btRepair")->click();
  ASSERT_EQ(fake_.requests.size(), 1u);
  // A range, not equality: the requested time may lie a little past the server's whole second, but
  // by less than one second.
  EXPECT_GE(fake_.requests[0], server);
  EXPECT_LT(fake_.requests[0], server + seconds(1));
  EXPECT_EQ(notes_.beeps, 1);
  EXPECT_EQ(f->PanelText(0), "Will be repaired");
  EXPECT_EQ(f->PanelText(1), "Repaired");
  EXPECT_EQ(Text("lbCon"), "1");
  EXPECT_EQ(server_->connections(), 2);  // the setting, then the check
}

TEST_F(TimeFormTest, RepairFailures) {
  const auto server = Local(2026, 5, 4, 14, 3, 27);
  pc_.Set(server);
  {
    SCOPED_TRACE("no full answer");
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // Three bytes are one short of a full answer.
    Serve({{std::string("\xE0\x00\x01", 3)}});
    TTimeForm* f = Open();
    Get<QPushButton>("btRepair")->click();
    EXPECT_EQ(f->PanelText(1), "No contact");
    EXPECT_TRUE(notes_.messages.empty());
  }
  {
    SCOPED_TRACE("no connection: an error box, panel 0 stays");
    server_.reset();
    shell::timeClientSettings().port = TimeServerStub::ClosedPort();
    TTimeForm* f = Open();
    Get<QPushButton>("btRepair")->click();
    EXPECT_EQ(f->PanelText(0), "Will be repaired");
    // The short answer above raised no box, so this one message belongs to the refused connection.
    EXPECT_EQ(notes_.messages.size(), 1u);
  }
  {
    SCOPED_TRACE("no right to set the clock");
    Serve(Answer(server));
    fake_.result = shell::SystemClock::Result::NotPermitted;
    TTimeForm* f = Open();
    Get<QPushButton>("btRepair")->click();
    EXPECT_EQ(f->PanelText(1).toStdString(), shell::kNotPermittedText);
    // One request in the whole test: the two failures above never reached the clock, while this
    // one did and was turned down.
    EXPECT_EQ(fake_.requests.size(), 1u);
  }
}

TEST_F(TimeFormTest, SyncClockUsesTheHostBox) {
  const auto server = Local(2026, 5, 4, 14, 3, 27);
  pc_.Set(server - seconds(3));
  Serve(Answer(server));
  auto r = Open()->SyncClock();
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.text, "Time repaired");
  ASSERT_EQ(fake_.requests.size(), 1u);
  EXPECT_GE(fake_.requests[0], server);

  // Emptied so that the check below speaks for the second call alone.
  fake_.requests.clear();
  // The same server now differs by 30 hours instead of 3 s, which is refused before the clock is
  // asked.
  pc_.Set(server - hours(30));
  r = TimeForm->SyncClock();
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.text, shell::kTooFarText);
  EXPECT_TRUE(fake_.requests.empty());

  // The ending .invalid is reserved and never resolves, so this fails at the name lookup.
  TimeForm->findChild<QComboBox*>("cbHost1")->setEditText("no-such-time-server.invalid");
  r = TimeForm->SyncClock();
  EXPECT_EQ(r.text, "Contact not established");
}

TEST_F(TimeFormTest, SettingsReadAndWritten) {
  platform::IniFile ini(platform::DataDir + "settings.ini");
  // After the first field come top, left, height and width, so 40 is y and 30 is x. The move to
  // (50, 60) and resize to 600 by 300 below are therefore saved as 60,50,300,600.
  ini.WriteString("MamForm", "fTim", "0,40,30,280,590");
  ini.WriteString("TimeForm", "TimeServer", "time.example.org");
  TTimeForm* f = TTimeForm::Instance(nullptr);
  EXPECT_EQ(f->y(), 40);
  EXPECT_EQ(f->x(), 30);
  EXPECT_EQ(f->height(), 280);
  EXPECT_EQ(f->width(), 590);
  EXPECT_EQ(Get<QComboBox>("cbHost1")->currentText(), "time.example.org");

  Get<QComboBox>("cbHost1")->setEditText("127.0.0.1");
  f->show();
  f->move(50, 60);
  f->resize(600, 300);
  f->close();
  Flush();
  EXPECT_TRUE(TimeForm.isNull());  // freed on close
  EXPECT_EQ(ini.ReadString("MamForm", "fTim", "-1"), "0,60,50,300,600");
  EXPECT_EQ(ini.ReadString("TimeForm", "TimeServer", "-1"), "127.0.0.1");
}

TEST_F(TimeFormTest, DamagedPositionKeepsTheDesign) {
  platform::IniFile ini(platform::DataDir + "settings.ini");
  // Too few fields, and one that is no number: the form must still open with a usable size.
  ini.WriteString("MamForm", "fTim", "0,abc");
  TTimeForm* f = TTimeForm::Instance(nullptr);
  EXPECT_GT(f->width(), 0);
  EXPECT_GT(f->height(), 0);
}

TEST_F(TimeFormTest, CloseEntryResetsAndCloses) {
  const auto server = Local(2026, 5, 4, 14, 3, 27);
  pc_.Set(server);
  Serve(Answer(server));
  TTimeForm* f = Open();
  Get<QPushButton>("btGetTime")->click();
  ASSERT_EQ(Text("lbCon"), "1");
  platform::IniFile ini(platform::DataDir + "settings.ini");
  // The menu entry takes the same way out as closing the window: the host is saved and the form
  // freed.
  Get<QAction>("Sulje1")->trigger();
  Flush();
  EXPECT_TRUE(TimeForm.isNull());
  EXPECT_EQ(ini.ReadString("TimeForm", "TimeServer", "-1"), "127.0.0.1");
  (void)f;
}

}  // namespace

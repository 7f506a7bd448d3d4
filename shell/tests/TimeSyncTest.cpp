/*
 * Checks setting the PC clock from a Time Protocol server, from the network answer to the request
 * made of the system clock. A stub server gives the answer, a fake PC clock fixes the time the
 * step is measured from, and a fake system clock records requests or refuses them. The client
 * settings are shared by the whole process, so the fixture saves and restores them around each
 * test.
 */
#include "TimeSync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "SystemClock.h"
#include "TempHome.h"
#include "TimeServerStub.h"

using namespace std::chrono;
using shell::SyncStatus;
using testsupport::TimeServerStub;

namespace {

const sys_seconds kServerTime = sys_days(year(2026) / 6 / 30) + hours(23) + minutes(59) + seconds(59);

class TimeSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = shell::timeClientSettings();
    shell::timeClientSettings().readTimeoutMs = 300;
    shell::timeClientSettings().connectTimeoutMs = 3000;
    // The slash at the end matters, as StoredServer appends the file name directly.
    platform::DataDir = testsupport::MakeTempDir("sync").string() + "/";
  }
  void TearDown() override { shell::timeClientSettings() = saved_; }

  // The stub lives until SetClockFromServer has returned, then its destructor stops and joins the
  // thread. maxStep is the largest step allowed, and nullopt lifts the limit.
  shell::SyncResult Sync(const TimeServerStub::Script& script, std::optional<seconds> maxStep = shell::kMaxAutomaticStep) {
    TimeServerStub server(script);
    shell::timeClientSettings().port = server.port();
    return shell::SetClockFromServer("127.0.0.1", maxStep);
  }
  static TimeServerStub::Script Answer(sys_seconds t) {
    return {{TimeServerStub::Raw(shell::EncodeTimeProtocol(t))}};
  }
  // Asked of the clock: the server's time, plus at most the moments since the answer.
  static void ExpectSetTo(const shell::FakeSystemClock& fake, sys_seconds t) {
    // An ASSERT in a helper leaves only the helper, which is enough here to keep requests[0] from
    // being read when nothing was recorded.
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_GE(fake.requests[0], t);
    EXPECT_LT(fake.requests[0], t + seconds(1));
  }

  shell::FakeSystemClock fake_;  // before anything could set the clock
  // Starts 1.6 s behind the server, at 23:59:57.4, a step well within the automatic limit.
  platform::FakeClock pc_{kServerTime - milliseconds(1600)};
  shell::TimeClientSettings saved_;
};

TEST_F(TimeSyncTest, GoodAnswerSetsTheClockInUtc) {
  const TimeServerStub::Script scripts[] = {
      Answer(kServerTime),
      {{TimeServerStub::Raw(shell::EncodeTimeProtocol(kServerTime)).substr(0, 2),
        TimeServerStub::Raw(shell::EncodeTimeProtocol(kServerTime)).substr(2)},
       100},
  };
  for (const auto& s : scripts) {
    fake_.requests.clear();
    auto r = Sync(s);
    EXPECT_EQ(r.status, SyncStatus::Repaired);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.text, "Time repaired");
    ExpectSetTo(fake_, kServerTime);
  }
}

TEST_F(TimeSyncTest, EveryFailureIsContactNotEstablished) {
  for (const auto& c : testsupport::TimeFailureCases()) {
    SCOPED_TRACE(c.name);
    // The stub can't be copied, so it is built in place, and only for cases with a script; the
    // others get a port where nobody listens.
    std::optional<TimeServerStub> server;
    if (c.script) server.emplace(*c.script);
    shell::timeClientSettings().port = server ? server->port() : TimeServerStub::ClosedPort();
    auto r = shell::SyncClock(c.host);
    EXPECT_EQ(r.status, SyncStatus::NoContact);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.text, "Contact not established");
    EXPECT_TRUE(fake_.requests.empty());
  }
}

TEST_F(TimeSyncTest, AutomaticStepIsAtMostOneDay) {
  struct Case {
    hours serverAhead;
    SyncStatus expected;
  };
  const Case cases[] = {
      {hours(23), SyncStatus::Repaired},
      {hours(-23), SyncStatus::Repaired},
      {hours(25), SyncStatus::TooFar},
      {hours(-25), SyncStatus::TooFar},
      {hours(24 * 365 * 68), SyncStatus::TooFar},  // a wrong era
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serverAhead.count());
    fake_.requests.clear();
    // The PC is set back by the server's lead: for 25 hours it reads 22:59:59 on 29 June, for -23
    // hours 22:59:59 on 1 July.
    pc_.Set(kServerTime - c.serverAhead);
    auto r = Sync(Answer(kServerTime));
    EXPECT_EQ(r.status, c.expected);
    if (c.expected == SyncStatus::TooFar) {
      EXPECT_EQ(r.text, shell::kTooFarText);
      EXPECT_TRUE(fake_.requests.empty());
    } else {
      ExpectSetTo(fake_, kServerTime);
    }
  }
}

TEST_F(TimeSyncTest, WithoutLimitAnyStepIsTaken) {
  pc_.Set(kServerTime - hours(24 * 40));
  auto r = Sync(Answer(kServerTime), std::nullopt);
  EXPECT_EQ(r.status, SyncStatus::Repaired);
  ExpectSetTo(fake_, kServerTime);
}

TEST_F(TimeSyncTest, RefusedClockIsReportedAsSuch) {
  fake_.result = shell::SystemClock::Result::NotPermitted;
  auto r = Sync(Answer(kServerTime));
  EXPECT_EQ(r.status, SyncStatus::NotPermitted);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.text, shell::kNotPermittedText);
  EXPECT_NE(r.text, "Contact not established");

  fake_.result = shell::SystemClock::Result::Failed;
  r = Sync(Answer(kServerTime));
  EXPECT_EQ(r.status, SyncStatus::SetFailed);
  EXPECT_EQ(r.text, std::string(shell::kSetFailedText) + "refused by the test");
}

TEST_F(TimeSyncTest, StoredServer) {
  platform::IniFile ini(platform::DataDir + "settings.ini");
  // A missing entry, an empty one and "-1" each fall back to the default server.
  EXPECT_EQ(shell::StoredTimeServer(ini), shell::kDefaultTimeServer);
  ini.WriteString("TimeForm", "TimeServer", "");
  EXPECT_EQ(shell::StoredTimeServer(ini), shell::kDefaultTimeServer);
  ini.WriteString("TimeForm", "TimeServer", "-1");
  EXPECT_EQ(shell::StoredTimeServer(ini), shell::kDefaultTimeServer);
  ini.WriteString("TimeForm", "TimeServer", "127.0.0.1");
  EXPECT_EQ(shell::StoredTimeServer(), "127.0.0.1");

  TimeServerStub server(Answer(kServerTime));
  shell::timeClientSettings().port = server.port();
  // Without a host the stored server is asked; the connection count shows that the stub was really
  // reached.
  auto r = shell::SyncClock();
  EXPECT_EQ(r.status, SyncStatus::Repaired);
  EXPECT_EQ(server.connections(), 1);
}

TEST(TimeSyncText, Difference) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Values are rounded to two decimals, and one that rounds to zero loses its minus sign, as
  // -0.004 does.
  const Case cases[] = {
      {1.6, "1.60 s"},     {-1.37, "-1.37 s"}, {12, "12.00 s"},
      {-0.004, "0.00 s"},  {0.005, "0.01 s"},  {-86398.25, "-86398.25 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::DiffText(c.seconds), c.text) << c.seconds;
}

TEST(TimeSyncText, DifferenceAcrossMidnightIsBetweenInstants) {
  const auto pc = sys_days(year(2026) / 1 / 1) - seconds(1);  // 23:59:59 the day before
  const auto server = sys_days(year(2026) / 1 / 1) + seconds(1);
  // Comparing times of day alone would give 1 - 86399 = -86398 s. A positive result means the
  // server is ahead.
  EXPECT_DOUBLE_EQ(shell::DiffSeconds(server, pc), 2.0);
}

TEST(TimeSyncText, ServersAreSortedAndFitTheBox) {
  const auto& s = shell::TimeServers();
  EXPECT_EQ(s.size(), 17u);
  EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
  for (const auto& h : s) EXPECT_LE(h.size(), 34u);
  // The default must stay in the list, so changing either one means checking the other.
  EXPECT_NE(std::find(s.begin(), s.end(), shell::kDefaultTimeServer), s.end());
}

}  // namespace

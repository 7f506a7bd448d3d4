/*
 * Checks the conversion between 32-bit Time Protocol counts and UTC seconds, then runs real TCP
 * queries against a stub server on the loopback address. Most query cases start their own stub
 * with a script, point the port at it and compare the status and time. A time may come only with
 * status Ok, so the failure tests also demand an empty one.
 */
#include "TimeProtocol.h"

#include <gtest/gtest.h>

#include <chrono>

#include "TimeServerStub.h"

using namespace std::chrono;
using shell::TimeQueryStatus;
using testsupport::TimeServerStub;

namespace {

sys_seconds Utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

struct DecodeCase {
  std::uint32_t raw;
  sys_seconds utc;
};

// A count with the top bit set belongs to the era from 1900, one without it to the era from 2036.
// So 0x80000000 falls in 1968, while 0x7FFFFFFF, one less, falls in 2104. Each row is checked both
// ways, since encoding must give back the same count.
TEST(TimeProtocolDecode, CountsFrom1900AndRollsOverIn2036) {
  const DecodeCase cases[] = {
      {0x83AA7E80u, Utc(1970, 1, 1)},
      {0xBC17C200u, Utc(2000, 1, 1)},
      {0xFFFFFFFFu, Utc(2036, 2, 7, 6, 28, 15)},
      {0x80000000u, Utc(1968, 1, 20, 3, 14, 8)},   // earliest count of the first era
      {0x00000000u, Utc(2036, 2, 7, 6, 28, 16)},   // the roll-over itself
      {1u, Utc(2036, 2, 7, 6, 28, 17)},
      {0x7FFFFFFFu, Utc(2104, 2, 26, 9, 42, 23)},  // last count taken as the second era
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(shell::DecodeTimeProtocol(c.raw), c.utc);
    EXPECT_EQ(shell::EncodeTimeProtocol(c.utc), c.raw);
  }
}

class TimeProtocolQuery : public ::testing::Test {
 protected:
  // The 300 ms read time-out keeps the silent cases short, yet must stay above the 100 ms pause
  // between chunks in ServerAnswers, or the split answer could time out.
  void SetUp() override {
    settings_.readTimeoutMs = 300;
    settings_.connectTimeoutMs = 3000;
  }
  shell::TimeQueryResult Ask(const std::string& host, std::uint16_t port) {
    settings_.port = port;
    return shell::QueryTime(host, settings_);
  }
  shell::TimeClientSettings settings_;
};

TEST_F(TimeProtocolQuery, DefaultsArePort37And2500ms) {
  shell::TimeClientSettings d;
  EXPECT_EQ(d.port, 37);
  EXPECT_EQ(d.readTimeoutMs, 2500);
}

TEST_F(TimeProtocolQuery, ServerAnswers) {
  const auto t = Utc(2026, 3, 14, 23, 59, 58);
  struct Case {
    const char* name;
    TimeServerStub::Script script;
  };
  const std::string raw = TimeServerStub::Raw(shell::EncodeTimeProtocol(t));
  const Case cases[] = {
      {"whole answer", {{raw}}},
      {"two packets", {{raw.substr(0, 2), raw.substr(2)}, 100}},
      {"one byte at a time", {{raw.substr(0, 1), raw.substr(1, 1), raw.substr(2, 1), raw.substr(3)}, 30}},
      {"extra bytes ignored", {{raw + "xyz"}}},
      {"answer then silence", {{raw}, 0, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimeServerStub server(c.script);
    auto r = Ask("127.0.0.1", server.port());
    ASSERT_EQ(r.status, TimeQueryStatus::Ok) << r.error;
    ASSERT_TRUE(r.time.has_value());
    // Half a loopback round trip is well under a second.
    EXPECT_EQ(*r.time, t);
    EXPECT_TRUE(r.error.empty());
  }
}

TEST_F(TimeProtocolQuery, NoFullAnswerGivesNoTime) {
  struct Case {
    const char* name;
    TimeServerStub::Script script;
  };
  // The explicit length 3 is needed because the second byte is zero and would end a plain C string
  // after one byte.
  const Case cases[] = {
      {"three bytes then close", {{std::string("\xE0\x00\x01", 3)}}},
      {"close at once", {{}}},
      {"silence", {{}, 0, true}},
      {"three bytes then silence", {{std::string("\xE0\x00\x01", 3)}, 0, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimeServerStub server(c.script);
    const auto start = steady_clock::now();
    auto r = Ask("127.0.0.1", server.port());
    EXPECT_EQ(r.status, TimeQueryStatus::NoAnswer);
    EXPECT_FALSE(r.time.has_value());
    // One connection means the query did not try again after the failure.
    EXPECT_EQ(server.connections(), 1);
    // The read time-out bounds the wait (generous margin, not a timing test).
    EXPECT_LT(steady_clock::now() - start, seconds(10));
  }
}

TEST_F(TimeProtocolQuery, NoConnection) {
  {
    auto r = Ask("127.0.0.1", TimeServerStub::ClosedPort());
    EXPECT_EQ(r.status, TimeQueryStatus::ConnectFailed);
    EXPECT_FALSE(r.time.has_value());
    EXPECT_FALSE(r.error.empty());
  }
  {
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup, before
    // the port matters.
    auto r = Ask("no-such-time-server.invalid", 37);
    EXPECT_EQ(r.status, TimeQueryStatus::ConnectFailed);
    EXPECT_FALSE(r.time.has_value());
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace

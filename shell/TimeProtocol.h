#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace shell {

// Time Protocol (RFC 868) client: the server sends four bytes, a big-endian
// count of seconds since 1 January 1900 00:00 UTC, and closes.

using TimePoint = std::chrono::system_clock::time_point;

// Port and time-outs of every time query in the program. Tests point the port
// at their own server and shorten the time-outs.
struct TimeClientSettings {
  std::uint16_t port = 37;
  int connectTimeoutMs = 5000;  // covers the name lookup and the TCP connect
  int readTimeoutMs = 2500;     // for all four bytes
};
TimeClientSettings& timeClientSettings();

// The count as an instant. The 32-bit count rolls over on 7 February 2036
// 06:28:16 UTC; counts below 2^31 lie after that roll-over (up to 2104),
// counts from 2^31 lie before it (from 1968).
TimePoint DecodeTimeProtocol(std::uint32_t raw);
// Inverse of DecodeTimeProtocol for whole seconds in its range.
std::uint32_t EncodeTimeProtocol(TimePoint t);

enum class TimeQueryStatus {
  Ok,             // four bytes came
  NoAnswer,       // connected, but no full answer in time (silence, short answer)
  ConnectFailed,  // name not resolved, refused, unreachable, connect time-out
};

struct TimeQueryResult {
  TimeQueryStatus status = TimeQueryStatus::ConnectFailed;
  // The server's time plus half the round trip in whole seconds; set only for Ok.
  std::optional<TimePoint> time;
  // When the answer arrived, on the steady clock, so that a later use of
  // `time` can add what has passed since.
  std::chrono::steady_clock::time_point receivedAt{};
  std::string error;  // the socket's error text when not Ok
  bool ok() const { return status == TimeQueryStatus::Ok; }
  // The server's time now: `time` plus what has passed since it came. Only for Ok.
  TimePoint ServerNow() const;
};

// One blocking query on the calling thread.
TimeQueryResult QueryTime(const std::string& host, const TimeClientSettings& settings);
inline TimeQueryResult QueryTime(const std::string& host) {
  return QueryTime(host, timeClientSettings());
}

}  // namespace shell

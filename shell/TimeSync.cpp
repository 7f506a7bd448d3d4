/*
 * Corrects the computer's clock from a time server and formats time values for display.
 * SetClockFromServer queries the host, carries the answer forward to the present, compares it with
 * the program's clock if a limit is given, and only then sets the clock through systemClock().
 * Each way out leaves a status and a text in the result. The SyncClock overloads feed it the
 * stored server and the one-day limit.
 */
#include "TimeSync.h"

#include <QDateTime>
#include <QTime>
#include <cmath>
#include <charconv>
#include <exception>

#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "ResStrings.h"
#include "SystemClock.h"

namespace shell {

const char* const kDefaultTimeServer = "time.nist.gov";
const char* const kTooFarText = "Time not repaired: server time differs by more than one day";
const char* const kNotPermittedText = "Time not repaired: no right to set the clock";
const char* const kSetFailedText = "Time not repaired: ";

const std::vector<std::string>& TimeServers() {
  // Not every one of these answers on port 37 at any given time.
  static const std::vector<std::string> servers = {
      "time-a-b.nist.gov",   "time-a-g.nist.gov",   "time-a-wwv.nist.gov",
      "time-b-b.nist.gov",   "time-b-g.nist.gov",   "time-b-wwv.nist.gov",
      "time-c-b.nist.gov",   "time-c-g.nist.gov",   "time-c-wwv.nist.gov",
      "time-d-b.nist.gov",   "time-d-g.nist.gov",   "time-d-wwv.nist.gov",
      "time-e-b.nist.gov",   "time-e-g.nist.gov",   "time-e-wwv.nist.gov",
      "time.nist.gov",       "utcnist.colorado.edu",
  };
  return servers;
}

std::string StoredTimeServer(const platform::IniFile& ini) {
  std::string host = ini.ReadString("TimeForm", "TimeServer", "-1");
  if (host == "-1" || host.empty()) return kDefaultTimeServer;
  return host;
}

std::string StoredTimeServer() {
  return StoredTimeServer(platform::IniFile(platform::MainSettingsFile()));
}

SyncResult SetClockFromServer(const std::string& host, std::optional<std::chrono::seconds> maxStep) {
  SyncResult r;
  const std::string noContact = astro::ResStr(65148);
  try {
    r.query = QueryTime(host);
    if (!r.query.ok()) {
      r.status = SyncStatus::NoContact;
      r.text = noContact;
      return r;
    }
    // Taken once, so that the instant compared with the limit is also the one the clock is set to.
    const TimePoint target = r.query.ServerNow();
    if (maxStep) {
      const auto step = target - platform::clock().Now();
      // The step is signed, so both directions are tested. A difference of exactly maxStep still
      // passes.
      if (step > *maxStep || -step > *maxStep) {
        r.status = SyncStatus::TooFar;
        r.text = kTooFarText;
        return r;
      }
    }
    // Filled in before the attempt, so it is also there when the system refuses; it stays empty
    // after NoContact from the query or TooFar.
    r.setTo = target;
    std::string error;
    switch (systemClock().SetUtc(target, error)) {
      case SystemClock::Result::Set:
        r.status = SyncStatus::Repaired;
        r.text = astro::ResStr(65130);
        break;
      case SystemClock::Result::NotPermitted:
        r.status = SyncStatus::NotPermitted;
        r.text = kNotPermittedText;
        break;
      case SystemClock::Result::Failed:
        r.status = SyncStatus::SetFailed;
        r.text = kSetFailedText + error;
        break;
    }
  } catch (const std::exception& e) {
    // The alert pass must go on whatever happens here.
    r.status = SyncStatus::NoContact;
    r.text = noContact;
    r.query.error = e.what();
  }
  return r;
}

SyncResult SyncClock(const std::string& host) { return SetClockFromServer(host, kMaxAutomaticStep); }

SyncResult SyncClock() { return SyncClock(StoredTimeServer()); }

double DiffSeconds(TimePoint server, TimePoint pc) {
  return std::chrono::duration<double>(server - pc).count();
}

std::string DiffText(double seconds) {
  // A point whatever the locale.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 2);
  // A number too long for the buffer leaves an empty string here, and the result is then only the
  // unit.
  std::string s(buf, ec == std::errc() ? end : buf);
  // A small negative difference rounds to a signed zero: -0.004 would show as "-0.00", while
  // -0.006 rightly stays "-0.01".
  if (s == "-0.00") s = "0.00";
  return s + " s";
}

std::string TimeOfDayText(TimePoint t) {
  // Rounding down keeps instants before 1970 in the right second: -0.5 ms becomes -1 ms, which is
  // still 23:59:59 in UTC, not midnight.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().time().toString("HH:mm:ss").toStdString();
}

}  // namespace shell

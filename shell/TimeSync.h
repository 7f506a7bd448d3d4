#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TimeProtocol.h"

namespace platform {
class IniFile;
}

namespace shell {

// The public time servers offered in the time check window, sorted.
const std::vector<std::string>& TimeServers();
// The server used while settings.ini names none.
extern const char* const kDefaultTimeServer;
// [TimeForm] TimeServer, or the default when it is absent ("-1") or empty.
std::string StoredTimeServer(const platform::IniFile& ini);
// The same from the main settings file.
std::string StoredTimeServer();

// An automatic correction never moves the clock further than this.
inline constexpr std::chrono::hours kMaxAutomaticStep{24};

enum class SyncStatus {
  Repaired,      // the clock was set
  NoContact,     // no connection or no full answer
  TooFar,        // the server's time is further off than the allowed step
  NotPermitted,  // no right to set the clock
  SetFailed,     // setting the clock failed otherwise
};

struct SyncResult {
  SyncStatus status = SyncStatus::NoContact;
  bool ok() const { return status == SyncStatus::Repaired; }
  std::string text;           // what the caller shows
  TimeQueryResult query;      // the query behind it
  std::optional<TimePoint> setTo;  // the UTC instant asked of the clock
};

// Own texts for the outcomes the message table has none for.
extern const char* const kTooFarText;
extern const char* const kNotPermittedText;
extern const char* const kSetFailedText;  // followed by the system's reason

// Queries host and sets the computer's clock from a full answer. With a
// maxStep the clock is left alone when the server's time differs from the
// program's clock by more than that. Never throws.
SyncResult SetClockFromServer(const std::string& host, std::optional<std::chrono::seconds> maxStep);

// The automatic correction of a "Time Sync" alert: at most one day's step.
// The text is "Time repaired", "Contact not established", or why the clock
// was left alone.
SyncResult SyncClock(const std::string& host);
// The same with the stored server.
SyncResult SyncClock();

// Server minus computer in seconds, taken between whole instants.
double DiffSeconds(TimePoint server, TimePoint pc);
// The difference as shown: two decimals and " s" ("-1.37 s", "12.00 s").
std::string DiffText(double seconds);
// The local time of day of t, "HH:mm:ss".
std::string TimeOfDayText(TimePoint t);

}  // namespace shell

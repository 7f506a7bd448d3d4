#pragma once
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Clock.h"

// The per-minute alert pass over the alert file (see AlertFile.h). Dates,
// weekday names and date texts come from platform::locale().
namespace shell {

// The pass runs on the platform's local wall clock.
using platform::DateOf;
using platform::LocalDateTime;
using platform::LocalNow;
// Day serial of the date (see AlertFile.h), for RollForwardYearlyAlerts.
int SerialOf(const LocalDateTime& now);

// Values fixed for every line of one pass.
struct AlertToday {
  std::chrono::year_month_day date;
  int nowHHMM = 0;                // 07:05 is 705; past 2400 for yesterday seen after midnight
  int serial = 0;                 // day serial of today
  std::string text;               // short date text
  std::string letters;            // first two characters of today's long weekday name
  int isoWeekday = 1;             // 1 Monday .. 7 Sunday
  int year = 0;
  std::chrono::year_month_day nextYearDate;  // same day next year; 29 February gives 1 March
  std::string nextYearText;       // its short date text padded with blanks to 14 characters
  std::string nextYearSerialText; // its serial and one blank
  std::string tomorrowSerialText, weekLaterSerialText;
  std::string weekdayText;        // "Monday  12.wk"
  // Local times the clock skips on this date when it springs forward, as
  // hhmm numbers [skippedFrom, skippedTo); both 0 when it skips none.
  int skippedFrom = 0, skippedTo = 0;
};
// False when today's short date text does not read back as today (the user's
// date format cannot hold the alert dates).
bool MakeAlertToday(const LocalDateTime& now, AlertToday& today);

// The local times (hhmm, end excluded) that the system time zone skips on
// date; false when it skips none.
bool SkippedLocalTimes(std::chrono::year_month_day date, int& fromHHMM, int& toHHMM);

// ISO 8601 week number.
int IsoWeek(std::chrono::year_month_day date);

// Whether the first two characters of a day word match a day: the editor's
// English words ("Da", "Mo" .. "Su", "Wo") by the ISO weekday (1 Monday ..
// 7 Sunday), any other word by the letters of the day's long name in the locale.
bool DayWordMatches(const std::string& spec2, const std::string& letters, int isoWeekday);

struct LineMatch {
  enum class Verdict {
    Skip,       // not an alert, not due, or not yet: the line stays
    Due,        // fires now
    TimeError,  // due, but its alarm time cannot be read: the line stays
  };
  Verdict verdict = Verdict::Skip;
  // The line as it stands after a past date was moved on (else the line itself).
  std::string line;
  std::string spec;      // date text, or the first two characters of the day word
  bool specIsDate = false;
  bool yearly = false;
  bool special = false;  // one-time ("*") or whole day ("¤")
  std::string timeText;  // four digits
  bool onDay = false;    // the line's day is today (its alarm time not yet tested)
};
// The day test of MatchAlertLine: whether a line belongs to today, a past
// yearly line rolled on to its next date from today on and a past day line
// without "¤" moved to its next matching day. The alarm time is not read.
LineMatch MatchAlertDay(const std::string& line, const AlertToday& today);
// Decides one line; a past yearly line is rolled on to its next date from today
// on, a past day line without "¤" to its next matching day from today on.
LineMatch MatchAlertLine(const std::string& line, const AlertToday& today);

// Field 6 as a message shows it: "1200" gives "12:00"; ":" is empty.
std::string EventTimeText(const std::string& field6);

// What the main window does, in this order.
struct AlertAction {
  enum class Kind {
    HideEmail,     // hide the message window's "Email" button
    SetSound,      // lbSound := text, lbMax := text2
    RunProgram,    // start text (an executable file), no shell, no arguments
    OpenDocument,  // open text with the desktop's default program
    ShowMessage,   // ShowAlertMessage(text)
    TimeSync,      // set the clock from the time server; success: ShowAlertMessage("Time repaired")
                   // and start the sound text, text2; failure: ShowAlertMessage("Contact not established")
    OfferEmail,    // show "Email", lbEmail := text
    StartSound,    // StartAlarmThread with sound text and repeat count text2
    Beep,
    ReportError,   // message box with text
    AlertsOff,     // AlertsEnabled := false
  };
  Kind kind;
  std::string text;
  std::string text2;
  bool operator==(const AlertAction&) const = default;
};

// Kept by the main window between passes.
struct AlertPassState {
  std::string lastError;               // lbError: "1" after a date error, else the last bad time
  std::set<std::string> reported;      // errors shown once
  std::set<std::string> firedUnsaved;  // lines fired since the last successful save
  std::string saveFailTold;            // the failed save told, until a save succeeds
};

struct AlertPassResult {
  bool dateOk = true;            // false: date error, the file was not touched
  std::string weekdayText;       // for lbWeekday
  std::vector<std::string> lines;  // the new file, sorted
  std::vector<std::string> fired;  // lines that fired, as they were
  std::vector<AlertAction> actions;
  bool changed = false;          // some line fired, rolled or moved: the file needs saving
};

// One pass over lines; no file access beyond testing a path named in a message.
// A timed alarm is due from its minute for 20 minutes, counted in minutes
// across the hour and across midnight: a pass after a start, a sleep or a
// clock jump fires what it missed by less than that, late, once; an alarm
// of yesterday fires for, and moves on from, yesterday.
// An alarm in local times the clock skips fires once when the clock shows
// again: at the skipped times' end, or at 00:00 of the next day when they run
// to midnight (it then fires for, and moves on from, its own day).
AlertPassResult RunAlertPass(const std::vector<std::string>& lines, const LocalDateTime& now,
                             AlertPassState& state);

// The pass on the alert file: a missing file ends it quietly; a file that
// cannot be read is reported once and never written. The file is replaced
// atomically, and only when the pass changed a line; a failed save is
// reported once, with the file and the reason, and leaves the old file whole.
// A line that fired keeps firing no more until a save succeeds, and keeps its
// day in the file (a restart meanwhile fires it again rather than lose it).
AlertPassResult AmCounter(const std::filesystem::path& file, const LocalDateTime& now,
                          AlertPassState& state);

}  // namespace shell

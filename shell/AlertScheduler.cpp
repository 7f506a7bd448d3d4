#include "AlertScheduler.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <system_error>

#include "AlertFile.h"
#include "Clock.h"
#include "Locale.h"
#include "PlainText.h"
#include "ResStrings.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace shell {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Day words as the alert editor writes them, by their first two letters;
// weekday 0 stands for every day, 8 for Monday to Friday.
struct EnglishDayWord {
  const char* letters;
  int isoWeekday;
};
constexpr EnglishDayWord kEnglishDayWords[] = {{"Da", 0}, {"Mo", 1}, {"Tu", 2}, {"We", 3}, {"Th", 4},
                                               {"Fr", 5}, {"Sa", 6}, {"Su", 7}, {"Wo", 8}};
constexpr int kEveryDay = 0, kWorkdays = 8;

// Weekday meant by a day word, or -1 when the word is not one of the editor's.
int EnglishWeekday(const std::string& spec2) {
  for (const auto& w : kEnglishDayWords)
    if (spec2 == w.letters) return w.isoWeekday;
  return -1;
}

int Y(year_month_day d) { return static_cast<int>(d.year()); }

// A timed alarm missed by a stopped program, a sleep or a clock jump still
// fires this many minutes after its own; later it waits for its next date.
constexpr int kGraceMinutes = 20;
constexpr int kMinutesPerDay = 24 * 60;

// 2405 (five past midnight, seen from the day before) is 1445.
int MinuteOfDay(int hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

// "0730", "07:30" or "730"; empty is "2400", which never fires.
bool ReadAlarmTime(const std::string& field2, std::string& timeText, int& hhmm) {
  timeText = TrimLine(field2);
  if (timeText.empty()) timeText = "2400";
  if (timeText.size() >= 3 && timeText[2] == ':') timeText = timeText.substr(0, 2) + timeText.substr(3, 2);
  if (!astro::IsDigitsOnly(timeText) || timeText.size() > 4) return false;
  astro::ReadInt(timeText, hhmm);
  return hhmm % 100 <= 59 && hhmm <= 2400;
}

// Next day from today (offset 0..6) on which the day word matches; -1 when none does.
int NextMatchingDay(const std::string& spec2, const AlertToday& today) {
  for (int k = 0; k < 7; ++k) {
    int iso = static_cast<int>(weekday{sys_days(today.date) + days(k)}.iso_encoding());
    std::string name = platform::locale().LongDayName(iso);
    if (DayWordMatches(spec2, FirstChars(name, 2), iso)) return k;
  }
  return -1;
}

// "Daily" and the workday words come back the next day, a weekday a week later.
bool RepeatsNextDay(const std::string& spec2) {
  int iso = EnglishWeekday(spec2);
  return iso == kEveryDay || iso == kWorkdays || platform::LowerAscii(spec2) == "ar";
}

std::string WithSerial(int serial, const std::vector<std::string>& f, std::size_t from) {
  std::string line = std::to_string(serial);
  if (f.size() >= from) line += "\t" + AlertFieldsFrom(f, from);
  return line;
}

// The line that takes a fired line's place; empty when it goes.
std::string Rescheduled(const LineMatch& m, const AlertToday& today) {
  auto f = SplitAlertFields(m.line);
  if (m.specIsDate) {
    if (!m.yearly) return {};
    std::vector<std::string> n = {today.nextYearSerialText, m.timeText, today.nextYearText};
    year_month_day own{};
    if (astro::DateFromText(m.spec, own) && IsLeapDay(own.month() / own.day())) {
      // Not 1 March for good: back to 29 February in the next leap year.
      year_month_day next = YearlyDay(February / 29, today.date.year() + years(1));
      n[0] = std::to_string(DaySerial(next)) + " ";
      n[2] = PaddedDateText(YearlyDateText(February / 29, next));
    }
    for (std::size_t i = 3; i < f.size(); ++i) n.push_back(f[i]);
    return JoinAlertFields(n);
  }
  std::string next =
      RepeatsNextDay(m.spec) ? today.tomorrowSerialText : today.weekLaterSerialText;
  return next + "\t" + AlertFieldsFrom(f, 2);
}

void Fire(const LineMatch& m, const AlertToday& today, std::vector<AlertAction>& actions) {
  using K = AlertAction::Kind;
  auto f = SplitAlertFields(m.line);
  std::string repeats = TrimLine(AlertField(f, 4));
  std::string sound = TrimLine(AlertField(f, 5));
  actions.push_back({K::SetSound, sound, repeats});

  std::string message = TrimLine(AlertField(f, 7));
  std::string event = EventTimeText(AlertField(f, 6));
  if (!event.empty()) message = event + " " + message;
  std::string born = TrimLine(AlertField(f, 8));
  int bornYear = 0;
  if (astro::IsDigitsOnly(born) && astro::ReadInt(born, bornYear))
    message += " " + std::to_string(today.year - bornYear) + " v";

  // A message that looks like a path (absolute, or a drive path of the old
  // files) is started only when it is the whole of field 7 and names an
  // existing regular file; anything else is shown with " not found" and
  // nothing runs. The program is started by itself, never through a shell.
  if (!message.empty() && (message[0] == '/' || message.find(":\\") != std::string::npos)) {
    std::error_code ec;
    // A NUL would cut the name short in the system calls below.
    bool whole = message == TrimLine(AlertField(f, 7)) && message.find('\0') == std::string::npos;
    if (whole && fs::path(message).is_absolute() && fs::is_regular_file(message, ec)) {
      bool executable = ::access(message.c_str(), X_OK) == 0;
      actions.push_back({executable ? K::RunProgram : K::OpenDocument, message, {}});
    } else {
      message += astro::ResStr(65158);
    }
  }
  actions.push_back({K::ShowMessage, message, {}});
  bool timeSync = message == astro::ResStr(65132);
  // The sync decides this alert's sound only: a failed sync must not silence later alerts.
  if (timeSync) actions.push_back({K::TimeSync, sound, repeats});
  std::string email = TrimLine(AlertField(f, 9));
  if (!email.empty()) actions.push_back({K::OfferEmail, email, {}});
  if (!timeSync) actions.push_back({K::StartSound, sound, repeats});
}

void ReportOnce(AlertPassState& state, std::vector<AlertAction>& actions, const std::string& text) {
  if (state.reported.insert(text).second)
    actions.push_back({AlertAction::Kind::ReportError, text, {}});
}

}  // namespace

int SerialOf(const LocalDateTime& now) { return DaySerial(DateOf(now)); }

std::string EventTimeText(const std::string& field6) {
  std::string event = TrimLine(field6);
  if (event == ":") return {};
  if (!event.empty() && event.find(':') == std::string::npos)
    event = astro::CharSlice(event, 0, 2) + ":" + astro::CharSlice(event, 2, 2);
  return event;
}

bool SkippedLocalTimes(year_month_day date, int& fromHHMM, int& toHHMM) {
  fromHHMM = toHHMM = 0;
  constexpr std::time_t kStep = 60 * 60;            // zones change at most once an hour
  constexpr std::time_t kMaxOffset = 15 * 60 * 60;  // further than any zone from UT
  auto offset = [](std::time_t t) {
    std::tm lt{};
    localtime_r(&t, &lt);
    return lt.tm_gmtoff;
  };
  // Seconds of date's midnight, counted as if local time were UT.
  const std::time_t midnight = sys_seconds(sys_days(date)).time_since_epoch().count();
  constexpr std::time_t kDay = 24 * 60 * 60;
  for (std::time_t t = midnight - kMaxOffset; t < midnight + kDay + kMaxOffset; t += kStep) {
    long before = offset(t), after = offset(t + kStep);
    if (after <= before) continue;
    // The first second of the new offset.
    std::time_t lo = t, hi = t + kStep;
    while (hi - lo > 1) {
      std::time_t mid = lo + (hi - lo) / 2;
      (offset(mid) == before ? lo : hi) = mid;
    }
    // Wall times from hi + before up to hi + after never show.
    std::time_t from = std::clamp<std::time_t>(hi + before - midnight, 0, kDay);
    std::time_t to = std::clamp<std::time_t>(hi + after - midnight, 0, kDay);
    if (from >= to) continue;
    auto hhmm = [](std::time_t s) { return static_cast<int>(s / 3600 * 100 + s % 3600 / 60); };
    // A minute counts as shown when its first second is.
    fromHHMM = hhmm(from + 59);
    toHHMM = hhmm(to + 59);
    return true;
  }
  return false;
}

int IsoWeek(year_month_day date) {
  sys_days d{date};
  weekday wd{d};
  sys_days thursday = d + days(4 - static_cast<int>(wd.iso_encoding()));
  year_month_day t{thursday};
  sys_days jan1{t.year() / January / 1};
  return static_cast<int>((thursday - jan1).count() / 7 + 1);
}

// A day word is matched in the language it is written in. The two letters
// of the editor's English words, exactly as written ("Da", "Mo" .. "Su",
// "Wo"), name their weekday in every locale: "Tu" is Tuesday even where
// "to" (Finnish torstai) is Thursday, and "Wo" is Monday to Friday.
// Any other word is taken to be in the locale's language and compared with
// today's weekday name, letter case of ASCII ignored ("maanantai", "ma"
// in a Finnish locale); the Finnish workday words ("arkisin", "arkipäivät")
// also stand for Monday to Friday.
bool DayWordMatches(const std::string& spec2, const std::string& letters, int isoWeekday) {
  if (spec2.empty()) return false;
  bool workday = isoWeekday >= 1 && isoWeekday <= 5;
  int english = EnglishWeekday(spec2);
  if (english == kEveryDay) return true;
  if (english == kWorkdays) return workday;
  if (english > 0) return english == isoWeekday;
  if (platform::LowerAscii(spec2) == "ar") return workday;
  if (letters.empty()) return false;
  return spec2 == letters || platform::LowerAscii(spec2) == platform::LowerAscii(letters);
}

bool MakeAlertToday(const LocalDateTime& now, AlertToday& t) {
  year_month_day date = DateOf(now);
  if (!date.ok()) return false;
  t.date = date;
  t.nowHHMM = now.hour * 100 + now.minute;
  t.serial = DaySerial(date);
  t.text = astro::ShortDateText(date);
  year_month_day back;
  if (!astro::DateFromText(t.text, back) || back != date) return false;
  std::string dayName = astro::DayName(date);
  t.letters = FirstChars(dayName, 2);
  t.isoWeekday = static_cast<int>(weekday{sys_days(date)}.iso_encoding());
  t.year = now.year;
  t.nextYearDate = YearlyDay(date.month() / date.day(), date.year() + years(1));
  t.nextYearText = PaddedDateText(astro::ShortDateText(t.nextYearDate));
  t.nextYearSerialText = std::to_string(DaySerial(t.nextYearDate)) + " ";
  t.tomorrowSerialText = std::to_string(t.serial + 1);
  t.weekLaterSerialText = std::to_string(t.serial + 7);
  t.weekdayText = dayName + "  " + std::to_string(IsoWeek(date)) + astro::ResStr(65180);
  SkippedLocalTimes(date, t.skippedFrom, t.skippedTo);
  return true;
}

LineMatch MatchAlertDay(const std::string& line, const AlertToday& today) {
  LineMatch m;
  m.line = line;
  if (TrimLine(line).empty()) return m;
  auto f = SplitAlertFields(line);
  int serial = 0;
  if (!ReadLineSerial(AlertField(f, 1), serial)) return m;

  std::string field3 = TrimLine(AlertField(f, 3));
  std::size_t star = field3.find('*');
  std::string spec = star == std::string::npos ? field3 : TrimLine(field3.substr(0, star));
  m.yearly = star == std::string::npos;
  bool wholeDay = field3.find("\xC2\xA4") != std::string::npos;  // "¤"
  m.special = !m.yearly || wholeDay;
  year_month_day specDate;
  m.specIsDate = astro::DateFromText(spec, specDate);
  m.spec = m.specIsDate ? spec : FirstChars(spec, 2);

  if (serial < today.serial) {
    if (m.specIsDate) {
      if (!m.yearly) return m;  // a missed one-time date stays for the user to see
      // Its next date from today on; when that is today it may still fire today.
      const month_day md = specDate.month() / specDate.day();
      int y = std::max(Y(specDate), today.year - 1);
      year_month_day next = YearlyDay(md, year{y});
      while (sys_days(next) < sys_days(today.date)) next = YearlyDay(md, year{++y});
      std::vector<std::string> n = {std::to_string(DaySerial(next)), TrimLine(AlertField(f, 2)),
                                    YearlyDateText(md, next)};
      for (std::size_t i = 3; i < f.size(); ++i) n.push_back(f[i]);
      std::string rolled = JoinAlertFields(n);
      if (DaySerial(next) == today.serial) return MatchAlertDay(rolled, today);
      m.line = rolled;
      return m;
    }
    if (wholeDay) {
      // A whole-day line is caught up on its next matching day.
      m.onDay = DayWordMatches(m.spec, today.letters, today.isoWeekday);
    } else {
      // A missed day line moves to its next matching day instead of staying behind for good.
      int k = NextMatchingDay(m.spec, today);
      if (k < 0) return m;
      std::string moved = WithSerial(today.serial + k, f, 2);
      if (k == 0) return MatchAlertDay(moved, today);
      m.line = moved;
      return m;
    }
  } else if (serial == today.serial) {
    if (m.specIsDate) {
      year_month_day own = SerialDate(serial);
      m.onDay = (m.yearly && own.month() == today.nextYearDate.month() &&
                 own.day() == today.nextYearDate.day()) ||
                spec == today.text || specDate == today.date;
    } else {
      m.onDay = DayWordMatches(m.spec, today.letters, today.isoWeekday);
    }
  }
  return m;
}

LineMatch MatchAlertLine(const std::string& line, const AlertToday& today) {
  using V = LineMatch::Verdict;
  LineMatch m = MatchAlertDay(line, today);
  if (!m.onDay) return m;

  auto f = SplitAlertFields(m.line);
  int alarm = 0;
  if (!ReadAlarmTime(AlertField(f, 2), m.timeText, alarm)) {
    m.verdict = V::TimeError;
    return m;
  }
  // An alarm the clock skips in spring is due when the clock shows again.
  if (alarm >= today.skippedFrom && alarm < today.skippedTo) alarm = today.skippedTo;
  const int now = MinuteOfDay(today.nowHHMM), at = MinuteOfDay(alarm);
  if (now >= at && (m.specIsDate || m.special || now - at < kGraceMinutes)) m.verdict = V::Due;
  return m;
}

namespace {

// The date settings cannot hold today: nothing is touched and alerts go off.
AlertPassResult DateErrorPass(const std::vector<std::string>& lines, AlertPassState& state) {
  using K = AlertAction::Kind;
  AlertPassResult r;
  r.dateOk = false;
  r.lines = lines;
  r.actions.push_back({K::Beep, {}, {}});
  r.actions.push_back({K::AlertsOff, {}, {}});
  if (state.lastError != "1") r.actions.push_back({K::ReportError, astro::ResStr(65213), {}});
  state.lastError = "1";
  return r;
}

// Yesterday as its last pass saw it, at 23:59.
bool MakeYesterday(const AlertToday& today, AlertToday& eve) {
  const year_month_day d{sys_days(today.date) - days(1)};
  LocalDateTime last{Y(d), static_cast<int>(static_cast<unsigned>(d.month())),
                     static_cast<int>(static_cast<unsigned>(d.day())), 23, 59};
  return MakeAlertToday(last, eve);
}

// Yesterday as its last pass would have seen it at 24:00, when the clock
// skipped from some time of it straight to today's 00:00; false when it did not.
bool EveSkippedToMidnight(const AlertToday& today, AlertToday& eve) {
  if (!MakeYesterday(today, eve) || eve.skippedTo != 2400) return false;
  eve.nowHHMM = 2400;
  return true;
}

// Yesterday as seen from now, while the grace of its last alarms lasts past
// midnight (now's hhmm counted on from 2400); false once it no longer does.
bool EveInGrace(const AlertToday& today, AlertToday& eve) {
  if (MinuteOfDay(today.nowHHMM) >= kGraceMinutes || !MakeYesterday(today, eve)) return false;
  eve.nowHHMM = 2400 + today.nowHHMM;
  return true;
}

// A line of yesterday that is due by yesterday's values; alarm is its time.
bool DueOnEve(const std::string& line, const AlertToday& eve, LineMatch& m, int& alarm) {
  int serial = 0;
  if (!ReadLineSerial(AlertField(SplitAlertFields(line), 1), serial) || serial != eve.serial)
    return false;
  m = MatchAlertLine(line, eve);
  return m.verdict == LineMatch::Verdict::Due && astro::ReadInt(m.timeText, alarm);
}

// A line of yesterday whose alarm fell in those skipped times: due from 00:00,
// the first minute the clock showed after them, in the window it would have
// had then (to 00:19, or all day for dated and special lines).
bool DueAfterSkippedMidnight(const std::string& line, const AlertToday& eve, const AlertToday& today,
                             LineMatch& m) {
  int alarm = 0;
  if (!DueOnEve(line, eve, m, alarm)) return false;
  return alarm >= eve.skippedFrom && (m.specIsDate || m.special || today.nowHHMM < kGraceMinutes);
}

// A line of yesterday whose alarm came less than the grace minutes before
// now: it fires for its own day, whatever its kind (a dated or whole-day
// line too is not fired from the day after once its grace is over).
bool DueInEveGrace(const std::string& line, const AlertToday& eve, LineMatch& m) {
  int alarm = 0;
  if (!DueOnEve(line, eve, m, alarm)) return false;
  const int at = MinuteOfDay(alarm);  // "2400", no time, never fires
  return at < kMinutesPerDay && MinuteOfDay(eve.nowHHMM) - at < kGraceMinutes;
}

AlertPassResult PassOver(const std::vector<std::string>& lines, const AlertToday& today,
                         AlertPassState& state) {
  using K = AlertAction::Kind;
  AlertPassResult r;
  r.weekdayText = today.weekdayText;
  r.actions.push_back({K::HideEmail, {}, {}});
  AlertToday eve, graceEve;
  const bool eveSkipped = EveSkippedToMidnight(today, eve);
  const bool eveGrace = EveInGrace(today, graceEve);

  for (const auto& line : lines) {
    LineMatch m;
    const AlertToday* day = &today;  // the day the line fires for
    try {
      if (eveSkipped && DueAfterSkippedMidnight(line, eve, today, m)) day = &eve;
      else if (eveGrace && DueInEveGrace(line, graceEve, m)) day = &graceEve;
      else m = MatchAlertLine(line, today);
    } catch (const std::exception&) {
      r.lines.push_back(line);  // one bad line must not stop the others
      continue;
    }
    switch (m.verdict) {
      case LineMatch::Verdict::Skip:
        if (m.line != line) r.changed = true;  // rolled or moved to its next day
        r.lines.push_back(m.line);
        break;
      case LineMatch::Verdict::TimeError:
        // Only this line is skipped; the other alerts keep firing.
        if (m.line != line) r.changed = true;
        r.lines.push_back(m.line);
        ReportOnce(state, r.actions, astro::ResStr(65187) + TrimLine(m.line));
        state.lastError = m.timeText;
        break;
      case LineMatch::Verdict::Due: {
        r.changed = true;
        // A line fired earlier whose new date was not saved fires only once.
        if (state.firedUnsaved.insert(m.line).second) {
          Fire(m, *day, r.actions);
          r.fired.push_back(m.line);
        }
        std::string next = Rescheduled(m, *day);
        if (!next.empty()) r.lines.push_back(next);
        break;
      }
    }
  }
  SortAlertLines(r.lines);
  return r;
}

}  // namespace

AlertPassResult RunAlertPass(const std::vector<std::string>& lines, const LocalDateTime& now,
                             AlertPassState& state) {
  AlertToday today;
  if (!MakeAlertToday(now, today)) return DateErrorPass(lines, state);
  return PassOver(lines, today, state);
}

AlertPassResult AmCounter(const fs::path& file, const LocalDateTime& now, AlertPassState& state) {
  AlertToday today;
  if (!MakeAlertToday(now, today)) return DateErrorPass({}, state);
  AlertPassResult r;
  r.weekdayText = today.weekdayText;
  std::error_code ec;
  if (!fs::exists(file, ec)) return r;

  std::vector<std::string> lines;
  std::string readError = AlertReadFailText(file);
  if (!ReadAlertLines(file, lines)) {
    // Never write over a file that was not read.
    ReportOnce(state, r.actions, readError);
    return r;
  }
  state.reported.erase(readError);
  r = PassOver(lines, today, state);
  // Written only when a line changed: an idle minute leaves the file, its
  // encoding and its time stamp alone. The write replaces it atomically.
  if (!r.changed) return r;
  if (platform::WriteTextLines(file, r.lines)) {
    state.firedUnsaved.clear();
    state.saveFailTold.clear();
  } else {
    // Told again only when the reason changes: the pass runs every minute.
    const std::string text = AlertSaveFailText(file, errno);
    if (text != state.saveFailTold) r.actions.push_back({AlertAction::Kind::ReportError, text, {}});
    state.saveFailTold = text;
  }
  return r;
}

}  // namespace shell

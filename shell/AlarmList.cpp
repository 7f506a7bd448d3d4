/*
 * Turns the lines of the alert file into the texts of the day list, the week list and the upcoming
 * memo. For the lists, DatedLinesAsOf replays the alert pass in memory up to the wanted day,
 * LinesOfDay picks what matches that day, and DayListLine lays out the fields; ListWeekAlerts does
 * this for seven days from one shared starting state. The memo skips the replay and formats the
 * lines as they stand. Today is handed in by the caller, and DecideWeekLabelClick reads a finished
 * list back, so it depends on the order of lines the list functions write.
 */
#include "AlarmList.h"

#include <algorithm>
#include <sstream>

#include "AlertFile.h"
#include "AlertScheduler.h"
#include "ResStrings.h"
#include "TextUtil.h"

namespace shell {

using namespace std::chrono;

namespace {

constexpr std::size_t kRuleLength = 51;
constexpr int kUpcomingFullWidth = 30;  // narrower memos drop the category word
constexpr int kMaxWordsKept = 10;
// Category words the alert editor puts before a message, each with its blank.
constexpr int kCategoryWords[] = {65137, 65139, 65142, 65136, 65138, 65140, 65141};

// The pass's view of day: its day test needs no time of day.
bool TodayOf(year_month_day day, AlertToday& today) {
  // chrono's month and day convert to unsigned only, and explicitly, hence the double casts.
  LocalDateTime at{static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                   static_cast<int>(static_cast<unsigned>(day.day())), 0, 0};
  return MakeAlertToday(at, today);
}

// The two blanks matter beyond looks: DecideWeekLabelClick finds the weekday as the text after the
// first double blank.
std::string DayHeading(year_month_day day) {
  return astro::ShortDateText(day) + "  " + astro::DayName(day);
}

// The blank at the end of a category word is part of the comparison, so a longer word with the
// same beginning does not match.
bool StartsWithCategory(const std::string& message) {
  for (int id : kCategoryWords)
    if (message.rfind(astro::ResStr(id), 0) == 0) return true;
  return false;
}

// Words 2 to 10, joined by single blanks.
std::string DropFirstWord(const std::string& message) {
  std::istringstream words(message);
  std::string w, out;
  int n = 0;
  // Reading by words also folds runs of blanks. The dropped word counts too, so at most nine words
  // stay, and a message of one word becomes empty.
  while (words >> w) {
    ++n;
    if (n == 1 || n > kMaxWordsKept) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace

std::string AlarmListRule() { return std::string(kRuleLength, '*'); }

// When day is today or earlier the loop does not run, and the result is just the dated lines,
// unchanged.
std::vector<std::string> DatedLinesAsOf(const std::vector<std::string>& alertLines, year_month_day day,
                                        year_month_day today) {
  std::vector<std::string> lines;
  AlertToday target;
  if (!TodayOf(day, target)) return lines;
  for (const auto& line : alertLines)
    if (MatchAlertDay(line, target).specIsDate) lines.push_back(line);

  // The dated lines as the passes of the days before leave them: a yearly
  // alert that fires before day is on its next date, a fired one-time alert
  // is gone. Only the days on which some line is due need a pass.
  const int end = DaySerial(day);
  // Example with serials: today 100, day 110, one-time lines due on 103 and 120. The pass for 100
  // sets next to 103; the pass for 103 fires that line, and 120 lies past the end, so next stays
  // 110 and the loop stops after two passes instead of ten. Since next is always greater than d,
  // the loop ends.
  for (int d = DaySerial(today); d < end;) {
    // A fresh state for each pass, so nothing carries over from one replayed day to the next.
    AlertPassState quiet;
    year_month_day on = SerialDate(d);
    // At 23:59 no alarm time of that day still lies ahead.
    LocalDateTime lastMinute{static_cast<int>(on.year()), static_cast<int>(static_cast<unsigned>(on.month())),
                             static_cast<int>(static_cast<unsigned>(on.day())), 23, 59};
    lines = RunAlertPass(lines, lastMinute, quiet).lines;
    int next = end;
    std::vector<std::string> kept;
    for (auto& line : lines) {
      auto f = SplitAlertFields(line);
      int serial = 0;
      if (!ReadLineSerial(AlertField(f, 1), serial)) continue;
      if (serial > d) {
        next = std::min(next, serial);
      } else {
        // Left behind: a missed one-time date never fires again; a yearly one
        // is rolled on by the next day's pass.
        if (TrimLine(AlertField(f, 3)).find('*') != std::string::npos) continue;
        next = std::min(next, d + 1);
      }
      // Moved only after its fields have been read; the lines skipped above vanish when kept
      // replaces the whole list.
      kept.push_back(std::move(line));
    }
    lines = std::move(kept);
    d = next;
  }
  return lines;
}

// The replay only brings the lines to the state of that morning; the second match then decides
// whether they fall on day itself. For a day before today nothing is replayed, and the lines are
// matched as they stand.
std::vector<std::string> LinesOfDay(const std::vector<std::string>& alertLines, year_month_day day,
                                    year_month_day today) {
  std::vector<std::string> listed;
  AlertToday target;
  if (!TodayOf(day, target)) return listed;
  for (const auto& line : DatedLinesAsOf(alertLines, day, today)) {
    LineMatch m = MatchAlertDay(line, target);
    if (m.onDay && m.specIsDate) listed.push_back(m.line);
  }
  return listed;
}

// A plain difference of years, whatever the month: 1970 seen from a date in 2027 gives "57".
std::string AgeInYears(const std::string& yearText, year_month_day date) {
  int born = 0;
  std::string y = TrimLine(yearText);
  if (!astro::IsDigitsOnly(y) || !astro::ReadInt(y, born)) return {};
  return std::to_string(static_cast<int>(date.year()) - born);
}

// Each part brings its own leading blanks, so an empty field leaves no gap.
std::string DayListLine(const std::string& line, year_month_day day) {
  auto f = SplitAlertFields(line);
  std::string out;
  std::string event = EventTimeText(AlertField(f, 6));
  if (!event.empty()) out += "  " + event;
  std::string message = TrimLine(AlertField(f, 7));
  if (!message.empty()) out += "  " + message;
  std::string year = TrimLine(AlertField(f, 8));
  if (!year.empty()) {
    // The age is counted for the listed day, not for today. A year that is not a number is still
    // shown in its brackets, just without an age.
    std::string age = AgeInYears(year, day);
    if (!age.empty()) out += " " + age + astro::ResStr(65182);
    out += "  (" + year + ")";
  }
  std::string email = TrimLine(AlertField(f, 9));
  if (!email.empty()) out += "  " + email;
  return out;
}

std::vector<std::string> ListDayAlerts(const std::vector<std::string>& alertLines, year_month_day day,
                                       year_month_day today, bool withHeader) {
  std::vector<std::string> out;
  if (withHeader) out = {AlarmListRule(), DayHeading(day), ""};
  for (const auto& line : LinesOfDay(alertLines, day, today)) {
    out.push_back(DayListLine(line, day));
    out.push_back("");
  }
  return out;
}

year_month_day WeekMonday(year_month_day day) {
  sys_days d{day};
  // iso_encoding runs from 1 for Monday to 7 for Sunday, so 0 to 6 days are taken off. Going
  // through sys_days carries across months and years: Thursday, 1 January 2026 gives 29 December
  // 2025.
  return year_month_day{d - days(weekday{d}.iso_encoding() - 1)};
}

std::vector<std::string> ListWeekAlerts(const std::vector<std::string>& alertLines, year_month_day day,
                                        year_month_day today) {
  std::vector<std::string> out = {astro::ResStr(65175) + std::to_string(IsoWeek(day))};
  sys_days monday{WeekMonday(day)};
  // The days before the week are replayed once, not once for each day.
  year_month_day from = std::max(today, year_month_day{monday});
  // In the current week from is today, so this only filters. Each day below then replays from that
  // date on its own copy, and days already past are matched without a replay.
  std::vector<std::string> asOfMonday = DatedLinesAsOf(alertLines, from, today);
  for (int k = 0; k < 7; ++k) {
    year_month_day d{monday + days(k)};
    // With the title before it, this order puts Monday's heading on the fourth line, where
    // DecideWeekLabelClick looks for it.
    for (const auto& l : {std::string(), AlarmListRule(), DayHeading(d), std::string()}) out.push_back(l);
    for (auto& l : ListDayAlerts(asOfMonday, d, from, false)) out.push_back(std::move(l));
  }
  out.push_back("");
  out.push_back(AlarmListRule());
  return out;
}

WeekLabelClick DecideWeekLabelClick(bool listVisible, const std::vector<std::string>& memoLines,
                                    const std::string& weekdayLabel) {
  if (!listVisible) return WeekLabelClick::BuildWeek;
  // The fourth line after its first double blank: in a week list, the weekday
  // of Monday's heading. An empty text would be found in every label.
  std::string fourth = memoLines.size() >= 4 ? memoLines[3] : std::string();
  std::size_t blanks = fourth.find("  ");
  std::string after = blanks == std::string::npos ? std::string() : fourth.substr(blanks + 2);
  if (!after.empty() && weekdayLabel.find(after) != std::string::npos) return WeekLabelClick::Close;
  // A day list with header opens with the rule of asterisks, a week list with its title. So a
  // click turns a day list into the week list, while a week list stays open unless the label holds
  // Monday's name.
  bool dayList = !memoLines.empty() && memoLines[0].find("***") != std::string::npos;
  return dayList ? WeekLabelClick::BuildWeek : WeekLabelClick::Ignore;
}

std::string DateWithoutYear(const std::string& dateText) {
  std::string sep = ",";
  for (const char* s : {".", "-", "/"})
    if (dateText.find(s) != std::string::npos) {
      sep = s;
      break;
    }
  year_month_day date;
  if (!astro::DateFromText(dateText, date)) return {};
  std::string d = std::to_string(static_cast<unsigned>(date.day()));
  std::string m = std::to_string(static_cast<unsigned>(date.month()));
  // "05.03.2026" starts with "05.", the day, and gives "5.3"; "3/5/2026" read as 5 March does not
  // start with the day and gives "3/5". A month-first text can start with the day's number only if
  // both are equal, and then the order makes no difference.
  bool dayFirst = dateText.rfind(d + sep, 0) == 0 || dateText.rfind("0" + d + sep, 0) == 0;
  return dayFirst ? d + sep + m : m + sep + d;
}

bool FormatUpcomingLine(const std::string& line, int lineWidth, std::string& out) {
  auto f = SplitAlertFields(line);
  std::string field3 = TrimLine(AlertField(f, 3));
  // Without a '*' find returns npos, and substr then takes the whole field.
  std::string dayMonth = DateWithoutYear(TrimLine(field3.substr(0, field3.find('*'))));
  int serial = 0;
  if (dayMonth.empty() || !ReadLineSerial(AlertField(f, 1), serial)) return false;
  year_month_day own = SerialDate(serial);
  std::string letters = FirstChars(astro::DayName(own), 2);

  std::string event = TrimLine(AlertField(f, 6));
  // "0830" becomes "08:30", a text already in that form stays, and other texts are left out.
  if (astro::IsDigitsOnly(event) && event.size() == 4) {
    event = event.substr(0, 2) + ":" + event.substr(2, 2);
  } else if (!(event.size() == 5 && event[2] == ':' && astro::IsDigitsOnly(event.substr(0, 2)) &&
               astro::IsDigitsOnly(event.substr(3, 2)))) {
    event.clear();
  }
  std::string message = TrimLine(AlertField(f, 7));
  std::string year = TrimLine(AlertField(f, 8));
  if (!(year.size() == 4 && astro::IsDigitsOnly(year))) year.clear();
  if (lineWidth < kUpcomingFullWidth && StartsWithCategory(message)) message = DropFirstWord(message);
  if (!event.empty()) message = event + " " + message;
  // The message gives way to the age: "Annabelle" with the year 1970, due in 2027, becomes "Annabe
  // 57" followed by the resource text.
  if (!year.empty()) message = FirstChars(message, 6) + " " + AgeInYears(year, own) + astro::ResStr(65182);
  // A negative width cast to size_t would become huge and cut nothing, so it counts as 0.
  out = FirstChars(letters + " " + dayMonth + " " + message,
                   static_cast<std::size_t>(std::max(lineWidth, 0)));
  return true;
}

std::vector<std::string> UpcomingMemoLines(const std::vector<std::string>& alertLines, int todaySerial,
                                           int lineWidth, int lineCount) {
  std::vector<std::string> out;
  int taken = 0;
  for (const auto& line : alertLines) {
    if (TrimLine(line).empty()) continue;
    auto f = SplitAlertFields(line);
    int serial = 0;
    if (!ReadLineSerial(AlertField(f, 1), serial)) continue;
    std::string field3 = TrimLine(AlertField(f, 3));
    std::string formatted;
    // A first digit in field 3 tells a date from a day word. Formatting comes last, so a line that
    // fails it takes no place in the count.
    if (!field3.empty() && astro::IsDigitChar(field3[0]) && serial >= todaySerial &&
        FormatUpcomingLine(line, lineWidth, formatted)) {
      out.push_back(formatted);
      ++taken;
    }
    if (taken == lineCount) break;
  }
  return out;
}

}  // namespace shell

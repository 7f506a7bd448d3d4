#pragma once
#include <chrono>
#include <string>
#include <vector>

// The read-only views of the alert file: the alarm list of a day or a week
// and the upcoming-alerts memo. Dates, weekday names and date texts come from
// platform::locale(); nothing here writes the file.
namespace shell {

// 51 "*": the rule above each day.
std::string AlarmListRule();

// The dated lines that the alert pass, running from today on, fires on day,
// plus those whose alarm time is empty or unreadable. Day-word lines are
// never listed.
std::vector<std::string> LinesOfDay(const std::vector<std::string>& alertLines,
                                    std::chrono::year_month_day day, std::chrono::year_month_day today);

// The dated lines of the file as the passes from today to the day before day
// leave them (fired yearly lines on their next date, fired one-time lines gone).
std::vector<std::string> DatedLinesAsOf(const std::vector<std::string>& alertLines,
                                        std::chrono::year_month_day day, std::chrono::year_month_day today);

// One listed alert: "  12:00  Birthday Anna 57y  (1970)  anna@example.org".
std::string DayListLine(const std::string& line, std::chrono::year_month_day day);

// The day list: with header, the rule, "date  weekday" and an empty line;
// then each alert followed by an empty line.
std::vector<std::string> ListDayAlerts(const std::vector<std::string>& alertLines,
                                       std::chrono::year_month_day day, std::chrono::year_month_day today,
                                       bool withHeader);

// The week list of the ISO week that holds day, Monday first.
std::vector<std::string> ListWeekAlerts(const std::vector<std::string>& alertLines,
                                        std::chrono::year_month_day day, std::chrono::year_month_day today);
// Monday of the ISO week that holds day.
std::chrono::year_month_day WeekMonday(std::chrono::year_month_day day);

// What a click on the weekday label does while the alarm list shows memoLines.
enum class WeekLabelClick { Close, Ignore, BuildWeek };
WeekLabelClick DecideWeekLabelClick(bool listVisible, const std::vector<std::string>& memoLines,
                                    const std::string& weekdayLabel);

// Up to lineCount coming dated alerts (serial today or later), in file order,
// each cut to lineWidth characters. A line whose date cannot be read is passed over.
std::vector<std::string> UpcomingMemoLines(const std::vector<std::string>& alertLines,
                                           int todaySerial, int lineWidth, int lineCount);
// One memo line; false when its date cannot be read.
bool FormatUpcomingLine(const std::string& line, int lineWidth, std::string& out);

// "05.03.2026" (d.M.yyyy) gives "5.3", "3/5/2026" (M/d/yyyy) gives "3/5";
// empty when the text is not a date.
std::string DateWithoutYear(const std::string& dateText);
// The year of date minus yearText; empty when yearText is not a number.
std::string AgeInYears(const std::string& yearText, std::chrono::year_month_day date);

}  // namespace shell

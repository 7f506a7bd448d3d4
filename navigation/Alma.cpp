/*
 * Picks the events of today and tomorrow out of a year's event table and formats them with labels
 * and the observer's position. RunAlmaSearch prepares the texts, runs the search and, if that
 * succeeds, hands the table to SplitTodayTomorrow. The remaining functions format single lines or
 * decide whether a run is needed.
 */
#include "Alma.h"

#include <tuple>

#include "AngleText.h"
#include "ResStrings.h"
#include "TextUtil.h"

namespace nav {

namespace {

constexpr int kTimeDifference = 65129;
constexpr int kToday = 65173;
constexpr int kTomorrow = 65174;

}  // namespace

// Show holds the date text of the last close, so a different text means the window was not closed
// today.
bool AlmaRunsAtStart(const AlmaSettings& s, const std::string& todayText) { return s.Every && s.Show != todayText; }

std::string AlmaPositionText(const YearObserver& o) {
  const std::string deg = astro::DegreeSign;
  return "Latitud: " + o.LatDeg + deg + " " + o.LatMin + "'" + " " + (o.North ? "N" : "S") +
         "          Longitude: " + o.LonDeg + deg + " " + o.LonMin + "'" + " " + (o.West ? "W" : "E");
}

bool SameAlmaObserver(const YearObserver& a, const YearObserver& b) {
  const auto texts = [](const YearObserver& o) {
    // The tuple holds references, so nothing is copied. A field missing from this list would not
    // count as a difference.
    return std::tie(o.Place, o.LatDeg, o.LatMin, o.North, o.LonDeg, o.LonMin, o.West, o.Dif, o.Height,
                    o.Pressure, o.Temperature);
  };
  return texts(a) == texts(b);
}

std::string AlmaDifText(const YearObserver& o) { return astro::ResStr(kTimeDifference) + o.Dif; }

std::string AlmaDayLabel(const std::string& word, std::chrono::year_month_day date) {
  return word + "  " + astro::ShortDateText(date) + "  " + astro::DayName(date);
}

std::string AlmaEventLine(const TYearEventSearch& s, int i) {
  const TEventRec& e = s.Table.Events[i];
  return FormatEventTime(e.Kind, s.LocalTime(i).F) + "     " + e.Name;
}

AlmaDays RunAlmaSearch(TYearEventSearch& s, std::chrono::year_month_day today, const YearObserver& o) {
  using namespace std::chrono;
  AlmaDays d;
  d.Position = AlmaPositionText(o);
  d.Dif = AlmaDifText(o);
  // Adding a day through sys_days carries over month ends: 31 January becomes 1 February.
  const year_month_day tomorrow{sys_days{today} + days{1}};
  d.TodayLabel = AlmaDayLabel(astro::ResStr(kToday), today);
  d.TomorrowLabel = AlmaDayLabel(astro::ResStr(kTomorrow), tomorrow);
  // If the search fails, the labels and position are still returned, with both event lists empty.
  if (s.Search(static_cast<int>(today.year()), o, true)) SplitTodayTomorrow(s, today, d);
  return d;
}

void SplitTodayTomorrow(const TYearEventSearch& s, std::chrono::year_month_day today, AlmaDays& d) {
  using namespace std::chrono;
  const year_month_day tomorrow{sys_days{today} + days{1}};
  for (int i = 0; i < s.Table.Count; ++i) {
    const TLocalTime t = s.LocalTime(i);
    // Whole calendar dates are compared, so the time of day plays no part.
    const year_month_day date = year{t.Year} / month{static_cast<unsigned>(t.Month)} / day{static_cast<unsigned>(t.Day)};
    if (date == today) d.Today.push_back(AlmaEventLine(s, i));
    if (date == tomorrow) d.Tomorrow.push_back(AlmaEventLine(s, i));
  }
}

}  // namespace nav

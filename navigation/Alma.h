#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "AlmaSettings.h"
#include "YearEvents.h"

// The daily "Alma" run: the events of the current year that fall on today's
// and tomorrow's local dates.
namespace nav {

// The window runs by itself at creation when the daily run is on and it was
// not closed yet today.
bool AlmaRunsAtStart(const AlmaSettings& S, const std::string& TodayText);

// Whether a run for B would show what a run for A shows: the same place,
// position, hemispheres, difference and weather.
bool SameAlmaObserver(const YearObserver& A, const YearObserver& B);

// "Latitud: 60° 9.7' N          Longitude: 24° 57.3' E", with the hemispheres used.
std::string AlmaPositionText(const YearObserver& O);
// "Time difference: -2".
std::string AlmaDifText(const YearObserver& O);
// "Today    12.03.2024  Tuesday" (the locale's short date and weekday).
std::string AlmaDayLabel(const std::string& Word, std::chrono::year_month_day Date);

// The memo line of entry i: its time text, five blanks and its name.
std::string AlmaEventLine(const TYearEventSearch& S, int i);

struct AlmaDays {
  std::string TodayLabel, TomorrowLabel;
  std::vector<std::string> Today, Tomorrow;
  std::string Position, Dif;
};

// Today's and the next day's entries of a searched table, in table order.
void SplitTodayTomorrow(const TYearEventSearch& S, std::chrono::year_month_day Today, AlmaDays& D);

// Searches Today's year (pairs included) and splits the entries between
// Today and the day after. Today is read once by the caller, so a run that
// passes midnight keeps one date.
AlmaDays RunAlmaSearch(TYearEventSearch& S, std::chrono::year_month_day Today, const YearObserver& O);

}  // namespace nav

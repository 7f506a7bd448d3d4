#pragma once
#include "PrintText.h"
#include <string>
#include <vector>

#include "YearEvents.h"

// The Almanac window's list of one year and its printed pages.
namespace nav {

// DD.MM.Y: «05.04.1998», «21.03.-2», «01.01.0».
std::string FormatEventDate(const TLocalTime& T);
// The grid row of entry i: date, three blanks, time text, four blanks, name.
std::string AlmanacRowText(const TYearEventSearch& S, int i);
// The same row's three fields, for showing them in columns of their own.
struct AlmanacRowFields {
  std::string Date, Time, Name;
};
AlmanacRowFields AlmanacRow(const TYearEventSearch& S, int i);

// The internal year of a typed year text (empty: 0), 1 - that with "B.C.";
// false for a text the year box refuses: not a whole number, or outside
// 0 .. kMaxYear.
bool AlmanacYear(const std::string& Text, bool BC, int& Year);

// The title, the page numbers from page 2 on and the rows; PageHeight in pixels.
std::vector<PrintText> AlmanacPrintLayout(int Year, const std::vector<std::string>& Rows, int PageHeight);

}  // namespace nav

#include "Almanac.h"

#include "AngleText.h"
#include "TextUtil.h"

namespace nav {

namespace {

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Printout layout in printer pixels.
constexpr int kTitleX = 860, kTitleY = 50, kTitleFont = 16;
constexpr int kRowFont = 10;
constexpr int kLinesPerPage = 60;  // line height: page height div this
constexpr int kFirstRowY = 200, kPageTopY = 120, kRowX = 300;
constexpr int kPageNumberX = 1200, kPageNumberY = 50;
constexpr int kRowGap = 10;
constexpr int kFirstCounter = 3, kLastCounter = 48;

}  // namespace

std::string FormatEventDate(const TLocalTime& t) {
  return TwoDigits(t.Day) + "." + TwoDigits(t.Month) + "." + std::to_string(t.Year);
}

AlmanacRowFields AlmanacRow(const TYearEventSearch& s, int i) {
  const TLocalTime t = s.LocalTime(i);
  const TEventRec& e = s.Table.Events[i];
  return {FormatEventDate(t), FormatEventTime(e.Kind, t.F), e.Name};
}

std::string AlmanacRowText(const TYearEventSearch& s, int i) {
  const AlmanacRowFields f = AlmanacRow(s, i);
  return f.Date + "   " + f.Time + "    " + f.Name;
}

bool AlmanacYear(const std::string& text, bool bc, int& year) {
  int typed = 0;  // an empty box gives year 0
  if (!text.empty()) {
    // What the year box refuses while typing ("1e308", "1,5", "0x10") is no
    // year: its leading digits would list a year nobody typed.
    if (!astro::IntRangeFault(text, kMaxYear).empty()) return false;
    astro::ReadInt(text, typed);
  }
  year = bc ? 1 - typed : typed;
  return true;
}

std::vector<PrintText> AlmanacPrintLayout(int year, const std::vector<std::string>& rows, int pageHeight) {
  std::vector<PrintText> out;
  int page = 1;
  out.push_back({page, kTitleX, kTitleY, kTitleFont, "Almanac for the year " + std::to_string(year)});
  const int L = pageHeight / kLinesPerPage;
  int y = kFirstRowY;
  int counter = kFirstCounter;
  for (const std::string& row : rows) {
    if (++counter > kLastCounter) {
      ++page;
      out.push_back({page, kPageNumberX, kPageNumberY, kRowFont, std::to_string(page)});
      y = kPageTopY;
      counter = 0;
    }
    if (!row.empty()) y += L + kRowGap;
    out.push_back({page, kRowX, y, kRowFont, row});
  }
  return out;
}

}  // namespace nav

/*
 * Turns dates into text by a pattern, and takes that pattern and the weekday names from the system
 * or a pinned locale. Callers reach the locale through one process-wide pointer, which SetLocale
 * swaps. A FixedLocale installs itself when built and puts back the one before it when destroyed,
 * so nested ones must end in reverse order of creation.
 */
#include "Locale.h"

#include <QLocale>
#include <QString>

#include <cstdlib>

namespace platform {
namespace {

class SystemLocale : public LocaleInfo {
 public:
  std::string ShortDateFormat() const override {
    return NumericDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
  }
  std::string LongDayName(int isoWeekday) const override {
    if (isoWeekday < 1 || isoWeekday > 7) return {};
    return QLocale::system().dayName(isoWeekday, QLocale::LongFormat).toStdString();
  }
};

SystemLocale g_system;
LocaleInfo* g_locale = &g_system;

const char* const kEnglishDays[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
const char* const kFinnishDays[7] = {"maanantai", "tiistai",  "keskiviikko", "torstai",
                                     "perjantai", "lauantai", "sunnuntai"};

// Length of the run of c at pattern[i].
std::size_t RunLength(const std::string& pattern, std::size_t i) {
  std::size_t n = 1;
  while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
  return n;
}

std::string Padded(long long value, std::size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // The sign does not count towards the width and longer numbers are never cut: 7 at width 2 gives
  // "07", 12 at width 1 stays "12".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// Copies a quoted literal ('' is one quote); returns the index after it.
std::size_t CopyQuoted(const std::string& pattern, std::size_t i, std::string& out) {
  // A doubled quote met outside a literal stands for one quote and opens nothing.
  if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
    out += '\'';
    return i + 2;
  }
  ++i;
  while (i < pattern.size()) {
    if (pattern[i] == '\'') {
      // Inside a literal a doubled quote does not close it: 'o''clock' yields o'clock. Without a
      // closing quote the literal runs to the end of the pattern.
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      return i + 1;
    }
    out += pattern[i++];
  }
  return i;
}

}  // namespace

LocaleInfo& locale() { return *g_locale; }

LocaleInfo* SetLocale(LocaleInfo* l) {
  LocaleInfo* prev = g_locale;
  g_locale = l ? l : &g_system;
  // The built-in locale is reported as nullptr, so handing the result back to SetLocale restores
  // it.
  return prev == &g_system ? nullptr : prev;
}

FixedLocale::FixedLocale(std::string shortDate)
    : shortDate_(std::move(shortDate)), previous_(SetLocale(this)) {}

FixedLocale::~FixedLocale() { SetLocale(previous_); }

FixedLocale& FixedLocale::Finnish() {
  finnish_ = true;
  return *this;
}

std::string FixedLocale::LongDayName(int isoWeekday) const {
  if (isoWeekday < 1 || isoWeekday > 7) return {};
  return (finnish_ ? kFinnishDays : kEnglishDays)[isoWeekday - 1];
}

std::string FormatDatePattern(const std::string& pattern, int year, int month, int day) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '\'') {
      i = CopyQuoted(pattern, i, out);
      continue;
    }
    // The whole run is taken at once, so "MMM" is not read as "MM" and "M"; a run with no numeric
    // meaning is copied unchanged.
    std::size_t n = RunLength(pattern, i);
    if (c == 'd' && n <= 2) {
      out += Padded(day, n);
    } else if (c == 'M' && n <= 2) {
      out += Padded(month, n);
    } else if (c == 'y' && (n == 2 || n == 4)) {
      // The remainder keeps the sign of the year, hence the added 100: 2024 gives "24", -1 gives
      // "99".
      out += n == 2 ? Padded(((year % 100) + 100) % 100, 2) : Padded(year, 4);
    } else {
      out.append(pattern, i, n);
    }
    i += n;
  }
  return out;
}

std::string NumericDateFormat(const std::string& pattern) {
  bool named = pattern.find("MMM") != std::string::npos || pattern.find("ddd") != std::string::npos;
  bool separated = pattern.find_first_of("/-.") != std::string::npos;
  if (named || !separated || pattern.find('y') == std::string::npos) return "yyyy-MM-dd";
  return pattern;
}

}  // namespace platform

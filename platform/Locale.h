#pragma once
#include <string>

namespace platform {

// What the program takes from the user's locale: the short date format and the
// weekday names. Tests pin these with FixedLocale.
class LocaleInfo {
 public:
  virtual ~LocaleInfo() = default;
  // Date pattern in Qt's notation: "d.M.yyyy", "M/d/yyyy", "yyyy-MM-dd", ...
  virtual std::string ShortDateFormat() const = 0;
  // Long weekday name; isoWeekday 1 = Monday .. 7 = Sunday.
  virtual std::string LongDayName(int isoWeekday) const = 0;
};

// The current locale; by default the system's (QLocale::system()).
LocaleInfo& locale();
// Installs l (not owned) and returns the previous one; nullptr restores the system locale.
LocaleInfo* SetLocale(LocaleInfo* l);

// A pinned locale, installed for its lifetime.
class FixedLocale : public LocaleInfo {
 public:
  // English weekday names by default; Finnish() gives "maanantai" ...
  explicit FixedLocale(std::string shortDate = "d.M.yyyy");
  ~FixedLocale() override;
  FixedLocale& Finnish();
  std::string ShortDateFormat() const override { return shortDate_; }
  std::string LongDayName(int isoWeekday) const override;

 private:
  std::string shortDate_;
  bool finnish_ = false;
  LocaleInfo* previous_;
};

// Dates are stored as short date texts and read back by number: a system
// format that names the month or the weekday ("d MMM yyyy" of the C locale)
// gives way to ISO "yyyy-MM-dd".
std::string NumericDateFormat(const std::string& pattern);

// Formats a date with a Qt-style pattern (d dd M MM yy yyyy).
std::string FormatDatePattern(const std::string& pattern, int year, int month, int day);

}  // namespace platform

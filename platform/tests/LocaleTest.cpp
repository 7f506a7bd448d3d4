/*
 * Checks how dates are written from a pattern and which locale is in force. locale() returns the
 * current one; a FixedLocale puts itself in its place while it lives and gives the former one back
 * at the end of its scope, so they nest. Stored dates must read back as numbers, which limits the
 * patterns that are accepted.
 */
#include <gtest/gtest.h>

#include "Locale.h"

using namespace platform;

TEST(Locale, FormatDatePattern) {
  struct Case {
    const char* pattern;
    int y, m, d;
    const char* want;
  } cases[] = {
      {"d.M.yyyy", 2004, 11, 21, "21.11.2004"},
      {"d.M.yyyy", 2024, 3, 4, "4.3.2024"},
      {"dd.MM.yyyy", 2024, 3, 4, "04.03.2024"},
      {"M/d/yyyy", 2004, 11, 21, "11/21/2004"},
      {"yyyy-MM-dd", 2024, 3, 4, "2024-03-04"},
      {"dd/MM/yy", 2009, 1, 2, "02/01/09"},
      {"d.M.yyyy", 800, 1, 2, "2.1.0800"},
      {"d 'de' M", 2024, 3, 4, "4 de 3"},
      {"d''M", 2024, 3, 4, "4'3"},
  };
  // A single letter writes no leading zero and a double one does; yy keeps the last two digits,
  // 2009 giving "09", and yyyy fills up to four, 800 giving "0800". Quoted text is copied, and two
  // quotes give one.
  for (const auto& c : cases) EXPECT_EQ(FormatDatePattern(c.pattern, c.y, c.m, c.d), c.want) << c.pattern;
}

TEST(Locale, FixedLocaleInstallsAndRestores) {
  LocaleInfo* system = &locale();
  {
    FixedLocale outer("M/d/yyyy");
    EXPECT_EQ(locale().ShortDateFormat(), "M/d/yyyy");
    EXPECT_EQ(locale().LongDayName(1), "Monday");
    EXPECT_EQ(locale().LongDayName(7), "Sunday");
    // Days count from 1 for Monday to 7 for Sunday; 0 gives an empty name.
    EXPECT_EQ(locale().LongDayName(0), "");
    {
      FixedLocale inner;
      inner.Finnish();
      EXPECT_EQ(locale().ShortDateFormat(), "d.M.yyyy");
      EXPECT_EQ(locale().LongDayName(3), "keskiviikko");
      EXPECT_EQ(locale().LongDayName(7), "sunnuntai");
    }
    EXPECT_EQ(&locale(), &outer);
  }
  EXPECT_EQ(&locale(), system);
}

TEST(Locale, SystemLocaleGivesUsablePatterns) {
  LocaleInfo& sys = locale();
  std::string date = sys.ShortDateFormat();
  EXPECT_NE(date.find('d'), std::string::npos);
  EXPECT_NE(date.find('M'), std::string::npos);
  EXPECT_NE(date.find('y'), std::string::npos);
  for (int i = 1; i <= 7; ++i) EXPECT_FALSE(sys.LongDayName(i).empty()) << i;
}

TEST(Locale, StoredDatesAreAlwaysNumeric) {
  struct Case { const char* qt; const char* used; } cases[] = {
      {"d MMM yyyy", "yyyy-MM-dd"}, {"dddd d.M.yyyy", "yyyy-MM-dd"}, {"d.M.yyyy", "d.M.yyyy"},
      {"M/d/yy", "M/d/yy"},         {"yyyy-MM-dd", "yyyy-MM-dd"},      {"dMyyyy", "yyyy-MM-dd"}};
  // Month or day names send a pattern to yyyy-MM-dd, and so do numbers without separators: under
  // "dMyyyy", 1112024 could be 1.11. or 11.1.
  for (const auto& c : cases) EXPECT_EQ(NumericDateFormat(c.qt), c.used) << c.qt;
  // Whatever the system's locale, its short date text reads back as numbers.
  EXPECT_EQ(locale().ShortDateFormat().find("MMM"), std::string::npos);
}

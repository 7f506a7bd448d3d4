/*
 * Cuts, reads, checks and writes the texts used for numbers, dates and clock times. GetFields and
 * ExtractFields split a text at a separator, the date and time readers hand the pieces to ReadInt
 * and ReadReal, and the writers pad the results to two digits. Bad input is reported by a bool
 * result or a cleared flag, while the outputs keep what could be read. The short date pattern
 * comes from platform::locale() and the current time from platform::clock(), so slash dates and
 * date texts follow the locale. CopyDataFileIfMissing stands apart and works on files.
 */
#include "TextUtil.h"

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>

#include "Clock.h"
#include "Folders.h"
#include "Locale.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "TextFile.h"

namespace astro {

namespace {

// First occurrence of Sep; an empty separator never occurs.
std::size_t FindSep(const std::string& text, const std::string& sep) {
  // find would report an empty separator at position 0 and make the fields come out empty; npos
  // leaves the text as one field instead.
  if (sep.empty()) return std::string::npos;
  return text.find(sep);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return !tail.empty() && text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}


// Pads one-character texts only: "7" becomes "07", while "" and "-5" pass unchanged.
std::string TwoDigits(const std::string& text) { return text.size() == 1 ? "0" + text : text; }

// An Upto of 0 is not above an index of 0 or more, so ExtractFields takes its single-field branch.
std::string Field(const std::string& text, int index) { return ExtractFields(text, ":", index, 0); }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1..12 would also get 31 days, so ParseDateText checks the month before calling
// this.
int MonthLength(int year, int month) {
  switch (month) {
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

// Day, month and year normalised as typed; false at the first field that fails.
bool NormaliseDate(std::string& day, std::string& month, std::string& year, bool dotted) {
  std::string* fields[3] = {&day, &month, &year};
  // All three fields are tested before the first one is rewritten, so a failure leaves the texts
  // as they were typed.
  for (std::string* f : fields) {
    int v = 0;
    if (!ReadInt(*f, v)) return false;
  }
  for (std::string* f : fields) {
    int v = 0;
    ReadInt(*f, v);
    // Drops the minus sign. Negating in long long matters because the smallest int has no positive
    // counterpart in int.
    if (v < 0) *f = std::to_string(-static_cast<long long>(v));
  }
  day = TwoDigits(day);
  month = TwoDigits(month);
  // Two-digit years land in this century: "99" becomes "2099". Because this comes before the
  // length test, "1.2.24" passes in the dotted form but "1.2.850" does not.
  if (year.size() == 2) year = "20" + year;
  return !dotted || year.size() == 4;
}

// Whole hours when whole, else the shortest point form ("-5.5", "+5.75").
std::string HoursText(int seconds) {
  std::string text;
  // For example 19800 s gives "+5.5" and -18000 s gives "-5"; zero carries no sign.
  if (seconds % 3600 == 0) {
    text = std::to_string(seconds / 3600);
  } else {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, seconds / 3600.0);
    text.assign(buf, r.ptr);
  }
  return seconds > 0 ? "+" + text : text;
}

std::string ClockText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")).toStdString(); }

}  // namespace

// Drops leading fields until Index reaches 1, then collects Count fields with their separators.
// With "a.b.c", Index 2 and Count 1, "a." is dropped, "b." is collected and the end is trimmed to
// "b".
std::string GetFields(const std::string& Text, const std::string& Sep, int Index, int Count) {
  std::string rest = Text;
  std::string result;
  std::size_t p;
  while (Index > 1 && (p = FindSep(rest, Sep)) != std::string::npos) {
    rest.erase(0, p + Sep.size());
    --Index;
  }
  // With too few fields Index is still above 1 here, and the result stays empty. The same holds
  // for an Index below 1.
  if (Index == 1) {
    while (Count > 0 && (p = FindSep(rest, Sep)) != std::string::npos) {
      result += rest.substr(0, p) + Sep;
      rest.erase(0, p + Sep.size());
      --Count;
    }
    // The separators ran out before Count did, so the last field, which has none after it, is
    // still owed.
    if (Count > 0) result += rest;
  }
  if (EndsWith(result, Sep)) result.erase(result.size() - Sep.size());
  return result;
}

// Index counts from 0 here, unlike in GetFields. Skipping past the last field empties the rest, so
// a missing field reads as an empty text.
std::string ExtractFields(const std::string& Text, const std::string& Delim, int Index, int Upto) {
  std::string rest = Text;
  std::size_t p;
  for (int i = 0; i < Index; ++i) {
    p = FindSep(rest, Delim);
    if (p != std::string::npos)
      rest.erase(0, p + Delim.size());
    else
      rest.clear();
  }
  if (Upto <= Index) {
    p = FindSep(rest, Delim);
    return p == std::string::npos ? rest : rest.substr(0, p);
  }
  std::string result;
  for (int i = Index; i <= Upto; ++i) {
    p = FindSep(rest, Delim);
    // p counts the field and the first character of the delimiter.
    std::size_t take = p == std::string::npos ? rest.size() : p + 1;
    result += rest.substr(0, take);
    // An empty delimiter is never found, so take is the whole rest. Without this case the last
    // character would stay behind and be appended again on the next round.
    std::size_t drop = Delim.empty() ? take : take + Delim.size() - 1;
    rest.erase(0, std::min(drop, rest.size()));
  }
  // Each field was copied with its delimiter, so "a:b:c" with fields 0..1 gives "a:b:" until this
  // removes the last colon.
  if (Delim.size() == 1 && !result.empty() && result.back() == Delim[0]) result.pop_back();
  return result;
}

// The result has at least one piece: an empty text gives one empty piece, and a separator at the
// end gives an empty last one.
std::vector<std::string> SplitAt(const std::string& Text, char Sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = Text.find(Sep, start);
    if (at == std::string::npos) {
      parts.push_back(Text.substr(start));
      return parts;
    }
    parts.push_back(Text.substr(start, at - start));
    start = at + 1;
  }
}

// Undoes SplitAt for the same separator, since empty pieces keep their separators. An empty list
// gives an empty text.
std::string JoinWith(const std::vector<std::string>& Parts, char Sep) {
  std::string text;
  for (std::size_t i = 0; i < Parts.size(); ++i) {
    if (i) text += Sep;
    text += Parts[i];
  }
  return text;
}

// The order shows at the end of the text: "a\t " loses both characters, but "a \t" loses the tab
// and keeps the blank. At the front only blanks go, not tabs.
std::string TrimBlanks(const std::string& Text) {
  std::string s = Text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.back() == '\t') s.pop_back();
  std::size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : s.substr(start);
}

std::string LowerCaseNordic(const std::string& Text) {
  std::string s = Text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char& c = s[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < s.size()) {
      // Å Ä Ö Ü are C3 85, C3 84, C3 96, C3 9C; their small letters lie 0x20 higher.
      unsigned char n = static_cast<unsigned char>(s[i + 1]);
      if (n == 0x85 || n == 0x84 || n == 0x96 || n == 0x9C) s[i + 1] = static_cast<char>(n + 0x20);
      // The second byte belongs to the character just handled, changed or not, so it must not be
      // looked at as a character of its own.
      ++i;
    }
  }
  return s;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool IsDigitsOnly(const std::string& Text) {
  if (Text.empty()) return false;
  for (char c : Text)
    if (!IsDigitChar(c)) return false;
  return true;
}

// Leading blanks and one sign are accepted, trailing blanks are not. "12x" returns false with
// Value 12, and a text without digits returns false with 0.
bool ReadInt(const std::string& Text, int& Value) {
  std::size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  long long v = 0;
  bool any = false;
  Value = 0;
  while (i < Text.size() && IsDigitChar(Text[i])) {
    long long next = v * 10 + (Text[i] - '0');
    // The negative side reaches one further, so "-2147483648" is read in full. "2147483648" stops
    // before its last digit, with Value 214748364.
    long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                               : std::numeric_limits<int>::max();
    if (next > limit) return false;  // out of range: keep what fitted
    v = next;
    any = true;
    Value = static_cast<int>(negative ? -v : v);
    ++i;
  }
  return any && i == Text.size();
}

// First scans for the longest prefix that is a number, then converts just that prefix. "5." and
// ".5" count as numbers; "1e" returns false with Value 1.
bool ReadReal(const std::string& Text, double& Value) {
  std::size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  std::size_t start = i;
  std::size_t good = start;  // end of the longest number read so far
  bool any = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) ++i;
  while (i < Text.size() && IsDigitChar(Text[i])) {
    ++i;
    any = true;
  }
  if (any) good = i;
  if (i < Text.size() && Text[i] == '.') {
    ++i;
    while (i < Text.size() && IsDigitChar(Text[i])) {
      ++i;
      any = true;
    }
    if (any) good = i;
  }
  // good moves past the exponent only when it has digits, so a bare "e" or "e+" does not spoil the
  // number before it.
  if (any && i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) ++i;
    bool exp = false;
    while (i < Text.size() && IsDigitChar(Text[i])) {
      ++i;
      exp = true;
    }
    if (exp) good = i;
  }
  Value = 0;
  if (good > start) {
    std::string number = Text.substr(start, good - start);
    // from_chars accepts a leading minus but no plus.
    if (number[0] == '+') number.erase(0, 1);
    // strtod is locale dependent; from_chars reads the point form only.
    double v = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    if (r.ec == std::errc()) Value = v;
    else if (r.ec == std::errc::result_out_of_range) return false;
  }
  return any && good == Text.size() && i == Text.size();
}

std::string WholeNumberText(double x) {
  if (x == 0) x = 0;  // drops the sign of -0
  char buf[400];  // the largest double has 309 digits
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

std::string ShortDateText(int year, int month, int day) {
  return platform::FormatDatePattern(platform::locale().ShortDateFormat(), year, month, day);
}

std::string DayName(std::chrono::year_month_day date) {
  std::chrono::weekday wd{std::chrono::sys_days(date)};
  // iso_encoding numbers the days from 1 for Monday to 7 for Sunday.
  return platform::locale().LongDayName(static_cast<int>(wd.iso_encoding()));
}

TDateRec SetDateRec(std::chrono::year_month_day date) {
  TDateRec r;
  // The chrono day and month convert to unsigned only, hence the double cast.
  r.Day = static_cast<int>(static_cast<unsigned>(date.day()));
  r.Month = static_cast<int>(static_cast<unsigned>(date.month()));
  r.Year = static_cast<int>(date.year());
  r.DateText = FirstChars(ShortDateText(r.Year, r.Month, r.Day), 10);
  return r;
}

// Splits at the first of slash, dash or dot that the text contains, in that order of preference,
// then decides the field order. The outputs are filled even when the date is refused, unless Text
// is empty.
bool ParseDateText(const std::string& Text, std::string& Day, std::string& Month, std::string& Year) {
  if (Text.empty()) return false;
  std::string sep = Text.find('/') != std::string::npos   ? "/"
                    : Text.find('-') != std::string::npos ? "-"
                                                          : ".";
  std::string f1 = GetFields(Text, sep, 1, 1);
  std::string f2 = GetFields(Text, sep, 2, 1);
  std::string f3 = GetFields(Text, sep, 3, 1);
  // Four characters in front mean year first, as in "2024-03-05". A dotted date is always taken as
  // day, month, year.
  bool yearFirst = (sep == "/" || sep == "-") && TrimBlanks(f1).size() == 4;
  bool monthFirst = false;
  if (sep == "/" && !yearFirst)
    monthFirst = GetFields(ShortDateText(2004, 11, 21), "/", 1, 1) == "11";
  if (yearFirst) {
    Year = f1, Month = f2, Day = f3;
  } else if (monthFirst) {
    Month = f1, Day = f2, Year = f3;
  } else {
    Day = f1, Month = f2, Year = f3;
  }
  bool ok = NormaliseDate(Day, Month, Year, sep == ".");
  int d = 0, m = 0, y = 0;
  // Reads the normalised texts, not the typed ones: "-2147483648" passes the first reading, but
  // without its minus it no longer fits an int and fails here.
  ok = ReadInt(Day, d) && ok;
  ok = ReadInt(Month, m) && ok;
  ok = ReadInt(Year, y) && ok;
  if (!ok || m < 1 || m > 12) return false;
  if (d < 1 || d > MonthLength(y, m)) return false;
  // Years 1001 to 1899 and those after 2100 are refused.
  return y <= 1000 || (y >= 1900 && y <= 2100);
}

void LocalUtcOffsetText(std::string& UtcText, std::string& LocalText, std::string& Difference) {
  // One clock reading serves both texts, so they cannot fall on different seconds.
  auto now = platform::clock().Now();
  qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);  // the system zone
  UtcText = ClockText(utc.time());
  LocalText = ClockText(local.time());
  // Universal minus local; the zone's offset keeps half-hour zones exact.
  Difference = HoursText(-local.offsetFromUtc());
}

void ParseTimeRec(const std::string& Text, TTimeRec& Rec, bool& Ok) {
  std::string h = Field(Text, 0);
  std::string m = Field(Text, 1);
  std::string s = Field(Text, 2);
  if (m.empty()) m = "00";
  if (s.empty()) s = "00";
  // Separate tests rather than one chain, so the later fields are still read into Rec after an
  // earlier one fails.
  if (!ReadInt(h, Rec.Hours)) Ok = false;
  if (!ReadInt(m, Rec.Minutes)) Ok = false;
  if (!ReadReal(s, Rec.Seconds)) Ok = false;
  Rec.TimeText = FirstChars(Text, 10);
  // The upper limits are inclusive: hour 24 and a 60 in minutes or seconds pass.
  if (Rec.Hours < 0 || Rec.Hours > 24 || Rec.Minutes < 0 || Rec.Minutes > 60 || Rec.Seconds < 0 ||
      Rec.Seconds > 60)
    Ok = false;
}

// The results of ReadReal are ignored, so a missing or bad field counts with the digits it has, or
// as 0. "12:30:36" gives 12 + 0.5 + 0.01 = 12.51.
double HMSTextToHours(const std::string& Text) {
  double h = 0, m = 0, s = 0;
  ReadReal(Field(Text, 0), h);
  ReadReal(Field(Text, 1), m);
  ReadReal(Field(Text, 2), s);
  if (m <= 0) m = 0;
  if (s <= 0) s = 0;
  return h + m / 60 + s / 3600;
}

int TimeTextToSeconds(const std::string& Text) {
  int h = 0, m = 0, s = 0;
  ReadInt(Field(Text, 0), h);
  ReadInt(Field(Text, 1), m);
  ReadInt(Field(Text, 2), s);
  // 32-bit arithmetic wraps; done in int it would overflow (undefined) instead.
  return static_cast<int>(3600LL * h + 60LL * m + s);
}

// The inverse of TimeTextToSeconds: 3723 gives "01:02:03". Hours are not wrapped into a day, so
// 90000 gives "25:00:00".
std::string SecondsToTimeText(int Seconds) {
  return TwoDigits(std::to_string(Seconds / 3600)) + ":" +
         TwoDigits(std::to_string((Seconds % 3600) / 60)) + ":" +
         TwoDigits(std::to_string(Seconds % 60));
}

std::string ShiftTimeText(const std::string& Text, double Hours) {
  double h = 0, m = 0;
  ReadReal(Field(Text, 0), h);
  ReadReal(Field(Text, 1), m);
  std::string sec = Field(Text, 2);
  // "01:30:15" shifted by 2 hours gives -0.5, which wraps to 23.5 and is written as "23:30:15".
  // The seconds are carried over as text and take no part in the sum.
  double x = h + m / 60 - Hours;
  // At most one day is corrected, so larger shifts are not brought into range. Exactly 24 passes
  // here and becomes 0 further down.
  if (x > 24) x -= 24;
  if (x < 0) x += 24;
  double whole = std::trunc(x);
  double minutes = std::nearbyint((x - whole) * 60);
  // A minute that rounds to 60 carries, and the hour 24 is midnight.
  if (minutes >= 60) {
    minutes -= 60;
    whole += 1;
  }
  if (whole >= 24) whole -= 24;
  return TwoDigits(WholeNumberText(whole)) + ":" + TwoDigits(WholeNumberText(minutes)) + ":" +
         TwoDigits(sec);
}

// False means that the target already exists, that there is no source, or that the copying did not
// succeed; an exception from the copy also shows a message. An existing target is left alone.
bool CopyDataFileIfMissing(const std::string& FileName) {
  namespace fs = std::filesystem;
  // With an error code, exists reports trouble as false instead of throwing outside the try block.
  std::error_code ec;
  fs::path target = fs::path(platform::DataDir + FileName);
  if (fs::exists(target, ec)) return false;
  fs::path source = fs::path(platform::ProgramDir() + FileName);
  if (!fs::exists(source, ec)) return false;
  try {
    return platform::CopyFileSafe(source, target, false);
  } catch (const std::exception&) {
    platform::ShowMessage(ResStr(65184));
    return false;
  }
}

std::string FirstChars(const std::string& Text, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. The cut falls
    // just before the start of character n + 1, so "Åbo" with n = 1 keeps both bytes of "Å".
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) {
      if (chars == n) return Text.substr(0, i);
      ++chars;
    }
  }
  return Text;
}

std::string CharSlice(const std::string& Text, std::size_t from, std::size_t count) {
  // The byte length of the head is the offset where the slice starts. If from lies past the end,
  // the head is the whole text and the slice is empty.
  std::string head = FirstChars(Text, from);
  return FirstChars(Text.substr(head.size()), count);
}

std::string ShortDateText(std::chrono::year_month_day date) {
  return ShortDateText(static_cast<int>(date.year()),
                       static_cast<int>(static_cast<unsigned>(date.month())),
                       static_cast<int>(static_cast<unsigned>(date.day())));
}

bool DateFromText(const std::string& Text, std::chrono::year_month_day& date) {
  using namespace std::chrono;
  std::string d, m, y;
  if (!ParseDateText(Text, d, m, y)) return false;
  int dd = 0, mm = 0, yy = 0;
  // ParseDateText has already read these texts as numbers and checked their ranges, so the results
  // need no test. A refused text leaves date untouched.
  ReadInt(d, dd);
  ReadInt(m, mm);
  ReadInt(y, yy);
  date = year{yy} / month{static_cast<unsigned>(mm)} / day{static_cast<unsigned>(dd)};
  return date.ok();
}

}  // namespace astro

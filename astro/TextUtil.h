#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace astro {

// A calendar date as typed (year 0 and negative years allowed) and its short date text.
struct TDateRec {
  int Day = 0;
  int Month = 0;
  int Year = 0;
  std::string DateText;  // at most 10 characters
};

// A time of day as read from an h:m:s text.
struct TTimeRec {
  int Hours = 0;
  int Minutes = 0;
  double Seconds = 0;
  std::string TimeText;  // at most 10 characters
};

// Fields Index..Index+Count-1 (from 1) of Text split at Sep, joined by Sep.
std::string GetFields(const std::string& Text, const std::string& Sep, int Index, int Count);
// Field Index (from 0) of Text at Delim, or fields Index..Upto joined by Delim's first character.
std::string ExtractFields(const std::string& Text, const std::string& Delim, int Index, int Upto);

// Every piece of Text between the separators, empty ones included.
std::vector<std::string> SplitAt(const std::string& Text, char Sep);
std::string JoinWith(const std::vector<std::string>& Parts, char Sep);

std::string TrimBlanks(const std::string& Text);
// At most n characters of a UTF-8 text, never splitting a character.
std::string FirstChars(const std::string& Text, std::size_t n);
// Characters from (counted from 0) on, at most count of them.
std::string CharSlice(const std::string& Text, std::size_t from, std::size_t count);
// Lowers A-Z and the capitals Å Ä Ö Ü (UTF-8 text); nothing else changes.
std::string LowerCaseNordic(const std::string& Text);
bool IsDigitChar(char c);
bool IsDigitsOnly(const std::string& Text);

// Number reading in the run-time library's plain form. The result says whether
// the whole text was a number; Value always holds what the digits read so far give.
bool ReadInt(const std::string& Text, int& Value);
bool ReadReal(const std::string& Text, double& Value);
// A whole number held in a double, in full digits ("-12", "360"), "0" for -0,
// "nan" or "inf" for those: any value, never through an integer type.
std::string WholeNumberText(double x);

// Long weekday name of a date in the current locale.
std::string DayName(std::chrono::year_month_day date);
// Day, Month, Year and the locale's short date text (cut to 10 characters).
TDateRec SetDateRec(std::chrono::year_month_day date);
// Short date text of a date in the current locale.
std::string ShortDateText(int year, int month, int day);
std::string ShortDateText(std::chrono::year_month_day date);
// A typed or stored date text as a calendar date; false when ParseDateText refuses it.
bool DateFromText(const std::string& Text, std::chrono::year_month_day& date);

// Reads a typed date into three normalised texts; true when valid.
bool ParseDateText(const std::string& Text, std::string& Day, std::string& Month, std::string& Year);

// Universal time, local time (hh:mm:ss) and the difference universal minus local in hours.
void LocalUtcOffsetText(std::string& UtcText, std::string& LocalText, std::string& Difference);

// Reads h:m:s into Rec; clears Ok when not a valid time, never sets it.
void ParseTimeRec(const std::string& Text, TTimeRec& Rec, bool& Ok);
double HMSTextToHours(const std::string& Text);
int TimeTextToSeconds(const std::string& Text);
std::string SecondsToTimeText(int Seconds);
// The "hh:mm:ss" text Hours before Text, wrapped into the day.
std::string ShiftTimeText(const std::string& Text, double Hours);

// Copies a seed file from the program folder into DataDir when missing there.
bool CopyDataFileIfMissing(const std::string& FileName);

}  // namespace astro

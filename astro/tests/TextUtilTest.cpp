/*
 * Pins the text helpers: cutting fields, cleaning text, reading numbers, dates and times, time
 * zone differences and the first copy of a data file. Most tests run a table of inputs against
 * exact outputs, including what is left in the output arguments when reading fails. Some helpers
 * depend on surroundings, so the locale, clock, notifier, folders or TZ must be set up before the
 * call under test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "Clock.h"
#include "Folders.h"
#include "Locale.h"
#include "Notifier.h"
#include "TempHome.h"
#include "TextUtil.h"

using namespace astro;
using namespace std::chrono;

// The index is 1-based and the last number is how many fields to take; too large a count just runs
// to the end, so index 2 with count 5 gives "b\tc". An index below 1 or a count of 0 gives an
// empty text, and an empty separator leaves the text as one field.
TEST(GetFields, CountsFromOneAndKeepsTheRest) {
  struct Case {
    std::string text, sep;
    int index, count;
    std::string want;
  } cases[] = {
      {"a\tb\tc", "\t", 2, 1, "b"},
      {"a\tb\tc", "\t", 2, 5, "b\tc"},
      {"a\tb\tc", "\t", 1, 2, "a\tb"},
      {"a\tb\tc", "\t", 3, 1, "c"},
      {"a\tb\tc", "\t", 4, 1, ""},
      {"a\tb\t", "\t", 2, 1, "b"},
      {"a\tb\t", "\t", 3, 1, ""},
      {"a\tb\tc", "\t", 0, 1, ""},
      {"a\tb\tc", "\t", -1, 1, ""},
      {"a\tb\tc", "\t", 1, 0, ""},
      {"1::2::3", "::", 2, 2, "2::3"},
      {"10,20,300,400", ",", 3, 1, "300"},
      {"", ",", 1, 1, ""},
      {"abc", "", 1, 1, "abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetFields(c.text, c.sep, c.index, c.count), c.want)
        << c.text << " " << c.index << " " << c.count;
}

// Here the last number is an inclusive end index, and an end below the start still gives the one
// field, so 1 and 0 yield "b". With the delimiter "; " the range 0 to 1 gives "a;b;", which ends
// in the joining character, unlike "b,c" with a one-character delimiter.
TEST(ExtractFields, CountsFromZeroAndJoinsByFirstDelimiterCharacter) {
  struct Case {
    std::string text, delim;
    int index, upto;
    std::string want;
  } cases[] = {
      {"a,b,c,d", ",", 1, 0, "b"},
      {"a,b,c,d", ",", 0, 0, "a"},
      {"a,b,c,d", ",", 1, 2, "b,c"},
      {"a,b,c,d", ",", 2, 9, "c,d"},
      {"a,b", ",", 5, 0, ""},
      {"12:30", ":", 2, 0, ""},
      {"12:30", ":", 1, 0, "30"},
      {"a; b; c", "; ", 0, 1, "a;b;"},
      {"a; b; c", "; ", 1, 0, "b"},
      {"", ":", 0, 0, ""},
      {"abc", "", 0, 1, "abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractFields(c.text, c.delim, c.index, c.upto), c.want)
        << c.text << " " << c.index << " " << c.upto;
}

TEST(TextCleaning, TrimBlanksAndNordicLowerCase) {
  // The two ends are treated differently: a closing tab goes but the space before it stays, and an
  // opening tab stays while opening spaces go.
  EXPECT_EQ(TrimBlanks("  x \t"), "x ");
  EXPECT_EQ(TrimBlanks("  \t"), "");
  EXPECT_EQ(TrimBlanks(" \t "), "");
  EXPECT_EQ(TrimBlanks("\tx "), "\tx");
  EXPECT_EQ(TrimBlanks(""), "");

  EXPECT_EQ(LowerCaseNordic("\u00c5LAND \u00d6ljy"), "\u00e5land \u00f6ljy");
  EXPECT_EQ(LowerCaseNordic("\u00c4\u00dc\u00e4"), "\u00e4\u00fc\u00e4");
  // Other accented capitals stay, and so do multi-byte characters sharing a lead byte.
  EXPECT_EQ(LowerCaseNordic("\u00c9COLE \u00c7\u00c6\u00d8"), "\u00c9cole \u00c7\u00c6\u00d8");
  // The euro sign takes three bytes in UTF-8 and must come through whole while the ASCII letter
  // after it is lowered.
  EXPECT_EQ(LowerCaseNordic("\u20ac1,5 A"), "\u20ac1,5 a");

  EXPECT_TRUE(IsDigitChar('0'));
  EXPECT_TRUE(IsDigitChar('9'));
  EXPECT_FALSE(IsDigitChar('\0'));
  EXPECT_FALSE(IsDigitChar('a'));
  EXPECT_TRUE(IsDigitsOnly("0123"));
  // An empty text has no wrong character, yet it must not count as a number.
  EXPECT_FALSE(IsDigitsOnly(""));
  EXPECT_FALSE(IsDigitsOnly("12 "));
  EXPECT_FALSE(IsDigitsOnly("-1"));
}

TEST(NumberReading, WholeNumbers) {
  struct Case {
    std::string text;
    bool ok;
    int value;
  } cases[] = {
      {"42", true, 42},       {"  -7", true, -7},       {"+3", true, 3},
      {"05", true, 5},        {"", false, 0},           {" ", false, 0},
      {"-", false, 0},        {"12x", false, 12},       {"12 ", false, 12},
      {"1.5", false, 1},      {"x1", false, 0},         {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},           {"2147483648", false, 214748364},
  };
  for (const auto& c : cases) {
    // The odd start value shows that the output is written even on failure. It then holds what was
    // read so far: "12x" leaves 12, and 2147483648 leaves 214748364, the value before the digit
    // that would overflow. Blanks are accepted in front but not behind.
    int v = -99;
    EXPECT_EQ(ReadInt(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
  }
}

TEST(NumberReading, RealNumbersUseAPoint) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},   {" -0.25", true, -0.25}, {"+2", true, 2},     {"1e3", true, 1000},
      {"2.5E-1", true, 0.25}, {".5", true, 0.5},     {"3.", true, 3},     {"", false, 0},
      {".", false, 0},      {"1,5", false, 1},       {"1e", false, 1},    {"7.5x", false, 7.5},
      {"1.2.3", false, 1.2}, {"-", false, 0},
  };
  for (const auto& c : cases) {
    // As with whole numbers, a failed reading leaves the valid start: "1,5" stops at the comma
    // with 1, and "1e" gives 1 because the exponent has no digits.
    double v = -99;
    EXPECT_EQ(ReadReal(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
  }
}

TEST(ParseDateText, DayFirstLocale) {
  // The locale decides how a slashed date such as 03/04/2024 is read, so it must be in place
  // before parsing.
  platform::FixedLocale loc("d.M.yyyy");
  struct Case {
    std::string text;
    bool ok;
    std::string day, month, year;
  } cases[] = {
      {"2024/2/29", true, "29", "02", "2024"},
      {"29.2.2023", false, "29", "02", "2023"},
      {"29.2.2024", true, "29", "02", "2024"},
      {"29.2.1900", false, "29", "02", "1900"},
      {"29.2.2000", true, "29", "02", "2000"},
      {"5.6.24", true, "05", "06", "2024"},
      {"1.1.1500", false, "01", "01", "1500"},
      {"1.1.900", false, "01", "01", "900"},
      {"1-1-900", true, "01", "01", "900"},
      {"2024-12-31", true, "31", "12", "2024"},
      {"31.4.2024", false, "31", "04", "2024"},
      {"1.13.2024", false, "01", "13", "2024"},
      {"0.1.2024", false, "00", "01", "2024"},
      {"1.1.2101", false, "01", "01", "2101"},
      {"1.1.0000", true, "01", "01", "0000"},
      {"03/04/2024", true, "03", "04", "2024"},
      {"x.1.2024", false, "x", "1", "2024"},
  };
  for (const auto& c : cases) {
    // The parts are filled in even when the date is refused, padded to two digits if numeric:
    // 29.2.2023 fails but still gives 29, 02 and 2023. A two-digit year gains its century, so 24
    // becomes 2024. The leap rule for centuries holds: 1900 has no 29 February, 2000 has.
    std::string d, m, y;
    EXPECT_EQ(ParseDateText(c.text, d, m, y), c.ok) << c.text;
    EXPECT_EQ(d, c.day) << c.text;
    EXPECT_EQ(m, c.month) << c.text;
    EXPECT_EQ(y, c.year) << c.text;
  }
  // An empty text is the case where the outputs are left untouched.
  std::string d = "keep", m, y;
  EXPECT_FALSE(ParseDateText("", d, m, y));
  EXPECT_EQ(d, "keep");
}

TEST(ParseDateText, MonthFirstLocaleSwapsSlashedDates) {
  platform::FixedLocale loc("M/d/yyyy");
  std::string d, m, y;
  EXPECT_TRUE(ParseDateText("03/04/2024", d, m, y));
  EXPECT_EQ(d, "04");
  EXPECT_EQ(m, "03");
  EXPECT_EQ(y, "2024");
  // Dots and dashes keep their fixed order.
  EXPECT_TRUE(ParseDateText("3.4.2024", d, m, y));
  EXPECT_EQ(d, "03");
  EXPECT_EQ(m, "04");
  // With the month first this reads as month 13, so it is refused and not swapped back.
  EXPECT_FALSE(ParseDateText("13/12/2024", d, m, y));
}

TEST(Dates, LocaleNamesAndShortText) {
  platform::FixedLocale loc("d.M.yyyy");
  EXPECT_EQ(DayName(year{2024} / 3 / 4), "Monday");
  EXPECT_EQ(DayName(year{2024} / 3 / 10), "Sunday");
  // Switches the language of the locale already in force; the next name follows it at once.
  loc.Finnish();
  EXPECT_EQ(DayName(year{2024} / 3 / 6), "keskiviikko");

  TDateRec r = SetDateRec(year{2024} / 3 / 4);
  EXPECT_EQ(r.Day, 4);
  EXPECT_EQ(r.Month, 3);
  EXPECT_EQ(r.Year, 2024);
  EXPECT_EQ(r.DateText, "4.3.2024");

  // The pattern gives "24.12.2024 klo", with the quoted word taken literally. The date record
  // keeps only the first ten characters, while ShortDateText returns all of it.
  platform::FixedLocale longer("dd.MM.yyyy 'klo'");
  EXPECT_EQ(SetDateRec(year{2024} / 12 / 24).DateText, "24.12.2024");
  EXPECT_EQ(ShortDateText(2024, 12, 24), "24.12.2024 klo");
}

// The limits are inclusive, so 24, 60 and 60 pass, but 60.5 seconds do not. Missing parts count as
// 0, and an unreadable part becomes 0 and fails the whole text.
TEST(Times, ParseTimeRecLimitsAndDefaults) {
  struct Case {
    std::string text;
    bool ok;
    int h, m;
    double s;
  } cases[] = {
      {"24:60:60", true, 24, 60, 60},
      {"25:00", false, 25, 0, 0},
      {"7", true, 7, 0, 0},
      {"12:30:15.5", true, 12, 30, 15.5},
      {"0:0:0", true, 0, 0, 0},
      {"-1:00:00", false, -1, 0, 0},
      {"12:61", false, 12, 61, 0},
      {"12:30:60.5", false, 12, 30, 60.5},
      {"", false, 0, 0, 0},
      {"ab:10", false, 0, 10, 0},
  };
  for (const auto& c : cases) {
    TTimeRec r;
    // The parser only clears this flag, so a caller has to start it at true.
    bool ok = true;
    ParseTimeRec(c.text, r, ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(r.Hours, c.h) << c.text;
    EXPECT_EQ(r.Minutes, c.m) << c.text;
    EXPECT_DOUBLE_EQ(r.Seconds, c.s) << c.text;
    EXPECT_EQ(r.TimeText, c.text) << c.text;
  }
  // Never sets the flag, and keeps only ten characters of the text.
  TTimeRec r;
  bool ok = false;
  ParseTimeRec("12:00:00.123456", r, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(r.TimeText, "12:00:00.1");
}

TEST(Times, ConversionsAndShifts) {
  // The minus sign belongs to the hours alone: -1 + 30 / 60 = -0.5.
  EXPECT_DOUBLE_EQ(HMSTextToHours("-1:30"), -0.5);
  // Negative minutes count as 0, which leaves 10 + 30 / 3600.
  EXPECT_NEAR(HMSTextToHours("10:-5:30"), 10.008333, 1e-6);
  EXPECT_DOUBLE_EQ(HMSTextToHours("1:30:36"), 1.51);
  EXPECT_DOUBLE_EQ(HMSTextToHours("x"), 0);

  EXPECT_EQ(TimeTextToSeconds("01:02:05"), 3725);
  EXPECT_EQ(TimeTextToSeconds("23:59:59"), 86399);
  EXPECT_EQ(TimeTextToSeconds("12"), 43200);
  // Beyond the 32-bit range the sum wraps as 32-bit arithmetic does.
  EXPECT_EQ(TimeTextToSeconds("999999:00:00"), -694970896);
  // The true sum is 3661 * (2^31 - 1); kept to 32 bits it becomes 2^31 - 3661 = 2147479987.
  EXPECT_EQ(TimeTextToSeconds("2147483647:2147483647:2147483647"), 2147479987);

  EXPECT_EQ(SecondsToTimeText(3725), "01:02:05");
  EXPECT_EQ(SecondsToTimeText(0), "00:00:00");
  // Hours are not reduced to a day, unlike in ShiftTimeText below.
  EXPECT_EQ(SecondsToTimeText(90000), "25:00:00");
  EXPECT_EQ(SecondsToTimeText(86399), "23:59:59");

  // The difference is subtracted, so +2 moves 01:30:15 back across midnight, and a negative
  // difference moves the time forward.
  EXPECT_EQ(ShiftTimeText("01:30:15", 2), "23:30:15");
  EXPECT_EQ(ShiftTimeText("23:00:00", -2), "01:00:00");
  EXPECT_EQ(ShiftTimeText("12:00:00", 5.5), "06:30:00");
  EXPECT_EQ(ShiftTimeText("12:59:7", 0), "12:59:07");
  EXPECT_EQ(ShiftTimeText("00:15:00", -0.75), "01:00:00");
  // Midnight is 00, never 24, and a minute that rounds to 60 carries.
  EXPECT_EQ(ShiftTimeText("22:00:00", -2), "00:00:00");
  EXPECT_EQ(ShiftTimeText("23:30:00", -0.5), "00:00:00");
  // The shift of 0.015 h is 0.9 minutes, so 59.9 rounds to 60 and carries into the hour.
  EXPECT_EQ(ShiftTimeText("12:59:00", -0.015), "13:00:00");
  // Seconds are passed through unshifted: the 45 stays while minutes and hours roll over.
  EXPECT_EQ(ShiftTimeText("23:59:45", -0.015), "00:00:45");
  // A huge typed difference gives a text, not an undefined conversion.
  const std::string far = ShiftTimeText("12:00:00", 1e300);
  EXPECT_EQ(far.substr(0, 3), "-10");
  EXPECT_EQ(far.substr(far.size() - 6), ":00:00");
}

TEST(WholeNumberText, AnyDouble) {
  EXPECT_EQ(WholeNumberText(0), "0");
  // Negative zero must not show its sign.
  EXPECT_EQ(WholeNumberText(-0.0), "0");
  EXPECT_EQ(WholeNumberText(-12), "-12");
  EXPECT_EQ(WholeNumberText(360), "360");
  EXPECT_EQ(WholeNumberText(1e20), "100000000000000000000");
  EXPECT_EQ(WholeNumberText(std::nan("")), "nan");
  EXPECT_EQ(WholeNumberText(HUGE_VAL), "inf");
  EXPECT_EQ(WholeNumberText(-HUGE_VAL), "-inf");
  // The largest double has 309 digits, so any fixed buffer has to allow for that length.
  EXPECT_EQ(WholeNumberText(1.7976931348623157e308).size(), 309u);
}

namespace {

// Sets TZ for one test and puts the old value back.
class ZoneTest : public ::testing::Test {
 protected:
  void SetZone(const char* tz) {
    setenv("TZ", tz, 1);
    // The C library may keep the earlier zone until tzset makes it read TZ again.
    tzset();
  }
  // Also runs after a failed assertion, so a zone cannot leak into later tests. A TZ that was
  // unset is removed again, which is not the same as setting it to an empty text.
  void TearDown() override {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Read when the fixture is built, before a test body can call SetZone. The text is copied
  // because a later setenv may invalidate the pointer from getenv.
  std::optional<std::string> old_ =
      std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

// Builds the instant from UTC fields; the zone under test plays no part here.
system_clock::time_point At(int y, int mo, int d, int h, int mi, int s) {
  return sys_days(year{y} / mo / d) + hours(h) + minutes(mi) + seconds(s);
}

}  // namespace

TEST_F(ZoneTest, LocalUtcOffsetText) {
  struct Case {
    const char* zone;
    system_clock::time_point at;
    std::string utc, local, diff;
  } cases[] = {
      {"UTC", At(2024, 1, 15, 10, 20, 30), "10:20:30", "10:20:30", "0"},
      {"Asia/Kolkata", At(2024, 1, 15, 20, 0, 5), "20:00:05", "01:30:05", "-5.5"},
      {"Europe/Helsinki", At(2024, 1, 15, 23, 30, 0), "23:30:00", "01:30:00", "-2"},
      {"Europe/Helsinki", At(2024, 7, 15, 12, 0, 0), "12:00:00", "15:00:00", "-3"},
      {"America/New_York", At(2024, 1, 15, 2, 0, 0), "02:00:00", "21:00:00", "+5"},
      {"America/St_Johns", At(2024, 1, 15, 12, 0, 0), "12:00:00", "08:30:00", "+3.5"},
      {"Asia/Kathmandu", At(2024, 1, 15, 0, 0, 0), "00:00:00", "05:45:00", "-5.75"},
  };
  platform::FakeClock clock;
  for (const auto& c : cases) {
    SetZone(c.zone);
    // The function takes its instant from the fake clock, while the zone comes from the process
    // environment, so both are set for each row.
    clock.Set(c.at);
    std::string u, l, d = "unset";
    LocalUtcOffsetText(u, l, d);
    EXPECT_EQ(u, c.utc) << c.zone;
    EXPECT_EQ(l, c.local) << c.zone;
    EXPECT_EQ(d, c.diff) << c.zone;
  }
}

TEST(CopyDataFileIfMissing, CopiesOnceAndNeverOverwrites) {
  namespace fs = std::filesystem;
  fs::path prog = testsupport::MakeTempDir("prog");
  fs::path data = testsupport::MakeTempDir("data");
  // The program folder is the source and the data folder the target. Both are process-wide
  // settings, pointed here at temporary folders.
  platform::SetProgramDir(prog.string());
  platform::DataDir = platform::WithSlash(data.string());
  platform::RecordingNotifier notes;

  testsupport::WriteBytes(prog / "Positiot.txt", "seed\n");
  EXPECT_TRUE(CopyDataFileIfMissing("Positiot.txt"));
  EXPECT_EQ(testsupport::ReadBytes(data / "Positiot.txt"), "seed\n");

  // Both files now differ from the first copy, so an overwrite in either direction would show.
  testsupport::WriteBytes(prog / "Positiot.txt", "new seed\n");
  testsupport::WriteBytes(data / "Positiot.txt", "user's\n");
  EXPECT_FALSE(CopyDataFileIfMissing("Positiot.txt"));
  EXPECT_EQ(testsupport::ReadBytes(data / "Positiot.txt"), "user's\n");
  EXPECT_EQ(testsupport::ReadBytes(prog / "Positiot.txt"), "new seed\n");

  // The program folder has no such file; the call must return false and leave no empty file
  // behind.
  EXPECT_FALSE(CopyDataFileIfMissing("Readme.txt"));
  EXPECT_FALSE(fs::exists(data / "Readme.txt"));

  // A refused copy (no data folder) gives false without a message.
  fs::remove_all(data);
  EXPECT_FALSE(CopyDataFileIfMissing("Positiot.txt"));
  // The recorder has been listening since before the first copy, so this covers all the calls
  // above.
  EXPECT_TRUE(notes.messages.empty());
}

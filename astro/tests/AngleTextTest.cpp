/*
 * Checks the functions that turn angles and hours into display text, and the range checks for
 * typed numbers. Most tests are tables of an input and the exact text expected, streaming the
 * input into the message so a failing row can be found. The zone text and the range checks also
 * depend on shared state: a FixedInputs object supplies the typed zone difference, while a
 * RecordingNotifier collects messages and beeps and the global ValidationOk holds the outcome of
 * the latest check. Both objects must therefore exist before the calls they serve.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "AngleText.h"
#include "Notifier.h"
#include "ResultSink.h"

namespace astro {
namespace {

TEST(AngleTextTest, FixedTextUsesAPointWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string saved = old ? old : "C";
  // A decimal-comma locale where one is installed (Qt applications adopt the user's).
  if (!std::setlocale(LC_NUMERIC, "fi_FI.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // If neither locale is installed, setlocale changes nothing and these lines run under the
  // current one. They are EXPECT, not ASSERT, so a failure still reaches the line that restores
  // the process-wide locale.
  EXPECT_EQ(FixedText(1234.5678, 2), "1234.57");
  // A minus sign must not stand before a text of zeros: -0.004 rounds to zero and loses it, -0.006
  // rounds to -0.01 and keeps it.
  EXPECT_EQ(FixedText(-0.004, 2), "0.00");
  EXPECT_EQ(FixedText(-0.006, 2), "-0.01");
  EXPECT_EQ(FixedText(3, 0), "3");
  EXPECT_EQ(FixedText(1e7, 1), "10000000.0");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(AngleTextTest, FormatRounded) {
  struct Case {
    double x;
    const char* text;
  };
  // Values up to 0.2, negative ones included, get two decimals and larger ones get one, so 0.2
  // gives "0.20" but 0.21 gives "0.2". Zero is a bare "0". Ties go to the even digit: 0.25 is 2.5
  // tenths and becomes 0.2, 0.35 is 3.5 tenths and becomes 0.4.
  const Case cases[] = {
      {0, "0"},       {0.15, "0.15"}, {0.123, "0.12"}, {0.21, "0.2"},     {0.25, "0.2"},
      {0.35, "0.4"},  {-1.26, "-1.26"}, {0.2, "0.20"}, {2.96, "3.0"},     {12.345, "12.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRounded(c.x), c.text) << c.x;
}

TEST(AngleTextTest, DegreeMinuteTexts) {
  // The two fields hold the magnitude only, without sign or padding: 0.0883 degree times 60 is
  // 5.298, hence "5.3".
  const TDegMinTexts t = DegMinTexts(-12.0883);
  EXPECT_EQ(t.Degrees, "12");
  EXPECT_EQ(t.Minutes, "5.3");
  EXPECT_EQ(DegMinTexts(0.5).Degrees, "0");
  EXPECT_EQ(DegMinTexts(0.5).Minutes, "30.0");

  // FormatDegMin also drops the sign but pads the minutes to two digits. The degree sign is
  // spelled as its two UTF-8 bytes.
  EXPECT_EQ(FormatDegMin(12.0883), "12\xC2\xB0 05.3'");
  EXPECT_EQ(FormatDegMin(-12.0883), "12\xC2\xB0 05.3'");
  EXPECT_EQ(FormatDegMin(12 + 9.96 / 60), "12\xC2\xB0 10.0'");
  EXPECT_EQ(FormatDegMin(45.5), "45\xC2\xB0 30.0'");

  // With seconds the sign is kept: 0.0842 degree is 5.052 minutes, and the 0.052 left over is 3.12
  // seconds.
  EXPECT_EQ(FormatDegMinSec(-12.0842), "-12\xC2\xB0 05' 03.12''");
  EXPECT_EQ(FormatDegMinSec(-0.5), "-0\xC2\xB0 30' 00.00''");
  EXPECT_EQ(FormatDegMinSec(197.693195), "197\xC2\xB0 41' 35.50''");
}

// Angles between -1 and 0 have no whole degrees to carry their sign.
TEST(AngleTextTest, SmallNegativeAnglesKeepTheirSign) {
  struct Case {
    double x;
    const char* text;
  };
  // The sign depends on the rounded text, not on the input alone: -0.0001 degree is 0.36 second
  // and keeps its minus, while -1e-9 rounds to zeros and loses it.
  const Case cases[] = {
      {-0.5, "-0\xC2\xB0 30' 00.00''"},
      {0.5, "0\xC2\xB0 30' 00.00''"},
      {-0.0001, "-0\xC2\xB0 00' 00.36''"},
      {-0.999, "-0\xC2\xB0 59' 56.40''"},
      {-1.5, "-1\xC2\xB0 30' 00.00''"},
      {-1e-9, "0\xC2\xB0 00' 00.00''"},  // shows only zeros: no sign
      {0, "0\xC2\xB0 00' 00.00''"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDegMinSec(c.x), c.text) << c.x;
  // The hour texts bring negative hours into the day before writing them.
  EXPECT_EQ(FormatHMS(-0.5), "23 h 30 m 00 s");
  FixedInputs inputs;
  // The difference is subtracted from the time: 0.5 - 1 is -0.5, which wraps to 23.5 hours.
  inputs.utcMinusLocal = "1";
  EXPECT_EQ(FormatZoneHM(0.5), "23 h 30 m");
}

TEST(AngleTextTest, FormatHMS) {
  struct Case {
    double h;
    const char* text;
  };
  // Hours are reduced to one day both before and after rounding. 24.5 becomes 0.5, and 23.9999 is
  // 23 h 59 m 59.64 s, which rounds up to 24 h and so reads 0 h.
  const Case cases[] = {
      {7.0858, "7 h 05 m 09 s"},    {23.9999, "0 h 00 m 00 s"},  {24.5, "0 h 30 m 00 s"},
      {-1.5, "22 h 30 m 00 s"},     {13.25, "13 h 15 m 00 s"},   {0, "0 h 00 m 00 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatHMS(c.h), c.text) << c.h;
}

TEST(AngleTextTest, FormatZoneHMUsesTheUtcDifference) {
  FixedInputs inputs;
  struct Case {
    const char* diff;
    double t;
    const char* text;
  };
  // Here the hour is padded with a space, unlike in FormatHMS. For "-3", 21.5 + 3 is 24.5, which
  // wraps to half past midnight. An empty difference counts as zero.
  const Case cases[] = {
      {"-3", 21.5, " 0 h 30 m"},
      {"2", 1.0, "23 h 00 m"},
      {"0", 10.5083, "10 h 30 m"},
      {"0", 10 + 30 / 60.0 + 30.0 / 3600, "10 h 30 m"},  // exactly 30 s rounds down
      {"0", 10 + 30 / 60.0 + 30.1 / 3600, "10 h 31 m"},
      {"0", 7 + 5 / 60.0, " 7 h 05 m"},
      {"0", 23 + 59.6 / 60, " 0 h 00 m"},  // rounds past midnight
      {"0", 17.5, "17 h 30 m"},
      {"", 17.5, "17 h 30 m"},
      {"2x", 17.5, "15 h 30 m"},  // the digits read before the error count
  };
  for (const auto& c : cases) {
    // The typed text changes between calls on the same object, so FormatZoneHM has to read it
    // afresh each time.
    inputs.utcMinusLocal = c.diff;
    EXPECT_EQ(FormatZoneHM(c.t), c.text) << c.diff << " " << c.t;
  }
}

// Rounding carries into the next unit before the leading zero is decided.
TEST(AngleTextTest, RoundingCarriesIntoTheNextUnit) {
  const std::string deg = DegreeSign;
  struct Case {
    std::string text, expected;
  };
  // The texts are built while the table is filled, so a failure prints both strings. In the first
  // degree case 59.96 minutes rounds to 60.0, which must become one more degree and 00.0, not "12°
  // 60.0'".
  const Case cases[] = {
      {FormatHMS(23.9999), "0 h 00 m 00 s"},
      {FormatHMS(7 + 5 / 60.0 + 9.6 / 3600), "7 h 05 m 10 s"},
      {FormatHMS(7 + 59 / 60.0 + 59.7 / 3600), "8 h 00 m 00 s"},
      {FormatHMS(7 + 5 / 60.0 + 9.4 / 3600), "7 h 05 m 09 s"},
      {FormatDegMin(12 + 59.96 / 60), "13" + deg + " 00.0'"},
      {FormatDegMin(-(12 + 59.96 / 60)), "13" + deg + " 00.0'"},
      {FormatDegMin(12 + 9.96 / 60), "12" + deg + " 10.0'"},
      {FormatDegMin(12 + 9.94 / 60), "12" + deg + " 09.9'"},
      {FormatDegMinSec(10 + 59 / 60.0 + 59.996 / 3600), "11" + deg + " 00' 00.00''"},
      {FormatDegMinSec(-(10 + 59 / 60.0 + 59.996 / 3600)), "-11" + deg + " 00' 00.00''"},
      {FormatDegMinSec(59 / 60.0 + 59.996 / 3600), "1" + deg + " 00' 00.00''"},
      {FormatDegMinSec(-(59 / 60.0 + 59.996 / 3600)), "-1" + deg + " 00' 00.00''"},
      {FormatDegMinSec(10 + 9 / 60.0 + 59.996 / 3600), "10" + deg + " 10' 00.00''"},
      {DegMinTexts(12 + 59.96 / 60).Degrees + "|" + DegMinTexts(12 + 59.96 / 60).Minutes, "13|0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// No text reads 360°: an angle that rounds to a whole circle reads 0°.
TEST(AngleTextTest, AnAngleThatRoundsTo360ReadsZero) {
  const std::string deg = DegreeSign;
  struct Case {
    std::string text, expected;
  };
  // Whether an angle reaches the full circle depends on the precision shown. 359.99999 is 0.036
  // second short: in tenths of a minute it rounds to 360 and reads 0, but with seconds it still
  // reads 59.96''.
  const Case cases[] = {
      {FormatDegMin(359.99999), "0" + deg + " 00.0'"},
      {FormatDegMin(360), "0" + deg + " 00.0'"},
      {FormatDegMin(359 + 59.94 / 60), "359" + deg + " 59.9'"},
      {FormatDegMinSec(359.999999), "0" + deg + " 00' 00.00''"},
      {FormatDegMinSec(-359.999999), "0" + deg + " 00' 00.00''"},
      {FormatDegMinSec(359.99999), "359" + deg + " 59' 59.96''"},
      {FormatDegMinSec(359 + 59 / 60.0 + 59.994 / 3600), "359" + deg + " 59' 59.99''"},
      {DegreesText(359.96, 1), "0.0"},
      {DegreesText(359.94, 1), "359.9"},
      {DegreesText(359.6, 0), "0"},
      {DegreesText(359.999996, 5), "0.00000"},
      {DegreesText(12.25, 1), "12.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// The sign is said once: a longitude of the ecliptic reads 0 to 360, a
// declination with its hemisphere letter has no minus, and seconds always
// have two digits before the point.
TEST(AngleTextTest, SignsAreSaidOnce) {
  const std::string deg = DegreeSign;
  struct Case {
    std::string text, expected;
  };
  // A negative longitude has 360 added: 360° less 1° 23' 10.91'' is 358° 36' 49.09''. A
  // declination of exactly 0 takes the letter S, as N needs a value above 0.
  const Case cases[] = {
      {FormatEclipticLongitude(-(1 + 23 / 60.0 + 10.91 / 3600)), "358" + deg + " 36' 49.09''"},
      {FormatEclipticLongitude(361.5), "1" + deg + " 30' 00.00''"},
      {FormatEclipticLongitude(-1e-9), "0" + deg + " 00' 00.00''"},
      {FormatDeclination(-(16 + 45 / 60.0 + 6.98 / 3600), true), "16" + deg + " 45' 06.98''  S"},
      {FormatDeclination(8 + 8 / 60.0 + 41.67 / 3600, true), "8" + deg + " 08' 41.67''  N"},
      {FormatDeclination(-(1 + 11.3 / 60), false), "1" + deg + " 11.3'  S"},
      {FormatDeclination(0.5, false), "0" + deg + " 30.0'  N"},
      {FormatDeclination(0, true), "0" + deg + " 00' 00.00''  S"},
      {FormatDegMinSec(-16.75), "-16" + deg + " 45' 00.00''"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Whole hours and degrees stay doubles: a value beyond every integer type, or
// one that is not a number, gives a text, not an undefined conversion.
TEST(AngleTextTest, HugeAndNonFiniteValuesGiveTexts) {
  const std::string hms = FormatHMS(1e300);
  // Only the start and the end are compared, because the digits between are those of the nearest
  // double to 1e300. A double of that size has no fraction, so minutes and seconds are zero.
  EXPECT_EQ(hms.substr(0, 2), "10");
  EXPECT_EQ(hms.substr(hms.size() - 12), " h 00 m 00 s");
  EXPECT_EQ(FormatHMS(std::nan("")), "nan h nan m nan s");
  // 1e20 is exact as a double and exceeds even an unsigned 64-bit integer; 1e19 below exceeds the
  // signed one.
  EXPECT_EQ(FormatDegMin(-1e20), "100000000000000000000\xC2\xB0 00.0'");
  EXPECT_EQ(DegMinTexts(std::nan("")).Degrees, "nan");
  EXPECT_EQ(FormatDegMinSec(1e19).substr(0, 20), "10000000000000000000");

  FixedInputs inputs;
  inputs.utcMinusLocal = "-1e300";  // reads as a number: a typed zone difference
  // 12 + 1e300 is still 1e300 in a double, so the hours stay huge.
  const std::string zone = FormatZoneHM(12);
  EXPECT_EQ(zone.substr(0, 2), "10");
  EXPECT_EQ(zone.substr(zone.size() - 7), " h 00 m");
}

TEST(AngleTextTest, IntRangeCheck) {
  platform::RecordingNotifier n;
  EXPECT_TRUE(CheckIntRange("90", 90));
  EXPECT_TRUE(ValidationOk);
  EXPECT_TRUE(CheckIntRange("0", 90));
  EXPECT_TRUE(n.messages.empty());
  EXPECT_EQ(n.beeps, 0);

  // One text for each way to fail: above the limit, below zero, trailing letters, empty, and a
  // fraction where a whole number is needed.
  for (const char* bad : {"91", "-1", "4x", "", "4.5"}) {
    n.messages.clear();
    n.beeps = 0;
    EXPECT_FALSE(CheckIntRange(bad, 90)) << bad;
    EXPECT_FALSE(ValidationOk);
    // This must be an ASSERT, since the next line indexes the first message.
    ASSERT_EQ(n.messages.size(), 1u);
    EXPECT_EQ(n.messages[0], "0 .. 90");
    EXPECT_EQ(n.beeps, 1);
  }
  // A good value after failures must set the flag back to true; it does not stick at false.
  CheckIntRange("5", 90);
  EXPECT_TRUE(ValidationOk);
}

TEST(AngleTextTest, RealRangeCheck) {
  platform::RecordingNotifier n;
  EXPECT_TRUE(CheckRealRange("8900", 8900));
  EXPECT_TRUE(CheckRealRange("12.5", 8900));
  EXPECT_TRUE(n.messages.empty());
  EXPECT_FALSE(CheckRealRange("-1", 8900));
  EXPECT_FALSE(ValidationOk);
  EXPECT_FALSE(CheckRealRange("8900.1", 8900));
  // The decimal sign is a point only, so a comma is refused rather than read as 1.
  EXPECT_FALSE(CheckRealRange("1,5", 8900));
  ASSERT_EQ(n.messages.size(), 3u);
  EXPECT_EQ(n.messages[0], "0.0 .. 8900.0");
  EXPECT_EQ(n.beeps, 3);
}

TEST(AngleTextTest, DegreeMinuteCheck) {
  platform::RecordingNotifier n;
  EXPECT_TRUE(CheckDegMin("90", "0", 90));
  EXPECT_TRUE(CheckDegMin("45", "59.9", 90));
  EXPECT_TRUE(CheckDegMin("179", "30", 180));
  EXPECT_TRUE(ValidationOk);
  EXPECT_TRUE(n.messages.empty());

  // The limit applies to degrees and minutes together: 90 with 0 passes, 90 with 0.1 exceeds it.
  // Minutes outside their own range get the other message, even where the total would fit.
  EXPECT_FALSE(CheckDegMin("90", "0.1", 90));
  EXPECT_FALSE(ValidationOk);
  EXPECT_FALSE(CheckDegMin("45", "60", 90));
  EXPECT_FALSE(CheckDegMin("45", "-1", 90));
  EXPECT_FALSE(CheckDegMin("45", "x", 90));
  ASSERT_EQ(n.messages.size(), 4u);
  EXPECT_EQ(n.messages[0], "Not greater than 90 degrees");
  EXPECT_EQ(n.messages[1], "0 .. 59.9");
  EXPECT_EQ(n.messages[2], "0 .. 59.9");
  EXPECT_EQ(n.messages[3], "0 .. 59.9");
  EXPECT_EQ(n.beeps, 4);
}

}  // namespace
}  // namespace astro

/*
 * Checks the layer through which calculations hand over their results and read the observer's
 * settings. The Show functions format numbers as pairs of label and value and pass them to the
 * sink installed at that moment. A RecordingSink installs itself when created and puts the
 * previous sink back when destroyed, and FixedInputs does the same for the settings, so such
 * objects must be nested by scope.
 */
#include <gtest/gtest.h>

#include "ResultSink.h"

namespace astro {
namespace {

// The degree sign as its two UTF-8 bytes, kept apart so that a following digit cannot be read as
// part of the hex escape.
const std::string kDeg = "\xC2\xB0";

TEST(ResultSinkTest, DefaultSinkAndInputs) {
  // Nothing installed: rows go nowhere and the inputs are fixed values.
  EXPECT_NO_THROW(ShowSiderealTime(1));
  EXPECT_FALSE(observerInputs().IsBC());
  EXPECT_EQ(observerInputs().UtcMinusLocalText(), "0");
  EXPECT_EQ(observerInputs().PressureText(), "1010");
  EXPECT_EQ(observerInputs().TemperatureText(), "10");
  EXPECT_EQ(observerInputs().HeightText(), "0");
}

TEST(ResultSinkTest, RecordersInstallAndRestore) {
  // Remembers which sink was installed at the start, to prove at the end that the same object is
  // back.
  ResultSink* before = &resultSink();
  {
    RecordingSink outer;
    {
      RecordingSink inner;
      ShowSiderealTime(1);
      EXPECT_EQ(inner.rows.size(), 1u);
    }
    EXPECT_EQ(&resultSink(), &outer);
    ShowSiderealTime(2);
    // One row, not two: the first sidereal time went to the inner recorder alone.
    EXPECT_EQ(outer.rows.size(), 1u);
  }
  EXPECT_EQ(&resultSink(), before);

  {
    FixedInputs in;
    in.bc = true;
    in.utcMinusLocal = "-2";
    EXPECT_TRUE(observerInputs().IsBC());
    EXPECT_EQ(observerInputs().UtcMinusLocalText(), "-2");
  }
  // The end of the scope has removed the inputs with bc set, so the default answer is back.
  EXPECT_FALSE(observerInputs().IsBC());
}

TEST(ResultSinkTest, SunRowsInOrder) {
  RecordingSink sink;
  // 201.80720 degrees: 0.80720 * 60 = 48.432 minutes, and 0.432 * 60 = 25.92 seconds. The true
  // longitude is shown twice, in decimals and then in this form under an empty label.
  ShowSunLongitudes(201.80720, 199.90988);
  ShowSunDistance(0.99766, 961.9);
  // The right ascension goes in as degrees and comes out as time: 198.38083 / 15 = 13.22539 hours,
  // or 13 h 13 m 31 s. In the negative declination only the degrees carry the sign.
  ShowSunApparent(264.65, 23.44023, 199.90895, 198.38083, -7.78507);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Geom mean long of Sun:", "201" + kDeg + " 48' 25.92''"},
      {"True longitude of Sun:", "199.90988" + kDeg},
      {"", "199" + kDeg + " 54' 35.57''"},
      {"Radius vector of Sun:", "0.997660  AU"},
      {"Semidiameter of Sun:", "961.90''"},
      {"Omega:", "264.6500" + kDeg},
      {"Obliquity of ecliptic:", "23.4402" + kDeg},
      {"Apparent longitude of Sun:", "199.90895"},
      {"", "199" + kDeg + " 54' 32.22''"},
      {"Apparent Right Ascension:", "13 h 13 m 31 s"},
      {"Apparent Declination:", "-7" + kDeg + " 47' 06.25''"},
  };
  EXPECT_EQ(sink.rows, expected);
  const auto labels = sink.labels();
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(labels[2], "");
  EXPECT_EQ(labels[8], "");
  EXPECT_EQ(sink.values().size(), 11u);
}

TEST(ResultSinkTest, PlaceRows) {
  RecordingSink sink;
  ShowNutation(-3.788, 9.443);
  ShowEclipticGeocentric(26.11428, -2.62070, 313.08102, -2.08474, 0.910845);
  // Sidereal time is passed in hours, so 13.179546 is not divided by 15, whereas the right
  // ascension in the next call is in degrees.
  ShowSiderealTime(13.179546);
  ShowApparentPlace(134.688470, 13.768368);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Nutation in longitude:", "-3.7880''"},
      {"Nutation in obliquity:", "9.4430''"},
      {"Ecliptical longitude:", "26" + kDeg + " 06' 51.41''"},
      {"Ecliptical latitude:", "-2" + kDeg + " 37' 14.52''"},
      {"Geocentric longitude:", "313" + kDeg + " 04' 51.67''"},
      {"Geocentric latitude:", "-2" + kDeg + " 05' 05.06''"},
      {"Distance to Earth:", "0.9108  AU"},
      {"Apparent Sidereal Time:", "13 h 10 m 46 s"},
      {"Apparent Right Ascension:", "134.68847" + kDeg},
      {"", "8 h 58 m 45 s"},
      {"Apparent Declination:", "13" + kDeg + " 46' 06.12''"},
  };
  EXPECT_EQ(sink.rows, expected);
}

TEST(ResultSinkTest, RecordingSinkKeepsTheLastLabels) {
  RecordingSink sink;
  resultSink().ShowMoonPhase("45.3", "97");
  resultSink().ShowMainMoon("99.0", "181");
  resultSink().ShowMagnitude("-4.1");
  // Hiding only sets a flag, so the text given just before must still be there.
  resultSink().HideMagnitude();
  resultSink().ShowRiseNote("Ei koskaan");
  EXPECT_EQ(sink.moonPhase, std::make_pair(std::string("45.3"), std::string("97")));
  EXPECT_EQ(sink.mainMoon, std::make_pair(std::string("99.0"), std::string("181")));
  EXPECT_EQ(sink.moonPhaseCalls, 1);
  EXPECT_EQ(sink.mainMoonCalls, 1);
  EXPECT_EQ(sink.magnitude, "-4.1");
  EXPECT_TRUE(sink.magnitudeHidden);
  EXPECT_EQ(sink.riseNote, "Ei koskaan");
  // Phase, magnitude and rise note have fields of their own and must not turn up among the rows.
  EXPECT_TRUE(sink.rows.empty());
}

}  // namespace
}  // namespace astro

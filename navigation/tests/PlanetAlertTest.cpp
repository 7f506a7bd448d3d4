/*
 * Checks the alert for one body on one date: the hour is turned into universal time, the place of
 * the body is computed for it, the transit of the local date is looked up, and the filters decide
 * whether a line results. Small tables pin the hour, filter and Delta T rules, and two longer
 * tests compare places and transits with rows of a reference file. The zone reaches the code by
 * two ways, Observer.Dif and the FixedInputs object that the transit reads, so tests that check
 * transits set both to the same value.
 */
#include "PlanetAlert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>

#include "JulianDay.h"
#include "PlaceList.h"
#include "AngleText.h"
#include "ReferenceCsv.h"
#include "ResultSink.h"

using namespace nav;
using namespace std::chrono;

namespace {

// A line whatever the sky: alert hour 0 local, every azimuth and transit hour.
PlanetAlertInput Open(const std::string& name, const char* dif = "-2") {
  PlanetAlertInput in;
  in.Name = name;
  in.Observer.Dif = dif;
  // The one text has two uses: its leading number is the alert hour, here 0, and the whole is the
  // range the transit hour must fall in.
  in.Trans = "0-24";
  in.Az = "0-360";
  in.Hc = "-90";
  in.Today = year{2024} / 3 / 15;
  return in;
}

double JD0(int y, unsigned m, unsigned d) { return astro::JulianDay0(y, static_cast<int>(m), static_cast<int>(d)); }

}  // namespace

// Universal time is the local hour plus the difference, carried into the neighbouring date when it
// leaves the day. Hour 1 with -2 gives -1, which is 23 h on 14 March; hour 23 with 2 gives 25,
// which is 1 h on 16 March. Hour 24 is accepted as the next midnight, hour 30 is not.
TEST(PlanetAlert, AlertHourInUniversalTime) {
  struct Case {
    const char* trans;
    const char* dif;
    PlanetAlertOutcome outcome;
    double jd0;
    double ut;
  } cases[] = {
      {"20", "-2", PlanetAlertOutcome::Line, JD0(2024, 3, 15), 18},
      {"1", "-2", PlanetAlertOutcome::Line, JD0(2024, 3, 14), 23},
      {"23", "2", PlanetAlertOutcome::Line, JD0(2024, 3, 16), 1},
      {"20", "5", PlanetAlertOutcome::Line, JD0(2024, 3, 16), 1},
      {"24", "0", PlanetAlertOutcome::Line, JD0(2024, 3, 16), 0},
      {"21-3", "0", PlanetAlertOutcome::Line, JD0(2024, 3, 15), 21},
      {"", "0", PlanetAlertOutcome::Line, JD0(2024, 3, 15), 0},
      // Zones of half and three quarter hours keep their fraction.
      {"20", "-5.5", PlanetAlertOutcome::Line, JD0(2024, 3, 15), 14.5},
      {"0", "-5.75", PlanetAlertOutcome::Line, JD0(2024, 3, 14), 18.25},
      {"23", "3.5", PlanetAlertOutcome::Line, JD0(2024, 3, 16), 2.5},
      {"18", "-9.5", PlanetAlertOutcome::Line, JD0(2024, 3, 15), 8.5},
      {"30", "-2", PlanetAlertOutcome::BadHour, 0, 0},
      // No zone is 30 hours from Greenwich.
      {"20", "30", PlanetAlertOutcome::BadPosition, 0, 0},
  };
  for (const Case& c : cases) {
    PlanetAlertInput in = Open("JUPITER", c.dif);
    in.Trans = c.trans;
    // Filters that always pass, so that the hour alone decides.
    const PlanetAlertResult r = PlanetAlert(in);
    SCOPED_TRACE(std::string(c.trans) + " / " + c.dif);
    if (c.outcome != PlanetAlertOutcome::Line) {
      EXPECT_EQ(r.Outcome, c.outcome);
      continue;
    }
    // Only BadHour is ruled out, since the hour text also filters the transit: with "20" a transit
    // earlier in the day gives no line. The date and hour must be filled in all the same.
    EXPECT_NE(r.Outcome, PlanetAlertOutcome::BadHour);
    EXPECT_EQ(r.JD0, c.jd0);
    // Exact comparison works because halves and quarters of an hour have no rounding in binary.
    EXPECT_EQ(r.UT, c.ut);
  }
}

// Both bounds are exclusive. When the first is larger the range runs through zero, so 300-90
// passes 301 and 89 but not 200. A single number is a lower bound only, and an empty text behaves
// as 0, passing 0.5 but not 0.
TEST(PlanetAlert, Filters) {
  struct Case {
    const char* filter;
    double value;
    bool passes;
  } cases[] = {
      {"300-90", 301, true}, {"300-90", 89, true},   {"300-90", 300, false}, {"300-90", 90, false},
      {"300-90", 200, false}, {"90-270", 91, true},  {"90-270", 90, false},  {"90-270", 270, false},
      {"90-270", 300, false}, {"21-3", 22, true},    {"21-3", 2.5, true},    {"21-3", 21, false},
      {"21-3", 12, false},   {"20", 20.5, true},     {"20", 20, false},      {"", 0.5, true},
      {"", 0, false},        {" 100 - 200 ", 150, true}, {"0-6", 1.5, true}, {"0-6", 7, false},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterPasses(c.filter, c.value), c.passes) << c.filter << " " << c.value;
  EXPECT_EQ(LeadingInt("21-3"), 21);
  EXPECT_EQ(LeadingInt(""), 0);
  EXPECT_EQ(LeadingInt("-2"), -2);
  // A transit at 01:30 local two hours east of Greenwich is 1.5, not 25.5.
  EXPECT_DOUBLE_EQ(LocalHour(23.5, -2), 1.5);
  // The difference is subtracted and the result brought back into one day: 1 - 5 is -4, which
  // becomes 20.
  EXPECT_DOUBLE_EQ(LocalHour(1, 5), 20);
  EXPECT_DOUBLE_EQ(LocalHour(0.5, 2), 22.5);
  EXPECT_DOUBLE_EQ(LocalHour(12, -5.5), 17.5);
  EXPECT_DOUBLE_EQ(LocalHour(21, 3.5), 17.5);
}

// The two years have fixed values that do not depend on the second argument; other years, such as
// 2013, go to the library formula. That argument counts centuries from 2000, so 0.13 belongs to
// 2013.
TEST(PlanetAlert, DeltaTOf2011And2012) {
  EXPECT_EQ(AlertDeltaT(2011, 0.11), 67.1);
  EXPECT_EQ(AlertDeltaT(2012, 0.12), 68.0);
  EXPECT_DOUBLE_EQ(AlertDeltaT(2013, 0.13), astro::DeltaT(0.13));
}

TEST(PlanetAlert, BodiesAndLines) {
  const PlanetAlertResult kuu = PlanetAlert(Open("KUU"));
  const PlanetAlertResult moon = PlanetAlert(Open("MOON"));
  const PlanetAlertResult other = PlanetAlert(Open("Luna"));
  const PlanetAlertResult jupiter = PlanetAlert(Open("JUPITER"));
  ASSERT_EQ(kuu.Outcome, PlanetAlertOutcome::Line);
  // A find from the end limited to position 0 is a test of how the line begins.
  EXPECT_EQ(kuu.Line.rfind("KUU    ohitus: ", 0), 0u);
  EXPECT_EQ(moon.Line.rfind("MOON    ohitus: ", 0), 0u);
  EXPECT_EQ(other.Line.rfind("Luna    ohitus: ", 0), 0u);
  // KUU, MOON and an unknown name must all take the Moon's computation, while the line keeps the
  // name as given. Jupiter has to differ by more than a degree, or the checks would also pass if
  // every name led to the same body.
  EXPECT_EQ(kuu.Altitude, moon.Altitude);
  EXPECT_EQ(kuu.Azimuth, other.Azimuth);
  EXPECT_GT(std::abs(kuu.Azimuth - jupiter.Azimuth), 1);
  EXPECT_NE(jupiter.Line.find("    az: "), std::string::npos);
  EXPECT_NE(jupiter.Line.find("    hc: "), std::string::npos);
  // The "B.C." box of the navigation window does not move the date.
  astro::FixedInputs inputs;
  // The object is not handed to PlanetAlert; it acts by being alive. Both lines are therefore made
  // under the same difference, with the B.C. flag as the only change between them.
  inputs.utcMinusLocal = "-2";
  const std::string line = PlanetAlert(Open("JUPITER")).Line;
  inputs.bc = true;
  EXPECT_EQ(PlanetAlert(Open("JUPITER")).Line, line);
}

// The sink adds up its calls over the whole test, so the planets have to run before the Moon:
// afterwards mainMoonCalls would no longer be 0 and would say nothing about them.
TEST(PlanetAlert, OnlyTheMoonWritesAndOnlyTheMainMoonLabels) {
  astro::RecordingSink sink;
  PlanetAlert(Open("JUPITER"));
  PlanetAlert(Open("SATURN"));
  EXPECT_EQ(sink.mainMoonCalls, 0);
  EXPECT_EQ(sink.magnitudeCalls, 0);
  PlanetAlert(Open("MOON"));
  EXPECT_EQ(sink.mainMoonCalls, 1);
  EXPECT_EQ(sink.moonPhaseCalls, 0);
  EXPECT_TRUE(sink.rows.empty());
  EXPECT_EQ(sink.riseNoteCalls, 0);
}

TEST(PlanetAlert, BadPositionAndEmptyAltitudeFilter) {
  struct Case {
    const char* lat;
    const char* height;
    const char* pressure;
    bool bad;
  } cases[] = {{"", "0", "1010", true}, {"60", "x", "1010", true}, {"60", "0", "", true}, {"60", "10", "1010", false}};
  for (const Case& c : cases) {
    PlanetAlertInput in = Open("MARS");
    in.Observer.LatDeg = c.lat;
    in.Observer.Height = c.height;
    in.Observer.Pressure = c.pressure;
    // Compared as yes or no, because a position that can be read may still end in an outcome other
    // than a line.
    EXPECT_EQ(PlanetAlert(in).Outcome == PlanetAlertOutcome::BadPosition, c.bad) << c.lat << c.height << c.pressure;
  }
  // An empty altitude filter is 0 degrees.
  PlanetAlertInput in = Open("MARS");
  in.Hc = "";
  const PlanetAlertResult r = PlanetAlert(in);
  // Tied to the computed altitude instead of a fixed answer: a line must appear exactly when Mars
  // is above the horizon. The run with -90 then shows that nothing but the altitude could have
  // held it back.
  EXPECT_EQ(r.Outcome == PlanetAlertOutcome::Line, r.Altitude > 0);
  in.Hc = "-90";
  EXPECT_EQ(PlanetAlert(in).Outcome, PlanetAlertOutcome::Line);
}

// Against a modern ephemeris: Helsinki and New York, two dates, 20 h local.
TEST(PlanetAlert, AgainstAModernEphemeris) {
  const auto rows = astro_test::ReadReferenceCsv("reference_alerts.csv");
  // Reference transits by place, date and body. They are gathered in a pass of their own so that
  // the alert rows do not depend on the order of the file, and as a list because one key may have
  // several.
  std::map<std::string, std::vector<double>> transits;
  for (const auto& r : rows)
    if (r[0] == "transit") transits[r[1] + r[2] + r[3]].push_back(std::stod(r[4]));
  // Indexed by the moon flag: 0 collects the planets, 1 the Moon, which has wider tolerances
  // throughout.
  double worstTransit[2] = {}, worstAngle[2] = {};
  int cases = 0;
  for (const auto& r : rows) {
    if (r[0] != "alert") continue;
    ++cases;
    const bool helsinki = r[1] == "helsinki";
    PlanetAlertInput in;
    in.Name = r[3];
    in.Observer.Dif = helsinki ? "-2" : "5";
    // The Helsinki rows rely on the observer's default position; only the other place needs its
    // coordinates set.
    if (!helsinki) {
      in.Observer.LatDeg = "40";
      in.Observer.LatMin = "42.8";
      in.Observer.LonDeg = "74";
      in.Observer.LonMin = "0.4";
      in.Observer.West = true;
    }
    in.Trans = "20";
    in.Az = "0-360";
    in.Hc = "-90";
    in.Today = year{std::stoi(r[2].substr(0, 4))} / std::stoi(r[2].substr(5, 2)) / std::stoi(r[2].substr(8, 2));
    astro::FixedInputs inputs;  // the navigation window's difference, read by the transit
    inputs.utcMinusLocal = in.Observer.Dif;
    const PlanetAlertResult res = PlanetAlert(in);
    SCOPED_TRACE(r[1] + " " + r[2] + " " + r[3]);
    const bool moon = r[3] == "MOON";
    // A millionth of a day is about 0.09 seconds, so this checks the conversion of the hour and
    // leaves room only for rounding.
    EXPECT_NEAR(res.JD0 + res.UT / 24, std::stod(r[4]), 1e-6);
    const double dAlt = std::abs(res.Altitude - std::stod(r[5]));
    double dAz = std::abs(res.Azimuth - std::stod(r[6]));
    // Azimuths meet at north: 359.95 and 0.05 differ by 359.9 as numbers but by 0.1 degrees on the
    // horizon.
    if (dAz > 180) dAz = 360 - dAz;
    EXPECT_LT(dAlt, moon ? 0.2 : 0.1);
    EXPECT_LT(dAz, moon ? 0.2 : 0.1);
    worstAngle[moon] = std::max({worstAngle[moon], dAlt, dAz});
    // Altitude and azimuth are filled even without a transit, so they are checked before this
    // skip; the transit time is not used then.
    if (res.Outcome == PlanetAlertOutcome::NoTransit) continue;
    double best = 1e9;
    // The nearest reference transit is taken, and the difference in days times 1440 gives minutes.
    for (double t : transits[r[1] + r[2] + r[3]]) best = std::min(best, std::abs(res.TransitJD - t));
    EXPECT_LT(best * 1440, moon ? 5 : 2);
    worstTransit[moon] = std::max(worstTransit[moon], best * 1440);
  }
  // Without a fixed count, a reference file with rows missing would pass with fewer checks run.
  EXPECT_EQ(cases, 20);
  std::cout << "[ accuracy ] planet alerts worst: planets transit " << worstTransit[0] << " min, altitude/azimuth "
            << worstAngle[0] << " deg; Moon transit " << worstTransit[1] << " min, altitude/azimuth " << worstAngle[1]
            << " deg\n";
}

// The Moon crosses the meridian roughly 50 minutes later each day, so now and then a local date
// falls between two transits. That date must give NoTransit and an empty line, not the transit of
// a neighbouring day.
TEST(PlanetAlert, NoLineWithoutATransitOnTheLocalDay) {
  astro::FixedInputs inputs;
  inputs.utcMinusLocal = "-2";
  int none = 0, lines = 0;
  for (unsigned d = 1; d <= 31; ++d) {
    PlanetAlertInput in = Open("MOON");
    in.Today = year{2024} / 1 / d;
    const PlanetAlertResult r = PlanetAlert(in);
    if (r.Outcome == PlanetAlertOutcome::NoTransit) {
      ++none;
      EXPECT_TRUE(r.Line.empty());
    }
    lines += r.Outcome == PlanetAlertOutcome::Line;
  }
  // The Moon skips one transit a month.
  EXPECT_EQ(none, 1);
  // With open filters the other days all give a line: 1 and 30 make up the 31 days, which leaves
  // no room for another outcome.
  EXPECT_EQ(lines, 30);
}

// Six zones and four alert hours, and five zones of half and three quarter
// hours (India, Nepal, Iran, central Australia, Newfoundland) with the hours
// around each transit: the place at the alert hour, and the transit of the
// alert's local date whichever universal date the alert hour falls on. Read as
// whole hours, -5.5 computed the place half an hour late and judged the
// transit half an hour early.
TEST(PlanetAlert, TransitOfTheLocalDateInEveryZone) {
  int cases = 0, lines = 0;
  double worst[2] = {};
  for (const auto& r : astro_test::RowsOfKind(astro_test::ReadReferenceCsv("reference_alerts.csv"), "local")) {
    SCOPED_TRACE(r[1] + " " + r[3] + " at " + r[4] + " h");
    const bool moon = r[3] == "MOON";
    // The three columns are joined into the text form of the place list, so its parser also sets
    // the hemispheres and the difference.
    const nav::PlaceFields place = nav::ParsePlaceValue(r[6] + "," + r[7] + "," + r[5]);
    PlanetAlertInput in;
    in.Name = r[3];
    in.Observer.LatDeg = place.LatDeg;
    in.Observer.LatMin = place.LatMin;
    in.Observer.North = place.North;
    in.Observer.LonDeg = place.LonDeg;
    in.Observer.LonMin = place.LonMin;
    in.Observer.West = place.West;
    in.Observer.Dif = place.Dif;
    in.Trans = r[4];
    in.Az = "0-360";
    in.Hc = "-90";
    in.Today = year{std::stoi(r[2].substr(0, 4))} / std::stoi(r[2].substr(5, 2)) / std::stoi(r[2].substr(8, 2));
    astro::FixedInputs inputs;  // the navigation window's difference, read by the transit
    inputs.utcMinusLocal = place.Dif;
    const PlanetAlertResult res = PlanetAlert(in);
    ++cases;

    // Altitude and azimuth belong to the alert hour.
    EXPECT_NEAR(res.JD0 + res.UT / 24, std::stod(r[8]), 1e-6);
    double dAz = std::abs(res.Azimuth - std::stod(r[10]));
    if (dAz > 180) dAz = 360 - dAz;
    // Near the zenith a small shift on the sky is a large change of azimuth. At an altitude of 60
    // degrees the cosine is 0.5, so 0.2 degrees of azimuth count as 0.1.
    dAz *= std::cos(std::stod(r[9]) * M_PI / 180);  // as a distance on the sky: the Moon near the zenith
    EXPECT_LT(std::abs(res.Altitude - std::stod(r[9])), moon ? 0.2 : 0.1);
    EXPECT_LT(dAz, moon ? 0.2 : 0.1);

    // The transit of the local date, and the hour filter judges that one.
    ASSERT_FALSE(r[11].empty());
    ASSERT_NE(res.Outcome, PlanetAlertOutcome::NoTransit);
    const double transit = std::stod(r[11]);
    const double minutes = std::abs(res.TransitJD - transit) * 1440;
    EXPECT_LT(minutes, moon ? 5 : 2);
    worst[moon] = std::max(worst[moon], minutes);
    // Local midnight in universal time. With -5.5 it lies 5.5 hours before 0 h, at 18:30 on the
    // date before, and the hours of the local day are counted from there.
    const double midnight = JD0(static_cast<int>(in.Today.year()), static_cast<unsigned>(in.Today.month()),
                                static_cast<unsigned>(in.Today.day())) +
                            std::stod(place.Dif) / 24;
    const double localHour = (transit - midnight) * 24;
    // The tolerance in minutes is divided by 60 because both values are hours.
    EXPECT_NEAR(res.TransitLocal, localHour, (moon ? 5 : 2) / 60.0);
    // The hour text is a single number and so a lower bound: with "20", a transit at 20.5 local
    // gives a line and one at 19.5 does not. Azimuth and altitude are left open, so the transit
    // alone decides.
    EXPECT_EQ(res.Outcome == PlanetAlertOutcome::Line, localHour > std::stoi(r[4]));
    if (res.Outcome == PlanetAlertOutcome::Line) {
      // The time is compared with the result's own TransitUT, so this checks the wording of the
      // line; the accuracy of the transit was checked above.
      EXPECT_EQ(res.Line.substr(0, res.Line.find("    az: ")),
                in.Name + "    ohitus: " + astro::FormatZoneHM(res.TransitUT));
    }
    lines += res.Outcome == PlanetAlertOutcome::Line;
  }
  EXPECT_EQ(cases, 148);
  // Makes sure that the check of the line text ran at least once.
  EXPECT_GT(lines, 0);
  std::cout << "[ accuracy ] planet alerts in six zones, transit worst: planets " << worst[0] << " min, Moon "
            << worst[1] << " min\n";
}

#include "ComputeBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "AngleText.h"
#include "JulianDay.h"
#include "MoonPhases.h"
#include "SunMoon.h"
#include "ResultSink.h"

using namespace nav;
using namespace std::chrono;

namespace {

// Helsinki, as the navigation window starts; Edit5 as FixedInputs gives it.
BodyRequest Request(const std::string& body, year_month_day date, const std::string& time) {
  BodyRequest r;
  r.Controls.Dif = "0";
  r.Body = body;
  r.Date = date;
  r.Time = time;
  return r;
}

const StarRow kSirius = {"Sirius", "06:45:08.9", "-16:42:58", "-0.03849", "-1.205", "151881", "-1.46"};
const StarRow kCanopus = {"Canopus", "06:23:57.1", "-52:41:45", "0.00245", "0.023", "234480", "-0.72"};

double MinutesOfDay(const std::string& hm) {  // " 7 h 05 m"
  return std::stoi(hm.substr(0, 2)) * 60 + std::stoi(hm.substr(5, 2));
}

}  // namespace

TEST(ComputeBody, DeltaTChoice) {
  struct Case {
    year_month_day date;
    bool bc;
    std::string box;
    double expected;  // seconds; < 0: the formula's value
    std::string boxAfter;
    bool usePoint;
  };
  const Case cases[] = {
      {2012y / 3 / 1, false, "", 68.0, "68.0", false},
      {2015y / 3 / 1, false, "", -1, "formula", false},  // after the table: the formula
      {2012y / 3 / 1, false, "67,5", 68.0, "", true},     // no number: the table stays
      {2012y / 3 / 1, false, "70.5", 70.5, "", false},
      {2005y / 3 / 1, false, "70", 64.65, "", false},     // before 2011 the box is not read
      {2005y / 9 / 1, false, "", 64.80, "", false},
      {1990y / 3 / 1, false, "70", -1, "", false},
      {2005y / 3 / 1, true, "70", -1, "", false},         // B.C.: the formula, hours of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.date.year()) << (c.bc ? " BC" : "")
                                    << " box '" << c.box << "'");
    astro::FixedInputs inputs;
    inputs.bc = c.bc;
    astro::RecordingSink sink;
    BodyRequest req = Request("SUN", c.date, "12:00:00");
    req.Controls.Delta = c.box;
    const BodyResult r = ComputeBody(req);
    ASSERT_EQ(r.Result, BodyResult::Outcome::Done);
    const double formula = astro::DeltaT(r.T);
    EXPECT_NEAR(r.DeltaT, c.expected < 0 ? formula : c.expected, 1e-9);
    EXPECT_EQ(r.DeltaBoxText, c.boxAfter == "formula" ? astro::FixedText(formula, 1) : c.boxAfter);
    EXPECT_EQ(r.UsePoint, c.usePoint);
    if (c.usePoint) {
      EXPECT_EQ(r.Message, "Use point");
    }
  }
  astro::FixedInputs inputs;
  astro::RecordingSink sink;
  EXPECT_NEAR(ComputeBody(Request("SUN", 2015y / 3 / 1, "12:00:00")).DeltaT, 67, 2);
  inputs.bc = true;
  EXPECT_GT(ComputeBody(Request("SUN", 2005y / 3 / 1, "12:00:00")).DeltaT, 12 * 3600);
}

TEST(ComputeBody, StopsWithTheirMessages) {
  astro::FixedInputs inputs;
  {
    astro::RecordingSink sink;
    BodyRequest req = Request("SUN", 2024y / 3 / 20, "12:00:00");
    req.Controls.Height = "";
    const BodyResult r = ComputeBody(req);
    EXPECT_EQ(r.Result, BodyResult::Outcome::BadLocation);
    EXPECT_EQ(r.Message,
              "Give the location in degrees and minutes; height, pressure and temperature in integers");
    EXPECT_TRUE(sink.rows.empty());
  }
  {
    astro::RecordingSink sink;
    BodyRequest req = Request("SUN", 2024y / 3 / 20, "12:00:00");
    req.Controls.LonDeg = "";
    EXPECT_EQ(ComputeBody(req).Result, BodyResult::Outcome::BadLocation);
  }
  {
    astro::RecordingSink sink;
    const BodyResult r = ComputeBody(Request("SUN", 2024y / 3 / 20, "25:00:00"));
    EXPECT_EQ(r.Result, BodyResult::Outcome::BadTime);
    EXPECT_EQ(r.Message, "Give the time as hh:mm:ss");
    ASSERT_EQ(sink.rows.size(), 5u);  // observer, date, time and the empty row came first
    EXPECT_EQ(sink.rows[3].first, "Time Utc:");
    EXPECT_EQ(sink.rows[4], std::make_pair(std::string(), std::string()));
  }
}

TEST(ComputeBody, RowsPerBody) {
  struct Case {
    const char* body;
    size_t rows;
  };
  for (const Case c : {Case{"SUN", 20}, Case{"MOON", 22}, Case{"STAR", 22}}) {
    SCOPED_TRACE(c.body);
    astro::FixedInputs inputs;
    inputs.utcMinusLocal = "-2";
    astro::RecordingSink sink;
    BodyRequest req = Request(c.body, 2024y / 3 / 20, "12:00:00");
    req.Star = kSirius;
    const BodyResult r = ComputeBody(req);
    ASSERT_EQ(r.Result, BodyResult::Outcome::Done);
    EXPECT_EQ(sink.rows.size(), c.rows);
    EXPECT_EQ(sink.rows[5].first, "T diff (Julian centuries):");
  }
}

// At 60 N near the equinox the Sun rises after the civil, nautical and
// astronomical twilights begin, each in turn, and the evening mirrors it.
TEST(ComputeBody, TwilightsInOrderAt60North) {
  astro::FixedInputs inputs;
  inputs.utcMinusLocal = "-2";
  astro::RecordingSink sink;
  const BodyResult r = ComputeBody(Request("SUN", 2024y / 3 / 20, "12:00:00"));
  ASSERT_EQ(r.Result, BodyResult::Outcome::Done);
  ASSERT_FALSE(r.Times.Rise.empty());
  ASSERT_FALSE(r.Times.Transit.empty());
  ASSERT_FALSE(r.Times.Set.empty());
  double previousBegin = MinutesOfDay(r.Times.Rise), previousEnd = MinutesOfDay(r.Times.Set);
  for (const EventTexts& t : r.TwilightTimes) {
    ASSERT_FALSE(t.Rise.empty());
    ASSERT_FALSE(t.Set.empty());
    EXPECT_LT(MinutesOfDay(t.Rise), previousBegin);
    EXPECT_GT(MinutesOfDay(t.Set), previousEnd);
    previousBegin = MinutesOfDay(t.Rise);
    previousEnd = MinutesOfDay(t.Set);
  }
  EXPECT_TRUE(r.ShowTwilight);
  EXPECT_FALSE(r.ShowMagnitude);
}

// A star has no parallax: after the Moon it gets the same topocentric place.
TEST(ComputeBody, StarAfterTheMoonKeepsItsPlace) {
  astro::FixedInputs inputs;
  astro::RecordingSink sink;
  BodyRequest star = Request("STAR", 2024y / 3 / 20, "12:00:00");
  star.Star = kSirius;
  const BodyResult first = ComputeBody(star);
  ComputeBody(Request("MOON", 2024y / 3 / 20, "12:00:00"));
  const BodyResult again = ComputeBody(star);
  EXPECT_EQ(first.RA, again.RA);
  EXPECT_EQ(first.Dec, again.Dec);
  EXPECT_EQ(again.Name, "Sirius");
  EXPECT_EQ(again.Edit5, first.Edit5);
  // Its magnitude, as the star file gives it, is shown as a planet's is.
  EXPECT_TRUE(again.ShowMagnitude);
  EXPECT_EQ(sink.magnitude, "-1.46");
}

// The window makes room for every title a computation can give: the body
// buttons' and each star of the seed file's, as the star list hands it over.
TEST(ComputeBody, EveryTitleIsAmongTheBodyNames) {
  const std::filesystem::path seed =
      std::filesystem::path(KAPROL_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "shell/seed/Mstars.dat";
  const std::vector<std::string> names = BodyNames(seed);
  astro::FixedInputs inputs;
  astro::RecordingSink sink;
  std::vector<BodyRequest> requests;
  for (const char* body : {"SUN", "MOON", "MERCURY", "VENUS", "MARS", "JUPITER", "SATURN", "URANUS", "NEPTUNE"})
    requests.push_back(Request(body, 2024y / 3 / 20, "12:00:00"));
  const auto stars = ReadStarFile(seed);
  ASSERT_TRUE(stars.has_value());
  for (const StarRow& star : *stars) {
    if (star[0].empty()) continue;
    requests.push_back(Request("STAR", 2024y / 3 / 20, "12:00:00"));
    requests.back().Star = StarEditTexts(star);
  }
  for (const BodyRequest& request : requests) {
    const BodyResult r = ComputeBody(request);
    EXPECT_NE(std::find(names.begin(), names.end(), r.Name), names.end()) << r.Name;
  }
}

// Canopus never rises at Helsinki: the note, and no transit or set texts.
TEST(ComputeBody, StarThatNeverRises) {
  astro::FixedInputs inputs;
  inputs.utcMinusLocal = "-2";
  astro::RecordingSink sink;
  BodyRequest req = Request("STAR", 2024y / 3 / 20, "12:00:00");
  req.Star = kCanopus;
  const BodyResult r = ComputeBody(req);
  EXPECT_EQ(r.Events.State, astro::TRiseState::NeverRises);
  EXPECT_EQ(sink.riseNote, "Ei koskaan");
  EXPECT_EQ(r.RiseNote, "Ei koskaan");
  EXPECT_TRUE(r.Times.Rise.empty());
  EXPECT_TRUE(r.Times.Transit.empty());
  EXPECT_TRUE(r.Times.Set.empty());
}

// The declination's sign comes from the degree text: "-00:30:00" is south.
TEST(ComputeBody, SouthernDeclinationBelowOneDegree) {
  astro::FixedInputs inputs;
  astro::RecordingSink sink;
  BodyRequest north = Request("STAR", 2000y / 1 / 1, "12:00:00"), south = north;
  north.Star = {"N", "06:00:00", "00:30:00", "0", "0", "1", "1.0"};
  south.Star = {"S", "06:00:00", "-00:30:00", "0", "0", "1", "1.0"};
  const double dn = ComputeBody(north).Dec, ds = ComputeBody(south).Dec;
  EXPECT_NEAR(dn + ds, 0, 0.05);  // mirrored, less precession and parallax-free effects
  EXPECT_LT(ds, 0);
}

// The magnitude shown is the instant's; the days around it do not replace it.
TEST(ComputeBody, MagnitudeOfTheInstantOnly) {
  astro::FixedInputs inputs;
  astro::RecordingSink sink;
  const BodyResult r = ComputeBody(Request("JUPITER", 2024y / 3 / 20, "12:00:00"));
  ASSERT_EQ(r.Result, BodyResult::Outcome::Done);
  EXPECT_EQ(sink.magnitudeCalls, 1);
  EXPECT_TRUE(r.ShowMagnitude);
  EXPECT_TRUE(r.ShowSatellites);
}


// Where Delta T is hours long (the year 500) the Moon moves a degree in it: at
// the transit given, the Moon of that UT instant (dynamical time UT + Delta T)
// stands on the meridian.
TEST(ComputeBody, MoonTransitWithALongDeltaT) {
  astro::FixedInputs inputs;
  astro::RecordingSink sink;
  for (const year_month_day date : {500y / 3 / 10, 500y / 3 / 17, 2024y / 6 / 2}) {
    SCOPED_TRACE(static_cast<int>(date.year()));
    const BodyResult r = ComputeBody(Request("MOON", date, "12:00:00"));
    ASSERT_EQ(r.Result, BodyResult::Outcome::Done);
    ASSERT_EQ(r.Events.TransitState, astro::TEventState::Found);
    const double m = r.Events.Transit;
    const double T = astro::CenturiesJ2000(r.JD0 + m + r.DeltaT / 86400);
    const double ra = astro::MoonPosition(T, "M", false).RA;
    double H = std::fmod(15 * astro::ApparentSiderealTime(24 * m, r.JD0).Apparent - r.Longitude - ra, 360);
    if (H > 180) H -= 360;
    if (H < -180) H += 360;
    EXPECT_NEAR(H, 0, 0.1);  // the refinement stops within 0.0002 day
  }
}

// A sign is said once: an ecliptic longitude reads 0 to 360 (the Moon's was
// "-1° 23' 10.91''" at Tromsø), a declination with its hemisphere letter has
// no minus (Sirius was "-16° 45' 6.98''  S"), and seconds have two digits.
TEST(ComputeBody, SignTextsSayTheSignOnce) {
  astro::FixedInputs inputs;
  inputs.utcMinusLocal = "-1";
  astro::RecordingSink sink;
  BodyRequest moon = Request("MOON", 2026y / 12 / 17, "12:00:00");
  moon.Controls.LatDeg = "69";
  moon.Controls.LatMin = "39";
  moon.Controls.LonDeg = "18";
  moon.Controls.LonMin = "57";
  ASSERT_EQ(ComputeBody(moon).Result, BodyResult::Outcome::Done);
  std::map<std::string, std::string> rows(sink.rows.begin(), sink.rows.end());
  const std::string deg = astro::DegreeSign;
  EXPECT_EQ(rows["Geosentrinen longitudi:"], "358" + deg + " 37' 25.98''");
  EXPECT_EQ(rows["Näennäislongitudi"], "358" + deg + " 37' 35.75''");
  EXPECT_EQ(rows["Observer Latitude:"], "69" + deg + " 39' 00.00''");

  BodyRequest star = Request("STAR", 2026y / 12 / 17, "12:00:00");
  star.Star = kSirius;
  EXPECT_EQ(ComputeBody(star).Edit7, "16" + deg + " 45' 09.43''  S");
}

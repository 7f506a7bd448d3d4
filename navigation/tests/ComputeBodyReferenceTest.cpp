// The Celestial Body computation against the reference generator
// (astro/tests/reference/gen_bodies.mjs): place, hour angle, horizon and the
// local day's rise, transit, set and twilights.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "../../astro/tests/ReferenceCsv.h"
#include "ComputeBody.h"
#include "PlanetAlert.h"
#include "ResultSink.h"

using namespace nav;

namespace {

using Row = astro_test::CsvRow;
using astro_test::ReadCsvFile;

// The catalogue as the star list would show it, from the seed's source CSV.
std::map<std::string, StarRow> Catalogue() {
  const auto src = std::filesystem::path(KAPROL_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                   "shell" / "seed" / "stars" / "navstars.csv";
  std::map<std::string, StarRow> stars;
  for (const Row& r : ReadCsvFile(src.string()))
    if (r[0] != "name") stars[r[0]] = {r[0], r[3], r[4], r[5], r[6], r[2], r[7]};
  return stars;
}

double Wrap180(double x) {
  x = std::fmod(x, 360);
  if (x > 180) x -= 360;
  if (x < -180) x += 360;
  return x;
}

// Degrees and minutes texts of an angle's size.
void DegMin(double v, std::string& deg, std::string& min) {
  v = std::abs(v);
  const int d = static_cast<int>(v);
  deg = std::to_string(d);
  std::ostringstream m;
  m.precision(4);
  m << std::fixed << (v - d) * 60;
  min = m.str();
}

double LocalSeconds(double m, double zone) {
  double s = std::fmod((24 * m - zone) * 3600, 86400);
  return s < 0 ? s + 86400 : s;
}

double SecondsApart(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 86400);
  return std::min(d, 86400 - d);
}

// Arc minutes allowed for the place of each body.
double PlaceTolerance(const std::string& body) {
  if (body == "Sun") return 0.5;
  if (body == "Moon") return 1.2;
  if (body == "Saturn") return 3;
  if (body == "Jupiter" || body == "Venus" || body == "Mars") return 1.5;
  return 0.1;
}

}  // namespace

TEST(ComputeBodyReference, PlacesAndEventsOfTheDay) {
  const auto rows = astro_test::ReadReferenceCsv("reference_bodies.csv");
  const auto stars = Catalogue();
  int compared = 0;
  std::map<std::string, double> worstPlace, worstMinutes;
  for (const Row& r : rows) {
    if (r[0] != "body") continue;
    const std::string body = r[6];
    SCOPED_TRACE(r[4] + " " + r[5] + " zone " + r[3] + " " + body);
    const double lat = std::stod(r[1]), lon = std::stod(r[2]), zone = std::stod(r[3]);
    astro::FixedInputs inputs;
    inputs.utcMinusLocal = r[3];
    astro::RecordingSink sink;
    BodyRequest req;
    req.Controls.Dif = r[3];
    DegMin(lat, req.Controls.LatDeg, req.Controls.LatMin);
    req.Controls.North = lat >= 0;
    DegMin(lon, req.Controls.LonDeg, req.Controls.LonMin);
    req.Controls.West = lon < 0;
    req.Date = std::chrono::year_month_day(
        std::chrono::year(std::stoi(r[4].substr(0, 4))),
        std::chrono::month(static_cast<unsigned>(std::stoi(r[4].substr(5, 2)))),
        std::chrono::day(static_cast<unsigned>(std::stoi(r[4].substr(8, 2)))));
    req.Time = r[5];
    const bool star = stars.count(body) > 0;
    if (star) {
      req.Body = "STAR";
      req.Star = stars.at(body);
    } else {
      req.Body = body;
      for (char& ch : req.Body) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    const BodyResult b = ComputeBody(req);
    ASSERT_EQ(b.Result, BodyResult::Outcome::Done);

    // Place: arc minutes; the azimuth as a distance on the sky.
    const double alt = std::stod(r[9]);
    const double place[] = {
        std::abs(Wrap180(b.GHA - std::stod(r[7]))) * 60,
        std::abs(b.Dec - std::stod(r[8])) * 60,
        std::abs(b.Altitude - alt) * 60,
        std::abs(Wrap180(b.Azimuth - std::stod(r[10]))) * std::cos(alt * M_PI / 180) * 60,
        alt > 10 ? std::abs(b.Altitude + b.Refraction - std::stod(r[11])) * 60 : 0,
    };
    const char* what[] = {"GHA", "declination", "altitude", "azimuth", "refracted altitude"};
    const std::string kind = star ? "stars" : body;
    for (int k = 0; k < 5; ++k) {
      EXPECT_LT(place[k], PlaceTolerance(star ? "star" : body)) << what[k] << " arc minutes";
      worstPlace[kind] = std::max(worstPlace[kind], place[k]);
    }

    // Events of the local day, as the core returns them.
    const double minutes = body == "Moon" ? 2 : 1;
    const auto check = [&](double m, astro::TEventState s, const std::string& expected,
                           const char* name) {
      SCOPED_TRACE(name);
      EXPECT_EQ(s == astro::TEventState::Found, !expected.empty());
      if (s != astro::TEventState::Found || expected.empty()) return;
      const double off = SecondsApart(LocalSeconds(m, zone), std::stod(expected)) / 60;
      EXPECT_LT(off, minutes);
      worstMinutes[kind] = std::max(worstMinutes[kind], off);
    };
    check(b.Events.Rise, b.Events.RiseState, r[12], "rise");
    check(b.Events.Transit, b.Events.TransitState, r[13], "transit");
    check(b.Events.Set, b.Events.SetState, r[14], "set");
    if (body == "Sun") {
      const char* names[3] = {"civil", "nautical", "astronomical"};
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        const astro::TRiseTransitSet& t = b.Twilights[k];
        check(t.Rise, t.RiseState, r[15 + 2 * k], "begins");
        check(t.Set, t.SetState, r[16 + 2 * k], "ends");
        EXPECT_EQ(b.TwilightTimes[k].Rise.empty(), r[15 + 2 * k].empty());
        EXPECT_EQ(b.TwilightTimes[k].Set.empty(), r[16 + 2 * k].empty());
      }
    }
    // Without a rise or set all day: the note, and the three edits left to it.
    if (r[12].empty() && r[14].empty()) {
      const bool up = alt > 0;
      EXPECT_EQ(b.RiseNote, up ? "Aina näkyvissä" : "Ei koskaan");
      EXPECT_EQ(sink.riseNote, b.RiseNote);
      EXPECT_TRUE(b.Times.Rise.empty() && b.Times.Transit.empty() && b.Times.Set.empty());
    } else {
      EXPECT_EQ(b.RiseNote, "");
      EXPECT_EQ(b.Times.Rise.empty(), r[12].empty());
    }
    ++compared;
  }
  EXPECT_EQ(compared, 19);
  for (const auto& [kind, worst] : worstPlace)
    std::cout << "[ accuracy ] " << kind << ": place worst " << worst << "', events worst "
              << worstMinutes[kind] << " min\n";
}

// Where Delta T is hours long (the years 500 and -1000) the places around the
// day must be those of 0h dynamical time: read one Delta T late, the Moon's
// transit moves by about 3 minutes (500) or 17 (-1000), the Sun's by a minute
// (-1000). The window's and the planet alert's transits against the
// reference's, which takes the library's Delta T.
TEST(ComputeBodyReference, TransitsWhereDeltaTIsHoursLong) {
  int compared = 0;
  std::map<std::string, double> worst;
  for (const Row& r : astro_test::RowsOfKind(astro_test::ReadReferenceCsv("reference_bodies.csv"), "transit")) {
    SCOPED_TRACE(r[4] + " " + r[5]);
    ASSERT_FALSE(r[7].empty());
    const double transit = std::stod(r[7]);
    const int y = std::stoi(r[4].substr(0, r[4].size() - 6));
    const unsigned m = static_cast<unsigned>(std::stoi(r[4].substr(r[4].size() - 5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(r[4].substr(r[4].size() - 2)));
    const bool moon = r[5] == "Moon";
    astro::FixedInputs inputs;
    inputs.utcMinusLocal = r[3];
    astro::RecordingSink sink;

    // The Celestial Body window: a year before Christ through the "B.C." box.
    BodyRequest req;
    req.Controls.Dif = r[3];
    DegMin(std::stod(r[1]), req.Controls.LatDeg, req.Controls.LatMin);
    DegMin(std::stod(r[2]), req.Controls.LonDeg, req.Controls.LonMin);
    req.Controls.West = false;
    inputs.bc = y <= 0;
    req.Date = std::chrono::year{inputs.bc ? 1 - y : y} / std::chrono::month{m} / std::chrono::day{d};
    req.Time = "12:00:00";
    req.Body = moon ? "MOON" : "SUN";
    const BodyResult b = ComputeBody(req);
    ASSERT_EQ(b.Result, BodyResult::Outcome::Done);
    EXPECT_NEAR(b.DeltaT, std::stod(r[6]), 1);
    ASSERT_EQ(b.Events.TransitState, astro::TEventState::Found);
    const double window = SecondsApart(LocalSeconds(b.Events.Transit, std::stod(r[3])),
                                       LocalSeconds(transit - std::floor(transit - 0.5) - 0.5, std::stod(r[3]))) / 60;
    // The two Moon theories part by a few arc minutes 3000 years back.
    const double minutes = moon ? 2 : 1;
    EXPECT_LT(window, minutes);
    worst[r[5]] = std::max(worst[r[5]], window);
    ++compared;

    // The planet alert's Moon: its date is astronomical, no box.
    if (!moon) continue;
    inputs.bc = false;
    PlanetAlertInput in;
    in.Name = "MOON";
    in.Observer = req.Controls;
    in.Trans = "0-24";
    in.Az = "0-360";
    in.Hc = "-90";
    in.Today = std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d};
    const PlanetAlertResult a = PlanetAlert(in);
    ASSERT_NE(a.Outcome, PlanetAlertOutcome::NoTransit);
    const double alert = std::abs(a.TransitJD - transit) * 1440;
    EXPECT_LT(alert, minutes);
    worst["alert"] = std::max(worst["alert"], alert);
  }
  EXPECT_EQ(compared, 12);
  for (const auto& [what, w] : worst) std::cout << "[ accuracy ] transit, years 500 and -1000, " << what << ": worst " << w << " min\n";
}

// The Moon's right ascension and declination as the window shows them, at an
// instant of today, of 2999 and of -1000: the place belongs to dynamical time
// (UT + Delta T). Read at UT it lags by Delta T of the Moon's motion: 0.6'
// today, 42' in 2999, over 4 degrees at -1000. Far from today the reference is
// Meeus' second edition, whose mean longitude has a newer tidal term than the
// first edition's the library follows: 0.0002518 T^2 degrees apart, 1.5' in
// 2999 and 13.6' at -1000, on top of what the time scale leaves.
TEST(ComputeBodyReference, MoonPlaceAtDynamicalTime) {
  const std::map<std::string, double> arcMinutes = {{"2026-12-17", 0.2}, {"2999-06-21", 1.8}, {"-1000-03-10", 14.5}};
  int compared = 0;
  for (const Row& r : astro_test::RowsOfKind(astro_test::ReadReferenceCsv("reference_bodies.csv"), "moonplace")) {
    SCOPED_TRACE(r[4] + " against " + r[10]);
    const int y = std::stoi(r[4].substr(0, r[4].size() - 6));
    const unsigned m = static_cast<unsigned>(std::stoi(r[4].substr(r[4].size() - 5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(r[4].substr(r[4].size() - 2)));
    astro::FixedInputs inputs;
    inputs.utcMinusLocal = r[3];
    inputs.bc = y <= 0;
    astro::RecordingSink sink;
    BodyRequest req;
    req.Controls.Dif = r[3];
    DegMin(std::stod(r[1]), req.Controls.LatDeg, req.Controls.LatMin);
    DegMin(std::stod(r[2]), req.Controls.LonDeg, req.Controls.LonMin);
    req.Controls.West = false;
    // The Delta box is read from 2011 on; before Christ the formula holds.
    if (!inputs.bc) req.Controls.Delta = r[7];
    req.Date = std::chrono::year{inputs.bc ? 1 - y : y} / std::chrono::month{m} / std::chrono::day{d};
    req.Time = r[5];
    req.Body = "MOON";
    const BodyResult b = ComputeBody(req);
    ASSERT_EQ(b.Result, BodyResult::Outcome::Done);
    EXPECT_NEAR(b.DeltaT, std::stod(r[7]), 0.5);
    const double ra = std::abs(Wrap180(b.RA - std::stod(r[8]))) * 60;
    const double dec = std::abs(b.Dec - std::stod(r[9])) * 60;
    ASSERT_TRUE(arcMinutes.count(r[4]));
    EXPECT_LT(ra, arcMinutes.at(r[4]));
    EXPECT_LT(dec, arcMinutes.at(r[4]));
    std::cout << "[ accuracy ] Moon " << r[4] << " against " << r[10] << ": right ascension " << ra
              << "', declination " << dec << "'\n";
    ++compared;
  }
  EXPECT_EQ(compared, 3);
}

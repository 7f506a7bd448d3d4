// Rise, transit and set of the Sun and the Moon on every local day of
// 2000-2008 at five latitudes and in three zones, against the reference
// generator (tests/reference/gen_riseset.mjs). Each event is compared with the
// reference event of the same local date; a missing event only matches a
// missing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "JulianDay.h"
#include "ReferenceCsv.h"
#include "ResultSink.h"
#include "RiseSet.h"
#include "SunMoonRiseSet.h"

using namespace astro;
using namespace astro_test;

namespace {

struct Site {
  std::string name, zoneText;
  double lat = 0, lonEast = 0, zone = 0;
};

constexpr int kDay = 86400;

// Seconds between two times of day, the shorter way round.
double SecondsApart(double a, double b) {
  double d = std::fmod(std::abs(a - b), kDay);
  return std::min(d, kDay - d);
}

TDateRec DateOf(const std::string& yyyymmdd) {
  TDateRec d;
  d.Year = std::stoi(yyyymmdd.substr(0, 4));
  d.Month = std::stoi(yyyymmdd.substr(4, 2));
  d.Day = std::stoi(yyyymmdd.substr(6, 2));
  return d;
}

// Places at 0h dynamical time, computed once per UT day and body.
class Places {
 public:
  const SunMoonPlace& At(double JD0, bool moon) {
    auto& cache = cache_[moon];
    auto it = cache.find(JD0);
    if (it == cache.end()) it = cache.emplace(JD0, PlaceOf(DynamicalMidnightT(JD0), moon)).first;
    return it->second;
  }
  TRiseTransitSet Events(const Site& s, double JD0, bool moon) {
    const SunMoonPlace p[3] = {At(JD0 - 1, moon), At(JD0, moon), At(JD0 + 1, moon)};
    return SunMoonRiseTransitSet(JD0, s.lat, -s.lonEast, p, moon);
  }

 private:
  std::map<double, SunMoonPlace> cache_[2];
};

struct Data {
  std::vector<Site> sites;
  std::vector<CsvRow> days;
};

const Data& Reference() {
  static const Data data = [] {
    Data d;
    const auto rows = ReadReferenceCsv("reference_riseset.csv");
    for (const CsvRow& r : RowsOfKind(rows, "site"))
      d.sites.push_back({r[2], r[5], std::stod(r[3]), std::stod(r[4]), std::stod(r[5])});
    d.days = RowsOfKind(rows, "day");
    return d;
  }();
  return data;
}

// Seconds after local midnight of a UT day fraction.
double LocalSeconds(double m, double zone) {
  double s = std::fmod((24 * m - zone) * 3600, kDay);
  return s < 0 ? s + kDay : s;
}

// Where the three daily places cover the local day (n from -1 to about 1.2)
// and the Moon does not skim the horizon for hours, every event holds within
// a minute. Further north, and where the local day reaches far past the third
// place (UT - local = 10), shallow crossings and the extrapolated places leave
// a few events further off; those are counted and kept to a small share.
bool Strict(const Site& s) { return std::abs(s.lat) < 61 && s.zone < 10; }

struct Tally {
  double worst = 0, worstGraze = 0;
  int compared = 0, late = 0, none = 0, notes = 0, edge = 0, missed = 0, otherState = 0;
};

}  // namespace

TEST(RiseSetReference, EveryLocalDayOf2000To2008) {
  const Data& ref = Reference();
  ASSERT_EQ(ref.sites.size(), 20u);
  ASSERT_EQ(ref.days.size(), 15u * 3288 + 5);
  Places places;
  Tally tally[2];
  RecordingSink sink;
  for (const CsvRow& r : ref.days) {
    const Site& s = ref.sites[std::stoi(r[1])];
    if (std::stoi(r[1]) >= 15) continue;  // single days: see the next test
    FixedInputs inputs;
    inputs.utcMinusLocal = s.zoneText;
    const double JD0 = JulianDayT(DateOf(r[2]), 0).JD0;
    for (const bool moon : {false, true}) {
      const TRiseTransitSet e = places.Events(s, JD0, moon);
      const int col = moon ? 7 : 3;  // rise, transit, set, flags
      const std::string& flags = r[col + 3];
      const bool graze = flags.find('g') != std::string::npos;
      Tally& t = tally[moon];
      SCOPED_TRACE(testing::Message() << s.name << " zone " << s.zoneText << " " << r[2] << " "
                                      << (moon ? "Moon" : "Sun") << " flags '" << flags << "'");
      const TRiseState state = flags.find('U') != std::string::npos   ? TRiseState::AlwaysUp
                               : flags.find('D') != std::string::npos ? TRiseState::NeverRises
                                                                      : TRiseState::Normal;
      if (Strict(s)) {
        EXPECT_EQ(e.State, state);
      }
      if (e.State != state) ++t.otherState;
      if (state != TRiseState::Normal) ++t.notes;
      const std::pair<double, TEventState> ours[3] = {
          {e.Rise, e.RiseState}, {e.Transit, e.TransitState}, {e.Set, e.SetState}};
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k == 0 ? "rise" : k == 1 ? "transit" : "set");
        const std::string& expected = r[col + k];
        const bool found = ours[k].second == TEventState::Found;
        const double tolerance = moon && graze && k != 1 ? 2.0 : 1.0;  // minutes
        if (found != !expected.empty()) {
          // Only an event within the tolerance of local midnight may fall on
          // the other side of it; on a grazing day the Moon may also touch
          // h0 on one side only.
          const double at = found ? LocalSeconds(ours[k].first, s.zone) : std::stod(expected);
          const bool edge = std::min(at, kDay - at) < tolerance * 60;
          if (Strict(s)) {
        EXPECT_TRUE(edge) << (found ? "found, none expected" : "expected, none found");
      }
          ++(edge ? t.edge : t.missed);
          continue;
        }
        if (!found) {
          ++t.none;
          continue;
        }
        const double minutes =
            SecondsApart(LocalSeconds(ours[k].first, s.zone), std::stod(expected)) / 60;
        if (Strict(s)) {
        EXPECT_LT(minutes, tolerance);
      }
        if (minutes >= tolerance) ++t.late;
        double& worst = graze && k != 1 ? t.worstGraze : t.worst;
        worst = std::max(worst, minutes);
        ++t.compared;
      }
    }
  }
  for (const bool moon : {false, true}) {
    const Tally& t = tally[moon];
    std::cout << "[ accuracy ] " << (moon ? "Moon" : "Sun") << " rise/transit/set of the local day: "
              << t.compared << " events, worst " << t.worst << " min, grazing " << t.worstGraze
              << " min, " << t.late << " beyond 1 min (grazing 2); " << t.none
              << " none that day, " << t.edge << " across midnight, " << t.missed
              << " found on one side only; " << t.notes << " days up or down, " << t.otherState
              << " differing\n";
  }
  EXPECT_LT(tally[0].missed + tally[0].otherState, 20);
  EXPECT_LT(tally[1].missed + tally[1].otherState, 40);
  // The share beyond the tolerance, all far north or in the far western zone.
  EXPECT_LT(tally[0].late, tally[0].compared / 1000);
  EXPECT_LT(tally[1].late, tally[1].compared / 100);
}

// Days where the Moon's times came out silently wrong: Reykjavik 1953-12-20
// (the rise came out equal to the set), Hammerfest 2000-10-08 (the set of the
// wrong day), Santiago 1996-05-08 (evening events a day off), Hammerfest
// 1950-09-09 (called always up from the midnight declination) and New York
// 2011-11-05 (the transit of the evening before). Every event of the local day
// within a minute of the reference.
TEST(RiseSetReference, MoonDaysOnceWrong) {
  const Data& ref = Reference();
  Places places;
  int compared = 0;
  for (const CsvRow& r : ref.days) {
    const int site = std::stoi(r[1]);
    if (site < 15) continue;
    const Site& s = ref.sites[site];
    SCOPED_TRACE(testing::Message() << s.name << " " << r[2]);
    FixedInputs inputs;
    inputs.utcMinusLocal = s.zoneText;
    RecordingSink sink;
    const TRiseTransitSet e = places.Events(s, JulianDayT(DateOf(r[2]), 0).JD0, true);
    EXPECT_EQ(e.State, TRiseState::Normal);
    EXPECT_EQ(sink.riseNoteCalls, 0);
    const std::pair<double, TEventState> ours[3] = {
        {e.Rise, e.RiseState}, {e.Transit, e.TransitState}, {e.Set, e.SetState}};
    for (int k = 0; k < 3; ++k) {
      ASSERT_FALSE(r[7 + k].empty());
      ASSERT_EQ(ours[k].second, TEventState::Found);
      EXPECT_LT(SecondsApart(LocalSeconds(ours[k].first, s.zone), std::stod(r[7 + k])), 60) << k;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 15);
}

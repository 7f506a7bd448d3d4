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

#include "AngleMath.h"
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

// Where a crossing is so shallow that a few arc-seconds of altitude move it by
// minutes (the edge of polar day and night, a Moon skimming the horizon), the
// time says little: there our altitude is compared with h0 instead. The two
// ephemerides differ by up to this much in altitude: for the Sun the fixed
// standard altitude (a 16' limb and no parallax, against the real limb and
// the 8.8" parallax) and the place's own error of 0.003 degree, for the Moon
// its parallax taken for a spherical Earth and the place's error. 0.008
// degree is found.
constexpr double kShallowBound = 0.01;  // degrees of altitude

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
  // With exact, the place function as well as the three places.
  TRiseTransitSet Events(const Site& s, double JD0, bool moon, bool exact = true) {
    const SunMoonPlace p[3] = {At(JD0 - 1, moon), At(JD0, moon), At(JD0 + 1, moon)};
    return SunMoonRiseTransitSet(JD0, s.lat, -s.lonEast, p, moon, exact);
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

// Our altitude above the standard altitude, degrees, at a number of seconds
// after local midnight: the true place, not the interpolated one.
class Altitude {
 public:
  Altitude(const Site& s, double JD0, bool moon)
      : site_(s), JD0_(JD0), place_(PlaceFunction(JD0, moon)),
        dT_(DeltaT(CenturiesJ2000(JD0))) {}
  double operator()(double localSeconds) const {
    const double m = (localSeconds / 3600 + site_.zone) / 24;  // UT days after JD0
    const TBodyPlace p = place_(m + dT_ / kDay);
    const double H = 15 * ApparentSiderealTime(24 * m, JD0_).Apparent + site_.lonEast - p.RA;
    return ArcSinD(SinD(site_.lat) * SinD(p.Dec) + CosD(site_.lat) * CosD(p.Dec) * CosD(H)) -
           p.h0;
  }

 private:
  const Site& site_;
  double JD0_;
  TPlaceAt place_;
  double dT_;
};

// The largest |altitude above h0| between two instants, sampled every 20 s.
double FarthestBetween(const Altitude& f, double a, double b) {
  if (a > b) std::swap(a, b);
  double far = std::abs(f(b));
  for (double t = a; t < b; t += 20) far = std::max(far, std::abs(f(t)));
  return far;
}

// How deep our curve goes across h0 from a crossing at t before it comes
// back: the shallower of the excursions before and after it (within 6 h).
double ShallowerExcursion(const Altitude& f, double t) {
  double best = 1e9;
  for (const double dir : {-1.0, 1.0}) {
    const double side = f(t + dir * 20) < 0 ? -1 : 1;
    double deepest = 0;
    bool back = false;
    for (double dt = 20; dt < 6 * 3600 && !back; dt += 20) {
      const double v = f(t + dir * dt);
      back = v * side < 0;
      if (!back) deepest = std::max(deepest, std::abs(v));
    }
    if (back) best = std::min(best, deepest);
  }
  return best;
}

const char* const kEventName[3] = {"rise", "transit", "set"};

TRiseState StateOf(const std::string& flags) {
  if (flags.find('U') != std::string::npos) return TRiseState::AlwaysUp;
  if (flags.find('D') != std::string::npos) return TRiseState::NeverRises;
  return TRiseState::Normal;
}

// How an event of ours compares with the reference's.
enum class Match {
  Within,   // within the tolerance
  None,     // neither has one that day
  Edge,     // one of the two within the tolerance of a local midnight: the
            // neighbouring day's event on the other side of it
  Shallow,  // a crossing too shallow for the time to tell, within the bound
  Bad,
};

struct Verdict {
  Match match = Match::Bad;
  double minutes = 0;  // Within: how far apart
  double off = 0;      // Shallow: how far from h0 our altitude went
};

// Ours at `at` (found) and the reference's text (empty: none), both seconds
// after local midnight.
Verdict Compare(bool found, double at, const std::string& expected, double tolerance,
                bool transit, const Altitude& altitude) {
  Verdict v;
  const bool hasRef = !expected.empty();
  if (!found && !hasRef) {
    v.match = Match::None;
    return v;
  }
  const double refAt = hasRef ? std::stod(expected) : 0;
  if (found && hasRef) {
    v.minutes = SecondsApart(at, refAt) / 60;
    if (v.minutes < tolerance) {
      v.match = Match::Within;
      return v;
    }
  }
  const auto nearMidnight = [&](double t) { return std::min(t, kDay - t) < tolerance * 60; };
  if ((found && nearMidnight(at)) || (hasRef && nearMidnight(refAt))) {
    v.match = Match::Edge;
    return v;
  }
  if (transit) return v;
  // The same crossing moved: our altitude stays near h0 all the way from our
  // time to the reference's (across midnight the shorter way).
  v.off = 1e9;
  if (found && hasRef) {
    double a = at, b = refAt;
    if (std::abs(a - b) > kDay / 2) (a < b ? a : b) += kDay;
    v.off = FarthestBetween(altitude, a, b);
  }
  // Or a crossing on one side only: the reference's where our altitude is
  // near h0, ours a dip or peak across h0 no deeper than the bound.
  if (hasRef) v.off = std::min(v.off, std::abs(altitude(refAt)));
  if (found) v.off = std::min(v.off, ShallowerExcursion(altitude, at));
  if (v.off < kShallowBound) v.match = Match::Shallow;
  return v;
}

struct Tally {
  double worst = 0, worstGraze = 0, worstShallow = 0;
  int compared = 0, none = 0, notes = 0, edge = 0, shallow = 0, otherState = 0;
};

struct SiteTally {
  int compared = 0, shallow = 0;
  double worst = 0, worstGraze = 0, worstShallow = 0;
};

}  // namespace

// Every event within a minute of the reference (the Moon's rise and set two
// minutes on days when it grazes the horizon); no event, and up or down all
// day, on the same days. Only a crossing so shallow that the two ephemerides'
// small altitude differences decide it may differ, and then our altitude
// stays within kShallowBound of h0 over the whole difference.
TEST(RiseSetReference, EveryLocalDayOf2000To2008) {
  const Data& ref = Reference();
  ASSERT_EQ(ref.sites.size(), 20u);
  ASSERT_EQ(ref.days.size(), 15u * 3288 + 5);
  Places places;
  Tally tally[2];
  std::map<std::string, SiteTally> bySite[2];
  RecordingSink sink;
  for (const CsvRow& r : ref.days) {
    const Site& s = ref.sites[std::stoi(r[1])];
    if (std::stoi(r[1]) >= 15) continue;  // single days: see the last test
    FixedInputs inputs;
    inputs.utcMinusLocal = s.zoneText;
    const double JD0 = JulianDayT(DateOf(r[2]), 0).JD0;
    for (const bool moon : {false, true}) {
      const TRiseTransitSet e = places.Events(s, JD0, moon);
      const int col = moon ? 7 : 3;  // rise, transit, set, flags
      const std::string& flags = r[col + 3];
      const bool graze = flags.find('g') != std::string::npos;
      const Altitude altitude(s, JD0, moon);
      Tally& t = tally[moon];
      SiteTally& st = bySite[moon][s.name + " " + s.zoneText];
      SCOPED_TRACE(testing::Message() << s.name << " zone " << s.zoneText << " " << r[2] << " "
                                      << (moon ? "Moon" : "Sun") << " flags '" << flags << "'");
      const TRiseState state = StateOf(flags);
      if (state != TRiseState::Normal) ++t.notes;
      const std::pair<double, TEventState> ours[3] = {
          {e.Rise, e.RiseState}, {e.Transit, e.TransitState}, {e.Set, e.SetState}};
      bool explained = false;  // a rise or set that differs for a reason above
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kEventName[k]);
        const bool found = ours[k].second == TEventState::Found;
        const double tolerance = moon && graze && k != 1 ? 2.0 : 1.0;  // minutes
        const Verdict v = Compare(found, found ? LocalSeconds(ours[k].first, s.zone) : 0,
                                  r[col + k], tolerance, k == 1, altitude);
        switch (v.match) {
          case Match::Within: {
            ++t.compared;
            ++st.compared;
            double& worst = graze && k != 1 ? t.worstGraze : t.worst;
            worst = std::max(worst, v.minutes);
            double& siteWorst = graze && k != 1 ? st.worstGraze : st.worst;
            siteWorst = std::max(siteWorst, v.minutes);
            break;
          }
          case Match::None:
            ++t.none;
            break;
          case Match::Edge:
            ++t.edge;
            explained = true;
            break;
          case Match::Shallow:
            ++t.shallow;
            ++st.shallow;
            st.worstShallow = std::max(st.worstShallow, v.off);
            t.worstShallow = std::max(t.worstShallow, v.off);
            explained = true;
            break;
          case Match::Bad:
            ADD_FAILURE() << (found ? "ours at " + std::to_string(LocalSeconds(ours[k].first,
                                                                               s.zone) / 60)
                                    : std::string("none of ours"))
                          << " min, reference '" << r[col + k] << "' s";
            break;
        }
      }
      if (e.State != state) {
        ++t.otherState;
        EXPECT_TRUE(explained) << "state " << static_cast<int>(e.State) << ", expected "
                               << static_cast<int>(state);
      }
    }
  }
  for (const bool moon : {false, true}) {
    const Tally& t = tally[moon];
    std::cout << "[ accuracy ] " << (moon ? "Moon" : "Sun") << ": " << t.compared
              << " events within the tolerance, worst " << t.worst << " min, rise/set on "
              << "grazing days " << t.worstGraze << " min; " << t.none << " none that day, "
              << t.edge << " across midnight; " << t.notes << " days up or down; " << t.shallow
              << " shallow crossings off the time or on one side only (altitude within "
              << t.worstShallow << " deg of h0), " << t.otherState
              << " days of another state\n";
    for (const auto& [name, st] : bySite[moon])
      std::cout << "[ accuracy ]   " << name << ": " << st.compared << " events, worst "
                << st.worst << " min, grazing " << st.worstGraze << " min; " << st.shallow
                << " shallow (within " << st.worstShallow << " deg)\n";
    // Such crossings are rare: a few a year at the edge of polar day and
    // night, and where the Moon skims the horizon.
    EXPECT_LT(t.shallow, t.compared / 2000);
  }
}

// The three daily places alone, as callers without a place function give
// them: where they cover the local day (n from -1 to about 1.2) and the
// crossings are steep, every event holds within a minute.
TEST(RiseSetReference, ThreePlacesAloneAtLowLatitudes) {
  const Data& ref = Reference();
  Places places;
  RecordingSink sink;
  int compared = 0;
  for (const CsvRow& r : ref.days) {
    const int site = std::stoi(r[1]);
    const Site& s = ref.sites[site];
    if (site >= 15 || std::abs(s.lat) > 61 || s.zone >= 10) continue;
    FixedInputs inputs;
    inputs.utcMinusLocal = s.zoneText;
    const double JD0 = JulianDayT(DateOf(r[2]), 0).JD0;
    for (const bool moon : {false, true}) {
      const TRiseTransitSet e = places.Events(s, JD0, moon, false);
      const int col = moon ? 7 : 3;
      SCOPED_TRACE(testing::Message() << s.name << " zone " << s.zoneText << " " << r[2] << " "
                                      << (moon ? "Moon" : "Sun"));
      EXPECT_EQ(e.State, StateOf(r[col + 3]));
      const std::pair<double, TEventState> ours[3] = {
          {e.Rise, e.RiseState}, {e.Transit, e.TransitState}, {e.Set, e.SetState}};
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kEventName[k]);
        const std::string& expected = r[col + k];
        const bool found = ours[k].second == TEventState::Found;
        if (found != !expected.empty()) {
          const double at = found ? LocalSeconds(ours[k].first, s.zone) : std::stod(expected);
          EXPECT_LT(std::min(at, kDay - at), 60) << (found ? "found" : "missing");
          continue;
        }
        if (!found) continue;
        EXPECT_LT(SecondsApart(LocalSeconds(ours[k].first, s.zone), std::stod(expected)), 60);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 4 * 3288 * 5);
}

// Days where the Moon's times came out silently wrong: Reykjavik 1953-12-20
// (the rise came out equal to the set), Hammerfest 2000-10-08 (the set of the
// wrong day), Santiago 1996-05-08 (evening events a day off), Hammerfest
// 1950-09-09 (called always up from the midnight declination) and New York
// 2011-11-05 (the transit of the evening before). Every event of the local day
// within a minute of the reference, with and without the place function.
TEST(RiseSetReference, MoonDaysOnceWrong) {
  const Data& ref = Reference();
  Places places;
  int compared = 0;
  for (const CsvRow& r : ref.days) {
    const int site = std::stoi(r[1]);
    if (site < 15) continue;
    const Site& s = ref.sites[site];
    for (const bool exact : {true, false}) {
      SCOPED_TRACE(testing::Message() << s.name << " " << r[2] << (exact ? "" : " three places"));
      FixedInputs inputs;
      inputs.utcMinusLocal = s.zoneText;
      RecordingSink sink;
      const TRiseTransitSet e =
          places.Events(s, JulianDayT(DateOf(r[2]), 0).JD0, true, exact);
      EXPECT_EQ(e.State, TRiseState::Normal);
      EXPECT_EQ(sink.riseNoteCalls, 0);
      const std::pair<double, TEventState> ours[3] = {
          {e.Rise, e.RiseState}, {e.Transit, e.TransitState}, {e.Set, e.SetState}};
      for (int k = 0; k < 3; ++k) {
        ASSERT_FALSE(r[7 + k].empty());
        ASSERT_EQ(ours[k].second, TEventState::Found);
        EXPECT_LT(SecondsApart(LocalSeconds(ours[k].first, s.zone), std::stod(r[7 + k])), 60)
            << kEventName[k];
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 30);
}

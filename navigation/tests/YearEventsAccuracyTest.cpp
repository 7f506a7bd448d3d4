// The year lists of 2000, 2024 and 2048 at Helsinki and New York against a
// modern ephemeris (tests/data/reference_years.csv, written by
// astro/tests/reference/gen_years.mjs from astronomy-engine). Instants are
// compared in dynamical time, each side with its own Delta T.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "PlanetPairs.h"
#include "ReferenceCsv.h"
#include "YearEvents.h"

using namespace nav;

namespace {

using Row = astro_test::CsvRow;

// The CSV is read once, on the first call, and kept for all later ones. Place and year pick the
// rows and are then cut off, so in the result r[0] is the row's kind and its values start at r[1].
std::vector<Row> ReferenceRows(const std::string& place, int year) {
  static const std::vector<Row> all = astro_test::ReadReferenceCsv("reference_years.csv");
  std::vector<Row> out;
  for (const Row& r : all)
    if (r[0] == place && r[1] == std::to_string(year)) out.push_back(Row(r.begin() + 2, r.end()));
  return out;
}

struct Place {
  const char* Name;
  YearObserver Texts;
};

// Dif is UT minus local time in hours, so -2 is a zone two hours ahead of UT. The other texts keep
// YearObserver's defaults.
Place Helsinki() {
  Place p{"helsinki", {}};
  p.Texts.Dif = "-2";
  return p;
}

Place NewYork() {
  Place p{"newyork", {}};
  YearObserver& t = p.Texts;
  t.LatDeg = "40";
  t.LatMin = "42.8";
  t.LonDeg = "74";
  t.LonMin = "0.4";
  t.West = true;
  t.Dif = "5";
  return p;
}

constexpr double Minute = 1.0 / 1440;

// A listed event: its category key (as the reference writes it) and instant.
struct Listed {
  std::string Key;
  double JDE;
  double Angle = 0;
  // Set once a reference row has taken this event, so one listed event cannot answer for two
  // reference rows, and a row left unset is reported as extra.
  bool Used = false;
};

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The reference's key of one of our rows; empty for Easter and the pairs.
std::string KeyOf(const TEventRec& e, double& angle) {
  for (int i = 0; i < 4; ++i)
    if (e.Name == EventNames[i]) return "season " + std::to_string(i);
  for (int i = 0; i < 4; ++i)
    if (e.Name == EventNames[10 + i]) return "phase " + std::to_string(i);
  // The order matters: "Annular-total" also starts with "Annular", so it has to be tested first.
  // What starts with neither "Total" nor "Annular", such as "Non-central annular", falls through
  // to partial.
  if (e.Name.find("solar ECLIPSE") != std::string::npos) {
    if (StartsWith(e.Name, "Total") || StartsWith(e.Name, "Annular-total")) return "solar total";
    if (StartsWith(e.Name, "Annular")) return "solar annular";
    return "solar partial";  // the reference calls non-central eclipses partial
  }
  if (StartsWith(e.Name, "Total lunar")) return "lunar total";
  if (StartsWith(e.Name, "Partial lunar")) return "lunar partial";
  if (StartsWith(e.Name, "Penumbral lunar")) return "lunar penumbral";
  for (int p = 1; p <= 8; ++p) {
    if (p == 3) continue;
    for (int ev = 0; ev < 2; ++ev)
      if (e.Name == PhenomenonName(p, ev)) return "phen " + std::to_string(p) + " " + std::to_string(ev);
    for (int side = 0; side < 2 && p <= 2; ++side) {
      // The name made with angle 0 ends in " 0.0" and the two bytes of the degree sign. Cutting
      // these 6 bytes leaves the fixed text, and the 4 characters after it in the real name are
      // the angle: "18.2", or " 9.9" with a blank that stod skips.
      const std::string prefix = ElongationName(p, side, 0).substr(0, ElongationName(p, side, 0).size() - 6);
      if (StartsWith(e.Name, prefix)) {
        angle = std::stod(e.Name.substr(prefix.size(), 4));
        return "elong " + std::to_string(p) + " " + std::to_string(side);
      }
    }
  }
  return "";
}

// Time tolerance in days of a key, issue-free rows only.
double Tolerance(const std::string& key) {
  if (StartsWith(key, "season") || StartsWith(key, "phase")) return Minute;
  if (StartsWith(key, "solar") || StartsWith(key, "lunar")) return 5 * Minute;
  // Worst over 1900-2100 of the library's conjunctions and elongations, with a margin.
  static const std::map<std::string, double> days = {
      {"phen 1", 0.03}, {"phen 2", 0.05}, {"phen 4", 0.2}, {"phen 5", 0.25}, {"phen 6", 0.1},
      {"phen 7", 0.2},  {"phen 8", 0.1},  {"elong 1", 0.025}, {"elong 2", 0.1}};
  // The last word, the event or side, is dropped: "phen 4 1" looks up "phen 4" and gets 0.2 days.
  // A key that is not in the map makes at() throw, so an unknown kind of reference row cannot pass
  // unnoticed.
  return days.at(key.substr(0, key.rfind(' ')));
}

// Running maxima over all places and years. They are printed at the end and decide nothing; the
// limits are checked in CompareYear.
struct Worst {
  std::map<std::string, double> Time;  // days, by the key's first word
  double Angle = 0, PairSeparation = 0, PairHour = 0;
};

void CompareYear(const Place& place, int year, Worst& worst) {
  SCOPED_TRACE(std::string(place.Name) + " " + std::to_string(year));
  TYearEventSearch s(PairTextSet::Almanac);
  // A failed ASSERT leaves this function but not the test, so the remaining places and years are
  // still compared.
  ASSERT_TRUE(s.Search(year, place.Texts, true));
  const double dT = s.DeltaTSeconds() / 86400;

  std::vector<Listed> ours;
  std::vector<int> ourPairs;
  for (int i = 0; i < s.Table.Count; ++i) {
    const TEventRec& e = s.Table.Events[i];
    if (e.Kind == EventPairHour) {
      // A pair listed twice is pushed twice. The count == 1 test further down then takes it as not
      // listed, and the comparison with the reference fails.
      for (int k = 1; k <= kPairs; ++k)
        if (StartsWith(e.Name, PairText(PairTextSet::Almanac, k))) ourPairs.push_back(k);
      continue;
    }
    double angle = 0;
    const std::string key = KeyOf(e, angle);
    if (!key.empty()) ours.push_back({key, e.JD, angle});
  }

  const std::vector<Row> ref = ReferenceRows(place.Name, year);
  // Guards against a missing or mismatched reference, with which most of the checks below would
  // have nothing to compare.
  ASSERT_GT(ref.size(), 80u);
  std::map<int, double> refLeast;
  // Separation by pair number and hour, the hour counted from the start of the year's range like
  // PairResult's Sample.
  std::map<std::pair<int, int>, double> refHour;
  for (const Row& r : ref) {
    const std::string& kind = r[0];
    if (kind == "pair") {
      refLeast[std::stoi(r[1])] = std::stod(r[2]);
      continue;
    }
    if (kind == "hour") {
      refHour[{std::stoi(r[1]), std::stoi(r[2])}] = std::stod(r[3]);
      continue;
    }
    std::string key;
    double jde = 0, angle = 0;
    if (kind == "season" || kind == "phase") {
      key = kind + " " + r[1];
      jde = std::stod(r[2]);
    } else if (kind == "solar" || kind == "lunar") {
      key = kind + " " + r[2];
      jde = std::stod(r[1]);
    } else if (kind == "phen" || kind == "elong") {
      key = kind + " " + r[1] + " " + r[2];
      jde = std::stod(r[3]);
      if (kind == "elong") angle = std::stod(r[4]);
    }
    const double tol = Tolerance(key);
    // Takes the first unused event of the same key within the tolerance. A reference total eclipse
    // also accepts one we list as annular, but not the other way round.
    auto it = std::find_if(ours.begin(), ours.end(), [&](const Listed& l) {
      return !l.Used && (l.Key == key || (key == "solar total" && l.Key == "solar annular")) &&
             std::abs(l.JDE - jde) < tol;
    });
    EXPECT_NE(it, ours.end()) << "not listed: " << key << " " << r[1] << " " << r[2];
    if (it == ours.end()) continue;
    it->Used = true;
    const std::string word = key.substr(0, key.find(' '));
    worst.Time[word] = std::max(worst.Time[word], std::abs(it->JDE - jde));
    if (kind == "elong") {
      // The listed angle has one decimal.
      EXPECT_NEAR(it->Angle, angle, 0.015 + 0.05) << key;
      worst.Angle = std::max(worst.Angle, std::abs(it->Angle - angle));
    }
  }
  // The reverse direction: each event of ours must have been taken by a reference row. Subtracting
  // dT prints the instant in UT.
  for (const Listed& l : ours) EXPECT_TRUE(l.Used) << "not in the reference: " << l.Key << " " << l.JDE - dT;

  // Pairs: the same ones bar any within 0.1 degree of the limit; the least
  // separation within 0.1 degree; the reference's separation at our hour
  // within 0.1 degree of its least.
  PairObserver o;
  // A copy, because ReadPairObserver writes into the texts it is given.
  YearObserver texts = place.Texts;
  ASSERT_TRUE(ReadPairObserver(texts, o));
  // The table holds the pairs as finished rows, so the scan is run again over the same range to
  // get each pair's least separation and its hour as numbers.
  const PairResult scan = ScanPlanetPairs(o, s.RangeStart(), s.RangeEnd());
  for (int k = 1; k <= kPairs; ++k) {
    const bool listed = std::count(ourPairs.begin(), ourPairs.end(), k) == 1;
    const bool refHas = refLeast.count(k) != 0;
    // A pair without a reference row counts as 99 degrees apart, so listing it is an error.
    const double least = refHas ? refLeast[k] : 99;
    if (std::abs(least - kPairLimit) >= 0.1) {
      EXPECT_EQ(listed, least < kPairLimit) << "pair " << k;
    }
    if (!listed || !refHas) continue;
    EXPECT_NEAR(scan.Best[k - 1], least, 0.1) << "pair " << k;
    worst.PairSeparation = std::max(worst.PairSeparation, std::abs(scan.Best[k - 1] - least));
    const auto at = refHour.find({k, scan.Sample[k - 1]});
    EXPECT_NE(at, refHour.end()) << "pair " << k << " hour " << scan.Sample[k - 1];
    if (at == refHour.end()) continue;
    // The two hours may differ, as the minimum can be flat. What counts is that at our hour the
    // reference separation is hardly above its own least.
    EXPECT_LE(at->second - least, 0.1) << "pair " << k;
    worst.PairHour = std::max(worst.PairHour, at->second - least);
  }
}

}  // namespace

TEST(YearEventsAccuracy, AgainstAModernEphemeris) {
  Worst worst;
  for (const Place& place : {Helsinki(), NewYork()})
    for (int year : {2000, 2024, 2048}) CompareYear(place, year, worst);
  std::cout << "[ accuracy ] year lists worst:";
  for (const auto& [word, days] : worst.Time) std::cout << " " << word << " " << days * 1440 << " min;";
  std::cout << " elongation angle " << worst.Angle << " deg; pair least separation " << worst.PairSeparation
            << " deg; reference separation at our hour above its least " << worst.PairHour << " deg\n";
}

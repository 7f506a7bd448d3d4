/*
 * Tests the list of a year's events: the search that fills the table, the texts of its rows, and
 * the scan for planets near each other. Search takes a year and an observer given as texts, and
 * leaves events in Table whose instants are in dynamical time; LocalTime then turns an entry into
 * the observer's date and fraction of a day, from which the row texts are made. Tests that run
 * single steps by hand set Table.Year before SetRange, since the range's limits and Delta T depend
 * on it. Many expected values come from a second source, such as Gauss's Easter rule or a direct
 * computation of each hour.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Alma.h"
#include "Almanac.h"
#include "AngleText.h"
#include "JulianDay.h"
#include "MoonPhases.h"
#include "Notifier.h"
#include "PlanetPairs.h"
#include "ResultSink.h"
#include "YearEvents.h"

using namespace nav;

namespace {

// Dif is UT minus local time in hours, so "-2" is a zone two hours ahead of UT. All other texts
// are YearObserver's defaults.
YearObserver Helsinki(const std::string& Dif = "-2") {
  YearObserver o;
  o.Dif = Dif;
  return o;
}

// The search of Year without pairs, as the Almanac's "partial" runs it.
TYearEventSearch SearchYear(int Year, const std::string& Dif, bool WithPairs = false) {
  // EXPECT instead of ASSERT, because gtest's ASSERT macros need a function that returns void.
  // After a failure the caller still gets the object.
  TYearEventSearch s(PairTextSet::Almanac);
  EXPECT_TRUE(s.Search(Year, Helsinki(Dif), WithPairs)) << Year;
  return s;
}

std::string DateOf(const TYearEventSearch& s, int i) {
  const TLocalTime t = s.LocalTime(i);
  char b[32];
  std::snprintf(b, sizeof b, "%02d.%02d.%d", t.Day, t.Month, t.Year);
  return b;
}

bool IsLunarEclipse(const std::string& name) { return name.find("lunar ECLIPSE") != std::string::npos; }

// Easter Sunday by Gauss's rule with Lichtenberg's corrections: day of March
// (above 31 runs into April).
int GaussEasterMarchDay(int X) {
  // For 2000: K = 20, M = 24, S = -13, A = 5, D = 29 and R = 1, so OG = 49. With SZ = 5 and OE = 5
  // the result is 54, which is 23 April.
  const int K = X / 100;
  const int M = 15 + (3 * K + 3) / 4 - (8 * K + 13) / 25;
  const int S = 2 - (3 * K + 3) / 4;
  const int A = X % 19;
  const int D = (19 * A + M) % 30;
  // R is 1 if D is 29, or if D is 28 and A is at least 11; otherwise it is 0. For 1954, D = 28 and
  // A = 16 give R = 1, which pulls the full moon back to 17 April and Easter to the 18th.
  const int R = (D + A / 11) / 29;
  const int OG = 21 + D - R;
  const int SZ = 7 - (X + X / 4 + S) % 7;
  // OE runs from 1 to 7, so a full moon that falls on a Sunday puts Easter a week later and not on
  // the same day.
  const int OE = 7 - (OG - SZ) % 7;
  return OG + OE;
}

}  // namespace

// The kind sets how fine the time is, and rounding carries upwards: 9h 59.96m becomes 10h 00m. The
// trailing blanks are part of the result, and the texts differ in length: 21, 18, 14 and 11
// characters from the blank one to the one with seconds.
TEST(YearEvents, FormatEventTime) {
  const std::string b21(21, ' '), b15(15, ' '), b7(7, ' ');
  struct Case {
    int kind;
    double F;
    std::string text;
  } cases[] = {
      {-1, 0.5, b21},
      {-1, 0.0, b21},
      {0, 0.99, "00h" + b15},  // 24 h is 0 h; LocalTime moves the date
      {0, 7.2 / 24, "07h" + b15},
      {1, 13.96 / 24, "14h" + b15},
      {2, 0.3, "07h 12m" + b7},
      {2, (20 + 14.2 / 60) / 24, "20h 14m" + b7},
      {3, (9 + 59.96 / 60) / 24, "10h 00m" + b7},
      {4, (9 + 59 / 60.0 + 59.6 / 3600) / 24, "10h 00m 00s"},
      {4, (9 + 9.4 / 3600) / 24, "09h 00m 09s"},
      {4, 0.0, "00h 00m 00s"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatEventTime(c.kind, c.F), c.text) << c.kind << " " << c.F;
}

// A time that rounds to 24 h is 0 h of the next day, and the row's date moves
// with it: the first quarter of 28 July 2009 at 23:59:4x (zone -2) is listed
// on the 29th, in the Almanac and in the Alma's tomorrow. Over 1950-2100 in
// four zones 275 of 49,984 rows read "24h" before.
TEST(YearEvents, ATimeThatRoundsTo24hIsZeroHoursOfTheNextDay) {
  {
    const TYearEventSearch s = SearchYear(2009, "-2");
    std::vector<std::string> rows;
    for (int i = 0; i < s.Table.Count; ++i)
      if (s.Table.Events[i].Name == "First quarter" && s.LocalTime(i).Month == 7) rows.push_back(AlmanacRowText(s, i));
    EXPECT_EQ(rows, (std::vector<std::string>{"29.07.2009   00h 00m           First quarter"}));
    // The same event seen from two days: on the 27th tomorrow is the 28th, which must no longer
    // hold it; on the 28th tomorrow is the 29th, where it now belongs.
    AlmaDays before, after;
    SplitTodayTomorrow(s, std::chrono::year{2009} / 7 / 27, before);
    SplitTodayTomorrow(s, std::chrono::year{2009} / 7 / 28, after);
    EXPECT_TRUE(before.Tomorrow.empty());
    EXPECT_EQ(after.Tomorrow, (std::vector<std::string>{"00h 00m            First quarter"}));
  }
  int rows = 0, moved = 0;
  for (const char* dif : {"-2", "0", "5", "-5.5"}) {
    for (int y = 1950; y <= 2100; ++y) {
      const TYearEventSearch s = SearchYear(y, dif);
      std::string previous;
      for (int i = 0; i < s.Table.Count; ++i, ++rows) {
        const TLocalTime t = s.LocalTime(i);
        // A moved row has the date of the next day and a negative fraction, the small part still
        // missing to midnight. That sign is what marks it here.
        moved += t.F < 0;
        const std::string row = AlmanacRowText(s, i);
        ASSERT_EQ(row.find("24h"), std::string::npos) << row;
        ASSERT_EQ(t.Year, y) << dif << " " << row;
        // In date order: YYYYMMDD never goes back.
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d", t.Year, t.Month, t.Day);
        // Comparing text works because the years here have four digits and all parts are padded
        // with zeros. The empty string of the first round sorts before any key.
        ASSERT_LE(previous, key) << dif << " " << row;
        previous = key;
      }
    }
  }
  // Exact totals over 4 zones and 151 years, so an event gained or lost in any of the 604 searches
  // shows here, even if each row by itself looks right.
  EXPECT_EQ(rows, 49984);
  EXPECT_EQ(moved, 275);
}

// Solar magnitudes have three decimals, lunar ones two. Elongation angles are padded to four
// characters, hence the two blanks before 9.9. The Almanac's pair text says "seen near", the
// Alma's just "near".
TEST(YearEvents, EventTexts) {
  const std::string deg = astro::DegreeSign;
  EXPECT_EQ(SolarEclipseName(6, 0.5234), "Partial solar ECLIPSE, greatest magnitude = 0.523");
  EXPECT_EQ(SolarEclipseName(3, 0), "Annular-total solar ECLIPSE");
  EXPECT_EQ(SolarEclipseName(5, 0), "Non-central annular solar ECLIPSE");
  EXPECT_EQ(LunarEclipseName(6, 0.951), "Partial lunar ECLIPSE, magnitude = 0.95");
  EXPECT_EQ(LunarEclipseName(1, 1.23), "Total lunar ECLIPSE, magnitude = 1.23");
  EXPECT_EQ(LunarEclipseName(7, 0.9), "Penumbral lunar ECLIPSE, magnitude = 0.90");
  EXPECT_EQ(ElongationName(1, 0, 18.24), "Mercury in greatest eastern elongation : 18.2" + deg);
  EXPECT_EQ(ElongationName(2, 1, 9.9), "Venus in greatest western elongation :  9.9" + deg);
  EXPECT_EQ(PhenomenonName(1, 0), "Mercury in inferior conjunction with the Sun");
  EXPECT_EQ(PhenomenonName(2, 1), "Venus in superior conjunction with the Sun");
  EXPECT_EQ(PhenomenonName(4, 0), "Mars in opposition with the Sun");
  EXPECT_EQ(PhenomenonName(8, 1), "Neptune in conjunction with the Sun");
  EXPECT_EQ(PairName(PairTextSet::Alma, 7, 2.43), "Mars and Mercury near each other: 2.4" + deg);
  EXPECT_EQ(PairName(PairTextSet::Almanac, 21, 0.15), "Venus and Uranus seen near each other: 0.15" + deg);
  EXPECT_EQ(PairText(PairTextSet::Alma, 12), "Saturn and Mercury near each other: ");
}

TEST(YearEvents, JulianDayJan0IsTheDayBeforeTheFirstOfJanuary) {
  EXPECT_DOUBLE_EQ(JulianDayJan0(2000), 2451543.5);
  EXPECT_DOUBLE_EQ(JulianDayJan0(1582), 2298882.5);
  // The loop crosses the change from the Julian to the Gregorian calendar, so both rules are
  // checked against the library's own day number.
  for (int y = -2998; y <= 2999; ++y) ASSERT_EQ(JulianDayJan0(y) + 1, astro::JulianDay0(y, 1, 1)) << y;
}

// Lunation 0 is the new moon of 6 January 2000, and phase 1 is the first quarter. The start thus
// lies in December 1999, ahead of the year, and phases before 1 January have to be dropped by the
// range.
TEST(YearEvents, PhasesOf2000StartAtTheFirstQuarterOfLunationMinusOne) {
  int k, phase;
  FirstLunation(2000, k, phase);
  EXPECT_EQ(k, -1);
  EXPECT_EQ(phase, 1);
}

// The limits are in UT and the events in dynamical time, so Delta T is added before asking. With
// zone -2 the year starts at 22h UT on 31 December. The step of 1e-6 days is about 0.09 seconds.
TEST(YearEvents, AnInstantOnEitherLimitIsNotListed) {
  TYearEventSearch s(PairTextSet::Alma);
  s.Table.Year = 2000;
  s.SetRange(-2);
  const double dT = s.DeltaTSeconds() / 86400;
  EXPECT_NEAR(s.DeltaTSeconds(), 64, 1);
  EXPECT_DOUBLE_EQ(s.RangeStart(), 2451544.5 - 2.0 / 24);
  EXPECT_FALSE(s.InRange(s.RangeStart() + dT));
  EXPECT_FALSE(s.InRange(s.RangeEnd() + dT));
  EXPECT_TRUE(s.InRange(s.RangeStart() + dT + 1e-6));
  EXPECT_TRUE(s.InRange(s.RangeEnd() + dT - 1e-6));
  // A failed computation that yields NaN must not become a row.
  EXPECT_FALSE(s.InRange(NAN));
}

TEST(YearEvents, Year2000AtHelsinki) {
  const TYearEventSearch s = SearchYear(2000, "-2");
  // 82 events before Easter: 4 seasons, 4 eclipses, 24 phenomena and elongations, 50 phases.
  EXPECT_EQ(s.Table.Count, 83);
  int easter = -1;
  for (int i = 0; i < s.Table.Count; ++i)
    if (s.Table.Events[i].Kind == EventDateOnly) easter = i;
  ASSERT_GE(easter, 0);
  EXPECT_EQ(DateOf(s, easter), "23.04.2000");
  EXPECT_EQ(s.Table.Events[0].Name, "New Moon");
  EXPECT_EQ(DateOf(s, 0), "06.01.2000");
  // 18h 14m UT plus the two hours of the zone. The row's kind gives minutes, so blanks fill the
  // place of the seconds.
  EXPECT_EQ(FormatEventTime(s.Table.Events[0].Kind, s.LocalTime(0).F), "20h 14m       ");
  for (int i = 1; i < s.Table.Count; ++i) EXPECT_LE(s.Table.Events[i - 1].JD, s.Table.Events[i].JD);
}

TEST(YearEvents, Year2002HasThreePenumbralLunarEclipsesOnly) {
  const TYearEventSearch s = SearchYear(2002, "0");
  std::vector<std::string> lunar;
  for (int i = 0; i < s.Table.Count; ++i)
    if (IsLunarEclipse(s.Table.Events[i].Name)) lunar.push_back(s.Table.Events[i].Name);
  ASSERT_EQ(lunar.size(), 3u);
  for (const std::string& n : lunar) EXPECT_EQ(n.rfind("Penumbral lunar ECLIPSE, magnitude = ", 0), 0u) << n;
}

// In their own zones these eclipses fall on 1 January, but in UT two of them belong to the year
// before: 01h 52m with "-9" is 16h 52m UT on 31 December 2028. A search bounded by the UT year
// would miss them.
TEST(YearEvents, EclipsesEarlyOnTheFirstOfJanuaryAreListed) {
  struct Case {
    int Year;
    const char* Dif;
    const char* Name;
    const char* Time;
  } cases[] = {
      {2048, "5", "Total lunar ECLIPSE", "01h 53m"},
      {2029, "-9", "Total lunar ECLIPSE", "01h 52m"},
      {2010, "-5.5", "Partial lunar ECLIPSE", "00h 53m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Year);
    const TYearEventSearch s = SearchYear(c.Year, c.Dif);
    bool found = false;
    for (int i = 0; i < s.Table.Count; ++i) {
      const TEventRec& e = s.Table.Events[i];
      if (e.Name.rfind(c.Name, 0) != 0 || DateOf(s, i) != "01.01." + std::to_string(c.Year)) continue;
      // Only the first 7 characters are compared, "01h 53m", without the blanks that follow.
      found = FormatEventTime(e.Kind, s.LocalTime(i).F).substr(0, 7) == c.Time;
    }
    EXPECT_TRUE(found);
  }
}

TEST(YearEvents, NoRowLiesOutsideItsYear) {
  for (const char* dif : {"-2", "0", "5"}) {
    int total = 0;
    for (int y = -2998; y <= 2999; ++y) {
      const TYearEventSearch s = SearchYear(y, dif);
      int seasons = 0, phases = 0;
      for (int i = 0; i < s.Table.Count; ++i) {
        ASSERT_EQ(s.LocalTime(i).Year, y) << dif << " " << s.Table.Events[i].Name;
        seasons += s.Table.Events[i].Kind == EventSecond;
        // Eclipses are timed to the minute like the phases, so they are taken out by name to leave
        // the phases alone. About 12.4 lunations of four phases give 49 or 50 in a usual year.
        phases += s.Table.Events[i].Kind == EventMinute && !IsLunarEclipse(s.Table.Events[i].Name) &&
                  s.Table.Events[i].Name.find("solar") == std::string::npos;
      }
      // The Julian calendar year is longer than the tropical one: near the
      // year when a solstice crosses 1 January a year holds it twice or not at all.
      ASSERT_GE(seasons, 3) << y << " " << dif;
      ASSERT_LE(seasons, 5) << y << " " << dif;
      total += seasons;
      ASSERT_GE(phases, 48) << y << " " << dif;
      ASSERT_LE(phases, 51) << y << " " << dif;
    }
    // None lost or listed twice.
    EXPECT_NEAR(total, 4 * 5998, 4) << dif;
  }
}

TEST(YearEvents, BeforeChristYearsGiveTheirOwnDates) {
  // 2999 B.C. is year -2998: every row dated in it.
  const TYearEventSearch s = SearchYear(-2998, "-2");
  // An empty table would pass the loop below without checking anything.
  ASSERT_GT(s.Table.Count, 60);
  for (int i = 0; i < s.Table.Count; ++i) EXPECT_EQ(s.LocalTime(i).Year, -2998);
}

TEST(YearEvents, EasterEqualsGaussComputus) {
  TYearEventSearch s(PairTextSet::Alma);
  // 1583 is the first full year of the Gregorian calendar. One object serves all years, so Count
  // is reset each time; otherwise AddEaster would append and LocalTime(0) would still read the
  // first Easter.
  for (int y = 1583; y <= 4099; ++y) {
    s.Table.Year = y;
    s.Table.Count = 0;
    s.SetRange(0);
    s.AddEaster();
    ASSERT_EQ(s.Table.Count, 1);
    const TLocalTime t = s.LocalTime(0);
    const int marchDay = GaussEasterMarchDay(y);
    ASSERT_EQ(t.Month, marchDay > 31 ? 4 : 3) << y;
    ASSERT_EQ(t.Day, marchDay > 31 ? marchDay - 31 : marchDay) << y;
  }
}

// 22 March and 25 April are the earliest and latest dates Easter can have. The date must not
// depend on the zone, nor on the library's bc input, which is set both ways here.
TEST(YearEvents, EasterIsListedOnItsSundayInEveryZone) {
  struct Case {
    int Year;
    const char* Date;
  } cases[] = {{1818, "22.03.1818"}, {1886, "25.04.1886"}, {1954, "18.04.1954"}, {2000, "23.04.2000"},
               {2285, "22.03.2285"}};
  for (bool bc : {false, true}) {
    astro::FixedInputs inputs;
    inputs.bc = bc;
    for (const Case& c : cases) {
      for (const char* dif : {"-2", "0", "5"}) {
        const TYearEventSearch s = SearchYear(c.Year, dif);
        int easter = -1;
        for (int i = 0; i < s.Table.Count; ++i)
          if (s.Table.Events[i].Name == kEasterName) easter = i;
        ASSERT_GE(easter, 0) << c.Year;
        EXPECT_EQ(DateOf(s, easter), c.Date) << dif << " bc " << bc;
        EXPECT_EQ(s.Table.Events[easter].Kind, EventDateOnly);
        // First among that local day's events.
        if (easter > 0) {
          // The row before must have another date, or Easter would stand behind a timed event of
          // its own day.
          EXPECT_NE(DateOf(s, easter - 1), c.Date) << dif;
        }
      }
    }
  }
  EXPECT_EQ(SearchYear(1500, "-2").Table.Count, SearchYear(1500, "-2").Table.Count);
  // 1500 lies before the Gregorian calendar, and its list has no Easter row at all.
  const TYearEventSearch s = SearchYear(1500, "-2");
  for (int i = 0; i < s.Table.Count; ++i) EXPECT_NE(s.Table.Events[i].Name, kEasterName);
}

// The table is full at 120, and later events are dropped in the order they were appended, not by
// date. The instants fall from 1000 to 881 for the kept ones, so sorting reverses them and puts
// e119 first.
TEST(YearEvents, TableKeepsTheFirst120InStepOrder) {
  TYearEventSearch s(PairTextSet::Alma);
  for (int i = 0; i < 125; ++i) s.Append(1000 - i, "e" + std::to_string(i), EventHour);
  ASSERT_EQ(s.Table.Count, kMaxEvents);
  EXPECT_EQ(s.Table.Events[119].Name, "e119");
  s.SortEvents();
  EXPECT_EQ(s.Table.Events[0].Name, "e119");
  EXPECT_EQ(s.Table.Events[119].Name, "e0");
  // Names are cut to 60 characters, not bytes.
  TYearEventSearch t(PairTextSet::Alma);
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "\xC3\xA4";  // ä
  t.Append(0, longName, EventHour);
  // 60 characters of two bytes each; a cut by bytes would leave 30 of them.
  EXPECT_EQ(t.Table.Events[0].Name.size(), 120u);
}

// D is swapped with A, giving D B C A; then C with B, giving D C B A; then A with B, giving D C A
// B. So C comes before A though both are 3. A stable sort would give D A C B and change the order
// of rows with equal instants.
TEST(YearEvents, SortIsTheExchangeSortWithItsOrderOfTies) {
  TYearEventSearch s(PairTextSet::Alma);
  s.Append(3, "A", EventHour);
  s.Append(5, "B", EventHour);
  s.Append(3, "C", EventHour);
  s.Append(1, "D", EventHour);
  s.SortEvents();
  std::string order;
  for (int i = 0; i < s.Table.Count; ++i) order += s.Table.Events[i].Name;
  EXPECT_EQ(order, "DCAB");
}

TEST(YearEvents, YearsTheLibraryCannotComputeGiveAMessageAndAnEmptyTable) {
  // The range of the years offered, not the library's own text.
  for (int year : {INT_MAX, INT_MIN, 99999999, 1000000, -1000000}) {
    for (bool pairs : {false, true}) {
      // Made anew for each search, so exactly one message and one beep per failure are counted,
      // with and without pairs.
      platform::RecordingNotifier notes;
      TYearEventSearch s(PairTextSet::Almanac);
      EXPECT_FALSE(s.Search(year, Helsinki(), pairs)) << year;
      EXPECT_EQ(s.Table.Count, 0);
      EXPECT_EQ(notes.messages, std::vector<std::string>{"0 .. 2999"}) << year;
      EXPECT_EQ(notes.beeps, 1);
    }
  }
  platform::RecordingNotifier notes;
  TYearEventSearch s(PairTextSet::Almanac);
  // A number that can be read but is far too large for a zone must also end in failure and an
  // empty table, even in a valid year.
  EXPECT_FALSE(s.Search(2000, Helsinki("1e308"), false));
  EXPECT_EQ(s.Table.Count, 0);
}

TEST(YearEvents, TheSearchWritesIntoNoWindow) {
  astro::RecordingSink sink;
  // Run with pairs, so the planet positions are computed too; none of that may reach the sink.
  SearchYear(2024, "-2", true);
  EXPECT_EQ(sink.magnitudeCalls, 0);
  EXPECT_TRUE(sink.rows.empty());
}

// Height and pressure must be whole numbers, so 1.5, x and 10x are refused, while -3 is accepted.
// An empty LatMin is written back as "0.0" in the caller's texts, whether the reading succeeds or
// not.
TEST(YearEvents, BadObserverShowsTheMessageAndTheScanGoesOn) {
  struct Case {
    const char* LatDeg;
    const char* Height;
    const char* Pressure;
    bool Ok;
  } cases[] = {{"60", "0", "1010", true},  {"", "0", "1010", false},   {"60", "1.5", "1010", false},
               {"60", "x", "1010", false}, {"60", "12", "10x", false}, {"60", "-3", "980", true}};
  for (const Case& c : cases) {
    YearObserver o = Helsinki();
    o.LatDeg = c.LatDeg;
    o.LatMin = "";
    o.Height = c.Height;
    o.Pressure = c.Pressure;
    PairObserver p;
    EXPECT_EQ(ReadPairObserver(o, p), c.Ok) << c.LatDeg << " " << c.Height << " " << c.Pressure;
    EXPECT_EQ(o.LatMin, "0.0");
  }
  platform::RecordingNotifier notes;
  TYearEventSearch s(PairTextSet::Almanac);
  int shown = 0;
  s.OnBadObserver = [&] { ++shown; };
  YearObserver o = Helsinki();
  o.Height = "2.5";
  // A bad height does not fail the search: the message and the callback come once, and pairs are
  // still listed.
  ASSERT_TRUE(s.Search(2024, o, true));
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], kBadObserverMessage);
  EXPECT_EQ(shown, 1);
  int pairs = 0;
  for (int i = 0; i < s.Table.Count; ++i) pairs += s.Table.Events[i].Kind == EventPairHour;
  EXPECT_GT(pairs, 10);
}

TEST(YearEvents, PairsAreListedAtTheirSamplesLocalHour) {
  // Progress is counted in days, 366 for the leap year 2024. The search holds a plain pointer to
  // it, so bar is declared first and outlives s.
  class Bar : public ScanProgress {
   public:
    void Start(int m) override { max = m; }
    void Step(int d) override { last = d; ++steps; }
    void Finish() override { finished = true; }
    int max = -1, last = -1, steps = 0;
    bool finished = false;
  } bar;
  TYearEventSearch s(PairTextSet::Alma);
  s.Progress = &bar;
  ASSERT_TRUE(s.Search(2024, Helsinki("-2"), true));
  EXPECT_EQ(bar.max, 366);
  EXPECT_EQ(bar.last, 366);
  EXPECT_EQ(bar.steps, 366);
  EXPECT_TRUE(bar.finished);
  int pairs = 0;
  for (int i = 0; i < s.Table.Count; ++i) {
    const TEventRec& e = s.Table.Events[i];
    if (e.Kind != EventPairHour) continue;
    ++pairs;
    EXPECT_NE(e.Name.find(" near each other: "), std::string::npos);
    EXPECT_EQ(e.Name.find(" seen "), std::string::npos);
    // Whole local hours.
    const double hours = s.LocalTime(i).F * 24;
    EXPECT_NEAR(hours, std::nearbyint(hours), 1e-6) << e.Name;
    EXPECT_EQ(s.LocalTime(i).Year, 2024);
  }
  EXPECT_GT(pairs, 10);
}

// The result lies between 0 and 180: 10 and 200 are 190 apart one way and 170 the other. Without
// this, planets on both sides of north would seem almost 360 degrees apart.
TEST(PlanetPairs, AzimuthsAreComparedTheShortWayRound) {
  EXPECT_DOUBLE_EQ(AzimuthDifference(359.5, 0.5), 1.0);
  EXPECT_DOUBLE_EQ(AzimuthDifference(0.5, 359.5), 1.0);
  EXPECT_DOUBLE_EQ(AzimuthDifference(10, 200), 170.0);
  EXPECT_DOUBLE_EQ(AzimuthDifference(90, 270), 180.0);
}

// The midnight that ends the range belongs to the next year and is not sampled, giving 8784 hours.
// An absurdly long range or NaN gives 0, so no scan is started on it.
TEST(PlanetPairs, SamplesEveryLocalHourOnce) {
  const double start = JulianDayJan0(2024) + 1 - 2.0 / 24, end = JulianDayJan0(2025) + 1 - 2.0 / 24;
  EXPECT_EQ(PairSampleCount(start, end), 366 * 24);
  EXPECT_EQ(PairSampleCount(start + 5.0 / 24, end + 5.0 / 24), 366 * 24);
  EXPECT_EQ(PairSampleCount(start, start + 1e9), 0);
  EXPECT_EQ(PairSampleCount(start, NAN), 0);
}

// The interpolated scan against every planet computed at every hour.
TEST(PlanetPairs, ScanMatchesTheDirectComputation) {
  // Z is the zone, UT minus local time in hours. Where begins with latitude and longitude, and
  // longitude counts positive to the west.
  struct Case {
    int Year;
    double Z;
    PairObserver Where;
  } cases[] = {
      {2000, -2, {60.16, -24.955, 0, 1010, 10}},
      {1987, 5, {40.71, 74.0, 100, 1010, 10}},
      {2040, -10, {-33.9, -151.2, 0, 1010, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Year);
    const double start = JulianDayJan0(c.Year) + 1 + c.Z / 24, end = JulianDayJan0(c.Year + 1) + 1 + c.Z / 24;
    const PairResult fast = ScanPlanetPairs(c.Where, start, end);
    const PairResult direct = ScanPlanetPairsDirect(c.Where, start, end);
    int listed = 0;
    for (int k = 0; k < kPairs; ++k) {
      const bool a = fast.Best[k] < kPairLimit, b = direct.Best[k] < kPairLimit;
      // Within 0.001 degree of the limit the interpolation may tip a pair either way, so a
      // difference there is accepted.
      if (std::abs(direct.Best[k] - kPairLimit) > 0.001) {
        EXPECT_EQ(a, b) << k + 1;
      }
      if (!a || !b) continue;
      ++listed;
      EXPECT_NEAR(fast.Best[k], direct.Best[k], 0.001) << k + 1;
      if (fast.Sample[k] != direct.Sample[k]) {
        // A tie: the direct separation at the fast scan's hour equals its least.
        double altA, azA, altB, azB;
        // Sample is the number of hours since the start of the range.
        const double jd = start + fast.Sample[k] / 24.0;
        PlanetHorizontal(PairMembers[k][0], c.Where, jd, altA, azA);
        PlanetHorizontal(PairMembers[k][1], c.Where, jd, altB, azB);
        // The separation is the altitude difference plus the azimuth difference, not the angle on
        // the sphere. The scan minimises the same sum, so this has to stay in step with it.
        EXPECT_NEAR(std::abs(altA - altB) + AzimuthDifference(azA, azB), direct.Best[k], 0.001) << k + 1;
      }
    }
    // Makes sure that enough pairs reached the comparison above; with none listed it would pass
    // unchecked.
    EXPECT_GT(listed, 5);
  }
}

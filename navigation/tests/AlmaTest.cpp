/*
 * Checks the calculations behind the daily list and the yearly almanac without any window.
 * Settings become observer texts, a TYearEventSearch fills its table for one year, and
 * SplitTodayTomorrow sorts that table's events into two local days; RunAlmaSearch does the search
 * and the split in one call. The almanac tests cover row texts, the reading of a typed year and
 * the placing of rows on printed pages. Tests that depend on the system zone use ZoneTest, which
 * puts the old zone back afterwards.
 */
#include "Alma.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Almanac.h"
#include "AngleText.h"
#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "TempHome.h"

using namespace nav;
using namespace std::chrono;

namespace {

// Local system zone fixed for the test.
class ZoneTest : public ::testing::Test {
 protected:
  void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    // Without this call the C library may go on using the zone it read before.
    tzset();
  }
  void SetUp() override {
    platform::DataDir = testsupport::MakeTempDir("alma").string() + "/";
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    // Copied, because the pointer from getenv need not survive the setenv that follows.
    if (tz) oldTz_ = tz;
  }
  void TearDown() override {
    // An unset TZ and an empty one mean different zones, so the flag records which it was.
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool hadTz_ = false;
  std::string oldTz_;
};

platform::Clock::time_point Utc(int y, unsigned m, unsigned d, int h = 12) {
  return sys_days{year{y} / month{m} / day{d}} + hours{h};
}

YearObserver HelsinkiTexts() {
  YearObserver o;
  // The difference is UTC minus local time, so "-2" is two hours east of Greenwich. The other
  // fields keep their defaults.
  o.Dif = "-2";
  return o;
}

}  // namespace

// A run needs the setting on and a last closing date other than today's. An empty date counts as
// not closed today.
TEST(Alma, RunsAtStartWhenOnAndNotClosedToday) {
  struct Case {
    bool every;
    const char* show;
    bool runs;
  } cases[] = {{true, "12.03.2024", false}, {true, "11.03.2024", true}, {true, "", true},
               {false, "11.03.2024", false}, {false, "", false}};
  for (const Case& c : cases) {
    AlmaSettings s;
    s.Every = c.every;
    s.Show = c.show;
    EXPECT_EQ(AlmaRunsAtStart(s, "12.03.2024"), c.runs) << c.every << " " << c.show;
  }
}

TEST_F(ZoneTest, ObserverComesFromTheNavigationSettingsRule) {
  // A real zone with summer time, unlike a fixed offset: the difference must be -2 in January and
  // -3 in July.
  UseZone("Europe/Helsinki");
  platform::FakeClock clock(Utc(2024, 1, 15));
  // No [PolavenForm] section: Helsinki, north and east, the PC's difference.
  YearObserver o = ObserverTextsFromSettings();
  EXPECT_EQ(AlmaPositionText(o), "Latitud: 60" + std::string(astro::DegreeSign) + " 9.7' N          Longitude: 24" +
                                     astro::DegreeSign + " 57.3' E");
  EXPECT_EQ(o.Dif, "-2");
  EXPECT_EQ(AlmaDifText(o), "Time difference: -2");
  clock.Set(Utc(2024, 7, 15));
  EXPECT_EQ(ObserverTextsFromSettings().Dif, "-3");
  // A southern, western place keeps its hemispheres in the text.
  platform::IniFile ini(SettingsPath());
  // Only the degrees and the hemispheres are written, so the minutes stay at the default 9.7, as
  // the expected text shows.
  ini.WriteString("PolavenForm", "LatDeg", "33");
  ini.WriteString("PolavenForm", "LatPos", "S");
  ini.WriteString("PolavenForm", "LonPos", "W");
  o = ObserverTextsFromSettings();
  EXPECT_NE(AlmaPositionText(o).find("33" + std::string(astro::DegreeSign) + " 9.7' S"), std::string::npos);
  EXPECT_NE(AlmaPositionText(o).find("' W"), std::string::npos);
}

TEST(Alma, EventsGoToTheMemoOfTheirLocalDate) {
  TYearEventSearch s(PairTextSet::Alma);
  s.Table.Year = 2024;
  s.SetRange(-2);
  // Local JD of 12 March 2024 00:00 is 2460381.5; stored JDs carry Delta T and Z.
  const double shift = s.DeltaTSeconds() / 86400 - 2.0 / 24;
  const double minute = 1.0 / 1440;
  // The events stand in pairs around each midnight, one minute before it and exactly on it. A day
  // therefore takes in its first midnight and leaves out the next: 2460382.5 local is already
  // tomorrow.
  s.Append(2460381.5 - minute + shift, "yesterday", EventMinute);
  s.Append(2460381.5 + shift, "today first", EventMinute);
  s.Append(2460382.5 - minute + shift, "today 23:59", EventMinute);
  s.Append(2460382.5 + shift, "tomorrow 00:00", EventMinute);
  s.Append(2460383.5 - minute + shift, "tomorrow 23:59", EventMinute);
  s.Append(2460383.5 + shift, "after", EventMinute);
  AlmaDays d;
  SplitTodayTomorrow(s, year{2024} / 3 / 12, d);
  // Two each: "yesterday" and "after" lie outside both days and must be dropped.
  ASSERT_EQ(d.Today.size(), 2u);
  EXPECT_EQ(d.Today[0], "00h 00m            today first");
  EXPECT_EQ(d.Today[1], "23h 59m            today 23:59");
  ASSERT_EQ(d.Tomorrow.size(), 2u);
  EXPECT_EQ(d.Tomorrow[0], "00h 00m            tomorrow 00:00");
  EXPECT_EQ(d.Tomorrow[1], "23h 59m            tomorrow 23:59");
}

TEST(Alma, DailyRunOfChosenDays) {
  TYearEventSearch s(PairTextSet::Alma);
  // Easter 2024 is 31 March: a date-only line with 21 blanks.
  AlmaDays d = RunAlmaSearch(s, year{2024} / 3 / 31, HelsinkiTexts());
  ASSERT_FALSE(d.Today.empty());
  EXPECT_EQ(d.Today[0], std::string(21, ' ') + "     EASTER SUNDAY");
  EXPECT_EQ(d.TodayLabel.rfind("Today    ", 0), 0u);
  EXPECT_EQ(d.TomorrowLabel.rfind("Tomorrow    ", 0), 0u);
  // The spring equinox on 20 March 2024, 05:06 local (the series puts it 15 s late).
  d = RunAlmaSearch(s, year{2024} / 3 / 19, HelsinkiTexts());
  // Stops here on an empty list, since the failure message below reads element 0.
  ASSERT_FALSE(d.Tomorrow.empty());
  EXPECT_NE(std::find(d.Tomorrow.begin(), d.Tomorrow.end(), "05h 06m 36s     Spring equinox"), d.Tomorrow.end())
      << d.Tomorrow[0];
  // On 31 December the table holds this year only: nothing for tomorrow.
  d = RunAlmaSearch(s, year{2024} / 12 / 31, HelsinkiTexts());
  // 1 January 2025 belongs to the next year's table, which is not searched.
  EXPECT_TRUE(d.Tomorrow.empty());
  // Pairs are searched, in Alma's words.
  bool pair = false;
  // The table still holds 2024 from the last run. The almanac words its pairs with " seen ", so a
  // pair without it shows that the Alma texts were used.
  for (int i = 0; i < s.Table.Count; ++i)
    pair |= s.Table.Events[i].Kind == EventPairHour && s.Table.Events[i].Name.find(" seen ") == std::string::npos;
  EXPECT_TRUE(pair);
}

TEST(Almanac, DateAndRowTexts) {
  // Day and month are padded to two digits, the year is not, and a negative year keeps its sign.
  EXPECT_EQ(FormatEventDate({1998, 4, 5, 0}), "05.04.1998");
  EXPECT_EQ(FormatEventDate({-2, 3, 21, 0}), "21.03.-2");
  EXPECT_EQ(FormatEventDate({0, 1, 1, 0}), "01.01.0");
  TYearEventSearch s(PairTextSet::Almanac);
  ASSERT_TRUE(s.Search(2000, HelsinkiTexts(), false));
  // The New Moon came at 18:14 UT; the difference of -2 makes it 20h 14m local.
  EXPECT_EQ(AlmanacRowText(s, 0), "06.01.2000   20h 14m" + std::string(11, ' ') + "New Moon");
}

// With the B.C. box on, the year becomes 1 minus the typed number, as astronomical years have a
// year 0: 3 gives -2, 2999 gives -2998, and an empty text, read as 0, gives 1. The range applies
// to the number as typed, so "-3000" is refused with the box on as well.
TEST(Almanac, TypedYears) {
  struct Case {
    const char* text;
    bool bc;
    bool ok;
    int year;
  } cases[] = {{"2000", false, true, 2000},      {"3", true, true, -2},
               {"2999", true, true, -2998},      {"", false, true, 0},
               {"", true, true, 1},              {" 12", false, true, 12},
               // Not a whole number: refused, not read by its leading digits.
               {"12ab", false, false, 0},        {"1e308", false, false, 0},
               {"1,5", true, false, 0},          {"0x10", false, false, 0},
               {"2000.0", false, false, 0},      {"-0", false, false, 0},
               // Outside the year box's range.
               {"3000", false, false, 0},        {"99999", false, false, 0},
               {"-1", false, false, 0},          {"-3000", true, false, 0},
               {"2147483647", true, false, 0},   {"99999999999", false, false, 0},
               {"-2147483648", true, false, 0}};
  for (const Case& c : cases) {
    int y = 0;
    EXPECT_EQ(AlmanacYear(c.text, c.bc, y), c.ok) << c.text;
    // The year is compared only on success; for refused texts the 0 in the table is just a filler.
    if (c.ok) {
      EXPECT_EQ(y, c.year) << c.text;
    }
  }
}

TEST(Almanac, PrintLayoutPutsFortyFiveRowsOnTheFirstPage) {
  std::vector<std::string> rows(60, "row");
  const std::vector<PrintText> out = AlmanacPrintLayout(-2, rows, 6600);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].Text, "Almanac for the year -2");
  EXPECT_EQ(out[0].FontSize, 16);
  EXPECT_EQ(out[0].X, 860);
  EXPECT_EQ(out[0].Y, 50);
  int first = 0, second = 0;
  for (const PrintText& t : out) {
    // Skips the heading and the page number, which are in the same list as the rows.
    if (t.Text != "row") continue;
    (t.Page == 1 ? first : second)++;
  }
  EXPECT_EQ(first, 45);
  EXPECT_EQ(second, 15);
  const auto number = std::find_if(out.begin(), out.end(), [](const PrintText& t) { return t.Text == "2"; });
  ASSERT_NE(number, out.end());
  EXPECT_EQ(number->Page, 2);
  EXPECT_EQ(number->X, 1200);
  EXPECT_EQ(number->Y, 50);
  // Rows step by the line height plus 10 from y 200, and from 120 on later pages.
  const auto firstRow = std::find_if(out.begin(), out.end(), [](const PrintText& t) { return t.Text == "row"; });
  // The first row already stands one step below the start: 330, then 450, 570 and so on.
  EXPECT_EQ(firstRow->Y, 200 + 110 + 10);
  const auto page2Row =
      std::find_if(out.begin(), out.end(), [](const PrintText& t) { return t.Text == "row" && t.Page == 2; });
  EXPECT_EQ(page2Row->Y, 120 + 110 + 10);
  // 49 rows on every further page.
  rows.assign(45 + 49 + 1, "row");
  int pages = 0;
  for (const PrintText& t : AlmanacPrintLayout(2000, rows, 6600)) pages = std::max(pages, t.Page);
  EXPECT_EQ(pages, 3);
}

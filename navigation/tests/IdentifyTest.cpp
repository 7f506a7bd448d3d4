// Star identification: the corrected altitude, the observed point, the search
// and its slots, and the sights of the reference generator
// (astro/tests/reference/gen_sights.mjs).
#include "Identify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "../../astro/tests/ReferenceCsv.h"
#include "AngleMath.h"
#include "AngleText.h"
#include "Notifier.h"
#include "ResultSink.h"
#include "Sextant.h"

using namespace nav;
using namespace std::chrono;

namespace {

// The star file the program ships.
std::filesystem::path SeedStars() {
  // Three steps up from the test data directory, then down into shell/seed; moving either
  // directory breaks this path.
  return std::filesystem::path(KAPROL_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
         "shell" / "seed" / "Mstars.dat";
}

// The directory does not exist, so no star can be read. A search with this path has only the
// planets and leaves the missing-file message, which also tells whether the search was reached at
// all.
std::filesystem::path NoStars() { return std::filesystem::temp_directory_path() / "no-such-dir" / "Mstars.dat"; }

// Helsinki at 2024-03-20, as the navigation window starts.
BodyRequest Helsinki(const std::string& time = "19:00:00") {
  BodyRequest r;
  // Dif does not shift the time: the Saturn test below pairs 04:00:00 with UT 4. The position is
  // left at the defaults of Controls, latitude 60° 9.7'.
  r.Controls.Dif = "-2";
  r.Date = year{2024} / March / 20;
  r.Time = time;
  return r;
}

IdentifyInputs Sight(const std::string& deg, const std::string& min, const std::string& azim,
                     const std::string& mag = "2.0") {
  return {deg, min, azim, mag};
}

// Identify is handed neither object, so they work by being alive: a Quiet has to exist before the
// call and outlast it.
struct Quiet {
  platform::RecordingNotifier notes;
  astro::FixedInputs inputs;
};

// Difference of two angles across the 0/360 seam: 359.8 and 0.1 differ by 359.7 one way round, so
// the result is 0.3.
double ShortArc(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360);
  return std::min(d, 360 - d);
}

}  // namespace

TEST(Identify, CorrectedAltitudeAndObservedPoint) {
  Quiet q;
  const IdentifyResult r = Identify(Sight("30", "0", "90"), Helsinki(), NoStars());
  EXPECT_EQ(r.AppHeight, "30° 00.0'");
  // The height is 0, so there is no dip and only refraction is taken off. 29.97132° leaves 0.97132
  // * 60 = 58.28 minutes, shown as 58.3.
  EXPECT_NEAR(r.Ho, 30 - astro::SextantRefraction(30, 1), 1e-12);
  EXPECT_NEAR(r.Ho, 29.97132, 1e-5);
  EXPECT_EQ(r.ObsDeg, "29");
  EXPECT_EQ(r.ObsMin, "58.3");
  EXPECT_EQ(r.Height2, "29° 58.3'");
  EXPECT_EQ(r.Azimuth2, "90°");
  ASSERT_TRUE(r.Calculated);
  EXPECT_GT(r.LHA, 180);  // east of the meridian

  // Azimuth 270 mirrors 90 in the meridian: the declination is the same and the two hour angles
  // add up to 360.
  const IdentifyResult w = Identify(Sight("30", "0", "270"), Helsinki(), NoStars());
  EXPECT_LT(w.LHA, 180);
  EXPECT_NEAR(w.LHA, 360 - r.LHA, 1e-9);
  EXPECT_NEAR(w.Dec, r.Dec, 1e-12);

  // The observed point from the shown texts: the navigation triangle solved back.
  const double phi = astro::DegMinToDeg(60, 9.7), ho = 29 + 58.3 / 60;
  // The altitude is the rounded text's, 29.97167°, and not Ho, 29.97132°. The result is calculated
  // from what is shown, and at 1e-9 the two can be told apart.
  const double sinDec = std::sin(phi * M_PI / 180) * std::sin(ho * M_PI / 180);  // cos 90 = 0
  EXPECT_NEAR(r.Dec, std::asin(sinDec) * 180 / M_PI, 1e-9);
  EXPECT_EQ(r.Declination, astro::FormatDegMin(r.Dec) + "  N");
}

TEST(Identify, ObservedAltitudeBelowTheHorizonKeepsItsSign) {
  Quiet q;
  // The height is set both in the shared inputs and in the request's Controls; a test that changes
  // one changes the other to match.
  q.inputs.height = "10";
  BodyRequest nav = Helsinki();
  nav.Controls.Height = "10";
  const IdentifyResult r = Identify(Sight("0", "20", "180"), nav, NoStars());
  ASSERT_TRUE(r.Calculated);
  EXPECT_LT(r.Ho, 0);
  // Dip and refraction bring 20' down to -17.2'. The whole degrees are then 0, which as a number
  // has no sign, so the minus must be carried by the text "-0" for the altitude to be read back as
  // negative.
  EXPECT_EQ(r.ObsDeg, "-0");
  EXPECT_EQ(r.ObsMin, "17.2");
  EXPECT_EQ(r.Height2, "-0° 17.2'");
  // Due south: Dec = Ho - (90 - phi), with Ho read back as -0°17.2'.
  EXPECT_NEAR(r.Dec, -17.2 / 60 - (90 - astro::DegMinToDeg(60, 9.7)), 1e-9);
}

TEST(Identify, InputErrorsStopWithOneMessageEach) {
  struct Case {
    IdentifyInputs in;
    std::string height = "0", edit5 = "-2", time = "19:00:00", latDeg = "60";
    std::vector<std::string> messages;
    IdentifyResult::Stop stop;
  };
  // The texts are compared letter for letter, "ja" included.
  const std::string H = "Height in degrees and minutes", M = "Give the magnitude between -4.0 ja 8.0",
                    A = "Azimuth between 0 - 360",
                    L = "Give the location in degrees and minutes; height, pressure and temperature in integers";
  using S = IdentifyResult::Stop;
  // The sight's height, magnitude and azimuth are all checked before stopping, so three bad ones
  // give three messages in the order H, M, A. Location and time are checked only after these pass,
  // and each stops with its own single message.
  const Case cases[] = {
      {Sight("", "10", "90"), "0", "-2", "19:00:00", "60", {H}, S::Input},
      {Sight("3x", "10", "90"), "0", "-2", "19:00:00", "60", {H}, S::Input},
      {Sight("30", "1,5", "90"), "0", "-2", "19:00:00", "60", {H}, S::Input},
      {Sight("-5", "0", "90"), "0", "-2", "19:00:00", "60", {H}, S::Input},
      {Sight("90", "30", "90"), "0", "-2", "19:00:00", "60", {H}, S::Input},
      {Sight("30", "0", "90", "abc"), "0", "-2", "19:00:00", "60", {M}, S::Input},
      {Sight("30", "0", ""), "0", "-2", "19:00:00", "60", {A}, S::Input},
      {Sight("30", "0", "361"), "0", "-2", "19:00:00", "60", {A}, S::Input},
      {Sight("30", "0", "-1"), "0", "-2", "19:00:00", "60", {A}, S::Input},
      {Sight("", "", "", ""), "0", "-2", "19:00:00", "60", {H, M, A}, S::Input},
      // The observer's range, before the dip reads the height; nothing else follows.
      {Sight("30", "0", "90"), "-1", "-2", "19:00:00", "60", {"Obs Height: 0.0 .. 8900.0"}, S::Location},
      // Whole metres here.
      {Sight("30", "0", "90"), "2.5", "-2", "19:00:00", "60", {L}, S::Location},
      {Sight("30", "0", "90"), "0", "x", "19:00:00", "60", {L}, S::Location},
      {Sight("30", "0", "90"), "0", "-2", "19:00:00", "", {L}, S::Location},
      {Sight("30", "0", "90"), "0", "-2", "25:00:00", "60", {"Give the time as hh:mm:ss"}, S::Time},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.HmDeg + "|" + c.in.HmMin + "|" + c.in.Azim + "|" + c.in.MagLimit + "|" + c.height +
                 "|" + c.edit5 + "|" + c.time + "|" + c.latDeg);
    Quiet q;
    q.inputs.height = c.height;
    BodyRequest nav = Helsinki(c.time);
    nav.Controls.Height = c.height;
    nav.Controls.Dif = c.edit5;
    nav.Controls.LatDeg = c.latDeg;
    const IdentifyResult r = Identify(c.in, nav, NoStars());
    // The whole list is compared. Had the search been reached, the missing star file would have
    // added a message of its own.
    EXPECT_EQ(q.notes.messages, c.messages);
    EXPECT_EQ(r.Stopped, c.stop);
    EXPECT_FALSE(r.Calculated);
    EXPECT_FALSE(r.Searched);
  }

  // A limit outside -4..8 only informs.
  Quiet q;
  // The real star file is used here, so the limit's message is the only one that can be expected.
  // A number out of range, such as 9, lets the search go on, while "abc" above stops it.
  const IdentifyResult r = Identify(Sight("30", "0", "90", "9"), Helsinki(), SeedStars());
  EXPECT_EQ(q.notes.messages, std::vector<std::string>{"Give the magnitude between -4.0 ja 8.0"});
  EXPECT_TRUE(r.Searched);
}

TEST(Identify, EmptyMinutesOfTheNavigationWindowReadAsZero) {
  Quiet q;
  BodyRequest nav = Helsinki();
  nav.Controls.LatMin = "";
  const IdentifyResult r = Identify(Sight("30", "", "90"), nav, NoStars());
  // Identify reads the empty latitude minutes as 0 and reports by this flag that the edit should
  // be filled. The longitude minutes were given, so their flag stays false. The sight's own empty
  // minutes also count as 0 but have no flag.
  EXPECT_TRUE(r.SetEdit2ToZero);
  EXPECT_FALSE(r.SetEdit4ToZero);
  EXPECT_TRUE(r.Calculated);
  EXPECT_EQ(r.AppHeight, "30° 00.0'");
}

TEST(Identify, ScoreGoesTheShorterWayRound) {
  // The arguments are declination and hour angle of one point, then of the other. The score is the
  // difference in declination plus the shorter difference in hour angle: 10, 0.5 against 12, 359.5
  // gives 2 + 1 = 3.
  EXPECT_DOUBLE_EQ(SightScore(0, 359.5, 0, 0.5), 1);
  EXPECT_DOUBLE_EQ(SightScore(10, 0.5, 12, 359.5), 3);
  EXPECT_DOUBLE_EQ(SightScore(-5, 100, 5, 280), 190);
  EXPECT_DOUBLE_EQ(SightScore(0, 360, 0, 0), 0);
}

TEST(Identify, SlotsKeepTheBestThreeInOrder) {
  // Only the score decides the order; the name and the azimuth are there to show that a slot moves
  // as a whole.
  const auto slot = [](double score, const std::string& name, double azimuth) {
    SightSlot s;
    s.Score = score;
    s.Name = name;
    s.Azimuth = azimuth;
    return s;
  };
  SightSlots s;
  InsertCandidate(s, slot(5, "B", 50));
  InsertCandidate(s, slot(3, "A", 30));  // slot 1 moves to slot 2
  EXPECT_EQ(s[0].Name, "A");
  EXPECT_EQ(s[1].Name, "B");
  EXPECT_EQ(s[2].Name, "");
  InsertCandidate(s, slot(4, "C", 40));  // slot 2 moves to slot 3 with its azimuth
  EXPECT_EQ(s[1].Name, "C");
  EXPECT_EQ(s[2].Name, "B");
  EXPECT_EQ(s[2].Azimuth, 50);
  InsertCandidate(s, slot(9, "D", 90));  // beats nobody
  EXPECT_EQ(s[2].Name, "B");

  // Equal scores (a duplicate record) keep both, the later after; a better
  // one then pushes both down instead of overwriting slot 1.
  SightSlots d;
  // An equal score does not push out the one already there: Y goes behind X. Z with 1 then takes
  // the first slot and the others move down, giving Z, X, Y.
  InsertCandidate(d, slot(2, "X", 1));
  InsertCandidate(d, slot(2, "Y", 2));
  InsertCandidate(d, slot(1, "Z", 3));
  EXPECT_EQ(d[0].Name, "Z");
  EXPECT_EQ(d[1].Name, "X");
  EXPECT_EQ(d[2].Name, "Y");
}

TEST(Identify, PanelTexts) {
  SightSlots s;
  s[0].Name = "Regulus";
  s[0].Magnitude = "1.35";
  s[0].Dec = -11.8;
  s[0].LHA = 359.6;
  s[0].Altitude = -0.25;
  s[0].Azimuth = 179.54;
  s[0].Score = 1;
  // The declination gives its sign as a letter, so -11.8 reads 11° 48.0' S, while the altitude
  // keeps its minus: -0.25 is -0° 15.0'. The azimuth is in degrees with one decimal.
  std::array<SlotTexts, 3> p = PanelTexts(s);
  EXPECT_TRUE(p[0].Show);
  EXPECT_EQ(p[0].Name, "Regulus");
  EXPECT_EQ(p[0].Magnitude, "1.35");
  EXPECT_EQ(p[0].Dec, "11° 48.0'  S");
  EXPECT_EQ(p[0].LHA, "359° 36.0'");
  EXPECT_EQ(p[0].Height, "-0° 15.0'");
  EXPECT_EQ(p[0].Azimuth, "179.5°");
  // Slots without a candidate are not shown and carry no texts.
  EXPECT_FALSE(p[1].Show);
  EXPECT_FALSE(p[2].Show);
  EXPECT_EQ(p[1].Dec, "");

  // Nothing found at all: panel 1 shows, empty.
  p = PanelTexts(SightSlots{});
  EXPECT_TRUE(p[0].Show);
  EXPECT_EQ(p[0].Name + p[0].Dec + p[0].LHA + p[0].Height + p[0].Azimuth + p[0].Magnitude, "");

  // A name repeated by a later slot is not shown twice.
  s[1] = s[0];
  s[2] = s[0];
  // Only the name differs from slot 1, so a repeat is judged by name alone. The third panel stays
  // in its place and does not move up into the hidden second one.
  s[2].Name = "Alphard";
  p = PanelTexts(s);
  EXPECT_FALSE(p[1].Show);
  EXPECT_TRUE(p[2].Show);
  EXPECT_EQ(p[2].Name, "Alphard");
}

TEST(Identify, SaturnTakesPartWithAQuestionMarkReadAsZero) {
  Quiet q;
  BodyRequest saturn = Helsinki("04:00:00");
  saturn.Body = "SATURN";
  // The window's place is that of UT + Delta T, the search's that of UT.
  saturn.Controls.Delta = "0";
  // With Delta T set to 0 the two instants are the same. The usual 70 s or so would move Saturn
  // far more than the 1e-9 allowed below.
  const BodyResult b = ComputeBody(saturn);
  ASSERT_EQ(b.Result, BodyResult::Outcome::Done);
  SightObserver o;
  o.Latitude = b.Latitude;
  o.Longitude = b.Longitude;
  o.Pressure = 1010;
  o.Temperature = 10;
  o.Date = astro::SetDateRec(saturn.Date);
  o.UT = 4;
  // Saturn's own place is passed as the observed point, so its score must come out as 0 and no
  // other body can come before it.
  SightSlots s = SearchSights(o, b.Dec, b.LHA, 2.0, NoStars());
  EXPECT_EQ(s[0].Name, "SATURN");
  EXPECT_EQ(s[0].Magnitude, "?");
  EXPECT_NEAR(s[0].Score, 0, 1e-9);
  EXPECT_NEAR(s[0].Altitude, b.Altitude, 1e-9);

  // A smaller magnitude is brighter. The "?" counts as 0, which is within the limit 2.0 but too
  // faint for -2.0.
  s = SearchSights(o, b.Dec, b.LHA, -2.0, NoStars());
  for (const SightSlot& slot : s) EXPECT_NE(slot.Name, "SATURN");
  // Only Jupiter and Venus are that bright.
  for (const SightSlot& slot : s)
    EXPECT_TRUE(slot.Name == "JUPITER" || slot.Name == "VENUS" || slot.Name.empty()) << slot.Name;
}

TEST(Identify, MissingStarFileKeepsThePlanets) {
  Quiet q;
  const IdentifyResult r = Identify(Sight("30", "0", "90", "8.0"), Helsinki(), NoStars());
  ASSERT_TRUE(r.Searched);
  EXPECT_EQ(q.notes.messages, std::vector<std::string>{" File " + NoStars().string() + " is missing."});
  const std::set<std::string> planets = {"JUPITER", "MARS", "MERCURY", "SATURN", "VENUS", "NEPTUNE", "URANUS"};
  // An empty name is not in the set either, so this also demands that all three slots are filled.
  // The missing file is only reported; the search goes on with the planets.
  for (const SightSlot& s : r.Slots) EXPECT_EQ(planets.count(s.Name), 1u) << s.Name;
  EXPECT_LE(r.Slots[0].Score, r.Slots[1].Score);
  EXPECT_LE(r.Slots[1].Score, r.Slots[2].Score);
}

TEST(Identify, SearchLeavesTheLibraryOutputAlone) {
  Quiet q;
  // ComputeBody writes its rows and magnitude to such a sink. The search goes through the planets
  // as well but must write nothing there, or it would change what the navigation window shows.
  astro::RecordingSink sink;
  const IdentifyResult r = Identify(Sight("30", "0", "90"), Helsinki(), SeedStars());
  ASSERT_TRUE(r.Searched);
  EXPECT_EQ(sink.magnitudeCalls, 0);
  EXPECT_FALSE(sink.magnitudeHidden);
  EXPECT_TRUE(sink.rows.empty());
  EXPECT_TRUE(q.notes.messages.empty());
}

TEST(Identify, StarDeclinationTakesItsSignFromTheDegreeText) {
  // The degrees "-00" are 0 as a number, so the sign has to be taken from the text. It then
  // applies to the whole value: -12:30:36 is -(12 + 0.5 + 0.01) = -12.51.
  StarRow star = {"Test", "01:00:00", "-00:30:00", "0", "0", "1", "1.0"};
  EXPECT_DOUBLE_EQ(StarCatalogueOf(star).Dec, -0.5);
  star[2] = "-12:30:36";
  EXPECT_DOUBLE_EQ(StarCatalogueOf(star).Dec, -12.51);
  star[2] = "00:30:00";
  EXPECT_DOUBLE_EQ(StarCatalogueOf(star).Dec, 0.5);
}

// Each reference sight as a navigator would take it: the geometric altitude
// turned into a sextant reading to 0.1' (refraction added, the dip of 10 m
// taken away), the azimuth in whole degrees.
TEST(Identify, ReferenceSightsNameTheirBody) {
  const auto rows = astro_test::RowsOfKind(astro_test::ReadReferenceCsv("reference_sights.csv"), "sight");
  ASSERT_EQ(rows.size(), 5u);
  int compared = 0;
  for (const auto& row : rows) {
    const std::string name = row[5];
    const double alt = std::stod(row[6]), az = std::stod(row[7]), dec = std::stod(row[8]),
                 lha = std::stod(row[9]);
    Quiet q;
    q.inputs.height = "10";
    BodyRequest nav = Helsinki(row[4]);
    nav.Controls.Height = "10";
    // Takes no arguments, so the height must already stand in the shared inputs when it is called.
    const astro::TDipAndFactor df = astro::DipAndRefractionFactor();
    double ha = alt;
    // Refraction depends on the apparent altitude, which is the unknown here, so it is found by
    // repetition: each round adds the refraction at the last estimate to the geometric altitude.
    // Identify goes the other way and subtracts it once.
    for (int k = 0; k < 20; ++k) ha = alt + astro::SextantRefraction(ha, df.Factor);
    const double hs = ha - df.Dip;
    const int deg = static_cast<int>(hs);
    const std::string min = astro::FixedText((hs - deg) * 60, 1);
    std::vector<long> azimuths = {std::lround(az)};
    // Regulus is tried with two neighbouring compass readings. Both must name the star, but the
    // observed point is compared only for the one that is the reference azimuth rounded.
    if (name == "Regulus") azimuths = {180, 181};
    for (long zn : azimuths) {
      SCOPED_TRACE(name + " " + row[4] + " Hs " + std::to_string(deg) + " " + min + " Zn " + std::to_string(zn));
      const IdentifyResult r = Identify(Sight(std::to_string(deg), min, std::to_string(zn)), nav, SeedStars());
      ASSERT_TRUE(r.Searched);
      std::string expected = name;
      if (name == "Jupiter") expected = "JUPITER";
      EXPECT_EQ(r.Slots[0].Name, expected);
      EXPECT_EQ(r.Panels[0].Name, expected);
      if (zn == std::lround(az)) {  // the compass's own reading
        // Half a degree is allowed because the observed point depends on an azimuth in whole
        // degrees. The candidate's own place does not depend on the reading, so the limits for it
        // further down are far tighter.
        EXPECT_LT(std::abs(r.Dec - dec), 0.5);
        EXPECT_LT(ShortArc(r.LHA, lha), 0.5);
      }
      // The candidate itself stands where the reference puts it.
      EXPECT_LT(std::abs(r.Slots[0].Dec - dec), name == "Jupiter" ? 0.03 : 0.01);
      EXPECT_LT(ShortArc(r.Slots[0].LHA, lha), name == "Jupiter" ? 0.03 : 0.01);
      EXPECT_TRUE(q.notes.messages.empty());
      ++compared;
    }
  }
  // Five sights, with Regulus taken twice, make six.
  EXPECT_EQ(compared, 6);
}

TEST(Identify, AtThePoleEveryHourAngleFits) {
  Quiet q;
  BodyRequest nav = Helsinki();
  // At 90° the cosine of the latitude is 0 and the altitude no longer fixes the hour angle; 89°
  // 59.9' lies just beside that case. Only a finished search and an hour angle within 0 to 360 are
  // asked for, and a NaN would fail both comparisons.
  for (const auto& [deg, min] : {std::pair{"90", "0"}, std::pair{"89", "59.9"}}) {
    nav.Controls.LatDeg = deg;
    nav.Controls.LatMin = min;
    for (const char* zn : {"0", "90", "180"}) {
      const IdentifyResult r = Identify(Sight("30", "0", zn), nav, SeedStars());
      EXPECT_TRUE(r.Searched);
      EXPECT_GE(r.LHA, 0);
      EXPECT_LE(r.LHA, 360);
    }
  }
  // Past the pole the navigation window's range refuses the latitude.
  nav.Controls.LatDeg = "90";
  // The first value is a valid number of minutes, but with 90 degrees the sum is too large. The
  // second already fails the range of the minutes themselves.
  for (const auto& [min, message] : {std::pair{"0.0000001", "Latitude: Not greater than 90 degrees"},
                                     std::pair{"-0.0000001", "Latitude: 0 .. 59.9"}}) {
    // One Quiet serves the whole test, so earlier messages have to go before the exact comparison.
    q.notes.messages.clear();
    nav.Controls.LatMin = min;
    const IdentifyResult r = Identify(Sight("30", "0", "90"), nav, SeedStars());
    EXPECT_FALSE(r.Calculated);
    EXPECT_EQ(q.notes.messages, std::vector<std::string>{message});
  }
}

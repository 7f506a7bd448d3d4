// One check of the observer inputs for every computation that reads them:
// the Celestial Body window, star identification, the planet alerts and the
// year event search (Alma, Almanac). A refused input shows one message and
// computes nothing.
#include "ObserverCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ComputeBody.h"
#include "Identify.h"
#include "Notifier.h"
#include "PlanetAlert.h"
#include "ResultSink.h"
#include "YearEvents.h"

using namespace nav;
using namespace std::chrono;

namespace {

// Helsinki, as the navigation window starts, two hours east.
PolavenSettings Helsinki() {
  PolavenSettings s;
  s.Dif = "-2";
  return s;
}

constexpr const char* kLocation = "(location)";  // stands for the computation's own message

struct Case {
  const char *latDeg, *latMin, *lonDeg, *lonMin, *dif, *height;
  const char* message;
  bool range;  // a beep comes with it
};

const Case kCases[] = {
    {"60", "ab", "24", "57.3", "-2", "0", "Latitude: 0 .. 59.9", true},
    {"60", "9.7", "24", "ab", "-2", "0", "Longitude: 0 .. 59.9", true},
    {"60", "60", "24", "57.3", "-2", "0", "Latitude: 0 .. 59.9", true},
    {"60", "-1", "24", "57.3", "-2", "0", "Latitude: 0 .. 59.9", true},
    {"x", "9.7", "24", "57.3", "-2", "0", "Latitude: 0 .. 90", true},
    {"91", "0", "24", "57.3", "-2", "0", "Latitude: 0 .. 90", true},
    {"-60", "9.7", "24", "57.3", "-2", "0", "Latitude: 0 .. 90", true},
    {"90", "0.1", "24", "57.3", "-2", "0", "Latitude: Not greater than 90 degrees", true},
    {"60", "9.7", "999", "57.3", "-2", "0", "Longitude: 0 .. 180", true},
    {"60", "9.7", "2x", "57.3", "-2", "0", "Longitude: 0 .. 180", true},
    {"60", "9.7", "180", "0.5", "-2", "0", "Longitude: Not greater than 180 degrees", true},
    {"60", "9.7", "24", "57.3", "x", "0", kLocation, false},
    {"60", "9.7", "24", "57.3", "", "0", kLocation, false},
    {"", "9.7", "24", "57.3", "-2", "0", kLocation, false},
    {"60", "9.7", "", "57.3", "-2", "0", kLocation, false},
    {"60", "9.7", "24", "57.3", "-2", "x", kLocation, false},
};

PolavenSettings Texts(const Case& c) {
  PolavenSettings s = Helsinki();
  s.LatDeg = c.latDeg;
  s.LatMin = c.latMin;
  s.LonDeg = c.lonDeg;
  s.LonMin = c.lonMin;
  s.Dif = c.dif;
  s.Height = c.height;
  return s;
}

std::string Expected(const Case& c, const std::string& location) {
  return c.message == kLocation ? location : c.message;
}

std::string Trace(const Case& c) {
  return std::string(c.latDeg) + "|" + c.latMin + "|" + c.lonDeg + "|" + c.lonMin + "|" + c.dif + "|" + c.height;
}

}  // namespace

TEST(ObserverCheck, TheRangeRulesOfTheNavigationWindow) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Trace(c));
    const ObserverFault f = CheckObserverInputs(Texts(c), "L");
    EXPECT_EQ(f.Message, Expected(c, "L"));
    EXPECT_EQ(f.Range, c.range);
  }
  // What passes: the limits themselves, empty minutes, a sign on the zone.
  for (const auto& [latDeg, latMin, lonDeg, lonMin, dif] :
       {std::tuple{"90", "0", "180", "0.0", "+3"}, std::tuple{"0", "", "0", "", "-5.5"},
        std::tuple{"45", "59.9", "179", "59.9", "0"}}) {
    PolavenSettings s = Helsinki();
    s.LatDeg = latDeg;
    s.LatMin = latMin;
    s.LonDeg = lonDeg;
    s.LonMin = lonMin;
    s.Dif = dif;
    EXPECT_FALSE(CheckObserverInputs(s, "L")) << latDeg << " " << lonDeg << " " << dif;
  }
  // Only the zone when only the zone is read.
  PolavenSettings s = Helsinki();
  s.LatDeg = "x";
  EXPECT_FALSE(CheckObserverInputs(s, "L", ObserverUse::ZoneOnly));
  s.Dif = "x";
  EXPECT_EQ(CheckObserverInputs(s, "L", ObserverUse::ZoneOnly).Message, "L");
}

TEST(ObserverCheck, ARefusedInputShowsOneMessageAndComputesNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Trace(c));
    astro::FixedInputs inputs;
    inputs.utcMinusLocal = c.dif;

    // The Celestial Body window: no row, no number; the window shows the message.
    {
      astro::RecordingSink sink;
      BodyRequest req;
      req.Controls = Texts(c);
      req.Date = year{2024} / 3 / 20;
      req.Time = "12:00:00";
      req.Body = "SUN";
      const BodyResult r = ComputeBody(req);
      EXPECT_EQ(r.Result, BodyResult::Outcome::BadLocation);
      EXPECT_EQ(r.Message, Expected(c, kLocationMessage));
      EXPECT_EQ(r.Observer.Range, c.range);
      EXPECT_TRUE(sink.rows.empty());
      EXPECT_TRUE(r.Edit5.empty() && r.Edit11.empty() && r.Times.Transit.empty());
    }
    // Star identification: the message, and neither the observed point nor a search.
    {
      platform::RecordingNotifier notes;
      BodyRequest nav;
      nav.Controls = Texts(c);
      nav.Date = year{2024} / 3 / 20;
      nav.Time = "19:00:00";
      const IdentifyResult r =
          Identify({"30", "0", "180", "2.0"}, nav, std::filesystem::temp_directory_path() / "none" / "Mstars.dat");
      EXPECT_EQ(notes.messages, std::vector<std::string>{Expected(c, kLocationMessage)});
      EXPECT_EQ(notes.beeps, c.range ? 1 : 0);
      EXPECT_EQ(r.Stopped, IdentifyResult::Stop::Location);
      EXPECT_FALSE(r.Calculated || r.Searched);
    }
    // The planet alert: no line; the Alma window shows the fault.
    {
      astro::RecordingSink sink;
      PlanetAlertInput in;
      in.Name = "MOON";
      in.Observer = Texts(c);
      in.Trans = "0-24";
      in.Az = "0-360";
      in.Hc = "-90";
      in.Today = year{2024} / 3 / 20;
      const PlanetAlertResult r = PlanetAlert(in);
      EXPECT_EQ(r.Outcome, PlanetAlertOutcome::BadPosition);
      EXPECT_EQ(r.Fault.Message, Expected(c, kBadPositionMessage));
      EXPECT_EQ(r.Fault.Range, c.range);
      EXPECT_TRUE(r.Line.empty());
      EXPECT_EQ(sink.mainMoonCalls, 0);
    }
    // The year event search with the planet pairs (Alma, "total"): an empty table.
    {
      platform::RecordingNotifier notes;
      TYearEventSearch s(PairTextSet::Almanac);
      int navigationShown = 0;
      s.OnBadObserver = [&] { ++navigationShown; };
      EXPECT_FALSE(s.Search(2024, Texts(c), true));
      EXPECT_EQ(s.Table.Count, 0);
      EXPECT_EQ(notes.messages, std::vector<std::string>{Expected(c, kBadObserverMessage)});
      EXPECT_EQ(notes.beeps, c.range ? 1 : 0);
      EXPECT_EQ(navigationShown, 1);
    }
  }
}

TEST(ObserverCheck, TheNumbersAreHeldToTheirRanges) {
  const std::string zone = "Utc - Local Time: -14.0 .. 14.0", height = "Obs Height: 0.0 .. 8900.0",
                    pressure = "Pressure: 250.0 .. 1100.0", temperature = "Temperature: -90.0 .. 60.0";
  struct Row {
    std::string PolavenSettings::*field;
    const char* text;
    std::string message;  // empty: passes
  } rows[] = {
      {&PolavenSettings::Dif, "-14", ""},         {&PolavenSettings::Dif, "14", ""},
      {&PolavenSettings::Dif, "-5.5", ""},        {&PolavenSettings::Dif, "14.01", zone},
      {&PolavenSettings::Dif, "-1e3", zone},      {&PolavenSettings::Dif, "1e308", zone},
      {&PolavenSettings::Height, "0", ""},        {&PolavenSettings::Height, "8900", ""},
      {&PolavenSettings::Height, "-0.1", height}, {&PolavenSettings::Height, "8900.1", height},
      {&PolavenSettings::Pressure, "250", ""},    {&PolavenSettings::Pressure, "1100", ""},
      {&PolavenSettings::Pressure, "249.9", pressure}, {&PolavenSettings::Pressure, "-1010", pressure},
      {&PolavenSettings::Temperature, "-90", ""}, {&PolavenSettings::Temperature, "60", ""},
      {&PolavenSettings::Temperature, "-273", temperature}, {&PolavenSettings::Temperature, "60.5", temperature},
      // Degrees with a minus sign, zero included: the choice beside them gives the side.
      {&PolavenSettings::LatDeg, "-0", "Latitude: 0 .. 90"}, {&PolavenSettings::LatDeg, " -00", "Latitude: 0 .. 90"},
      {&PolavenSettings::LonDeg, "-0", "Longitude: 0 .. 180"}, {&PolavenSettings::LatDeg, "0", ""},
  };
  for (const Row& r : rows) {
    PolavenSettings s = Helsinki();
    s.*r.field = r.text;
    const ObserverFault f = CheckObserverInputs(s, "L");
    EXPECT_EQ(f.Message, r.message) << r.text;
    EXPECT_EQ(f.Range, !r.message.empty()) << r.text;
  }
  // Only the zone when only the zone is read.
  PolavenSettings s = Helsinki();
  s.Height = "1e30";
  EXPECT_FALSE(CheckObserverInputs(s, "L", ObserverUse::ZoneOnly));
  s.Dif = "15";
  EXPECT_EQ(CheckObserverInputs(s, "L", ObserverUse::ZoneOnly).Message, zone);

  // The Delta box: a number within 0 .. 250000 s; the rest is the caller's "Use point".
  for (const char* passes : {"", "x", "67,5", "0", "69.2", "250000"}) EXPECT_FALSE(CheckDeltaText(passes)) << passes;
  for (const char* refused : {"-0.1", "250000.1", "1e13"})
    EXPECT_EQ(CheckDeltaText(refused).Message, "Delta: 0.0 .. 250000.0") << refused;
}

// The texts the navigation window makes room for are inputs it takes: a
// reservation beyond the ranges would widen the window for nothing, one
// short of them would cut a value the user may keep.
TEST(ObserverCheck, TheWidestTextsPassTheRules) {
  const std::vector<PolavenSettings> widest = WidestObserverTexts();
  ASSERT_FALSE(widest.empty());
  for (const PolavenSettings& s : widest) {
    EXPECT_FALSE(CheckObserverInputs(s, "L")) << CheckObserverInputs(s, "L").Message;
    EXPECT_FALSE(CheckDeltaText(s.Delta)) << s.Delta;
    // One more digit or decimal would be refused.
    for (std::string PolavenSettings::*field : {&PolavenSettings::LatDeg, &PolavenSettings::LonDeg,
                                                &PolavenSettings::Height, &PolavenSettings::Pressure,
                                                &PolavenSettings::Temperature, &PolavenSettings::Dif}) {
      PolavenSettings longer = s;
      (longer.*field).insert((longer.*field).find_first_of("0123456789"), "1");
      EXPECT_TRUE(CheckObserverInputs(longer, "L")) << longer.*field;
    }
    EXPECT_TRUE(CheckDeltaText("1" + s.Delta)) << s.Delta;
  }
}

TEST(ObserverCheck, OneMessageWhileAnActionRunsSeveralComputations) {
  platform::RecordingNotifier notes;
  const ObserverFault range{"Latitude: 0 .. 90", true};
  {
    OneObserverMessage once;
    ShowObserverFault(range);
    {
      OneObserverMessage nested;
      ShowObserverFault({kLocationMessage, false});
    }
    ShowComputationError("Invalid argument to tan function");
  }
  EXPECT_EQ(notes.messages, std::vector<std::string>{"Latitude: 0 .. 90"});
  EXPECT_EQ(notes.beeps, 1);
  // The next action speaks again.
  {
    OneObserverMessage once;
    ShowComputationError("Invalid argument to tan function");
  }
  ShowObserverFault(range);
  EXPECT_EQ(notes.messages.size(), 3u);
}

// The library reads the zone through ObserverInputs; a text there that the
// window's own check never saw still ends in one message, not an abort.
TEST(ObserverCheck, AnErrorOfTheLibraryEndsTheComputationWithItsText) {
  astro::FixedInputs inputs;
  inputs.utcMinusLocal = "1e12";
  {
    astro::RecordingSink sink;
    BodyRequest req;
    req.Controls = Helsinki();
    req.Date = year{2024} / 3 / 20;
    req.Time = "12:00:00";
    req.Body = "JUPITER";
    const BodyResult r = ComputeBody(req);
    EXPECT_EQ(r.Result, BodyResult::Outcome::Failed);
    EXPECT_EQ(r.Message, "Invalid argument to tan function");
    EXPECT_EQ(r.Name, "JUPITER");
    EXPECT_TRUE(r.Edit5.empty() && r.Edit11.empty() && r.Times.Transit.empty());
  }
  {
    PlanetAlertInput in;
    in.Observer = Helsinki();
    in.Trans = "0-24";
    in.Az = "0-360";
    in.Hc = "-90";
    in.Today = year{2024} / 3 / 20;
    const PlanetAlertPass pass = RunPlanetAlertPass({"MOON", "JUPITER", "MARS"}, in);
    EXPECT_EQ(pass.Stop.Outcome, PlanetAlertOutcome::Failed);
    EXPECT_EQ(pass.Stop.Message, "Invalid argument to tan function");
    EXPECT_TRUE(pass.Lines.empty());
  }
}

TEST(ObserverCheck, ThePlanetAlertPassGivesEveryLineOrOneFault) {
  PlanetAlertInput in;
  in.Observer = Helsinki();
  in.Trans = "0-24";
  in.Az = "0-360";
  in.Hc = "-90";
  in.Today = year{2024} / 3 / 20;
  const std::vector<std::string> names{"JUPITER", "MARS", "VENUS", "SATURN", "KUU"};
  PlanetAlertPass pass = RunPlanetAlertPass(names, in);
  EXPECT_EQ(pass.Stop.Outcome, PlanetAlertOutcome::Line);
  ASSERT_EQ(pass.Lines.size(), 5u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(pass.Lines[i].starts_with(names[i] + "    ohitus: "));
  in.Observer.LatDeg = "91";
  pass = RunPlanetAlertPass(names, in);
  EXPECT_EQ(pass.Stop.Outcome, PlanetAlertOutcome::BadPosition);
  EXPECT_EQ(pass.Stop.Fault.Message, "Latitude: 0 .. 90");
  EXPECT_TRUE(pass.Lines.empty());
}

/*
 * Checks how the navigation settings are read, written and turned into an observer position,
 * without building a window. The fixture gives each test its own data folder and a half-hour time
 * zone, and records messages. Most tests write a [PolavenForm] section, call one nav function and
 * compare either the returned struct or the keys on disk. The observer tests go one step further
 * and follow the fallback chain: an installed source, then the place list, then stored keys, then
 * defaults.
 */
#include "PolavenSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "Folders.h"
#include "Notifier.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::DataDir = MakeTempDir("data").string() + "/";
    // A zone with a half hour: the PC's difference is -5.5.
    const char* tz = std::getenv("TZ");
    oldTz = tz ? tz : "";
    // Kept apart from the text, because a TZ that is set but empty is not the same as an unset
    // one, and TearDown has to restore whichever it was.
    hadTz = tz != nullptr;
    setenv("TZ", "IST-5:30", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz) setenv("TZ", oldTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Replaces the whole file, so keys of an earlier Section call in the same test do not linger.
  void Section(const std::string& keys) { WriteBytes(nav::SettingsPath(), "[PolavenForm]\n" + keys); }
  platform::IniFile Ini() const { return platform::IniFile(nav::SettingsPath()); }
  // Reads through a fresh IniFile; "-1" stands for a key that is not there.
  std::string Key(const char* key) const { return Ini().ReadString("PolavenForm", key, "-1"); }

  std::string oldTz;
  bool hadTz = false;
  platform::RecordingNotifier notes;
};

constexpr double kHelsinkiLat = 60 + 9.7 / 60;
// Longitudes east of Greenwich are negative in the computations: 24 + 57.3 / 60 = 24.955 becomes
// -24.955.
constexpr double kHelsinkiLon = -(24 + 57.3 / 60);

}  // namespace

// LatDeg decides whether anything counts as stored. Without it the other keys are ignored too:
// Place=Oslo still gives Helsinki, and PcTime=0 does not select Other Time.
TEST_F(SettingsTest, WithoutLatitudeTheDefaultsApply) {
  Section("Place=Oslo\nPcTime=0\nDif=3\n");
  const nav::PolavenSettings s = nav::ReadPolavenSettings(Ini());
  EXPECT_FALSE(s.Stored);
  EXPECT_EQ(s.LatDeg, "60");
  EXPECT_EQ(s.LatMin, "9.7");
  EXPECT_TRUE(s.North);
  EXPECT_EQ(s.LonDeg, "24");
  EXPECT_EQ(s.LonMin, "57.3");
  EXPECT_FALSE(s.West);
  EXPECT_EQ(s.Height, "0");
  EXPECT_EQ(s.Pressure, "1010");
  EXPECT_EQ(s.Temperature, "10");
  EXPECT_EQ(s.Place, "Helsinki");
  EXPECT_FALSE(s.OtherTime);
  EXPECT_FALSE(s.DifStored);
}

// Once LatDeg is present, each missing key is settled by itself: coordinates and weather values
// fall back to defaults, while Place and Delta stay empty.
TEST_F(SettingsTest, StoredKeysAndTheGapsBetweenThem) {
  Section("LatDeg=33\nLatMin=55.5\nLonDeg=70\nLatPos=x\nLonPos=W\nTemp=25\nPcTime=0\nDif=-1\n");
  const nav::PolavenSettings s = nav::ReadPolavenSettings(Ini());
  EXPECT_TRUE(s.Stored);
  EXPECT_EQ(s.LatDeg, "33");
  EXPECT_EQ(s.LatMin, "55.5");
  EXPECT_FALSE(s.North);  // any letter but N is south
  EXPECT_EQ(s.LonDeg, "70");
  EXPECT_EQ(s.LonMin, "57.3");  // missing: the default
  EXPECT_TRUE(s.West);
  EXPECT_EQ(s.Temperature, "25");
  EXPECT_EQ(s.Pressure, "1010");
  EXPECT_EQ(s.Place, "");  // only when present
  EXPECT_EQ(s.Delta, "");
  EXPECT_TRUE(s.OtherTime);
  EXPECT_TRUE(s.DifStored);
  EXPECT_EQ(s.Dif, "-1");  // a real difference, not the absent marker

  Section("LatDeg=33\nDif=3\n");
  EXPECT_FALSE(nav::ReadPolavenSettings(Ini()).DifStored);  // Dif counts only with Other Time
}

TEST_F(SettingsTest, WriteAndReadBack) {
  nav::PolavenSettings s;
  s.LatDeg = "59";
  // An empty text must come back empty. Only a missing key takes the default, here 9.7.
  s.LatMin = "";
  s.North = false;
  s.West = true;
  s.Place = "\xc3\x85land";
  s.Delta = "69";
  s.OtherTime = true;
  s.Dif = "-2";
  platform::IniFile ini = Ini();
  nav::WritePolavenSettings(ini, s);
  EXPECT_EQ(Key("LatPos"), "S");
  EXPECT_EQ(Key("LonPos"), "W");
  EXPECT_EQ(Key("PcTime"), "0");
  // Read through a new IniFile, so the values must have reached the disk.
  const nav::PolavenSettings r = nav::ReadPolavenSettings(Ini());
  EXPECT_EQ(r.LatDeg, "59");
  EXPECT_EQ(r.LatMin, "");
  EXPECT_FALSE(r.North);
  EXPECT_TRUE(r.West);
  EXPECT_EQ(r.Place, "\xc3\x85land");
  EXPECT_EQ(r.Delta, "69");
  EXPECT_TRUE(r.OtherTime);
  EXPECT_EQ(r.Dif, "-2");

  s.OtherTime = false;
  nav::WritePolavenSettings(ini, s);
  EXPECT_EQ(Key("PcTime"), "1");
  EXPECT_FALSE(nav::ReadPolavenSettings(Ini()).OtherTime);
}

// Resolution decides first: from 101 dpi the class is 2 at any width. Below that, a width over
// 1000 gives 1, otherwise 0. 100.9 is not rounded up, so it still counts as low.
TEST(ScreenClass, ResolutionThenWidth) {
  struct Case {
    double dpi;
    int width;
    int cls;
  } cases[] = {{96, 1920, 1}, {96, 1001, 1}, {96, 1000, 0}, {100.9, 800, 0},
               {101, 800, 2}, {120, 1920, 2}, {144, 1000, 2}};
  for (const Case& c : cases) EXPECT_EQ(nav::ScreenClass(c.dpi, c.width), c.cls) << c.dpi << " " << c.width;
}

// UpdateLayout returns true when it wrote something. The first call stores the class, the second
// sets NewSet, and later ones write only if the class changes.
TEST_F(SettingsTest, LayoutIsWrittenTwiceThenOnlyWhenTheClassMoves) {
  Section("LatDeg=60\n");
  platform::IniFile ini = Ini();
  EXPECT_TRUE(nav::UpdateLayout(ini, 0));  // no ResFonts
  // Class 0 was passed but 1 is stored, since the two share one layout. That is why a later switch
  // between them changes nothing.
  EXPECT_EQ(Key("ResFonts"), "1");
  EXPECT_EQ(Key("NewSet"), "-1");
  EXPECT_EQ(Key("fPolaven"), "1,-1,3");
  EXPECT_EQ(Key("fPlanet"), "0,-1,349");
  EXPECT_EQ(Key("fJupiter"), "0,2,394");
  EXPECT_EQ(Key("fAlmanac"), "0,-2,348");
  EXPECT_EQ(Key("fStar"), "0,43,4");
  EXPECT_EQ(Key("fIdentify"), "1,21,1");

  // A place the user left the star list at stays at the next start.
  ini.WriteString("PolavenForm", "fStar", "0,100,200");
  EXPECT_TRUE(nav::UpdateLayout(ini, 1));  // same class, no NewSet yet
  EXPECT_EQ(Key("NewSet"), "1");
  EXPECT_EQ(Key("fStar"), "0,100,200");
  EXPECT_EQ(Key("fPlanet"), "0,-1,349");

  ini.WriteString("PolavenForm", "fStar", "0,100,200");
  EXPECT_FALSE(nav::UpdateLayout(ini, 0));  // classes 0 and 1 share the layout
  EXPECT_EQ(Key("fStar"), "0,100,200");

  // A real change of class overwrites the window places, including the fStar the user had left.
  EXPECT_TRUE(nav::UpdateLayout(ini, 2));
  EXPECT_EQ(Key("ResFonts"), "2");
  EXPECT_EQ(Key("fPlanet"), "0,-1,424");
  EXPECT_EQ(Key("fJupiter"), "0,-2,426");
  EXPECT_EQ(Key("fStar"), "0,9,1");
  EXPECT_FALSE(nav::UpdateLayout(ini, 2));
}

// The first layout comes at the start after the navigation window was first
// closed: the places left then stay; a new screen class replaces them.
TEST_F(SettingsTest, FirstLayoutKeepsThePlacesLeft) {
  Section("LatDeg=60\nfPolaven=1,250,600\nfAlmanac=0,300,400\n");
  platform::IniFile ini = Ini();
  EXPECT_TRUE(nav::UpdateLayout(ini, 1));
  EXPECT_EQ(Key("fPolaven"), "1,250,600");
  EXPECT_EQ(Key("fAlmanac"), "0,300,400");
  // Only the missing places are filled in; the two stored ones above are untouched.
  EXPECT_EQ(Key("fStar"), "0,43,4");
  EXPECT_EQ(Key("LatDeg"), "60");
  // NewSet is not written yet either, but here the class differs, so places are replaced instead
  // of kept.
  EXPECT_TRUE(nav::UpdateLayout(ini, 2));
  EXPECT_EQ(Key("fPolaven"), "1,-1,3");
  EXPECT_EQ(Key("fAlmanac"), "0,-2,348");
}

TEST(WindowPos, TopAndLeftFromFieldsOneAndTwo) {
  struct Case {
    const char* text;
    bool ok;
    int top, left;
  } cases[] = {{"1,-1,3", true, -1, 3}, {"0,120,45", true, 120, 45}, {"-1", false, 7, 8},
               {"0,1.5,3", false, 7, 8}, {"0,,3", false, 7, 8},      {"", false, 7, 8}};
  for (const Case& c : cases) {
    // Start values that no good case yields, so a refused text can be seen to leave both variables
    // alone. Fields must be whole numbers: "1.5" and an empty field are refused, as is the absent
    // marker "-1".
    int top = 7, left = 8;
    EXPECT_EQ(nav::ParseWindowPos(c.text, top, left), c.ok) << c.text;
    EXPECT_EQ(top, c.top) << c.text;
    EXPECT_EQ(left, c.left) << c.text;
  }
  EXPECT_EQ(nav::WindowPosText(true, -1, 3), "1,-1,3");
  EXPECT_EQ(nav::WindowPosText(false, 10, 20), "0,10,20");
}

TEST_F(SettingsTest, ObserverFromSettings) {
  // Nothing stored: Helsinki and the PC's zone.
  nav::ObserverPosition o = nav::ObserverFromSettings();
  EXPECT_NEAR(o.Latitude, kHelsinkiLat, 1e-12);
  EXPECT_NEAR(o.Longitude, kHelsinkiLon, 1e-12);
  EXPECT_EQ(o.Height, 0);
  EXPECT_EQ(o.Pressure, 1010);
  EXPECT_EQ(o.Temperature, 10);
  EXPECT_EQ(o.UtcMinusLocal, "-5.5");

  // South and West, empty fields as zeros, numbers read as far as they go.
  Section("LatDeg=33\nLatMin=\nLatPos=S\nLonDeg=\nLonMin=30\nLonPos=W\n"
          "Height=12.5m\nPressure=990\nTemp=-4\nPcTime=1\nDif=7\n");
  o = nav::ObserverFromSettings();
  EXPECT_NEAR(o.Latitude, -33, 1e-12);
  EXPECT_NEAR(o.Longitude, 0.5, 1e-12);
  EXPECT_EQ(o.Height, 12.5);
  EXPECT_EQ(o.Pressure, 990);
  EXPECT_EQ(o.Temperature, -4);
  EXPECT_EQ(o.UtcMinusLocal, "-5.5");  // PC Time ignores Dif
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(SettingsTest, OtherTimeTakesThePlaceThenTheStoredDifference) {
  WriteBytes(fs::path(platform::DataDir) / "Positiot.txt", "Reykjavik=64_8.8_N,21_56.5_W,0\n");
  Section("LatDeg=10\nLatMin=0\nLonDeg=10\nLonMin=0\nPlace=reykjavik\nPcTime=0\n");
  nav::ObserverPosition o = nav::ObserverFromSettings();
  // The place's row replaces the stored 10 degrees, and its name is matched without regard to
  // case: 64 + 8.8 / 60 = 64.1467.
  EXPECT_NEAR(o.Latitude, 64 + 8.8 / 60, 1e-12);
  EXPECT_NEAR(o.Longitude, 21 + 56.5 / 60, 1e-12);
  EXPECT_EQ(o.UtcMinusLocal, "0");

  Section("LatDeg=10\nLatMin=0\nLonDeg=10\nLonMin=0\nPlace=reykjavik\nPcTime=0\nDif=3\n");
  // With Dif present the stored 3 wins over the 0 in the place's row.
  EXPECT_EQ(nav::ObserverFromSettings().UtcMinusLocal, "3");

  // An unknown place or no list leaves the stored position, without a message.
  fs::remove(fs::path(platform::DataDir) / "Positiot.txt");
  o = nav::ObserverFromSettings();
  EXPECT_NEAR(o.Latitude, 10, 1e-12);
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(SettingsTest, CurrentObserverPrefersAnInstalledSource) {
  // Returns values that differ from the defaults, so each check shows which side answered, for the
  // numbers as well as the texts.
  struct Fixed : nav::ObserverSource {
    nav::ObserverPosition CurrentObserver() const override {
      nav::ObserverPosition o;
      o.Latitude = 1;
      return o;
    }
    nav::PolavenSettings CurrentTexts() const override {
      nav::PolavenSettings s;
      s.LatDeg = "1";
      return s;
    }
  } fixed;
  EXPECT_NEAR(nav::CurrentObserver().Latitude, kHelsinkiLat, 1e-12);
  EXPECT_EQ(nav::CurrentObserverTexts().LatDeg, "60");
  nav::ObserverSource* previous = nav::SetObserverSource(&fixed);
  EXPECT_EQ(nav::CurrentObserver().Latitude, 1);
  EXPECT_EQ(nav::CurrentObserverTexts().LatDeg, "1");
  // The source is a local object held by pointer, so it must be taken out before the test returns.
  // The checks above are EXPECT, not ASSERT, so a failure still reaches this line.
  nav::SetObserverSource(previous);
}

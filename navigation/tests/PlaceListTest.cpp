/*
 * Runs the place list against a real file in a temporary data folder: looking a name up, listing
 * the names, splitting and joining the coordinate text, and appending a place. A test first writes
 * the exact bytes it needs, then calls the functions and compares the results, the messages shown
 * and sometimes the bytes left on disk. The functions take no path, so the global data folder has
 * to be set before any of them runs. A line has the form name=lat,lon,difference, with degrees,
 * minutes and a letter joined by underscores.
 */
#include "PlaceList.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "Folders.h"
#include "Notifier.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Gives each test a fresh folder and a recorder for the messages, so neither a file nor a message
// carries over from one test to the next.
class PlaceListTest : public ::testing::Test {
 protected:
  // Only the path is set here. The file does not exist until Write is called, and the tests of a
  // missing file depend on that.
  void SetUp() override {
    platform::DataDir = MakeTempDir("data").string() + "/";
    file = nav::PlaceListPath();
  }
  void Write(const std::string& bytes) { WriteBytes(file, bytes); }

  fs::path file;
  platform::RecordingNotifier notes;
};

// Leaves North and West at their defaults, which are north and east: the fields format as
// 60_9.7_N,24_57.3_E,-2. Dif is UTC minus local time, so -2 means two hours ahead of Greenwich.
nav::PlaceFields Helsinki() {
  nav::PlaceFields p;
  p.LatDeg = "60";
  p.LatMin = "9.7";
  p.LonDeg = "24";
  p.LonMin = "57.3";
  p.Dif = "-2";
  return p;
}

}  // namespace

TEST_F(PlaceListTest, PathIsInTheDataFolder) {
  EXPECT_EQ(file.string(), platform::DataDir + "Positiot.txt");
}

// The query and the stored name are both lowered, including letters outside ASCII, and the first
// matching line wins: helsinki gives the 60_9.7_N line, not the later 1_1_S one. The value comes
// back as it is written.
TEST_F(PlaceListTest, FindComparesNamesLoweredWithNordicLetters) {
  Write("Helsinki=60_9.7_N,24_57.3_E,-2\r\n"
        "\xc3\xa5land=60_6.0_N,19_56.0_E,-2\r\n"           // åland
        "Helsinki=1_1_S,1_1_W,5\r\n"                       // a second line of the same name
        "Reykjavik=64_8.8_N,21_56.5_W,0\r\n"
        "NoValue\r\n"
        "Two=1_2_N,3_4_E,0=rest\r\n"
        " Padded=9_9_N,9_9_E,0\r\n");
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {
      {"helsinki", "60_9.7_N,24_57.3_E,-2"},
      {"HELSINKI", "60_9.7_N,24_57.3_E,-2"},
      {"\xc3\x85LAND", "60_6.0_N,19_56.0_E,-2"},  // ÅLAND
      {"reykjavik", "64_8.8_N,21_56.5_W,0"},
      {"Two", "1_2_N,3_4_E,0"},                  // the value stops at a second "="
      {"NoValue", ""},
      {"Padded", ""},                            // no trimming
      {"Nowhere", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nav::FindPlace(c.name), c.value) << c.name;
  // A name that is not in the list gives an empty text without a message; only a missing file is
  // reported.
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(PlaceListTest, LineEndsAndEncodings) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"CR LF", "A=1_0_N,2_0_E,0\r\nB=3_0_N,4_0_W,1\r\n"},
      {"LF", "A=1_0_N,2_0_E,0\nB=3_0_N,4_0_W,1\n"},
      {"no final line end", "A=1_0_N,2_0_E,0\r\nB=3_0_N,4_0_W,1"},
  };
  // The last line must be found and listed whole under each line ending, so no carriage return may
  // stay on the value and a missing final line end may not lose the line.
  for (const Case& c : cases) {
    Write(c.bytes);
    EXPECT_EQ(nav::FindPlace("b"), "3_0_N,4_0_W,1") << c.what;
    EXPECT_EQ(nav::LoadPlaceList(), (std::vector<std::string>{"A", "B"})) << c.what;
  }
  // The original program wrote Windows-1252.
  Write("\xc5land=60_6.0_N,19_56.0_E,-2\r\n");
  // The byte C5 followed by a plain letter is not valid UTF-8, so the line has to be read as
  // Windows-1252. There C5 is the capital letter, which is then lowered and matched with the UTF-8
  // query.
  EXPECT_EQ(nav::FindPlace("\xc3\xa5land"), "60_6.0_N,19_56.0_E,-2");
}

TEST_F(PlaceListTest, MissingFileIsReported) {
  EXPECT_EQ(nav::FindPlace("Helsinki"), "");
  EXPECT_EQ(nav::LoadPlaceList(), std::vector<std::string>{});
  const std::string missing = "File not found: " + file.string();
  // One message from FindPlace and one from LoadPlaceList; both still return an empty result
  // instead of failing.
  EXPECT_EQ(notes.messages, (std::vector<std::string>{missing, missing}));
  EXPECT_FALSE(nav::LookupPlace("Helsinki").has_value());
  EXPECT_EQ(notes.messages.size(), 2u);  // the quiet lookup shows nothing
}

// Empty lines are left out, a line without "=" is listed as its whole text, and a repeated name
// appears as often as it stands in the file. Nothing is sorted.
TEST_F(PlaceListTest, ListKeepsFileOrderAndNamelessLines) {
  Write("Oslo=59_55.0_N,010_45.0_E,-1\n\nBare line\nAbisko=68_21_N,18_49_E,-1\nOslo=x\n");
  EXPECT_EQ(nav::LoadPlaceList(),
            (std::vector<std::string>{"Oslo", "Bare line", "Abisko", "Oslo"}));
}

TEST(PlaceValue, Parse) {
  struct Case {
    const char* value;
    // Filled in the order latitude degrees, minutes, North, longitude degrees, minutes, West, Dif.
    // The two flags are true for N and for W, so an eastern place has false as its second flag.
    nav::PlaceFields want;
  } cases[] = {
      {"60_9.7_N,24_57.3_E,-2", {"60", "9.7", true, "24", "57.3", false, "-2"}},
      {"59_55.0_N,010_45.0_E,-1", {"59", "55.0", true, "010", "45.0", false, "-1"}},
      {"64_8.8_N,21_56.5_W,0", {"64", "8.8", true, "21", "56.5", true, "0"}},
      // The sign goes, the whole number stays; the letter alone gives the hemisphere.
      {"-33_-55.01_S,-70_-40.5_W,4", {"33", "55.01", false, "70", "40.5", true, "4"}},
      {"-33_5_N,1_2_X,2_3", {"33", "5", true, "1", "2", false, "2"}},
      {"60__N,24__E", {"60", "", true, "24", "", false, ""}},
      {"", {"", "", false, "", "", false, ""}},
  };
  // Traced for -33_5_N,1_2_X,2_3: the minus goes and N still makes it north, X is not W and so
  // counts as east, and the difference ends at the underscore, giving 2. An empty value clears
  // North too, unlike a fresh PlaceFields.
  for (const Case& c : cases) {
    nav::PlaceFields p = nav::ParsePlaceValue(c.value);
    EXPECT_EQ(p.LatDeg, c.want.LatDeg) << c.value;
    EXPECT_EQ(p.LatMin, c.want.LatMin) << c.value;
    EXPECT_EQ(p.North, c.want.North) << c.value;
    EXPECT_EQ(p.LonDeg, c.want.LonDeg) << c.value;
    EXPECT_EQ(p.LonMin, c.want.LonMin) << c.value;
    EXPECT_EQ(p.West, c.want.West) << c.value;
    EXPECT_EQ(p.Dif, c.want.Dif) << c.value;
  }
  EXPECT_EQ(nav::FormatPlaceValue(Helsinki()), "60_9.7_N,24_57.3_E,-2");
}

// Saving rewrites the whole file in UTF-8 with plain LF. Order and empty lines stay, and the last
// old line gets its missing line end, or the new place would be glued to it.
TEST_F(PlaceListTest, SaveAppendsKeepingEveryEarlierLine) {
  // Windows-1252, CR LF and no line end after the last line.
  Write("\xc5land=60_6.0_N,19_56.0_E,-2\r\n\r\nOslo=59_55.0_N,010_45.0_E,-1");
  EXPECT_EQ(nav::SavePlace("Helsinki", Helsinki()), nav::SaveResult::Saved);
  EXPECT_EQ(ReadBytes(file),
            "\xc3\x85land=60_6.0_N,19_56.0_E,-2\n\nOslo=59_55.0_N,010_45.0_E,-1\n"
            "Helsinki=60_9.7_N,24_57.3_E,-2\n");
  EXPECT_EQ(notes.messages, std::vector<std::string>{"Position saved in Positiot.txt"});
  EXPECT_EQ(nav::FindPlace("oslo"), "59_55.0_N,010_45.0_E,-1");

  // Empty minutes are allowed and keep their place between the underscores, so the text becomes
  // 60__S and the hemisphere letter is still found when it is read back.
  nav::PlaceFields south = Helsinki();
  south.LatMin = "";
  south.North = false;
  south.West = true;
  EXPECT_EQ(nav::SavePlace("Pole", south), nav::SaveResult::Saved);
  EXPECT_EQ(nav::FindPlace("Pole"), "60__S,24_57.3_W,-2");
}

TEST_F(PlaceListTest, SaveRefusals) {
  Write("Helsinki=60_9.7_N,24_57.3_E,-2\n");
  const std::string before = ReadBytes(file);

  // A name that differs only in case counts as the same place. This refusal shows no message, so
  // the caller learns of it from the result alone.
  EXPECT_EQ(nav::SavePlace("HELSINKI", Helsinki()), nav::SaveResult::AlreadyThere);
  EXPECT_TRUE(notes.messages.empty());

  nav::PlaceFields noLat = Helsinki(), noLon = Helsinki();
  noLat.LatDeg.clear();
  noLon.LonDeg.clear();
  // Either degree field or the name being empty is enough to refuse, with the same result and
  // message for all three. The file must stay byte for byte as it was.
  EXPECT_EQ(nav::SavePlace("X", noLat), nav::SaveResult::CoordinatesMissing);
  EXPECT_EQ(nav::SavePlace("X", noLon), nav::SaveResult::CoordinatesMissing);
  EXPECT_EQ(nav::SavePlace("", Helsinki()), nav::SaveResult::CoordinatesMissing);
  EXPECT_EQ(notes.messages, std::vector<std::string>(3, "Coordinates missing"));
  EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(PlaceListTest, SaveWithoutFileCreatesNothing) {
  EXPECT_EQ(nav::SavePlace("Helsinki", Helsinki()), nav::SaveResult::FileMissing);
  // The first message comes from trying to read the list, the second from the save that then gives
  // up. Both are expected, in this order.
  EXPECT_EQ(notes.messages, (std::vector<std::string>{"File not found: " + file.string(),
                                                      " File missing or cannot be opened Positiot.txt"}));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(PlaceListTest, SaveThatCannotWriteSaysSo) {
  Write("Oslo=59_55.0_N,010_45.0_E,-1\n");
  // A file size limit makes the write fail, also for root.
  rlimit old{};
  // The limit holds for the whole process, so the old one is kept and put back right after the
  // call, before the checks write or read anything.
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 16;
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns into
  // an ordinary write error that SavePlace can report.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const nav::SaveResult r = nav::SavePlace("Helsinki", Helsinki());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(r, nav::SaveResult::WriteFailed);
  EXPECT_EQ(notes.messages, std::vector<std::string>{" File missing or cannot be opened Positiot.txt"});
  // The old line is 29 bytes, more than the limit of 16, so finding it whole shows that the failed
  // save did not cut the existing file short.
  EXPECT_EQ(ReadBytes(file), "Oslo=59_55.0_N,010_45.0_E,-1\n");
}

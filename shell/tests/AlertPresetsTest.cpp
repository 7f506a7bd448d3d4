/*
 * Checks the helpers that fill the alert panel from a preset and step a search through the message
 * column. The preset tests pass times and an AlertMemory in and compare what comes back. The
 * search tests share an AlertSearchState: StartAlertSearch puts it back to the top and each
 * DoSearch goes on from the hit before, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include "AlertPresets.h"
#include "AlertSearch.h"

using namespace shell;

namespace {

// The lead is taken off the event and the result is held inside the day: 00:10 less 15 would be
// five minutes before midnight and gives 00:00, 23:50 with lead -30 would be 24:20 and gives
// 23:59. An unusable event hands back the third argument as it is, so even a word that is no time
// comes through.
TEST(AlertPresetsTest, AlarmTimeFromLeadStaysWithinTheDay) {
  struct Case {
    const char* event;
    int lead;
    const char* want;
  };
  const Case cases[] = {
      {"10:05", 15, "09:50"}, {"08:00", 90, "06:30"}, {"10:00", 15, "09:45"},
      {"  :  ", 15, "mDay"},  {":", 15, "mDay"},      {"", 15, "mDay"},
      {"00:10", 15, "00:00"}, {"23:50", -30, "23:59"}, {"10:00", 0, "10:00"},
      {"24:00", 15, "mDay"},  {"10:60", 15, "mDay"},  {"1x:00", 15, "mDay"},
      {" 9: 5", 5, "09:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AlarmTimeFromLead(c.event, c.lead, "mDay"), c.want) << c.event << " " << c.lead;
}

// The result is event minus alarm and keeps its sign, so an alarm set after the event gives a
// negative lead.
TEST(AlertPresetsTest, LeadMinutesNeedsBothTimes) {
  EXPECT_EQ(LeadMinutes("10:00", "09:30"), 30);
  EXPECT_EQ(LeadMinutes("10:00", "  :  "), 0);
  EXPECT_EQ(LeadMinutes(":", "09:30"), 0);
  EXPECT_EQ(LeadMinutes("09:00", "10:30"), -90);
}

// With an event time the lead is stored and the default alarm stays. Without one the alarm becomes
// the new default and the lead stays.
TEST(AlertPresetsTest, RememberingAfterIntoGrid) {
  AlertMemory m{"07:00", 15};
  RememberAfterIntoGrid("09:30", "10:00", m);
  EXPECT_EQ(m.iMeet, 30);
  EXPECT_EQ(m.mDay, "07:00");
  RememberAfterIntoGrid("  :  ", "10:00", m);
  EXPECT_EQ(m.iMeet, 0);
  // A lead other than 0 shows that the next calls leave it alone rather than reset it.
  m.iMeet = 20;
  RememberAfterIntoGrid("06:30", "  :  ", m);
  EXPECT_EQ(m.mDay, "06:30");
  EXPECT_EQ(m.iMeet, 20);
  RememberAfterIntoGrid("05:45", ":", m);
  EXPECT_EQ(m.mDay, "05:45");
}

TEST(AlertPresetsTest, PresetTable) {
  struct Case {
    AlertPreset preset;
    const char* message;
    const char* alarm;
    bool year, email, focus;
  };
  // Event 10:00, lead 30, default alarm 06:30, alarm field 12:00, repeats 3.
  const Case cases[] = {
      {AlertPreset::Birthday, "Birthday ", "06:30", true, true, true},
      {AlertPreset::NameDay, "Nameday ", "06:30", false, true, true},
      {AlertPreset::WeddingDay, "Weddingday ", "06:30", true, true, true},
      {AlertPreset::Appointment, "Appointment ", "09:30", false, false, true},
      {AlertPreset::Meeting, "Meeting ", "09:30", false, false, true},
      {AlertPreset::ToDo, "ToDo ", "09:30", false, false, true},
      {AlertPreset::ToGo, "ToGo ", "09:30", false, false, true},
      {AlertPreset::TimeSync, "Time Sync", "12:00", false, false, false},
  };
  const AlertMemory memory{"06:30", 30};
  for (const Case& c : cases) {
    PresetPanel now{"old text", "12:00", "3", "10:00", true, true, false};
    PresetPanel p = ApplyAlertPreset(c.preset, now, memory);
    EXPECT_EQ(p.message, c.message);
    EXPECT_EQ(p.alarm, c.alarm) << c.message;
    EXPECT_EQ(p.showYear, c.year) << c.message;
    EXPECT_EQ(p.showEmail, c.email) << c.message;
    EXPECT_EQ(p.focusMessage, c.focus) << c.message;
    // TimeSync alone sets the repeats back to 1 and clears the event; the other presets keep both.
    const bool sync = c.preset == AlertPreset::TimeSync;
    EXPECT_EQ(p.repeats, sync ? "1" : "3") << c.message;
    EXPECT_EQ(p.event, sync ? "" : "10:00") << c.message;
  }
  // Without an event time the lead presets propose the default alarm time.
  PresetPanel blank{"", "12:00", "1", "  :  ", false, false, false};
  EXPECT_EQ(ApplyAlertPreset(AlertPreset::Appointment, blank, memory).alarm, "06:30");
}

// A file counts as in place when it lies directly in the folder; a subfolder is already outside. A
// trailing slash or a "./" makes no difference.
TEST(AlertPresetsTest, SoundOutsideTheProgramFolderNeedsMoving) {
  EXPECT_FALSE(SoundNeedsMove("/opt/kaprol/x.wav", "/opt/kaprol"));
  EXPECT_FALSE(SoundNeedsMove("/opt/kaprol/x.wav", "/opt/kaprol/"));
  EXPECT_FALSE(SoundNeedsMove("/opt/kaprol/./x.wav", "/opt/kaprol"));
  EXPECT_TRUE(SoundNeedsMove("/home/u/x.wav", "/opt/kaprol"));
  EXPECT_TRUE(SoundNeedsMove("/opt/kaprol/sub/x.wav", "/opt/kaprol"));
}

// Results count rows from 1, so "Birthday åke" is row 2, and 0 means no hit.
class AlertSearchTest : public ::testing::Test {
 protected:
  std::vector<std::string> rows{"Wake", "Birthday åke", "Dentist", "Meeting Åke", "Lunch"};
  AlertSearchState state;
};

TEST_F(AlertSearchTest, NordicCaseStepsFromHitToHitThenFinishes) {
  StartAlertSearch(state);
  AlertSearchStep s = DoSearch(rows, "ÅKE", state);
  EXPECT_EQ(s.row, 2);
  EXPECT_EQ(s.status, "Search from Message column");
  ASSERT_TRUE(CanContinueAlertSearch(state));
  EXPECT_EQ(DoSearch(rows, "ÅKE", state).row, 4);
  s = DoSearch(rows, "ÅKE", state);
  EXPECT_EQ(s.row, 0);
  EXPECT_EQ(s.status, "Search finished");
  // A new search starts again at row 1.
  StartAlertSearch(state);
  EXPECT_EQ(DoSearch(rows, "åKe", state).row, 2);
}

// Empty text matches no row instead of matching each of them, and a failed search leaves nothing
// to continue.
TEST_F(AlertSearchTest, NothingFoundAndEmptyText) {
  StartAlertSearch(state);
  AlertSearchStep s = DoSearch(rows, "", state);
  EXPECT_EQ(s.row, 0);
  EXPECT_EQ(s.status, "String not found");
  EXPECT_FALSE(CanContinueAlertSearch(state));
  EXPECT_EQ(DoSearch(rows, "zebra", state).status, "String not found");
  EXPECT_EQ(DoSearch({}, "a", state).status, "String not found");
}

// The second call starts past the end of the rows. It says "Search finished" because a hit came
// before it.
TEST_F(AlertSearchTest, HitInTheLastRowThenContinueFinishes) {
  StartAlertSearch(state);
  EXPECT_EQ(DoSearch(rows, "lunch", state).row, 5);
  AlertSearchStep s = DoSearch(rows, "lunch", state);
  EXPECT_EQ(s.row, 0);
  EXPECT_EQ(s.status, "Search finished");
}

// "Wake" is in row 1, above the last hit, and is not found: the search does not wrap round. With
// the hit flag cleared the status is "String not found", not "Search finished".
TEST_F(AlertSearchTest, ChangedTextGoesOnFromTheLastHit) {
  StartAlertSearch(state);
  EXPECT_EQ(DoSearch(rows, "birthday", state).row, 2);
  state.hit = false;  // the text changed
  AlertSearchStep s = DoSearch(rows, "wake", state);
  EXPECT_EQ(s.row, 0);
  EXPECT_EQ(s.status, "String not found");
}

}  // namespace

/*
 * Fills the alert editor's entry fields for a chosen preset and carries the user's last timing
 * habits into the next proposal. RememberAfterIntoGrid stores either a lead or a default alarm
 * time in AlertMemory, and ApplyAlertPreset later reads both back. Times are handled as minutes
 * after midnight and turned back into text at the end.
 */
#include "AlertPresets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "AlertEditor.h"
#include "ResStrings.h"
#include "TextUtil.h"

namespace shell {

namespace {

constexpr int kMinutesPerHour = 60;
constexpr int kLastMinuteOfDay = 23 * kMinutesPerHour + 59;

struct PresetRow {
  AlertPreset preset;
  int messageId;       // the category word in the message table
  bool alarmFromLead;  // else the default alarm time of day-type alerts
  bool showYear;
  bool showEmail;
};

// TimeSync has no row, since ApplyAlertPreset handles it before searching here.
constexpr PresetRow kPresets[] = {
    {AlertPreset::Birthday, 65137, false, true, true},
    {AlertPreset::NameDay, 65139, false, false, true},
    {AlertPreset::WeddingDay, 65142, false, true, true},
    {AlertPreset::Appointment, 65136, true, false, false},
    {AlertPreset::Meeting, 65138, true, false, false},
    {AlertPreset::ToDo, 65140, true, false, false},
    {AlertPreset::ToGo, 65141, true, false, false},
};

constexpr int kTimeSyncText = 65132;

}  // namespace

bool TimeFieldMinutes(const std::string& text, int& minutes) {
  int hh = 0, mm = 0;
  if (!astro::ReadInt(astro::GetFields(text, ":", 1, 1), hh) ||
      !astro::ReadInt(astro::GetFields(text, ":", 2, 1), mm))
    return false;
  if (hh < 0 || hh > 23 || mm < 0 || mm >= kMinutesPerHour) return false;
  // Written only on success, so a failed read leaves the caller's value alone.
  minutes = hh * kMinutesPerHour + mm;
  return true;
}

std::string AlarmTimeFromLead(const std::string& eventText, int lead, const std::string& mDay) {
  int event = 0;
  if (!TimeFieldMinutes(eventText, event)) return mDay;
  // Widened first, because an extreme lead could overflow an int subtraction. Event 10:05 with
  // lead 15 gives 605 - 15 = 590, "09:50"; 00:10 gives -5, clamped to "00:00".
  long long v = static_cast<long long>(event) - lead;
  int m = static_cast<int>(std::clamp<long long>(v, 0, kLastMinuteOfDay));
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", m / kMinutesPerHour, m % kMinutesPerHour);
  return buf;
}

int LeadMinutes(const std::string& eventText, const std::string& alarmText) {
  int event = 0, alarm = 0;
  if (!TimeFieldMinutes(eventText, event) || !TimeFieldMinutes(alarmText, alarm)) return 0;
  // Negative when the alarm comes after the event; AlarmTimeFromLead then proposes a time after
  // the event again.
  return event - alarm;
}

void RememberAfterIntoGrid(const std::string& alarmText, const std::string& eventText,
                           AlertMemory& memory) {
  if (!EntryTime(eventText).empty()) memory.iMeet = LeadMinutes(eventText, alarmText);
  else memory.mDay = alarmText;
}

PresetPanel ApplyAlertPreset(AlertPreset preset, const PresetPanel& current,
                             const AlertMemory& memory) {
  // Starting from a copy keeps the fields a preset does not set, such as the event time of an
  // appointment.
  PresetPanel p = current;
  if (preset == AlertPreset::TimeSync) {
    p.message = astro::ResStr(kTimeSyncText);
    p.repeats = "1";
    p.event.clear();
    p.showYear = false;
    p.showEmail = false;
    p.focusMessage = false;
    return p;
  }
  for (const PresetRow& row : kPresets) {
    if (row.preset != preset) continue;
    p.message = astro::ResStr(row.messageId);
    p.alarm = row.alarmFromLead ? AlarmTimeFromLead(current.event, memory.iMeet, memory.mDay)
                                : memory.mDay;
    p.showYear = row.showYear;
    p.showEmail = row.showEmail;
    p.focusMessage = true;
  }
  return p;
}

bool SoundNeedsMove(const std::string& pickedFile, const std::string& programDir) {
  namespace fs = std::filesystem;
  auto folder = [](fs::path p) {
    p = p.lexically_normal();
    // A trailing slash leaves an empty last component, which would make equal folders compare as
    // different.
    if (!p.has_filename()) p = p.parent_path();
    return p;
  };
  // The comparison is by path text alone: links are not resolved, and a subfolder of the program
  // folder counts as outside.
  return folder(fs::path(pickedFile).parent_path()) != folder(fs::path(programDir));
}

}  // namespace shell

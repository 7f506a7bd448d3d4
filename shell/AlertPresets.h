#pragma once
#include <string>

// The alert editor's entry aids: the "Select Alert" presets, the alarm time
// proposed from a lead before the event, and what the editor remembers of the
// last alert put into the grid.
namespace shell {

// The default alarm time of day-type alerts and the lead of appointment-type
// alerts ([Edi3Form] mDay and iMeet).
struct AlertMemory {
  std::string mDay = "07:00";
  int iMeet = 15;
};

// Minutes after midnight of a time field's text ("10:05", " 9:5"); false when
// the field is blank, a part is not a whole number, or the time lies outside
// 00:00-23:59.
bool TimeFieldMinutes(const std::string& text, int& minutes);

// The alarm time lead minutes before the event time: mDay when the event time
// is not a valid time. A proposal before 00:00 gives "00:00", one after 23:59
// gives "23:59": an alert never moves to another day.
std::string AlarmTimeFromLead(const std::string& eventText, int lead, const std::string& mDay);

// Minutes from the alarm time to the event time; 0 unless both are valid.
int LeadMinutes(const std::string& eventText, const std::string& alarmText);

// After "Into Grid": with an event time the lead is remembered, without one
// the alarm time becomes the default of day-type alerts.
void RememberAfterIntoGrid(const std::string& alarmText, const std::string& eventText,
                           AlertMemory& memory);

enum class AlertPreset { Birthday, NameDay, WeddingDay, Appointment, Meeting, ToDo, ToGo, TimeSync };

// The entry fields a preset changes.
struct PresetPanel {
  std::string message;  // edMess
  std::string alarm;    // MaskEdit
  std::string repeats;  // edMax
  std::string event;    // MaskEdit2
  bool showYear = false;
  bool showEmail = false;
  bool focusMessage = true;
};

// The panel after choosing a preset; current holds the fields as they are.
PresetPanel ApplyAlertPreset(AlertPreset preset, const PresetPanel& current,
                             const AlertMemory& memory);

// True when a picked sound lies outside the program folder, where sounds are
// played from by bare name.
bool SoundNeedsMove(const std::string& pickedFile, const std::string& programDir);

}  // namespace shell

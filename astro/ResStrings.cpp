// Generated from the message table; edit the table, not this list.
#include "ResStrings.h"

#include <algorithm>
#include <iterator>

namespace astro {

namespace {

// One message of the table. It is a plain aggregate of constants, so the whole table can be
// constexpr and is ready before any code runs, even for a lookup made during static
// initialization.
struct Entry {
  // The search key. Identifiers must be unique and strictly ascending, but need not be
  // consecutive: 65134, 65135 and 65216 to 65219 have no entry.
  int id;
  // Points to a string literal, which lives as long as the program, so nothing here owns or frees
  // it. Leading and trailing spaces belong to the text and are handed out unchanged.
  const char* text;
};

// Sorted by identifier. UTF-8 texts.
constexpr Entry kTable[] = {
    {65120, "Not bat -file "},
    {65121, "No text to print"},
    {65122, "Program not found: "},
    {65123, "Select bat -file "},
    {65124, "Select folder"},
    {65125, "Select ini -file "},
    {65126, "Select text file "},
    {65127, "Search finished"},
    {65128, "String not found"},
    {65129, "Time difference: "},
    {65130, "Time repaired"},
    {65131, "Time disconnection"},
    {65132, "Time Sync"},
    {65133, "If the value of X-coordinate is >25 the satellite is described as if the value would be 25, because otherwise the satellite would not fit in the picture."},
    {65136, "Appointment "},
    {65137, "Birthday "},
    {65138, "Meeting "},
    {65139, "Nameday "},
    {65140, "ToDo "},
    {65141, "ToGo "},
    {65142, "Weddingday "},
    {65143, "Address not valid"},
    {65144, "Backup could not be taken"},
    {65145, "Best Greetings!"},
    {65146, "Cannot be opened now"},
    {65147, "Connecting to "},
    {65148, "Contact not established"},
    {65149, "File not found: "},
    {65150, "If you will use it, move it to the Kaprol foulder"},
    {65151, "Search from Message column"},
    {65152, " copied with name "},
    {65153, " deleted"},
    {65154, " files "},
    {65155, " GB"},
    {65156, " KB"},
    {65157, " MB"},
    {65158, " not found"},
    {65159, "Will be repaired"},
    {65160, "Repaired"},
    {65161, "Previous file ´Kaprol3.~txt´ restored"},
    {65162, "SATURN"},
    {65163, "Saved in file "},
    {65164, "setting saved."},
    {65165, "Save into file "},
    {65166, "Poista merkit ennen tallennusta toiminnolla ´Näytä ilman´. "},
    {65167, " undone to file "},
    {65168, "Group"},
    {65169, "Repeats"},
    {65170, "Message or Program"},
    {65171, "Sound"},
    {65172, "Time"},
    {65173, "Today  "},
    {65174, "Tomorrow  "},
    {65175, "Week "},
    {65176, "Year"},
    {65177, "Da"},
    {65178, "No"},
    {65179, "To"},
    {65180, ".wk"},
    {65181, "Wo"},
    {65182, "y"},
    {65183, "Contact established"},
    {65184, "File copy error"},
    {65185, "Ohjelmavirhe "},
    {65186, "Use point"},
    {65187, "Time error "},
    {65188, "No contact"},
    {65189, "Coordinates missing"},
    {65190, " File missing or cannot be opened "},
    {65191, "Position saved in "},
    {65192, "Make program "},
    {65193, " copied to directory "},
    {65194, "Alarm time "},
    {65195, "Connected"},
    {65196, "Contact tried"},
    {65197, "Date"},
    {65198, "E-mail"},
    {65199, "Error: "},
    {65200, "No subfolders"},
    {65201, "No success "},
    {65202, "Normal"},
    {65203, "Portable"},
    {65204, "Positiot.txt"},
    {65205, "Readme.txt"},
    {65206, "Search String"},
    {65207, "Task performed"},
    {65208, "Actual version "},
    {65209, "Kaprol3.ini"},
    {65210, "\\Tursoli\\Kaprol3\\"},
    {65211, "Kaprol3.zip"},
    {65212, "Address not valid"},
    {65213, "Windows date setting error. UT timing stopped."},
    {65214, "Directory Error"},
    {65215, "File cannot be opened"},
    {65220, "Change Names of Selected Files?"},
    {65221, "Delete all Selected Files?"},
    {65222, "File Names Print"},
    {65223, " files copied *"},
    {65224, " files found"},
    {65225, "Kaprol3.txt"},
    {65226, "settings.ini"},
    {65227, "License.txt"},
    {65228, "Line Number"},
    {65229, " lines found"},
    {65230, "New version available "},
    {65231, "New version not available"},
};

}  // namespace

// Finds the text by binary search and returns it as a string of the caller's own. No entry has an
// empty text, so an empty result can only mean an unknown identifier.
std::string ResStr(int id) {
  // Gives the first entry whose identifier is not below id. This relies on the table's order: an
  // entry out of place could be missed although it is there.
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                             [](const Entry& e, int v) { return e.id < v; });
  // The end test must come first, since the end position cannot be read. 65300 stops there; 65134
  // lands on 65136 and is turned away by the comparison.
  if (it == std::end(kTable) || it->id != id) return {};
  return it->text;
}

// Counts entries, not the span of identifiers: 106 entries lie within a range of 112, so adding
// the count to the first identifier does not reach the last one.
int ResStrCount() { return static_cast<int>(std::size(kTable)); }

}  // namespace astro

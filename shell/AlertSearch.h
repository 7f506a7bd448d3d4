#pragma once
#include <string>
#include <vector>

// Finding a text in the message column of the alert editor's grid, hit by hit.
namespace shell {

struct AlertSearchState {
  int lastHit = -1;  // grid row of the last hit; -1 after a new search
  bool hit = false;  // found anything since the search began or its text changed
};

struct AlertSearchStep {
  int row = 0;         // grid row of the hit; 0 when none
  std::string status;  // for the status label
};

// Starts again from the first row.
void StartAlertSearch(AlertSearchState& state);
// "Continue" goes on only after a hit.
bool CanContinueAlertSearch(const AlertSearchState& state);

// Searches messages (messages[i] is grid row i + 1) from the row after the last
// hit for text, letter case ignored (Nordic letters too). An empty text never matches.
AlertSearchStep DoSearch(const std::vector<std::string>& messages, const std::string& text,
                         AlertSearchState& state);

}  // namespace shell

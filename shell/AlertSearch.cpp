/*
 * Walks through the messages that contain a text, one hit per DoSearch call, with the place kept
 * in the caller's AlertSearchState, which StartAlertSearch resets for a new search.
 */
#include "AlertSearch.h"

#include <algorithm>

#include "ResStrings.h"
#include "TextUtil.h"

namespace shell {

namespace {
constexpr int kSearching = 65151;   // "Search from Message column"
constexpr int kFinished = 65127;    // "Search finished"
constexpr int kNotFound = 65128;    // "String not found"
}  // namespace

void StartAlertSearch(AlertSearchState& state) {
  state.lastHit = -1;
  state.hit = false;
}

bool CanContinueAlertSearch(const AlertSearchState& state) { return state.lastHit >= 0; }

AlertSearchStep DoSearch(const std::vector<std::string>& messages, const std::string& text,
                         AlertSearchState& state) {
  AlertSearchStep step;
  const int last = static_cast<int>(messages.size());
  // Row 1 after a reset (-1 + 1 is raised to 1), row 4 after a hit in row 3.
  const int start = std::max(state.lastHit + 1, 1);
  const std::string needle = astro::LowerCaseNordic(text);
  if (!needle.empty()) {
    for (int row = start; row <= last; ++row) {
      if (astro::LowerCaseNordic(messages[row - 1]).find(needle) != std::string::npos) {
        state.lastHit = row;
        state.hit = true;
        step.row = row;
        step.status = astro::ResStr(kSearching);
        return step;
      }
    }
  }
  // A miss leaves lastHit alone, so the same search repeated past its last hit ends here again.
  step.status = astro::ResStr(state.hit ? kFinished : kNotFound);
  return step;
}

}  // namespace shell

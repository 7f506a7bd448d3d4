/*
 * Checks SameGridContent against a two-row grid that LineToRow builds from alert lines. One loop
 * runs the cases: a callback edits a fresh copy of the loaded grid, and the copy is then compared
 * with the original, so an edit can't leak into the next case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "AlertEditor.h"

using namespace shell;

// What counts as a change of the grid for closing: anything a save would
// write differently, never a row number or a new row left empty.
TEST(AlertEditorRow, GridContentComparedForUnsavedChanges) {
  using Grid = std::vector<AlertRow>;
  const Grid loaded = {LineToRow(1, "46097\t0800\tDaily\t1\tbird.wav\t\tWake"),
                                        LineToRow(2, "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist")};
  struct Case {
    const char* what;
    std::function<void(Grid&)> change;
    bool same;
  };
  // Clearing kColDate to kColEmail leaves number and serial, and that still differs, since the
  // rows had content when loaded. An appended row with nothing but a number is the opposite: no
  // loaded row matches it, yet it counts as unchanged.
  const Case cases[] = {
      {"untouched", [](Grid&) {}, true},
      {"a new row left empty", [](Grid& g) { g.push_back(AlertRow{}); g.back().cells[kColNo] = "3"; }, true},
      {"rows numbered anew", [](Grid& g) { g[1].cells[kColNo] = "7"; }, true},
      {"a row put back as it was", [](Grid& g) { g[0] = LineToRow(1, RowToLine(g[0])); }, true},
      {"a new alert", [](Grid& g) { g.push_back(LineToRow(3, "46100\t2100\t19.3.2026*\t1\tbird.wav\t\tNew")); }, false},
      {"a message changed", [](Grid& g) { g[0].cells[kColMessage] = "Wake up"; }, false},
      {"a cell cut", [](Grid& g) { g[1].cells[kColSound].clear(); }, false},
      {"cells cleared, serials kept", [](Grid& g) { for (auto& r : g) for (int c = kColDate; c <= kColEmail; ++c) r.cells[c].clear(); }, false},
      {"a row emptied", [](Grid& g) { g[1] = AlertRow{}; }, false},
      {"rows swapped", [](Grid& g) { std::swap(g[0], g[1]); }, false},
  };
  for (const Case& c : cases) {
    Grid grid = loaded;
    c.change(grid);
    EXPECT_EQ(SameGridContent(grid, loaded), c.same) << c.what;
  }
}

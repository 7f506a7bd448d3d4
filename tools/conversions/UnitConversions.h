#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ExactNumber.h"

// The unit conversions of the "Conversions" window, computed exactly.
namespace units {

enum class Group { Temperature, Speed, Length, Pressure, Mass, Volume, Area, Angle };

// The unit buttons' captions of a group, in the order of the buttons.
const std::vector<std::string>& UnitNames(Group g);
// The result rows of a group (pnlResult / pnlChoice numbers).
const std::vector<int>& ResultRows(Group g);

struct ResultRow {
  int row;
  std::string value;
  std::string unit;
};

struct GroupResult {
  std::vector<ResultRow> rows;          // every result row of the group
  std::optional<std::string> rewrite;   // new text for the edit (a Beaufort number cut to whole)
  std::string message;                  // a message box to show
};

inline constexpr const char* kScaleMessage = "Scale is '0-12'";

// The group's results for the edit's text and the chosen unit button (index
// into UnitNames). An empty text, or one that is not a number, empties them.
GroupResult ConvertGroup(Group g, int unit, const std::string& text);

// The Beaufort number of a wind in knots (rounded half to even).
std::string KnotsToBeaufort(const platform::ExactNumber& knots);
std::string KnotsToMsText(const platform::ExactNumber& knots);
std::string KnotsToKmhText(const platform::ExactNumber& knots);

struct BandTexts {
  std::string knots, ms, kmh;
};
// "low - high" in knots, m/s and km/h; "low -" for a band without an upper end.
BandTexts BeaufortBandTexts(int low, std::optional<int> high);

}  // namespace units

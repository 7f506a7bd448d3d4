#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Converter.h"

namespace kolvex {

// Every run of blanks becomes one blank; trailing blanks, then trailing TABs,
// then leading blanks are removed.
std::string CompactSpaces(const std::string& s);

// One line of the rate table: the converter's code of a taken currency
// ("MTL" on the page is the converter's "MLT"), and the rate text with four
// decimals when the rate was accepted.
struct RateLine {
  std::string code;                 // empty: not a currency the converter takes
  std::optional<std::string> rate;  // empty: the rate was refused
  // A rate read but refused by the rate rule: its text and why.
  std::string refusedText, refusal;
};
RateLine ParseRateLine(const std::string& line);

// What a saved response yields.
struct RatePage {
  bool updated = false;                      // at least one rate came
  std::string reason;                        // why not, when not updated
  std::string date;                          // the last date line's date, or empty
  std::map<std::string, std::string> rates;  // converter code -> rate text
  std::vector<std::string> kept;             // taken codes without a new rate
  std::vector<Refusal> refused;              // rates the rate rule refused
};
// `response` is the raw response: status line, headers, empty line, page.
RatePage ParseRatePage(const std::string& response);

// Why an answer too short to be the rate page brought no rates.
std::string ShortAnswerReason(const std::string& response);

// The converter's status bar text when no rate came, and for a parsed page;
// a refused rate leads, with the rate `kept` in its place.
std::string NotUpdatedText(const std::string& reason);
std::string RateStatusText(const RatePage& page, const RowTexts& kept = {});

}  // namespace kolvex

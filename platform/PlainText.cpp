/*
 * Compares and lowers text by ASCII letters alone, and makes tabs and empty lines visible.
 */
#include "PlainText.h"

#include <algorithm>

namespace platform {

namespace {
char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string LowerAscii(std::string Text) {
  for (char& c : Text) c = LowerAsciiChar(c);
  return Text;
}

bool SameTextIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAsciiChar(x) == LowerAsciiChar(y);
         });
}

void MarkTabsAndBreaks(std::vector<std::string>& lines) {
  for (auto& l : lines) {
    if (l.empty()) {
      l = "<cr>";
      continue;
    }
    std::string s;
    for (char c : l) {
      // The tab itself stays after its arrow.
      if (c == '\t') s += "->";
      s += c;
    }
    l = s;
  }
}

}  // namespace platform

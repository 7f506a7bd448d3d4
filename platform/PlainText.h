#pragma once
#include <string>
#include <string_view>
#include <vector>

// Text rules every layer shares; no Qt, so that every core may use them.
namespace platform {

// A-Z lowered; every other byte (UTF-8 sequences included) stays as it is,
// whatever the C locale says.
std::string LowerAscii(std::string Text);
// Equal once both are lowered so.
bool SameTextIgnoringAsciiCase(std::string_view a, std::string_view b);

// TABs shown with "->" before each, empty lines as "<cr>".
void MarkTabsAndBreaks(std::vector<std::string>& lines);

}  // namespace platform

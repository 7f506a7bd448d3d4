#pragma once
#include <string>

namespace platform {

// Windows file-mask matching: Masks is one or more masks separated by ";",
// each with "*" (any run of characters) and "?" (one character), compared
// without regard to case. "*.*" takes every name, also one without a dot, and
// a mask ending in ".*" also takes the name without that extension. There are
// no short names, so "*.htm" does not take "a.html". A mask holding "/" takes
// nothing; an empty mask list takes nothing.
bool MatchesMask(const std::string& name, const std::string& Masks);

}  // namespace platform

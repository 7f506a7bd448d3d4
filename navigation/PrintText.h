#pragma once
#include <string>

namespace nav {

// One text of a printed page, in printer pixels.
struct PrintText {
  int Page = 1;  // from 1
  int X = 0, Y = 0;
  int FontSize = 10;
  std::string Text;
};

}  // namespace nav

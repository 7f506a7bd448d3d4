#pragma once
#include <string>

#include "Sprunta3.h"

namespace bench {

// The copy tool's walk with nobody watching: what its core alone costs.
class QuietCopySink : public sprunta3::RunSink {
 public:
  void Copied(const std::string&) override {}
  void Failed(const std::string&, const std::string&) override {}
  bool Yield() override { return false; }
};

}  // namespace bench

// Makes one copy run, for the kill tests to cut off:
//   sprunta3_copy_probe <source folder> <target folder>
// Exits 0 when the run copied without a failure.
#include <string>

#include "Sprunta3.h"

namespace {

class Quiet : public sprunta3::RunSink {
 public:
  void Copied(const std::string&) override {}
  void Failed(const std::string&, const std::string&) override { failed = true; }
  bool Yield() override { return false; }
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 3;
  sprunta3::RunSetup setup;
  setup.source = std::string(argv[1]) + "/";
  setup.target = std::string(argv[2]) + "/";
  setup.mask = "*.*";
  setup.exclusions = sprunta3::ParseExclusions("");
  Quiet sink;
  sprunta3::CopyTree(setup, sink);
  return sink.failed ? 2 : 0;
}

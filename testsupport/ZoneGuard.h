#pragma once
#include <cstdlib>
#include <ctime>
#include <string>

namespace testsupport {

// The local time zone for one test; the previous one comes back after.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    if (const char* tz = std::getenv("TZ")) old_ = tz, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

}  // namespace testsupport

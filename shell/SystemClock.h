#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace shell {

// Setting the computer's clock. Everything that sets it goes through
// systemClock(), so that tests can install a FakeSystemClock.
class SystemClock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  enum class Result { Set, NotPermitted, Failed };
  virtual ~SystemClock() = default;
  // Sets the clock to the instant utc; error gets the system's reason on failure.
  virtual Result SetUtc(time_point utc, std::string& error) = 0;
};

SystemClock& systemClock();
// Installs c (not owned) and returns the previous one; nullptr restores the real clock.
SystemClock* SetSystemClock(SystemClock* c);

// Records each request and answers with `result`; installed for its lifetime.
class FakeSystemClock : public SystemClock {
 public:
  FakeSystemClock() : previous_(SetSystemClock(this)) {}
  ~FakeSystemClock() override { SetSystemClock(previous_); }
  FakeSystemClock(const FakeSystemClock&) = delete;
  FakeSystemClock& operator=(const FakeSystemClock&) = delete;

  Result SetUtc(time_point utc, std::string& error) override {
    requests.push_back(utc);
    if (result != Result::Set) error = "refused by the test";
    return result;
  }

  std::vector<time_point> requests;
  Result result = Result::Set;

 private:
  SystemClock* previous_;
};

}  // namespace shell

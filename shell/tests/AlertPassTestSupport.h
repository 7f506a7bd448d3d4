#pragma once
// What the alert pass tests share: a fixed Monday, day serials and local
// times around it, and the messages and actions of a pass.
#include <chrono>
#include <string>
#include <vector>

#include "AlertScheduler.h"

namespace alert_test {

using namespace std::chrono;
using K = shell::AlertAction::Kind;

// Monday 16 March 2026 and the days around it.
inline constexpr year_month_day kMon = 2026y / March / 16;

inline std::string S(year_month_day d, int plus = 0) { return std::to_string(shell::DaySerial(d) + plus); }

inline shell::LocalDateTime At(year_month_day d, int hour, int minute) {
  return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
          static_cast<int>(static_cast<unsigned>(d.day())), hour, minute};
}
inline shell::LocalDateTime AtMon(int hour, int minute) { return At(kMon, hour, minute); }

inline std::vector<std::string> Messages(const shell::AlertPassResult& r) {
  std::vector<std::string> m;
  for (const auto& a : r.actions)
    if (a.kind == K::ShowMessage) m.push_back(a.text);
  return m;
}

inline int Count(const shell::AlertPassResult& r, K kind) {
  int n = 0;
  for (const auto& a : r.actions) n += a.kind == kind;
  return n;
}

}  // namespace alert_test

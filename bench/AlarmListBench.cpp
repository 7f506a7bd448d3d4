#include <benchmark/benchmark.h>

#include <chrono>

#include "AlarmList.h"
#include "AlertFile.h"
#include "Locale.h"

using namespace std::chrono;

// Picking a date a year or more ahead: the day list replays the passes of
// the days before it over a file of 300 birthdays.
static void BM_DayListAhead(benchmark::State& state) {
  platform::FixedLocale en{"d.M.yyyy"};
  constexpr year_month_day today = 2026y / January / 1;
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) {
    year_month_day d{sys_days(today) + days(i * 365 / 300)};
    lines.push_back(std::to_string(shell::DaySerial(d)) + "\t0800\t" + std::to_string(unsigned(d.day())) + "." +
                    std::to_string(unsigned(d.month())) + "." + std::to_string(int(d.year())) +
                    "\t1\tb.wav\t\tBirthday " + std::to_string(i) + "\t1970");
  }
  const year_month_day target{sys_days(today) + days(365 * state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(shell::LinesOfDay(lines, target, today));
}
BENCHMARK(BM_DayListAhead)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

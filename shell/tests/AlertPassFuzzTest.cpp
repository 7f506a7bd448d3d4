/*
 * Feeds generated alert lines, valid, cut short and random, to the alert pass and to the file
 * check, and compares the results with rules that must hold for any input. LineMaker produces the
 * lines from a fixed seed, and tags in the valid ones let a line be followed through a pass that
 * may rewrite its serial and date. The later tests instead walk a fake clock across daylight
 * saving changes in real time zones, handing the lines of one pass to the next. There the time
 * zone has to be set before the walk starts, since the local time is derived from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "AlertFile.h"
#include "AlertPassTestSupport.h"
#include "AlertScheduler.h"
#include "Clock.h"
#include "Locale.h"
#include "TempHome.h"
#include "ZoneGuard.h"

using namespace shell;
using namespace std::chrono;
using namespace alert_test;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Alert lines for the fuzz tests: valid ones carry a tag "<idN>" in their
// message so that they can be found again.
class LineMaker {
 public:
  // The same seed gives the same lines again with the same standard library, so a failure can be
  // repeated. An added or removed draw shifts all the lines generated after it.
  explicit LineMaker(unsigned seed) : rng_(seed) {}

  // Both ends are included, and lo must not be greater than hi.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // The draw is 0 to 99, so 20 is met by the twenty values 0 to 19.
  bool Chance(int percent) { return Int(0, 99) < percent; }

  // Fields of a valid line in the current order; once: it goes when it fires.
  // nowMinutes: minutes since midnight that alarm times cluster before.
  std::vector<std::string> Valid(year_month_day today, int id, bool& once, int nowMinutes = -1) {
    static const char* const kWords[] = {
        "Daily",    "Monday",         "Tuesday",         "Wednesday", "Thursday", "Friday",
        "Saturday", "Sunday",         "Workdays",        "Daily\xC2\xA4", "Friday\xC2\xA4",
        "Workdays\xC2\xA4", "maanantai", "torstai", "su",     "arkisin",  "Monday*"};
    // Only a date with a star sets this. "Monday*" leaves it false, so the pass test expects that
    // line to remain after it has fired.
    once = false;
    // Half the dates are today. The rest go through a day count, so they are real calendar dates
    // whatever the offset.
    year_month_day d{sys_days(today) + days(Chance(50) ? 0 : Int(-800, 400))};
    std::string serial = std::to_string(DaySerial(d));
    std::string when;
    // Values 3 and 4 both reach the default, so two lines in five carry a day word instead of a
    // date.
    switch (Int(0, 4)) {
      case 0: when = DateText(d); break;
      case 1: when = DateText(d) + std::string(Int(1, 4), ' '); break;
      case 2: when = DateText(d) + "*"; once = true; break;
      default:
        when = kWords[Int(0, std::size(kWords) - 1)];
        // A day word has no date of its own, so the serial is drawn again, at most nine days from
        // today, and need not fall on the named weekday.
        serial = std::to_string(DaySerial(today) + Int(-9, 9));
        break;
    }
    // A rolled yearly line has a blank after its serial, so input of that form has to be accepted
    // as well.
    if (Chance(20)) serial += " ";
    std::string alarm = Time();
    // The default of -1 turns this off. At 12:05, which is 725, the time falls between 700 and
    // 725, so "1140" to "1205"; that covers alarms on both sides of the 20 minute limit for late
    // ones. The lower bound of 0 keeps the time on the same day.
    if (nowMinutes >= 0 && Chance(60)) {
      int t = std::max(0, nowMinutes - Int(0, 25));
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d%02d", t / 60, t % 60);
      alarm = buf;
    }
    // The message is field 7, index 6, which the pass test overwrites by index. Elements in braces
    // are evaluated left to right, so the order of the draws is fixed.
    std::vector<std::string> f = {serial, alarm, when, std::to_string(Int(0, 9)), "bird.wav",
                                  Chance(30) ? Time() : "", "Alert \xC3\xA4 <id" + std::to_string(id) + ">",
                                  Chance(30) ? std::to_string(Int(1900, 2025)) : "",
                                  Chance(20) ? "a@example.org" : ""};
    // Up to three more fields, often empty, show whether unknown fields and trailing TABs survive.
    for (int extra = Int(0, 3); extra > 0; --extra) f.push_back(Chance(50) ? "" : "x");
    return f;
  }

  std::string Time() {
    int h = Int(0, 23), m = Int(0, 59);
    char buf[16];
    // One time in five is empty, one has the form hh:mm and the rest are hhmm.
    switch (Int(0, 4)) {
      case 0: return "";
      case 1: std::snprintf(buf, sizeof buf, "%02d:%02d", h, m); return buf;
      default: std::snprintf(buf, sizeof buf, "%02d%02d", h, m); return buf;
    }
  }

  static std::string DateText(year_month_day d) {
    // Month and day convert explicitly only to unsigned, hence the double casts.
    return astro::ShortDateText(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                                static_cast<int>(static_cast<unsigned>(d.day())));
  }

  // Bytes of every kind, TABs and the markers often, never a line end.
  std::string RandomBytes() {
    // The list holds both the UTF-8 pair and a lone A4, but bytes are drawn singly, so broken
    // sequences are common.
    static const std::string kOften = "0123456789\t\t\t*:./ \xC2\xA4\xA4";
    std::string s;
    for (int n = Int(0, 80); n > 0; --n) {
      char c = Chance(50) ? kOften[Int(0, kOften.size() - 1)] : static_cast<char>(Int(0, 255));
      // A line end would split the string into two lines once it is in a file. Dropping it makes
      // the result shorter than the length drawn.
      if (c != '\r' && c != '\n') s += c;
    }
    return s;
  }

  // Fields of odd kinds: long digit runs, blanks, impossible dates, markers.
  std::string OddFields(year_month_day today) {
    static const char* const kOdd[] = {"", " ", "99999999999999999999", "999999999", "2147483648",
                                       "000000000", "99999", "24:00", "2400", "7x30", ":", "31.2.2026",
                                       "0.0.0", "1.1.99999", "29.2.2027", "\xC2\xA4", "*", "Daily*\xC2\xA4",
                                       "Wo", "Da", "/", "C:\\", "-1", "+5"};
    // Half the lines start with a serial close to today, so that their odd later fields are
    // reached and not skipped because of field 1.
    std::string s = Chance(50) ? std::to_string(DaySerial(today) + Int(-3, 3)) : kOdd[Int(0, std::size(kOdd) - 1)];
    for (int n = Int(0, 12); n > 0; --n) s += std::string("\t") + kOdd[Int(0, std::size(kOdd) - 1)];
    return s;
  }

  // The length runs from nothing to the whole line, so a cut may fall inside a field or between
  // the two bytes of a character.
  std::string Cut(const std::string& line) { return line.substr(0, Int(0, line.size())); }

 private:
  std::mt19937 rng_;
};

// Goes by ReadLineSerial's verdict on field 1 alone; the number it reads is not needed.
bool IsPassAlert(const std::string& line) {
  int serial = 0;
  return ReadLineSerial(AlertField(SplitAlertFields(line), 1), serial);
}

// Counts copies instead of collecting a set, so losing one of two equal lines shows up while a
// change of order does not. The filter is a plain function pointer, so a lambda passed here must
// not capture anything.
std::map<std::string, int> CountOf(const std::vector<std::string>& lines, bool (*keep)(const std::string&)) {
  std::map<std::string, int> m;
  for (const auto& l : lines)
    if (keep(l)) ++m[l];
  return m;
}

// An alert whose field 2 holds a time: digits, or hh:mm.
bool LooksCurrent(const std::string& line) {
  auto f = SplitAlertFields(line);
  std::string f2 = TrimLine(AlertField(f, 2));
  // For "07:30" the colon is at index 2, and joining the parts around it gives "0730", which is
  // all digits. "7x30" passes neither form.
  bool time = astro::IsDigitsOnly(f2) ||
              (f2.size() == 5 && f2[2] == ':' && astro::IsDigitsOnly(f2.substr(0, 2) + f2.substr(3)));
  return astro::IsDigitsOnly(TrimLine(AlertField(f, 1))) && time;
}

}  // namespace

TEST(AlertFuzz, ThePassKeepsEveryLineAndFiresEachOnce) {
  struct Moment {
    LocalDateTime now;
    bool finnish;
  };
  // The moments include both ends of a day, a leap day and the last minute of a year, where a next
  // date is most easily wrong.
  const Moment moments[] = {
      {AtMon(0, 0), false},  {AtMon(7, 30), true},  {AtMon(12, 5), false},
      {AtMon(23, 59), true}, {At(2028y / February / 29, 8, 0), true},
      {At(2026y / December / 31, 23, 59), false},
  };
  // One generator serves all the moments, so each of them gets different lines.
  LineMaker make(20260316);
  std::size_t firedTotal = 0, goneTotal = 0;
  for (const Moment& mo : moments) {
    platform::FixedLocale loc{"d.M.yyyy"};
    if (mo.finnish) loc.Finnish();
    year_month_day today = year{mo.now.year} / mo.now.month / mo.now.day;
    std::vector<std::string> lines;
    std::map<std::string, bool> once;  // tag -> goes when it fires
    std::map<std::string, std::vector<std::string>> tails;  // tag -> fields 4 on
    for (int i = 0; i < 600; ++i) {
      switch (make.Int(0, 4)) {
        case 0: {
          bool o = false;
          auto f = make.Valid(today, i, o, mo.now.hour * 60 + mo.now.minute);
          // The closing bracket keeps "<id1>" from being found inside "<id12>".
          std::string tag = "<id" + std::to_string(i) + ">";
          once[tag] = o;
          tails[tag] = std::vector<std::string>(f.begin() + 3, f.end());
          lines.push_back(JoinAlertFields(f));
          break;
        }
        case 1: {
          bool o = false;
          auto f = make.Valid(today, i, o);
          // Takes the tag out, and the line is not entered in the maps, because a cut may leave
          // too little to predict what becomes of it. It is covered only by the checks on all
          // lines.
          f[6] = "cut";
          lines.push_back(make.Cut(JoinAlertFields(f)));
          break;
        }
        case 2: lines.push_back(make.RandomBytes()); break;
        default: lines.push_back(make.OddFields(today)); break;
      }
    }
    std::string at = std::to_string(mo.now.year) + "-" + std::to_string(mo.now.month) + "-" +
                     std::to_string(mo.now.day) + " " + std::to_string(mo.now.hour * 100 + mo.now.minute);

    AlertPassState state;
    // Declared outside the macro, which runs its statement in a block of its own.
    AlertPassResult r;
    ASSERT_NO_THROW(r = RunAlertPass(lines, mo.now, state)) << at;
    // Lines that are not alerts come back as they were.
    auto notAlert = [](const std::string& l) { return !IsPassAlert(l); };
    // Only the number of copies is compared, so the pass is free to reorder lines.
    EXPECT_EQ(CountOf(r.lines, notAlert), CountOf(lines, notAlert)) << at;
    // Every valid line is still there unless it fired as a one-time alert.
    for (const auto& [tag, goes] : once) {
      int kept = 0, fired = 0;
      std::vector<std::string> tail;
      for (const auto& l : r.lines)
        if (l.find(tag) != std::string::npos) {
          ++kept;
          auto f = SplitAlertFields(l);
          // A line with fewer than three fields would put the start past the end, so the offset is
          // capped at the size.
          tail.assign(f.begin() + std::min<std::size_t>(3, f.size()), f.end());
        }
      for (const auto& l : r.fired) fired += l.find(tag) != std::string::npos;
      EXPECT_LE(fired, 1) << at << " " << tag;
      // A fired one-time alert must be gone; otherwise exactly one copy is expected, so both a
      // lost and a doubled line fail.
      EXPECT_EQ(kept, fired && goes ? 0 : 1) << at << " " << tag;
      if (kept == 1) {
        // The pass may rewrite the first three fields when it moves an alert on, but fields 4
        // onward have to come back untouched.
        EXPECT_EQ(tail, tails[tag]) << at << " " << tag;
      }
    }
    // Lines may vanish only by firing. The sizes are unsigned, so if lines were added the
    // difference would wrap to a huge number and fail here too.
    EXPECT_LE(lines.size() - r.lines.size(), r.fired.size()) << at;
    firedTotal += r.fired.size();
    goneTotal += lines.size() - r.lines.size();
    // The same minute again, even without the memory of the first pass: nothing
    // fires twice and nothing more changes.
    AlertPassState fresh;
    AlertPassResult again;
    ASSERT_NO_THROW(again = RunAlertPass(r.lines, mo.now, fresh)) << at;
    // With a new state, only the returned lines can show that an alert is done, as after a restart
    // within the same minute.
    EXPECT_TRUE(again.fired.empty()) << at << " " << (again.fired.empty() ? "" : again.fired[0]);
    EXPECT_FALSE(again.changed) << at;
    EXPECT_EQ(again.lines, r.lines) << at;
  }
  // The mix is meant to fire alerts and delete one-time ones, not only skip lines.
  EXPECT_GT(firedTotal, 100u);
  EXPECT_GT(goneTotal, 10u);
}

TEST(AlertFuzz, CheckAlertFileConvertsOrLeavesEveryLine) {
  platform::FixedLocale fi{"d.M.yyyy"};
  fi.Finnish();
  LineMaker make(1631);
  auto dir = MakeTempDir("fuzzCheck");
  auto file = dir / "Kaprol3.txt";
  int converted = 0, unchanged = 0;
  for (int round = 0; round < 12; ++round) {
    // Rounds 0, 4 and 8 use the current order and the other nine the old one. Odd rounds, which
    // are all old order, are written with CR LF.
    bool oldOrder = round % 4 != 0;
    std::vector<std::string> lines;
    for (int i = 0; i < 250; ++i) {
      bool o = false;
      auto f = make.Valid(kMon, i, o);
      if (oldOrder) {
        std::swap(f[1], f[2]);
        // A time in field 3 is what marks the old order, so a missing one is filled in.
        if (f[2].empty()) f[2] = "0730";
      }
      std::string line;
      switch (make.Int(0, 4)) {
        case 0: case 1: line = JoinAlertFields(f); break;
        case 2: line = make.Cut(JoinAlertFields(f)); break;
        case 3: line = make.RandomBytes(); break;
        default: line = make.OddFields(kMon); break;
      }
      // In an old-order file one alert with a time in field 2 would mark the
      // whole file as current; such lines are left to the other rounds.
      if (oldOrder && LooksCurrent(line)) continue;
      lines.push_back(line);
    }
    std::string bytes;
    for (const auto& l : lines) bytes += l + (round % 2 ? "\r\n" : "\n");
    WriteBytes(file, bytes);
    // Clears the backup of an earlier round, so that the one compared below must come from this
    // round. A missing file is no error for remove.
    std::filesystem::remove(dir / "Kaprol3.~txt");
    std::vector<std::string> in;
    // Read before the check may rewrite the file. The expected result is built from these lines
    // and not from the generated ones, because random bytes may read back differently.
    ASSERT_TRUE(ReadAlertLines(file, in));

    CheckAlertFileResult res;
    ASSERT_NO_THROW(res = CheckAlertFile(file)) << round;
    ASSERT_NE(res.status, CheckAlertFileResult::Status::Failed) << round << res.message;
    if (res.status == CheckAlertFileResult::Status::Unchanged) {
      ++unchanged;
      EXPECT_EQ(ReadBytes(file), bytes) << round;
      // Some lines are cut or random, so the round number does not decide what is right; the order
      // detector has to agree that there was nothing to convert.
      EXPECT_NE(DetectAlertFileOrder(in), AlertFileOrder::Old) << round;
      continue;
    }
    ++converted;
    EXPECT_EQ(ReadBytes(dir / "Kaprol3.~txt"), bytes) << round;
    // Every alert has fields 2 and 3 exchanged; every other line that holds
    // anything is kept as it was; only lines of nothing but blanks go.
    std::vector<std::string> want;
    for (const auto& l : in) {
      if (TrimLine(l).empty()) continue;
      auto f = SplitAlertFields(l);
      // Without a serial of digits only, the line is no alert and is kept whole, outer blanks
      // included.
      if (!astro::IsDigitsOnly(TrimLine(AlertField(f, 1)))) {
        want.push_back(l);
        continue;
      }
      // The three leading fields are trimmed and missing ones read as empty, so a line of just
      // "46097" is expected back as "46097" with two TABs. Later fields are copied as they are.
      std::vector<std::string> n = {TrimLine(AlertField(f, 1)), TrimLine(AlertField(f, 3)),
                                    TrimLine(AlertField(f, 2))};
      for (std::size_t i = 3; i < f.size(); ++i) n.push_back(f[i]);
      want.push_back(JoinAlertFields(n));
    }
    std::vector<std::string> out;
    ASSERT_TRUE(ReadAlertLines(file, out));
    // The converted file has an order of its own, so both sides are sorted by bytes; duplicates
    // still count.
    std::sort(want.begin(), want.end());
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, want) << round;
  }
  EXPECT_GT(converted, 0);
  EXPECT_GT(unchanged, 0);
}

namespace {

// Walks a fake clock minute by minute over [from, to] (UT), one pass a
// minute with every save succeeding; returns "hh:mm message" per alert and
// leaves the lines as the last pass wrote them.
std::vector<std::string> WalkMinutes(std::vector<std::string>& lines, sys_seconds from, sys_seconds to) {
  platform::FakeClock clock{system_clock::time_point(from)};
  AlertPassState state;
  std::vector<std::string> fired;
  // The steps are in UT, so a local hour that is skipped or repeated comes about by itself from
  // the time zone.
  for (auto t = from; t <= to; t += minutes(1)) {
    clock.Set(system_clock::time_point(t));
    LocalDateTime now = LocalNow();
    auto r = RunAlertPass(lines, now, state);
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", now.hour, now.minute);
    for (const auto& m : Messages(r)) fired.push_back(std::string(hhmm) + " " + m);
    // The next pass has to see the moved serials, or it would judge the old lines again.
    lines = r.lines;
    // Stands for the successful save, so the next pass cannot lean on this list to hold an alert
    // back.
    state.firedUnsaved.clear();
  }
  return fired;
}

}  // namespace

TEST(AlertPassClockChange, SkippedTimesFireOnceWhenTheClockShowsAgain) {
  testsupport::ZoneGuard zone{"Europe/Helsinki"};
  platform::FixedLocale en{"d.M.yyyy"};
  auto daily = [](year_month_day d, const char* time) {
    return S(d) + "\t" + time + "\tDaily\t1\tb.wav\t\tat " + time;
  };
  // 28 March 2027: 02:59 is followed by 04:00 (00:59 and 01:00 UT).
  constexpr year_month_day spring = 2027y / March / 28;
  int from = 0, to = 0;
  EXPECT_TRUE(SkippedLocalTimes(spring, from, to));
  // The limits are hhmm numbers, not minutes: 300 is 03:00, and 400 is the first time the clock
  // shows again.
  EXPECT_EQ(from, 300);
  EXPECT_EQ(to, 400);
  EXPECT_FALSE(SkippedLocalTimes(2027y / March / 27, from, to));
  // A repeated hour leaves no local time out, so the autumn change counts as no gap.
  EXPECT_FALSE(SkippedLocalTimes(2027y / October / 31, from, to));
  std::vector<std::string> lines = {daily(spring, "0259"), daily(spring, "0300"),
                                    daily(spring, "0330"), daily(spring, "0400")};
  // The walk passes through local 02:58, 02:59, 04:00 and 04:01. The alarms at 03:00 and 03:30
  // have no minute of their own and fire at 04:00, together with the one set for it.
  auto fired = WalkMinutes(lines, sys_days(spring) + hours(0) + minutes(58),
                           sys_days(spring) + hours(1) + minutes(1));
  EXPECT_EQ(fired, (std::vector<std::string>{"02:59 at 0259", "04:00 at 0300", "04:00 at 0330",
                                             "04:00 at 0400"}));

  // 31 October 2027: 03:00-03:59 comes twice (04:00 summer time is 03:00 again).
  constexpr year_month_day autumn = 2027y / October / 31;
  lines = {daily(autumn, "0300"), daily(autumn, "0330")};
  // Runs from local 01:58 to 04:01 and meets 03:00 twice, at 00:00 and 01:00 UT. Each alarm must
  // fire at the first showing and stay quiet at the second.
  fired = WalkMinutes(lines, sys_days(autumn) - hours(1) - minutes(2),
                      sys_days(autumn) + hours(2) + minutes(1));
  EXPECT_EQ(fired, (std::vector<std::string>{"03:00 at 0300", "03:30 at 0330"}));
}

TEST(AlertPassClockChange, SkippedTimesThatRunToMidnightFireAtTheNextDaysStart) {
  platform::FixedLocale en{"d.M.yyyy"};
  auto line = [](year_month_day d, const char* time, const std::string& spec, const char* text) {
    return S(d) + "\t" + time + "\t" + spec + "\t1\tb.wav\t\t" + text;
  };
  struct Case {
    const char* zone;
    year_month_day day;  // its last local minute before the change
    int skippedFrom, skippedTo;
    sys_seconds from, to;  // UT
    std::vector<std::string> lines;
    std::vector<std::string> fired;  // sorted
  };
  // Nuuk, Saturday 27 March 2027: 22:59 is followed by Sunday 00:00.
  constexpr year_month_day nuuk = 2027y / March / 27;
  // Havana, Saturday 13 March 2027: 23:59 is followed by Sunday 01:00.
  constexpr year_month_day havana = 2027y / March / 13;
  constexpr year_month_day havanaNext = 2027y / March / 14;
  const Case cases[] = {
      {"America/Nuuk", nuuk, 2300, 2400,
       sys_days(2027y / March / 28) + minutes(55), sys_days(2027y / March / 28) + hours(1) + minutes(25),
       {line(nuuk, "2259", "Daily", "daily 2259"), line(nuuk, "2300", "Daily", "daily 2300"),
        line(nuuk, "2330", "Saturday", "saturday 2330"), line(nuuk, "2359", "Daily\xC2\xA4", "whole day 2359"),
        line(nuuk, "2330", "27.3.2027*", "once 2330"), line(nuuk, "2345", "27.3.2027", "yearly 2345")},
       {"00:00 daily 2300", "00:00 once 2330", "00:00 saturday 2330", "00:00 whole day 2359",
        "00:00 yearly 2345", "22:59 daily 2259"}},
      {"America/Havana", havanaNext, 0, 100,
       sys_days(havanaNext) + hours(4) + minutes(58), sys_days(havanaNext) + hours(5) + minutes(5),
       {line(havana, "2359", "Daily", "daily 2359"), line(havanaNext, "0000", "Daily", "daily 0000"),
        line(havanaNext, "0030", "14.3.2027*", "once 0030")},
       {"01:00 daily 0000", "01:00 once 0030", "23:59 daily 2359"}},
  };
  for (const Case& c : cases) {
    // Has to be in force before the calls below, which work in local time.
    testsupport::ZoneGuard zone{c.zone};
    int from = 0, to = 0;
    EXPECT_TRUE(SkippedLocalTimes(c.day, from, to)) << c.zone;
    EXPECT_EQ(from, c.skippedFrom) << c.zone;
    EXPECT_EQ(to, c.skippedTo) << c.zone;
    // The walk overwrites its lines, and the cases must stay intact because the first one is used
    // again after the loop.
    std::vector<std::string> lines = c.lines;
    auto fired = WalkMinutes(lines, c.from, c.to);
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, c.fired) << c.zone;
  }
  // Fired for Saturday, each line is due again on its next day, not a day later.
  testsupport::ZoneGuard zone{"America/Nuuk"};
  std::vector<std::string> lines = cases[0].lines;
  WalkMinutes(lines, cases[0].from, cases[0].to);
  std::vector<std::string> serials;
  for (const auto& l : lines) serials.push_back(AlertField(SplitAlertFields(l), 1) + " " + AlertField(SplitAlertFields(l), 7));
  std::sort(serials.begin(), serials.end());
  // Five of the six lines are left, as the one-time alert went when it fired. The daily ones are
  // due on Sunday although they fired on Sunday at 00:00, because that firing counted for
  // Saturday. The yearly entry has two blanks: one written after its serial, one added when the
  // text was joined.
  EXPECT_EQ(serials, (std::vector<std::string>{S(nuuk, 1) + " daily 2259", S(nuuk, 1) + " daily 2300",
                                               S(nuuk, 1) + " whole day 2359", S(nuuk, 7) + " saturday 2330",
                                               S(2028y / March / 27) + "  yearly 2345"}));
}

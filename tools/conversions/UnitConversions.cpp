/*
 * Turns the text typed for a group into the result texts shown beside it. ConvertGroup parses the
 * text once and hands the number to one function for each group, which picks its formulas by the
 * index of the unit button. The arithmetic stays in exact fractions over the shared constants, and
 * Q rounds only when the text is made. Beaufort numbers go through the table of whole knot bands
 * instead, read by index in one direction and searched in the other. Row numbers, unit names and
 * case labels depend on each other's order and must change together.
 */
#include "UnitConversions.h"

#include <array>
#include <functional>

namespace units {
namespace {

using platform::ExactNumber;

// The text must be a valid number, because the parsed result is dereferenced without a test. Use
// it for literals; typed text goes through ConvertGroup, which tests it.
ExactNumber N(const char* text) { return *platform::ReadExactNumber(text); }
ExactNumber N(long whole) { return ExactNumber(whole); }

// Exact definitions.
const ExactNumber kInchM = N("0.0254");
const ExactNumber kFootM = N("0.3048");
const ExactNumber kNauticalMileM = N(1852);
const ExactNumber kKnotKmh = N("1.852");
const ExactNumber kKmhMs = N("3.6");
// Must stay below the two constants it divides: constants of one file that are initialized at run
// time are set up in the order they are written.
const ExactNumber kKnotMs = kKnotKmh / kKmhMs;           // 1852 / 3600
const ExactNumber kMmHgMb = N("1.33322387415");          // 133.322387415 Pa
const ExactNumber kInchHgMmHg = N("25.4");
const ExactNumber kOunceG = N("28.349523125");
// Agrees exactly with the ounce above: 16 * 28.349523125 g = 453.59237 g. Changing one of them
// alone would make pounds and ounces disagree.
const ExactNumber kPoundKg = N("0.45359237");
const ExactNumber kPoundOunces = N(16);
const ExactNumber kUsGallonL = N("3.785411784");         // 231 cubic inches
const ExactNumber kImperialGallonL = N("4.54609");
// 180 / pi, to far more digits than any result shows.
const ExactNumber kDegreesPerRadian = N("57.295779513082320876798154814105");
const ExactNumber kOneHundred = N(100);

// The exact value rounded once, at the decimals shown: a value rounded at
// fewer places and padded, or rounded twice, would show digits it does not have.
// A longer text is written with an exponent: no screen shows hundreds of
// digits, and the window is never wider than the screen for one value.
constexpr size_t kLongestFixed = 30;
constexpr int kExponentDecimals = 14;

// Only values of many whole digits come here: decimals are at most four.
std::string WithExponent(const ExactNumber& v) {
  const ExactNumber size = v.Abs();
  const mpz_class whole = size.Fraction().get_num() / size.Fraction().get_den();
  unsigned long exponent = whole.get_str().size() - 1;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, exponent);
  std::string mantissa = (size / ExactNumber(mpq_class(scale))).ToFixed(kExponentDecimals);
  // The mantissa is below 10 before rounding and has one digit before its point, so a text
  // starting with "10" can only be a carry; 1.05 starts with "1.".
  if (mantissa.starts_with("10")) {  // 9.99... rounded up
    ++exponent;
    mantissa = "1";
  }
  // Drops the padding zeros, 1.20000000000000 to 1.2, and then a bare point. The "1" left by a
  // carry has no point and is passed over.
  if (mantissa.find('.') != std::string::npos) {
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return (v.Sign() < 0 ? "-" : "") + mantissa + "e+" + std::to_string(exponent);
}

// The limit counts the sign and the point too: with two decimals, a positive value of 27 whole
// digits still fits in 30 characters. The exponent form starts again from the exact value, not
// from the rounded text.
std::string Q(const ExactNumber& v, int decimals) {
  std::string text = v.ToFixed(decimals);
  return text.size() <= kLongestFixed ? text : WithExponent(v);
}

// Metres from one metre on, centimetres below. The size decides, so a
// negative value takes the unit of its positive; 0 is shown in centimetres.
bool BelowOneMetre(const ExactNumber& metres) { return metres.Abs() < N(1); }

// Both ends belong to the band and are whole knots.
struct Band {
  int low;
  std::optional<int> high;  // none: the top band is open
};
// The index is the Beaufort number. Each band starts one knot after the previous one ends, and
// only the last may be open, since KnotsToBeaufort reads the upper end of the others without a
// test.
constexpr std::array<Band, 13> kBands{{{0, 0}, {1, 3}, {4, 6}, {7, 10}, {11, 15}, {16, 21}, {22, 27},
                                       {28, 33}, {34, 40}, {41, 47}, {48, 55}, {56, 63}, {64, std::nullopt}}};

GroupResult Rows(std::initializer_list<ResultRow> rows) { return GroupResult{rows, std::nullopt, ""}; }

// Unit 0 reads x as Celsius: 100 gives 1.8 * 100 + 32 = 212. Otherwise x is Fahrenheit: 100 gives
// 68 * 5 / 9 = 37.8, shown as 38.
GroupResult Temperature(int unit, const ExactNumber& x) {
  if (unit == 0) return Rows({{1, Q(N("1.8") * x + N(32), 0), "Fahrenheit"}});
  return Rows({{1, Q((x - N(32)) * N(5) / N(9), 0), "Celsius"}});
}

GroupResult Beaufort(const ExactNumber& x) {
  GroupResult r;
  const mpz_class whole = [&] {
    mpz_class n;
    // Division that truncates toward zero, so 4.7 becomes 4 and 12.9 is still on the scale as 12.
    mpz_tdiv_q(n.get_mpz_t(), x.Fraction().get_num_mpz_t(), x.Fraction().get_den_mpz_t());
    return n;
  }();
  // The new text is whole, so the recount it starts asks for no further rewrite. For 13.5 both the
  // rewrite and the message are set; the window handles the rewrite first and returns, so the
  // message comes once, from the recount with 13.
  if (x > ExactNumber(mpq_class(whole))) r.rewrite = whole.get_str();
  std::string knots, ms, kmh;
  if (whole == 0) {
    // Calm is written as a plain "0"; the band texts would give "0 - 0" and "0.0 - 0.0".
    knots = ms = kmh = "0";
  } else if (whole >= 1 && whole <= 12) {
    // The range test above must come first: it keeps the index inside the table and the conversion
    // to an unsigned number exact.
    const Band& b = kBands[whole.get_ui()];
    const BandTexts t = BeaufortBandTexts(b.low, b.high);
    knots = t.knots;
    ms = t.ms;
    kmh = t.kmh;
  } else {
    // The values stay empty but the rows below keep their unit names, unlike text that is no
    // number, which empties both.
    r.message = kScaleMessage;
  }
  r.rows = {{2, knots, "knots"}, {3, ms, "m/s"}, {8, kmh, "km/h"}};
  return r;
}

GroupResult Speed(int unit, const ExactNumber& x) {
  switch (unit) {
    case 0:  // knots
      // Below one knot the Beaufort number is 0 without a lookup, because the lookup rounds: 0.6
      // knots would become 1 and count as Beaufort 1. The cases for m/s and km/h have their own
      // limits near one knot, 0.5 m/s (0.97 knots) and 1.9 km/h (1.03 knots).
      return Rows({{2, Q(x * kKnotMs, 1), "m/s"},
                   {3, Q(x * kKnotKmh, 1), "km/h"},
                   {8, x < N(1) ? "0" : KnotsToBeaufort(x), "beaufort"}});
    case 1:  // m/s
      return Rows({{2, Q(x / kKnotMs, 1), "knots"},
                   {3, Q(x * kKmhMs, 1), "km/h"},
                   {8, x < N("0.5") ? "0" : KnotsToBeaufort(x / kKnotMs), "beaufort"}});
    case 2:  // km/h
      return Rows({{2, Q(x / kKnotKmh, 1), "knots"},
                   {3, Q(x / kKmhMs, 1), "m/s"},
                   {8, x < N("1.9") ? "0" : KnotsToBeaufort(x / kKnotKmh), "beaufort"}});
    default:
      return Beaufort(x);
  }
}

GroupResult Length(int unit, const ExactNumber& x) {
  switch (unit) {
    case 0: {  // inches; metres from one metre on
      // Kept in metres for all the rows below. 39 inches are 0.9906 m and show as 99.06 cm; 40
      // inches are 1.016 m and show as 1.02 m.
      const ExactNumber m = x * kInchM;
      return Rows({{4, Q(x / N(12), 2), "feet"},
                   BelowOneMetre(m) ? ResultRow{5, Q(m * kOneHundred, 2), "cm"} : ResultRow{5, Q(m, 2), "m"},
                   {15, Q(m / kNauticalMileM, 3), "NM"}});
    }
    case 1: {  // feet
      const ExactNumber m = x * kFootM;
      return Rows({{4, Q(x * N(12), 2), "inches"},
                   BelowOneMetre(m) ? ResultRow{5, Q(m * kOneHundred, 2), "cm"} : ResultRow{5, Q(m, 2), "m"},
                   {15, Q(m / kNauticalMileM, 3), "NM"}});
    }
    case 2:  // meters
      return Rows({{4, Q(x / kInchM, 2), "inches"},
                   {5, Q(x / kFootM, 2), "feet"},
                   {15, Q(x / kNauticalMileM, 3), "NM"}});
    default:  // NM
      // One decimal is enough for such large numbers: 1 NM gives 72913.4 inches and 6076.1 feet.
      return Rows({{4, Q(x * kNauticalMileM / kInchM, 1), "inches"},
                   {5, Q(x * kNauticalMileM / kFootM, 1), "feet"},
                   {15, Q(x * kNauticalMileM, 2), "meters"}});
  }
}

GroupResult Pressure(int unit, const ExactNumber& x) {
  switch (unit) {
    case 0:  // mmHg
      // 760 mmHg gives 1013.3 mb and 29.921 IM.
      return Rows({{6, Q(x * kMmHgMb, 1), "mb"}, {7, Q(x / kInchHgMmHg, 3), "IM"}});
    case 1:  // mb
      return Rows({{6, Q(x / kMmHgMb, 2), "mmHg"}, {7, Q(x / kMmHgMb / kInchHgMmHg, 3), "IM"}});
    default:  // IM
      return Rows({{6, Q(x * kInchHgMmHg, 2), "mmHg"}, {7, Q(x * kInchHgMmHg * kMmHgMb, 1), "mb"}});
  }
}

GroupResult Mass(int unit, const ExactNumber& x) {
  // Grams to kilograms, so that the kilograms case can divide by it: 1 kg gives 35.3 ounces.
  const ExactNumber ounceKg = kOunceG / N(1000);
  switch (unit) {
    case 0:  // ounces
      return Rows({{9, Q(x / kPoundOunces, 3), "pounds"}, {10, Q(x * kOunceG, 1), "grams"}});
    case 1:  // pounds
      return Rows({{9, Q(x * kPoundOunces, 1), "ounces"}, {10, Q(x * kPoundKg, 3), "kilograms"}});
    default:  // kilograms
      return Rows({{9, Q(x / ounceKg, 1), "ounces"}, {10, Q(x / kPoundKg, 2), "pounds"}});
  }
}

GroupResult Volume(int unit, const ExactNumber& x) {
  switch (unit) {
    case 0:  // USgallons
      // Gallons convert through litres, which costs no accuracy with exact fractions: 1 gives
      // 3.785411784 / 4.54609, shown as 0.83.
      return Rows({{11, Q(x * kUsGallonL / kImperialGallonL, 2), "BIgallons"},
                   {12, Q(x * kUsGallonL, 2), "liters"}});
    case 1:  // BIgallons
      return Rows({{11, Q(x * kImperialGallonL / kUsGallonL, 2), "USgallons"},
                   {12, Q(x * kImperialGallonL, 2), "liters"}});
    default:  // liters
      return Rows({{11, Q(x / kUsGallonL, 3), "USgallons"}, {12, Q(x / kImperialGallonL, 3), "BIgallons"}});
  }
}

GroupResult Area(int unit, const ExactNumber& x) {
  // The switch to square metres tests the side's length, as the window always did.
  switch (unit) {
    case 0: {  // sq inch
      // The length factor is applied twice for an area; 10000 below is the number of square
      // centimetres in a square metre.
      const ExactNumber sqm = x * kInchM * kInchM;
      return Rows({{13, Q(x / N(144), 3), "sq feet"},
                   BelowOneMetre(x * kInchM) ? ResultRow{14, Q(sqm * N(10000), 2), "sq cm"}
                                             : ResultRow{14, Q(sqm, 2), "sq m"}});
    }
    case 1: {  // sq feet
      const ExactNumber sqm = x * kFootM * kFootM;
      return Rows({{13, Q(x * N(144), 2), "sq inches"},
                   BelowOneMetre(x * kFootM) ? ResultRow{14, Q(sqm * N(10000), 1), "sq cm"}
                                             : ResultRow{14, Q(sqm, 2), "sq m"}});
    }
    default:  // sq meter
      return Rows({{13, Q(x / (kInchM * kInchM), 2), "sq inches"}, {14, Q(x / (kFootM * kFootM), 2), "sq feet"}});
  }
}

GroupResult Angle(int unit, const ExactNumber& x) {
  // Minutes and seconds of arc in one degree. Radians go through degrees: 1 radian gives 57.30
  // degrees and 206264.806 seconds.
  const ExactNumber sixty = N(60), hour = N(3600);
  switch (unit) {
    case 0:  // degrees
      return Rows({{16, Q(x * sixty, 2), "minutes"},
                   {17, Q(x * hour, 0), "seconds"},
                   {18, Q(x / kDegreesPerRadian, 4), "radians"}});
    case 1:  // minutes
      return Rows({{16, Q(x / sixty, 3), "degrees"},
                   {17, Q(x * sixty, 0), "seconds"},
                   {18, Q(x / sixty / kDegreesPerRadian, 4), "radians"}});
    case 2:  // seconds
      return Rows({{16, Q(x / hour, 4), "degrees"},
                   {17, Q(x / sixty, 3), "minutes"},
                   {18, Q(x / hour / kDegreesPerRadian, 4), "radians"}});
    default:  // radians
      return Rows({{16, Q(x * kDegreesPerRadian, 2), "degrees"},
                   {17, Q(x * kDegreesPerRadian * sixty, 2), "minutes"},
                   {18, Q(x * kDegreesPerRadian * hour, 3), "seconds"}});
  }
}

}  // namespace

const std::vector<std::string>& UnitNames(Group g) {
  // Outer order is that of Group, inner order that of the case labels in the conversion functions.
  // The lists are static, so the returned references stay valid.
  static const std::vector<std::string> names[] = {
      {"Celsius", "Fahrenheit"},
      {"knots", "m/s", "km/h", "beaufort"},
      {"inches", "feet", "meters", "NM"},
      {"mmHg", "mb", "IM"},
      {"ounces", "pounds", "kilograms"},
      {"USgallons", "BIgallons", "liters"},
      {"sq inch", "sq feet", "sq meter"},
      {"degrees", "minutes", "seconds", "radians"},
  };
  return names[static_cast<int>(g)];
}

const std::vector<int>& ResultRows(Group g) {
  // Numbers 1 to 18 each occur once, so no two groups write to the same row. The order within a
  // group is the order of its columns from left to right.
  static const std::vector<int> rows[] = {{1},        {2, 3, 8}, {4, 5, 15}, {6, 7},
                                          {9, 10},    {11, 12},  {13, 14},   {16, 17, 18}};
  return rows[static_cast<int>(g)];
}

GroupResult ConvertGroup(Group g, int unit, const std::string& text) {
  const auto x = platform::ReadExactNumber(text);
  if (!x) {
    GroupResult r;
    // Rows are still returned, with empty texts, so that the window clears what an earlier number
    // left there.
    for (int row : ResultRows(g)) r.rows.push_back({row, "", ""});
    return r;
  }
  switch (g) {
    case Group::Temperature: return Temperature(unit, *x);
    case Group::Speed: return Speed(unit, *x);
    case Group::Length: return Length(unit, *x);
    case Group::Pressure: return Pressure(unit, *x);
    case Group::Mass: return Mass(unit, *x);
    case Group::Volume: return Volume(unit, *x);
    case Group::Area: return Area(unit, *x);
    case Group::Angle: return Angle(unit, *x);
  }
  // Reached only if g holds none of the enumerators.
  return {};
}

std::string KnotsToBeaufort(const platform::ExactNumber& knots) {
  // Rounding comes first because the bands have gaps between whole knots: 3.4 lies in none. 3.5
  // becomes 4, Beaufort 2; 6.5 becomes 6, also Beaufort 2.
  const mpz_class n = knots.RoundHalfEven();
  if (n >= kBands.back().low) return "12";
  // Leaves out the open top band, whose upper end is empty; it was handled above.
  for (size_t b = 0; b + 1 < kBands.size(); ++b)
    if (n >= kBands[b].low && n <= *kBands[b].high) return std::to_string(b);
  // Negative winds fall through to here.
  return "0";
}

std::string KnotsToMsText(const platform::ExactNumber& knots) { return Q(knots * kKnotMs, 1); }
std::string KnotsToKmhText(const platform::ExactNumber& knots) { return Q(knots * kKnotKmh, 1); }

BandTexts BeaufortBandTexts(int low, std::optional<int> high) {
  const ExactNumber l(static_cast<long>(low));
  // The top band gives "64 -", "32.9 -" and "118.5 -".
  if (!high) return {std::to_string(low) + " -", KnotsToMsText(l) + " -", KnotsToKmhText(l) + " -"};
  const ExactNumber h(static_cast<long>(*high));
  // Each end is converted on its own from whole knots, so neighbouring bands do not touch in m/s:
  // Beaufort 4 ends at 7.7 and 5 starts at 8.2.
  return {std::to_string(low) + " - " + std::to_string(*high),
          KnotsToMsText(l) + " - " + KnotsToMsText(h), KnotsToKmhText(l) + " - " + KnotsToKmhText(h)};
}

}  // namespace units

/*
 * Table-driven tests that compare the exact text of conversion results. A case names a group, an
 * input unit and the typed text; Check looks up the unit's index, runs ConvertGroup and compares
 * row count, row numbers, values and unit labels. The tests that don't fit this pattern (mirrored
 * signs, Beaufort input, unreadable text) call ConvertGroup directly. No state is shared between
 * tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "UnitConversions.h"

using namespace units;

namespace {

// Values are compared as text, so the number of decimals is part of the expectation: "1.0" and "1"
// are different results. The input's own unit has no row: knots lists m/s, km/h and beaufort.
struct Case {
  Group group;
  const char* unit;
  const char* input;
  std::vector<std::pair<std::string, std::string>> rows;  // value, unit, in row order
};

// Takes input names, which can differ from the labels in the result: a length is entered in
// "meters" but may come back in "m", an area in "sq inch" comes back in "sq inches". An unknown
// name records a failure and returns 0, so the case still runs, with the group's first unit.
int UnitIndex(Group g, const std::string& name) {
  const auto& names = UnitNames(g);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  ADD_FAILURE() << name;
  return 0;
}

// The ASSERT below leaves only this function, so the caller's loop goes on to its next case after
// a wrong row count. ASSERT macros also need the function to return void.
void Check(const Case& c) {
  const GroupResult r = ConvertGroup(c.group, UnitIndex(c.group, c.unit), c.input);
  // The counts must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(r.rows.size(), c.rows.size()) << c.unit << " " << c.input;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    EXPECT_EQ(r.rows[i].row, ResultRows(c.group)[i]);
    EXPECT_EQ(r.rows[i].value, c.rows[i].first) << c.input << " " << c.unit << " row " << r.rows[i].row;
    EXPECT_EQ(r.rows[i].unit, c.rows[i].second) << c.input << " " << c.unit << " row " << r.rows[i].row;
  }
  // Rows alone don't prove success, since out-of-scale Beaufort input also returns rows, together
  // with a message. Such input therefore can't go through Check.
  EXPECT_TRUE(r.message.empty());
}

}  // namespace

TEST(UnitConversionsTest, TemperatureSpeedAndLength) {
  // The Beaufort result can't be had by converting to knots first: 0.5 m/s is about 0.97 knots and
  // gives force 1, while 1.85 km/h is about 0.999 knots and gives force 0. Each input unit has its
  // own threshold. Temperatures are rounded to whole degrees: 166 Fahrenheit is 134 * 5 / 9 =
  // 74.4, shown as 74. Metric lengths switch from cm to m with size: 30 inches read 76.20 cm, 50
  // inches 1.27 m.
  const Case cases[] = {
      {Group::Temperature, "Celsius", "100", {{"212", "Fahrenheit"}}},
      {Group::Temperature, "Fahrenheit", "212", {{"100", "Celsius"}}},
      {Group::Temperature, "Fahrenheit", "166", {{"74", "Celsius"}}},
      {Group::Temperature, "Celsius", "-40", {{"-40", "Fahrenheit"}}},
      {Group::Speed, "knots", "10", {{"5.1", "m/s"}, {"18.5", "km/h"}, {"3", "beaufort"}}},
      {Group::Speed, "knots", "0.9", {{"0.5", "m/s"}, {"1.7", "km/h"}, {"0", "beaufort"}}},
      {Group::Speed, "m/s", "0.4", {{"0.8", "knots"}, {"1.4", "km/h"}, {"0", "beaufort"}}},
      {Group::Speed, "m/s", "0.5", {{"1.0", "knots"}, {"1.8", "km/h"}, {"1", "beaufort"}}},
      {Group::Speed, "m/s", "40", {{"77.8", "knots"}, {"144.0", "km/h"}, {"12", "beaufort"}}},
      {Group::Speed, "km/h", "1.85", {{"1.0", "knots"}, {"0.5", "m/s"}, {"0", "beaufort"}}},
      {Group::Speed, "km/h", "1.9", {{"1.0", "knots"}, {"0.5", "m/s"}, {"1", "beaufort"}}},
      // The top band has no upper end.
      {Group::Speed, "beaufort", "12", {{"64 -", "knots"}, {"32.9 -", "m/s"}, {"118.5 -", "km/h"}}},
      {Group::Speed, "beaufort", "11", {{"56 - 63", "knots"}, {"28.8 - 32.4", "m/s"}, {"103.7 - 116.7", "km/h"}}},
      {Group::Speed, "beaufort", "0", {{"0", "knots"}, {"0", "m/s"}, {"0", "km/h"}}},
      {Group::Length, "inches", "50", {{"4.17", "feet"}, {"1.27", "m"}, {"0.001", "NM"}}},
      {Group::Length, "inches", "30", {{"2.50", "feet"}, {"76.20", "cm"}, {"0.000", "NM"}}},
      {Group::Length, "feet", "1", {{"12.00", "inches"}, {"30.48", "cm"}, {"0.000", "NM"}}},
      {Group::Length, "feet", "10", {{"120.00", "inches"}, {"3.05", "m"}, {"0.002", "NM"}}},
      {Group::Length, "meters", "1", {{"39.37", "inches"}, {"3.28", "feet"}, {"0.001", "NM"}}},
      {Group::Length, "NM", "1", {{"72913.4", "inches"}, {"6076.1", "feet"}, {"1852.00", "meters"}}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(UnitConversionsTest, PressureMassVolumeAreaAndAngle) {
  // The decimals depend on the pair of units, not on the result unit alone: seconds read "3600"
  // from degrees but "206264.806" from radians. Areas switch units as lengths do: 10 sq feet are
  // 9290.304 sq cm and appear as 0.93 sq m, while 1.5 sq feet stay in sq cm.
  const Case cases[] = {
      {Group::Pressure, "mb", "1013.25", {{"760.00", "mmHg"}, {"29.921", "IM"}}},
      {Group::Pressure, "mmHg", "750", {{"999.9", "mb"}, {"29.528", "IM"}}},
      {Group::Pressure, "mmHg", "760", {{"1013.3", "mb"}, {"29.921", "IM"}}},
      {Group::Pressure, "IM", "29.92", {{"759.97", "mmHg"}, {"1013.2", "mb"}}},
      {Group::Mass, "ounces", "100", {{"6.250", "pounds"}, {"2835.0", "grams"}}},
      {Group::Mass, "pounds", "1000", {{"16000.0", "ounces"}, {"453.592", "kilograms"}}},
      {Group::Mass, "kilograms", "10", {{"352.7", "ounces"}, {"22.05", "pounds"}}},
      {Group::Mass, "kilograms", "1000", {{"35274.0", "ounces"}, {"2204.62", "pounds"}}},
      {Group::Volume, "USgallons", "100", {{"83.27", "BIgallons"}, {"378.54", "liters"}}},
      {Group::Volume, "BIgallons", "100", {{"120.09", "USgallons"}, {"454.61", "liters"}}},
      {Group::Volume, "liters", "100", {{"26.417", "USgallons"}, {"21.997", "BIgallons"}}},
      {Group::Area, "sq inch", "144", {{"1.000", "sq feet"}, {"0.09", "sq m"}}},
      {Group::Area, "sq inch", "10", {{"0.069", "sq feet"}, {"64.52", "sq cm"}}},
      {Group::Area, "sq feet", "1", {{"144.00", "sq inches"}, {"929.0", "sq cm"}}},
      {Group::Area, "sq feet", "1.5", {{"216.00", "sq inches"}, {"1393.5", "sq cm"}}},  // 1393.5456
      // The unit follows the size: a negative value takes its positive's, 0 the smaller.
      {Group::Area, "sq feet", "-1234567", {{"-177777648.00", "sq inches"}, {"-114695.03", "sq m"}}},
      {Group::Area, "sq feet", "0", {{"0.00", "sq inches"}, {"0.0", "sq cm"}}},
      {Group::Length, "inches", "-50", {{"-4.17", "feet"}, {"-1.27", "m"}, {"-0.001", "NM"}}},
      {Group::Length, "feet", "0", {{"0.00", "inches"}, {"0.00", "cm"}, {"0.000", "NM"}}},
      {Group::Area, "sq feet", "10", {{"1440.00", "sq inches"}, {"0.93", "sq m"}}},
      {Group::Area, "sq meter", "1", {{"1550.00", "sq inches"}, {"10.76", "sq feet"}}},
      {Group::Angle, "degrees", "1", {{"60.00", "minutes"}, {"3600", "seconds"}, {"0.0175", "radians"}}},
      {Group::Angle, "minutes", "1", {{"0.017", "degrees"}, {"60", "seconds"}, {"0.0003", "radians"}}},
      {Group::Angle, "seconds", "90", {{"0.0250", "degrees"}, {"1.500", "minutes"}, {"0.0004", "radians"}}},
      {Group::Angle, "radians", "1", {{"57.30", "degrees"}, {"3437.75", "minutes"}, {"206264.806", "seconds"}}},
  };
  for (const Case& c : cases) Check(c);
}

// Every result is the exact value rounded once at the decimals it shows, at
// any size: no digit comes from a double or from rounding at fewer places.
TEST(UnitConversionsTest, EveryUnitKeepsEveryDigitOfAHugeValue) {
  // A double holds about 17 significant digits, but 1e15 NM in inches needs 21, so arithmetic in
  // doubles would fail here. The offset must survive as well: 1e15 Celsius is 1.8e15 + 32, which
  // ends in 32. In the other direction (1e15 - 32) * 5 / 9 ends in 537.78 and is rounded to 538.
  // The longest text here has 25 characters, short enough to be written without an exponent.
  const Case cases[] = {
      {Group::Temperature, "Celsius", "1e15", {{"1800000000000032", "Fahrenheit"}}},
      {Group::Temperature, "Fahrenheit", "1e15", {{"555555555555538", "Celsius"}}},
      {Group::Speed, "knots", "1e15", {{"514444444444444.4", "m/s"}, {"1852000000000000.0", "km/h"}, {"12", "beaufort"}}},
      {Group::Speed, "m/s", "1e15", {{"1943844492440604.8", "knots"}, {"3600000000000000.0", "km/h"}, {"12", "beaufort"}}},
      {Group::Speed, "km/h", "1e15", {{"539956803455723.5", "knots"}, {"277777777777777.8", "m/s"}, {"12", "beaufort"}}},
      {Group::Length, "inches", "1e15", {{"83333333333333.33", "feet"}, {"25400000000000.00", "m"}, {"13714902807.775", "NM"}}},
      {Group::Length, "feet", "1e15", {{"12000000000000000.00", "inches"}, {"304800000000000.00", "m"}, {"164578833693.305", "NM"}}},
      {Group::Length, "meters", "1e15", {{"39370078740157480.31", "inches"}, {"3280839895013123.36", "feet"}, {"539956803455.724", "NM"}}},
      {Group::Length, "NM", "1e15", {{"72913385826771653543.3", "inches"}, {"6076115485564304461.9", "feet"}, {"1852000000000000000.00", "meters"}}},
      {Group::Pressure, "mmHg", "1e15", {{"1333223874150000.0", "mb"}, {"39370078740157.480", "IM"}}},
      {Group::Pressure, "mb", "1e15", {{"750061575845656.33", "mmHg"}, {"29529983301010.092", "IM"}}},
      {Group::Pressure, "IM", "1e15", {{"25400000000000000.00", "mmHg"}, {"33863886403410000.0", "mb"}}},
      {Group::Mass, "ounces", "1e15", {{"62500000000000.000", "pounds"}, {"28349523125000000.0", "grams"}}},
      {Group::Mass, "pounds", "1e15", {{"16000000000000000.0", "ounces"}, {"453592370000000.000", "kilograms"}}},
      {Group::Mass, "kilograms", "1e15", {{"35273961949580412.9", "ounces"}, {"2204622621848775.81", "pounds"}}},
      {Group::Volume, "USgallons", "1e15", {{"832674184628988.87", "BIgallons"}, {"3785411784000000.00", "liters"}}},
      {Group::Volume, "BIgallons", "1e15", {{"1200949925504854.93", "USgallons"}, {"4546090000000000.00", "liters"}}},
      {Group::Volume, "liters", "1e15", {{"264172052358148.415", "USgallons"}, {"219969248299087.788", "BIgallons"}}},
      {Group::Area, "sq inch", "1e15", {{"6944444444444.444", "sq feet"}, {"645160000000.00", "sq m"}}},
      {Group::Area, "sq feet", "1e15", {{"144000000000000000.00", "sq inches"}, {"92903040000000.00", "sq m"}}},
      {Group::Area, "sq meter", "1e15", {{"1550003100006200012.40", "sq inches"}, {"10763910416709722.31", "sq feet"}}},
      {Group::Angle, "degrees", "1e15", {{"60000000000000000.00", "minutes"}, {"3600000000000000000", "seconds"}, {"17453292519943.2958", "radians"}}},
      {Group::Angle, "minutes", "1e15", {{"16666666666666.667", "degrees"}, {"60000000000000000", "seconds"}, {"290888208665.7216", "radians"}}},
      {Group::Angle, "seconds", "1e15", {{"277777777777.7778", "degrees"}, {"16666666666666.667", "minutes"}, {"4848136811.0954", "radians"}}},
      {Group::Angle, "radians", "1e15", {{"57295779513082320.88", "degrees"}, {"3437746770784939252.61", "minutes"}, {"206264806247096355156.473", "seconds"}}},
  };
  for (const Case& c : cases) Check(c);
}

// Outside temperature and the Beaufort scale every conversion is a factor: a
// negative value reads as its positive with a minus, in the same units.
TEST(UnitConversionsTest, ANegativeValueMirrorsItsPositive) {
  // Temperature is left out because its offset of 32 breaks the symmetry: 100 Celsius is 212
  // Fahrenheit, but -100 is -148.
  const Group linear[] = {Group::Speed,  Group::Length, Group::Pressure, Group::Mass,
                          Group::Volume, Group::Area,   Group::Angle};
  // Around the switches between centimetres and metres (39.37 inches, 3.28 feet).
  const char* sizes[] = {"0.5", "1.5", "3.28", "3.29", "30", "39.37", "39.38", "50", "1234567", "1e15"};
  for (Group g : linear) {
    for (size_t u = 0; u < UnitNames(g).size(); ++u) {
      // As an input a negative Beaufort force is refused with a message, so there is nothing to
      // mirror. Beaufort as a result row is handled further down.
      if (UnitNames(g)[u] == "beaufort") continue;
      // The close pairs lie on both sides of one metre: 3.28 feet are 99.97 cm and 3.29 feet
      // 100.28 cm. A switch that compared the signed value instead of its size would give the
      // negative input another unit.
      for (const char* size : sizes) {
        const GroupResult plus = ConvertGroup(g, static_cast<int>(u), size);
        const GroupResult minus = ConvertGroup(g, static_cast<int>(u), std::string("-") + size);
        ASSERT_EQ(plus.rows.size(), minus.rows.size());
        for (size_t i = 0; i < plus.rows.size(); ++i) {
          const ResultRow &p = plus.rows[i], &m = minus.rows[i];
          // Four nested loops lead here, so the trace names unit, size and row; without it a
          // failure would show only the two texts.
          SCOPED_TRACE(UnitNames(g)[u] + " " + size + " row " + std::to_string(p.row));
          EXPECT_EQ(m.unit, p.unit);
          if (p.unit == "beaufort") continue;  // a wind has no sign
          // A value that rounds to zero must lose its minus. Half an inch is about 0.000007 NM, so
          // both signs are expected to read "0.000", never "-0.000". Text made only of zeros and a
          // point counts as zero.
          const bool zero = p.value.find_first_not_of("0.") == std::string::npos;
          EXPECT_EQ(m.value, zero ? p.value : "-" + p.value);
        }
      }
    }
  }
}

TEST(UnitConversionsTest, BeaufortInputIsWholeAndWithinTheScale) {
  // Unit 3 of the speed group is the Beaufort scale. A fraction is cut off, not rounded: 4.7
  // becomes force 4, and rewrite carries the text that replaces the input. Force 4 runs from 11 to
  // 15 knots, and each end is converted on its own: 11 * 1.852 = 20.37 gives 20.4, 15 * 1.852 =
  // 27.78 gives 27.8.
  GroupResult r = ConvertGroup(Group::Speed, 3, "4.7");
  // This has to be an ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(r.rewrite.has_value());
  EXPECT_EQ(*r.rewrite, "4");
  EXPECT_EQ(r.rows[0].value, "11 - 15");
  EXPECT_EQ(r.rows[1].value, "5.7 - 7.7");
  EXPECT_EQ(r.rows[2].value, "20.4 - 27.8");

  // One step above the scale, one below, and a number far too large for an int must all end in the
  // same message.
  for (const char* text : {"13", "-1", "1e30"}) {
    r = ConvertGroup(Group::Speed, 3, text);
    EXPECT_EQ(r.message, "Scale is '0-12'") << text;
    for (const auto& row : r.rows) EXPECT_EQ(row.value, "") << text;
    // The unit labels stay when the force is out of scale; unreadable text, by contrast, clears
    // them too.
    EXPECT_EQ(r.rows[0].unit, "knots");
  }
  // A force that is already whole needs no replacement text.
  EXPECT_FALSE(ConvertGroup(Group::Speed, 3, "4").rewrite.has_value());

  // Band edges in knots, rounded half to even.
  const std::pair<const char*, const char*> knots[] = {
      {"0.5", "0"}, {"1.5", "1"}, {"3.4", "1"}, {"10.5", "3"}, {"15.5", "5"}, {"63.5", "12"}, {"200", "12"}};
  // A half goes to the even neighbour before the band is looked up: 10.5 becomes 10 and stays in
  // force 3, while 15.5 becomes 16 and passes force 4, which ends at 15. The parsed number is
  // dereferenced unchecked, so the texts in this table must be readable numbers.
  for (const auto& [k, b] : knots) EXPECT_EQ(KnotsToBeaufort(*platform::ReadExactNumber(k)), b) << k;
  const BandTexts t = BeaufortBandTexts(34, 40);
  EXPECT_EQ(t.knots, "34 - 40");
  EXPECT_EQ(t.ms, "17.5 - 20.6");
  EXPECT_EQ(t.kmh, "63.0 - 74.1");
}

TEST(UnitConversionsTest, EmptyOrInvalidTextEmptiesTheGroupAndHugeValuesStayExact) {
  // A decimal comma makes the whole text invalid; "1,5" is read neither as 1 nor as 1.5.
  for (const char* text : {"", "abc", "1,5"}) {
    const GroupResult r = ConvertGroup(Group::Angle, 0, text);
    // The rows themselves remain, with empty texts.
    ASSERT_EQ(r.rows.size(), 3u);
    for (const auto& row : r.rows) {
      EXPECT_EQ(row.value, "") << text;
      EXPECT_EQ(row.unit, "") << text;
    }
  }
  // Sixteen ounces to the pound make 1.6e26, which is 27 digits plus ".0": 29 characters, just
  // inside the limit of 30 for plain digits.
  EXPECT_EQ(ConvertGroup(Group::Mass, 1, "1e25").rows[0].value, "160000000000000000000000000.0");
}

// A value whose digits no screen could show is written with an exponent, to
// fifteen significant digits; up to 30 characters every digit stays.
TEST(UnitConversionsTest, AValueTooLongForTheScreenHasAnExponent) {
  // 1.2e+309 is beyond the range of a double, so the exponent can't come from formatting one.
  // Trailing zeros are dropped after rounding to fifteen digits, and a carry may run through all
  // of them: 5.555...e40 Celsius times 1.8 is 9.999...e40, which becomes "1e+41".
  const Case cases[] = {
      {Group::Length, "feet", "1e308", {{"1.2e+309", "inches"}, {"3.048e+307", "m"}, {"1.64578833693305e+304", "NM"}}},
      {Group::Length, "feet", "-1e40", {{"-1.2e+41", "inches"}, {"-3.048e+39", "m"}, {"-1.64578833693305e+36", "NM"}}},
      {Group::Length, "inches", "9.9999999999999999e40", {{"8.33333333333333e+39", "feet"}, {"2.54e+39", "m"}, {"1.37149028077754e+36", "NM"}}},
      {Group::Mass, "kilograms", "9.99999999999999999e30", {{"3.52739619495804e+32", "ounces"}, {"2.20462262184878e+31", "pounds"}}},
      {Group::Temperature, "Celsius", "5.5555555555555555555555555555555e40", {{"1e+41", "Fahrenheit"}}},
  };
  for (const Case& c : cases) Check(c);
  for (const Case& c : cases)
    for (const auto& row : ConvertGroup(c.group, UnitIndex(c.group, c.unit), c.input).rows)
      EXPECT_LE(row.value.size(), 30u) << row.value;
}

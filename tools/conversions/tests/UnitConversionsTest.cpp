#include <gtest/gtest.h>

#include "UnitConversions.h"

using namespace units;

namespace {

struct Case {
  Group group;
  const char* unit;
  const char* input;
  std::vector<std::pair<std::string, std::string>> rows;  // value, unit, in row order
};

int UnitIndex(Group g, const std::string& name) {
  const auto& names = UnitNames(g);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  ADD_FAILURE() << name;
  return 0;
}

void Check(const Case& c) {
  const GroupResult r = ConvertGroup(c.group, UnitIndex(c.group, c.unit), c.input);
  ASSERT_EQ(r.rows.size(), c.rows.size()) << c.unit << " " << c.input;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    EXPECT_EQ(r.rows[i].row, ResultRows(c.group)[i]);
    EXPECT_EQ(r.rows[i].value, c.rows[i].first) << c.input << " " << c.unit << " row " << r.rows[i].row;
    EXPECT_EQ(r.rows[i].unit, c.rows[i].second) << c.input << " " << c.unit << " row " << r.rows[i].row;
  }
  EXPECT_TRUE(r.message.empty());
}

}  // namespace

TEST(UnitConversionsTest, TemperatureSpeedAndLength) {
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
      {Group::Area, "sq inch", "10", {{"0.070", "sq feet"}, {"64.52", "sq cm"}}},
      {Group::Area, "sq feet", "1", {{"144.00", "sq inches"}, {"929.0", "sq cm"}}},
      {Group::Area, "sq feet", "10", {{"1440.00", "sq inches"}, {"0.93", "sq m"}}},
      {Group::Area, "sq meter", "1", {{"1550.00", "sq inches"}, {"10.76", "sq feet"}}},
      {Group::Angle, "degrees", "1", {{"60.00", "minutes"}, {"3600", "seconds"}, {"0.0175", "radians"}}},
      {Group::Angle, "minutes", "1", {{"0.017", "degrees"}, {"60", "seconds"}, {"0.0003", "radians"}}},
      {Group::Angle, "seconds", "90", {{"0.0250", "degrees"}, {"1.500", "minutes"}, {"0.0004", "radians"}}},
      {Group::Angle, "radians", "1", {{"57.30", "degrees"}, {"3437.75", "minutes"}, {"206264.806", "seconds"}}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(UnitConversionsTest, BeaufortInputIsWholeAndWithinTheScale) {
  GroupResult r = ConvertGroup(Group::Speed, 3, "4.7");
  ASSERT_TRUE(r.rewrite.has_value());
  EXPECT_EQ(*r.rewrite, "4");
  EXPECT_EQ(r.rows[0].value, "11 - 15");
  EXPECT_EQ(r.rows[1].value, "5.7 - 7.7");
  EXPECT_EQ(r.rows[2].value, "20.4 - 27.8");

  for (const char* text : {"13", "-1", "1e30"}) {
    r = ConvertGroup(Group::Speed, 3, text);
    EXPECT_EQ(r.message, "Scale is '0-12'") << text;
    for (const auto& row : r.rows) EXPECT_EQ(row.value, "") << text;
    EXPECT_EQ(r.rows[0].unit, "knots");
  }
  EXPECT_FALSE(ConvertGroup(Group::Speed, 3, "4").rewrite.has_value());

  // Band edges in knots, rounded half to even.
  const std::pair<const char*, const char*> knots[] = {
      {"0.5", "0"}, {"1.5", "1"}, {"3.4", "1"}, {"10.5", "3"}, {"15.5", "5"}, {"63.5", "12"}, {"200", "12"}};
  for (const auto& [k, b] : knots) EXPECT_EQ(KnotsToBeaufort(*platform::ReadExactNumber(k)), b) << k;
  const BandTexts t = BeaufortBandTexts(34, 40);
  EXPECT_EQ(t.knots, "34 - 40");
  EXPECT_EQ(t.ms, "17.5 - 20.6");
  EXPECT_EQ(t.kmh, "63.0 - 74.1");
}

TEST(UnitConversionsTest, EmptyOrInvalidTextEmptiesTheGroupAndHugeValuesStayExact) {
  for (const char* text : {"", "abc", "1,5"}) {
    const GroupResult r = ConvertGroup(Group::Angle, 0, text);
    ASSERT_EQ(r.rows.size(), 3u);
    for (const auto& row : r.rows) {
      EXPECT_EQ(row.value, "") << text;
      EXPECT_EQ(row.unit, "") << text;
    }
  }
  EXPECT_EQ(ConvertGroup(Group::Mass, 1, "1e25").rows[0].value, "160000000000000000000000000.0");
}

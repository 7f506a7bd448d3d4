/*
 * Keeps a process-wide table of measurement families and their types, and converts values by way
 * of the base unit of a family. A family must be registered first, since a type is accepted only
 * under a known family id; the type then gets its own id, by which later lookups and conversions
 * find it. Registration and removal keep the id lists and the owning map in step. The plain
 * lookups answer an unknown id with an empty or illegal value, while a conversion raises an error.
 */
#include "ConvRegistry.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "PlainText.h"

namespace conv {
namespace {

struct Family {
  std::string description;
  std::vector<TConvType> types;
};

// Each id in a family's type list has its object in the types map, which owns it. Both counters
// start at 1, so 0 stays free for the illegal ids, and they never go back, so a removed id is not
// reused.
struct Registry {
  std::map<TConvFamily, Family> families;
  std::vector<TConvFamily> familyOrder;
  std::map<TConvType, std::unique_ptr<TConvTypeInfo>> types;
  int nextFamily = 1;
  int nextType = 1;
};

// Built on first use, so code that registers types during static initialization finds it ready.
Registry& registry() {
  static Registry r;
  return r;
}

// The reference points into the registry and is good until the type's family is unregistered.
const TConvTypeInfo& TypeInfo(TConvType type) {
  auto it = registry().types.find(type);
  if (it == registry().types.end())
    throw EConversionError("Invalid conversion type (" + std::to_string(type) + ")");
  return *it->second;
}

TConvType Register(std::unique_ptr<TConvTypeInfo> info) {
  TConvType type;
  // A refused object has not been moved from, so its fields can still be read for the message.
  if (!RegisterConversionType(info, type)) RaiseConversionRegError(info->ConvFamily, info->Description);
  return type;
}

}  // namespace

// Descriptions are not compared: registering the same one twice gives two families with separate
// ids.
TConvFamily RegisterConversionFamily(const std::string& description) {
  Registry& r = registry();
  const TConvFamily id = r.nextFamily++;
  r.families[id] = Family{description, {}};
  r.familyOrder.push_back(id);
  return id;
}

bool RegisterConversionType(std::unique_ptr<TConvTypeInfo>& info, TConvType& type) {
  Registry& r = registry();
  auto fam = r.families.find(info->ConvFamily);
  if (fam == r.families.end()) return false;
  // The comparison ignores ASCII case and stays within the family: after "Meters", "meters" is
  // refused in Distance but accepted in Mass.
  for (TConvType t : fam->second.types)
    if (platform::SameTextIgnoringAsciiCase(r.types[t]->Description, info->Description)) return false;
  type = r.nextType++;
  // The id must be written while info still holds the object, as the move below empties it.
  info->ConvType = type;
  fam->second.types.push_back(type);
  r.types[type] = std::move(info);
  return true;
}

TConvType RegisterConversionType(TConvFamily family, const std::string& description, double factor) {
  return Register(std::make_unique<TConvTypeFactor>(family, description, factor));
}

TConvType RegisterConversionType(TConvFamily family, const std::string& description,
                                 TConversionProc toBase, TConversionProc fromBase) {
  return Register(std::make_unique<TConvTypeProcs>(family, description, std::move(toBase),
                                                   std::move(fromBase)));
}

void RaiseConversionRegError(TConvFamily family, const std::string& description) {
  auto fam = registry().families.find(family);
  // An unknown family has no description, so its number stands in the text.
  const std::string familyText = fam == registry().families.end() ? std::to_string(family)
                                                                   : fam->second.description;
  throw EConversionError("Conversion type (" + description + ") already registered in " + familyText);
}

void UnregisterConversionFamily(TConvFamily family) {
  Registry& r = registry();
  auto fam = r.families.find(family);
  if (fam == r.families.end()) return;
  // The type objects go first, while the family's list of their ids still exists.
  for (TConvType t : fam->second.types) r.types.erase(t);
  r.families.erase(fam);
  r.familyOrder.erase(std::remove(r.familyOrder.begin(), r.familyOrder.end(), family), r.familyOrder.end());
}

std::vector<TConvFamily> GetConvFamilies() { return registry().familyOrder; }

std::vector<TConvType> GetConvTypes(TConvFamily family) {
  auto fam = registry().families.find(family);
  return fam == registry().families.end() ? std::vector<TConvType>{} : fam->second.types;
}

std::string ConvFamilyToDescription(TConvFamily family) {
  auto fam = registry().families.find(family);
  return fam == registry().families.end() ? std::string() : fam->second.description;
}

std::string ConvTypeToDescription(TConvType type) {
  auto it = registry().types.find(type);
  return it == registry().types.end() ? std::string() : it->second->Description;
}

TConvFamily ConvTypeToFamily(TConvType type) {
  auto it = registry().types.find(type);
  return it == registry().types.end() ? CIllegalConvFamily : it->second->ConvFamily;
}

// One mile to kilometers: 1 * 1609.344 gives meters, and 1609.344 / 1000 gives 1.609344.
double Convert(double value, TConvType from, TConvType to) {
  const TConvTypeInfo& a = TypeInfo(from);
  const TConvTypeInfo& b = TypeInfo(to);
  if (a.ConvFamily != b.ConvFamily)
    throw EConversionError("Incompatible conversion types (" + a.Description + ", " + b.Description + ")");
  const double result = b.FromBaseUnit(a.ToBaseUnit(value));
  // Catches overflow, a division by a zero factor, and an infinite or NaN input alike.
  if (!std::isfinite(result))
    throw EConversionError("Conversion of " + a.Description + " to " + b.Description + " out of range");
  return result;
}

void RegisterStandardFamilies() {
  // The flag is never cleared, so a standard family that was unregistered does not come back with
  // another call.
  static bool done = false;
  if (done) return;
  done = true;
  // Exact definitions: the international inch, foot, yard and mile (1959),
  // the nautical mile, the avoirdupois pound and ounce, the US gallon of
  // 231 cubic inches, the imperial gallon.
  const TConvFamily distance = RegisterConversionFamily("Distance");
  // The entry with factor 1 is the base unit, and the other factors are counted in it.
  const std::pair<const char*, double> lengths[] = {
      {"Meters", 1},          {"Millimeters", 0.001}, {"Centimeters", 0.01}, {"Kilometers", 1000},
      {"Inches", 0.0254},     {"Feet", 0.3048},       {"Yards", 0.9144},     {"Miles", 1609.344},
      {"NauticalMiles", 1852}};
  for (const auto& [name, factor] : lengths) RegisterConversionType(distance, name, factor);

  const TConvFamily mass = RegisterConversionFamily("Mass");
  // The ounce is a sixteenth of the pound: 0.45359237 / 16 = 0.028349523125.
  const std::pair<const char*, double> masses[] = {
      {"Kilograms", 1}, {"Grams", 0.001}, {"Pounds", 0.45359237}, {"Ounces", 0.028349523125}};
  for (const auto& [name, factor] : masses) RegisterConversionType(mass, name, factor);

  const TConvFamily volume = RegisterConversionFamily("Volume");
  const std::pair<const char*, double> volumes[] = {
      {"Liters", 1}, {"CubicMeters", 1000}, {"USGallons", 3.785411784}, {"ImperialGallons", 4.54609}};
  for (const auto& [name, factor] : volumes) RegisterConversionType(volume, name, factor);

  const TConvFamily temperature = RegisterConversionFamily("Temperature");
  RegisterConversionType(temperature, "Celsius", 1.0);
  // Scales with an offset need routines, as a factor cannot shift zero. The product is formed
  // first, in double, so 5 / 9 is never an integer division: 212 gives 180 * 5 / 9 = 100.
  RegisterConversionType(
      temperature, "Fahrenheit", [](double f) { return (f - 32) * 5 / 9; },
      [](double c) { return c * 9 / 5 + 32; });
  RegisterConversionType(
      temperature, "Kelvin", [](double k) { return k - 273.15; }, [](double c) { return c + 273.15; });
}

}  // namespace conv

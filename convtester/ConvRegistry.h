#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Our conversion registry: families of measurement types, each family with
// one base unit; a value converts between two types of one family through
// that base unit.
namespace conv {

using TConvFamily = int;
using TConvType = int;
inline constexpr int CIllegalConvFamily = 0;
inline constexpr int CIllegalConvType = 0;

class EConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One type of a family: how a value of it reaches the base unit and back.
class TConvTypeInfo {
 public:
  TConvTypeInfo(TConvFamily family, std::string description)
      : ConvFamily(family), Description(std::move(description)) {}
  virtual ~TConvTypeInfo() = default;
  virtual double ToBaseUnit(double value) const = 0;
  virtual double FromBaseUnit(double value) const = 0;

  const TConvFamily ConvFamily;
  const std::string Description;
  TConvType ConvType = CIllegalConvType;  // set on registration
};

// A type that is `factor` base units.
class TConvTypeFactor : public TConvTypeInfo {
 public:
  TConvTypeFactor(TConvFamily family, std::string description, double factor)
      : TConvTypeInfo(family, std::move(description)), Factor(factor) {}
  double ToBaseUnit(double value) const override { return value * Factor; }
  double FromBaseUnit(double value) const override { return value / Factor; }
  const double Factor;
};

using TConversionProc = std::function<double(double)>;

// A type given by two routines.
class TConvTypeProcs : public TConvTypeInfo {
 public:
  TConvTypeProcs(TConvFamily family, std::string description, TConversionProc toBase,
                 TConversionProc fromBase)
      : TConvTypeInfo(family, std::move(description)),
        toBase_(std::move(toBase)),
        fromBase_(std::move(fromBase)) {}
  double ToBaseUnit(double value) const override { return toBase_(value); }
  double FromBaseUnit(double value) const override { return fromBase_(value); }

 private:
  TConversionProc toBase_, fromBase_;
};

TConvFamily RegisterConversionFamily(const std::string& description);
// Takes the type on success. Refused (false, the object stays with the
// caller) when its family is unknown or already holds its description.
bool RegisterConversionType(std::unique_ptr<TConvTypeInfo>& info, TConvType& type);
// These raise the registration error when refused.
TConvType RegisterConversionType(TConvFamily family, const std::string& description, double factor);
TConvType RegisterConversionType(TConvFamily family, const std::string& description,
                                 TConversionProc toBase, TConversionProc fromBase);
// "Conversion type (%s) already registered in %s".
[[noreturn]] void RaiseConversionRegError(TConvFamily family, const std::string& description);
// Removes the family and its types; unknown families are ignored.
void UnregisterConversionFamily(TConvFamily family);

// In order of registration.
std::vector<TConvFamily> GetConvFamilies();
std::vector<TConvType> GetConvTypes(TConvFamily family);
std::string ConvFamilyToDescription(TConvFamily family);
std::string ConvTypeToDescription(TConvType type);
TConvFamily ConvTypeToFamily(TConvType type);

// value in `from` as a value in `to`. Raises EConversionError for unknown
// types, types of two families, and a result that is not a finite number.
double Convert(double value, TConvType from, TConvType to);

// Distance, Mass, Volume and Temperature; registered once per run.
void RegisterStandardFamilies();

}  // namespace conv

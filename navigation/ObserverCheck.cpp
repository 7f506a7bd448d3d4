#include "ObserverCheck.h"

#include "AngleText.h"
#include "Notifier.h"
#include "TextUtil.h"

namespace nav {

namespace {

constexpr int kMaxLatitude = 90;    // degrees
constexpr int kMaxLongitude = 180;  // degrees

bool IsNumber(const std::string& Text) {
  double v = 0;
  return astro::ReadReal(Text, v);
}

// The range fault of one angle's degree and minute texts, or none.
std::string AngleFault(const std::string& Deg, const std::string& Min, int Max) {
  std::string fault = astro::IntRangeFault(Deg, Max);
  if (fault.empty()) fault = astro::DegMinFault(Deg, Min.empty() ? "0.0" : Min, Max);
  return fault;
}

}  // namespace

ObserverFault CheckObserverInputs(const PolavenSettings& t, const std::string& locationMessage,
                                  ObserverUse use) {
  const ObserverFault location{locationMessage, false};
  if (use == ObserverUse::Everything) {
    if (t.LatDeg.empty() || t.LonDeg.empty()) return location;
    for (const std::string& fault :
         {AngleFault(t.LatDeg, t.LatMin, kMaxLatitude), AngleFault(t.LonDeg, t.LonMin, kMaxLongitude)})
      if (!fault.empty()) return {fault, true};
  }
  if (!IsNumber(t.Dif)) return location;
  if (use == ObserverUse::Everything && (!IsNumber(t.Height) || !IsNumber(t.Pressure) || !IsNumber(t.Temperature)))
    return location;
  return {};
}

void ShowObserverFault(const ObserverFault& fault) {
  if (!fault) return;
  if (fault.Range)
    astro::RejectInput(fault.Message);
  else
    platform::ShowMessage(fault.Message);
}

}  // namespace nav

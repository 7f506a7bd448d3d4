/*
 * Turns the observer texts into either a pass or the first fault found, and limits how many
 * messages the user sees. Checking and showing are separate: the checks return a fault as a value,
 * and the caller hands it to a display routine. The display routines share two file-level
 * variables with OneObserverMessage, so such an object must be alive before the first computation
 * that reports. Those variables have no lock, so this part belongs to one thread.
 */
#include "ObserverCheck.h"

#include "AngleText.h"
#include "Notifier.h"
#include "TextUtil.h"

namespace nav {

namespace {

constexpr int kMaxLatitude = 90;    // degrees
constexpr int kMaxLongitude = 180;  // degrees

// The navigation window's captions of the fields.
constexpr const char* kLatitudeField = "Latitude";
constexpr const char* kLongitudeField = "Longitude";
constexpr const char* kZoneField = "Utc - Local Time";
constexpr const char* kHeightField = "Obs Height";
constexpr const char* kPressureField = "Pressure";
constexpr const char* kTemperatureField = "Temperature";
constexpr const char* kDeltaField = "Delta";

int g_scopes = 0;          // OneObserverMessage alive
bool g_scopeShown = false;  // one of them has shown its message

bool IsNumber(const std::string& Text) {
  double v = 0;
  return astro::ReadReal(Text, v);
}

// An empty Fault gives an empty ObserverFault, which tests false, so callers can chain checks with
// a plain if.
ObserverFault Named(const char* Field, const std::string& Fault) {
  if (Fault.empty()) return {};
  return {std::string(Field) + ": " + Fault, true};
}

// The range fault of one angle's degree and minute texts, or none.
ObserverFault AngleFault(const char* Field, const std::string& Deg, const std::string& Min, int Max) {
  std::string fault = astro::IntRangeFault(Deg, Max);
  // Reached only when the degree text passed by itself. The "0.0" serves this check alone; the
  // caller's minutes stay empty.
  if (fault.empty()) fault = astro::DegMinFault(Deg, Min.empty() ? "0.0" : Min, Max);
  return Named(Field, fault);
}

// Whether a message may be shown now; the first of a OneObserverMessage.
bool MayShow() {
  if (g_scopes == 0) return true;
  if (g_scopeShown) return false;
  g_scopeShown = true;
  return true;
}

}  // namespace

ObserverFault CheckObserverInputs(const PolavenSettings& t, const std::string& locationMessage,
                                  ObserverUse use) {
  const ObserverFault location{locationMessage, false};
  const bool everything = use == ObserverUse::Everything;
  if (everything) {
    if (t.LatDeg.empty() || t.LonDeg.empty()) return location;
    if (ObserverFault f = AngleFault(kLatitudeField, t.LatDeg, t.LatMin, kMaxLatitude)) return f;
    if (ObserverFault f = AngleFault(kLongitudeField, t.LonDeg, t.LonMin, kMaxLongitude)) return f;
  }
  // Both uses need the zone, so it is tested outside the position block. The number test comes
  // first because unreadable text gets the location message, not a range.
  if (!IsNumber(t.Dif)) return location;
  if (ObserverFault f = Named(kZoneField, astro::RealRangeFault(t.Dif, -kMaxZoneHours, kMaxZoneHours))) return f;
  if (!everything) return {};
  if (!IsNumber(t.Height) || !IsNumber(t.Pressure) || !IsNumber(t.Temperature)) return location;
  // All three faults are built before the loop; their order here decides which one is returned.
  for (ObserverFault f : {Named(kHeightField, astro::RealRangeFault(t.Height, kMaxEyeHeight)),
                          Named(kPressureField, astro::RealRangeFault(t.Pressure, kMinPressure, kMaxPressure)),
                          Named(kTemperatureField,
                                astro::RealRangeFault(t.Temperature, kMinTemperature, kMaxTemperature))})
    if (f) return f;
  return {};
}

std::string ZoneLocalTime(const std::string& utc, const std::string& dif) {
  PolavenSettings zone;
  zone.Dif = dif;
  // ZoneOnly leaves the empty position and weather texts of this temporary unread. Past this line
  // dif is known to be a number.
  if (CheckObserverInputs(zone, kLocationMessage, ObserverUse::ZoneOnly)) return {};
  double hours = 0;
  astro::ReadReal(dif, hours);
  return astro::ShiftTimeText(utc, hours);
}

std::vector<PolavenSettings> WidestObserverTexts() {
  const auto number = [](double v) { return std::to_string(static_cast<int>(v)); };
  PolavenSettings whole;  // the largest whole degrees: no minutes beside them
  whole.LatDeg = number(kMaxLatitude);
  whole.LatMin = "0.0";
  whole.LonDeg = number(kMaxLongitude);
  whole.LonMin = "0.0";
  whole.Height = number(kMaxEyeHeight);
  whole.Pressure = number(kMaxPressure);
  // The lower limit is the wider text: "-90" takes three characters, "60" two.
  whole.Temperature = number(kMinTemperature);
  // 14 - 0.25 gives "+13.75", longer than the limit itself.
  whole.Dif = "+" + astro::FixedText(kMaxZoneHours - 0.25, 2);
  whole.Delta = astro::FixedText(kMaxDeltaT, 1);
  PolavenSettings minutes = whole;  // the largest minutes
  minutes.LatDeg = number(kMaxLatitude - 1);
  minutes.LatMin = "59.9";
  minutes.LonDeg = number(kMaxLongitude - 1);
  minutes.LonMin = "59.9";
  minutes.Height = astro::FixedText(kMaxEyeHeight - 0.1, 1);
  minutes.Dif = "-" + astro::FixedText(kMaxZoneHours - 0.25, 2);
  return {whole, minutes};
}

ObserverFault CheckDeltaText(const std::string& delta) {
  if (!IsNumber(delta)) return {};
  return Named(kDeltaField, astro::RealRangeFault(delta, kMaxDeltaT));
}

void ShowObserverFault(const ObserverFault& fault) {
  // The fault is tested first because MayShow uses up the scope's one message; a passing check
  // must not spend it.
  if (!fault || !MayShow()) return;
  if (fault.Range)
    astro::RejectInput(fault.Message);
  else
    platform::ShowMessage(fault.Message);
}

void ShowComputationError(const std::string& message) {
  if (MayShow()) platform::ShowMessage(message);
}

OneObserverMessage::OneObserverMessage() {
  // Only the outermost object clears the flag, so a nested one cannot allow a second message.
  if (g_scopes++ == 0) g_scopeShown = false;
}

OneObserverMessage::~OneObserverMessage() { --g_scopes; }

}  // namespace nav

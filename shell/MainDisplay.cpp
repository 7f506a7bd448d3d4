/*
 * Turns the clock and the Moon's computed place into the texts of the main window. UtcNow supplies
 * the instant, and UpdateMoonPosition takes it with the observer's place and air values, gets the
 * Moon's position from the astronomy library and passes the resulting angles to the small text
 * functions. While it works, the library's shared observer inputs are replaced by a
 * PresentDayInputs object and put back on return.
 */
#include "MainDisplay.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "AngleMath.h"
#include "Clock.h"
#include "JulianDay.h"
#include "Positional.h"
#include "ResultSink.h"
#include "SunMoon.h"

namespace shell {

namespace {

using namespace std::chrono;

const char kDegree[] = "\xC2\xB0";  // °

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The main window always shows the present Moon: the navigation window's
// "B.C." choice must not send it two thousand years back.
class PresentDayInputs : public astro::ObserverInputs {
 public:
  // inner_ is bound before SetObserverInputs installs this object; the other way round the
  // forwarding methods would call themselves. Copying is deleted because a second destructor would
  // restore the inputs twice.
  PresentDayInputs() : inner_(astro::observerInputs()), previous_(astro::SetObserverInputs(this)) {}
  ~PresentDayInputs() override { astro::SetObserverInputs(previous_); }
  PresentDayInputs(const PresentDayInputs&) = delete;
  PresentDayInputs& operator=(const PresentDayInputs&) = delete;
  bool IsBC() const override { return false; }
  std::string UtcMinusLocalText() const override { return inner_.UtcMinusLocalText(); }
  std::string HeightText() const override { return inner_.HeightText(); }
  std::string PressureText() const override { return inner_.PressureText(); }
  std::string TemperatureText() const override { return inner_.TemperatureText(); }

 private:
  astro::ObserverInputs& inner_;
  astro::ObserverInputs* previous_;
};

}  // namespace

std::string ClockHHMM(int hour, int minute) { return TwoDigits(hour) + ":" + TwoDigits(minute); }

std::string ClockHHMMNow(bool universal) {
  std::time_t t = system_clock::to_time_t(platform::clock().Now());
  std::tm tm{};
  if (universal)
    gmtime_r(&t, &tm);
  else
    localtime_r(&t, &tm);
  return ClockHHMM(tm.tm_hour, tm.tm_min);
}

UtcReading UtcNow() {
  // Date and hours come from one reading, so they cannot fall on different sides of midnight.
  // 18:30:36 gives 18 + 0.5 + 0.01 = 18.51 hours.
  const auto now = floor<seconds>(platform::clock().Now());
  const auto day = floor<days>(now);
  const hh_mm_ss<seconds> tod{now - day};
  UtcReading r;
  r.date = astro::SetDateRec(year_month_day{day});
  r.hours = tod.hours().count() + tod.minutes().count() / 60.0 + tod.seconds().count() / 3600.0;
  return r;
}

std::string MoonCompassText(double azimuth) {
  static const char* const kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  // The first limit above the azimuth decides: 67 passes 22.51 and stops at 67.51, "NE". From
  // 337.51 on no limit is left and the circle closes at "N", which is also the answer for a NaN.
  for (int k = 0; k < 8; ++k)
    if (azimuth < 22.51 + 45 * k) return kPoints[k];
  return "N";
}

std::string MoonDegreesText(double azimuth) {
  // Converting a NaN or an infinity to long is undefined, so it becomes 0 first. The cut never
  // rounds up to 360: 359.9 shows 359.
  if (!std::isfinite(azimuth)) azimuth = 0;
  return std::to_string(static_cast<long>(std::trunc(azimuth))) + kDegree;
}

std::string MoonHeightText(double altitude) {
  if (!std::isfinite(altitude)) altitude = 0;
  const long h = static_cast<long>(std::nearbyint(altitude));
  return (altitude > -1 ? " " : "") + std::to_string(h) + kDegree;
}

std::vector<std::string> MoonHeightTexts() {
  std::vector<std::string> texts;
  for (int a = -90; a <= 90; ++a) texts.push_back(MoonHeightText(a));
  return texts;
}

std::vector<std::string> MoonDirectionTexts(bool degrees) {
  std::vector<std::string> texts;
  if (degrees)
    for (int a = 0; a < 360; ++a) texts.push_back(MoonDegreesText(a));
  else
    for (int k = 0; k < 8; ++k) texts.push_back(MoonCompassText(45 * k));
  return texts;
}

MoonDisplay UpdateMoonPosition(const UtcReading& at, const MoonObserver& observer, bool degrees) {
  // Must be in place before the first library call and live until the function returns.
  PresentDayInputs present;
  const astro::TJulianDayT jd = astro::JulianDayT(at.date, at.hours);
  astro::TMoonPosition moon = astro::MoonPosition(jd.T2000, "V", false);

  const double latitude = observer.latitude, longitude = observer.longitude;
  const double height = observer.height, pressure = observer.pressure;
  const double temperature = observer.temperature;

  double ra = moon.RA, dec = moon.Dec;
  // Shifts ra and dec from the Earth's centre to the observer. It has to come before the hour
  // angle, which is taken from the corrected ra.
  astro::TopocentricCorrection(ra, dec, moon.Parallax, longitude, latitude, height, at.hours, jd.JD0);
  const double sidereal = astro::ApparentSiderealTime(at.hours, jd.JD0).Apparent;
  const double gha = astro::HourAngleDeg(sidereal, ra);
  astro::TObserverPos pos;
  pos.Latitude = latitude;
  pos.Longitude = longitude;
  const astro::THorizontal h = astro::HorizontalCoords(pos, gha, dec, pressure, temperature);

  MoonDisplay d;
  // A temperature of -273 °C divides by zero; then the geometric height is shown.
  d.altitude = h.Altitude + (std::isfinite(h.Refraction) ? h.Refraction : 0);
  d.azimuth = h.Azimuth;
  d.heightText = MoonHeightText(d.altitude);
  d.directionText = degrees ? MoonDegreesText(d.azimuth) : MoonCompassText(d.azimuth);
  d.litPercent = moon.LitPercentText;
  d.elongation = moon.ElongationText;
  return d;
}

}  // namespace shell

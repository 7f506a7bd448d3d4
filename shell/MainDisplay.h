#pragma once
#include <string>
#include <vector>

#include "TextUtil.h"

// What the main window shows below its clock: the digital time and the Moon's
// phase, height and direction. The window only copies these into its controls.
namespace shell {

// "07:05" from the hour and minute.
std::string ClockHHMM(int hour, int minute);
// The digital time of platform::clock(), in universal time or local time.
std::string ClockHHMMNow(bool universal);

// One reading of platform::clock() in universal time: the date and the time
// of day in hours (whole seconds, as the time text has them).
struct UtcReading {
  astro::TDateRec date;
  double hours = 0;
};
UtcReading UtcNow();

// The observer: degrees north and west positive, metres, millibars, degrees Celsius.
struct MoonObserver {
  double latitude = 0;
  double longitude = 0;
  double height = 0;
  double pressure = 1010;
  double temperature = 10;
};

// Compass point of an azimuth (degrees from north); the sectors turn at
// 22.51 + k * 45 degrees.
std::string MoonCompassText(double azimuth);
// The azimuth cut to whole degrees and "°".
std::string MoonDegreesText(double azimuth);
// The altitude rounded to whole degrees and "°", a blank in front above -1.
std::string MoonHeightText(double altitude);

// Every text the height and the direction can show, for the room they need.
std::vector<std::string> MoonHeightTexts();
std::vector<std::string> MoonDirectionTexts(bool degrees);

struct MoonDisplay {
  double altitude = 0;  // apparent, refraction included
  double azimuth = 0;   // from north through east
  std::string heightText;     // lbHc
  std::string directionText;  // lbAz
  std::string litPercent;     // what ShowMainMoon was given
  std::string elongation;
};

// The Moon for the observer at the instant. The library's mode "V" hands the
// lit percent and the elongation to the current result sink's ShowMainMoon.
MoonDisplay UpdateMoonPosition(const UtcReading& at, const MoonObserver& observer, bool degrees);

}  // namespace shell

#pragma once
#include <array>
#include <functional>

#include "YearEvents.h"

// Close approaches of planet pairs in the observer's sky: at every whole hour
// of the local year each of seven planets gets its topocentric altitude and
// azimuth (no refraction), and each pair keeps its hour of least
// |dAlt| + |dAz| below 3 degrees.
namespace nav {

inline constexpr double kPairLimit = 3.0;  // degrees

struct PairResult {
  std::array<double, kPairs> Best;  // least separation, degrees; 99 when never below the limit
  std::array<int, kPairs> Sample;   // its hour: RangeStart + Sample/24 universal time
};

// Number of hourly samples RangeStart + n/24 below RangeEnd; 0 when the
// range is not a calendar year.
int PairSampleCount(double RangeStart, double RangeEnd);

// Azimuth difference the short way round, 0..180 degrees.
double AzimuthDifference(double a, double b);

// The scan: planet places at daily steps interpolated to each hour, one
// sidereal time per hour. DayDone is called after each whole day.
PairResult ScanPlanetPairs(const PairObserver& Observer, double RangeStart, double RangeEnd,
                           const std::function<void(int)>& DayDone = {});

// The same with every planet computed at every hour through the library's
// routines one by one; the measure the scan is checked against.
PairResult ScanPlanetPairsDirect(const PairObserver& Observer, double RangeStart, double RangeEnd);

// Topocentric altitude and azimuth (degrees, no refraction) of scan planet
// p (1..7) at universal Julian day JD, through the library's routines.
void PlanetHorizontal(int p, const PairObserver& Observer, double JD, double& Altitude, double& Azimuth);

}  // namespace nav

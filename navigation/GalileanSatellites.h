#pragma once
// Io, Europa, Ganymede and Callisto beside Jupiter by the low-accuracy method
// (Meeus, Astronomical Algorithms, 1st edition), and where the satellites
// window draws them.
#include <array>
#include <string>

#include "TextUtil.h"

namespace nav {

// Apparent rectangular coordinates in Jupiter's equatorial radii: X towards
// the west, Y towards the north; index 0..3 for satellites 1..4.
struct SatelliteCoords {
  std::array<double, 4> X{}, Y{};
};

// JD0 the Julian day at 0h of the date, Hours the dynamical time in hours.
SatelliteCoords GalileanSatellites(double JD0, double Hours);

// The last computed coordinates, kept for the whole run so the drawing can
// be repeated (zeros until the first computation).
SatelliteCoords& StoredSatellites();

// The instant of the "Satellites" button: the date and the UT text's hours
// plus Delta T of the formula (neither the table nor the typed Delta T).
struct SatelliteInstant {
  double JD0 = 0;
  double Hours = 0;  // dynamical time
};
SatelliteInstant SatelliteInstantOf(const astro::TDateRec& Date, const std::string& TimeText);

// The coordinate edits: hundredths, halves to even, two decimals, at most 6
// characters.
std::string CoordinateText(double Value);

// |X| above 25 becomes 25 with X's sign, so the satellite stays in the picture.
double ClampX(double X);

// The drawing of a paint box Width pixels wide: u = Width / 100.
struct SatelliteDrawing {
  explicit SatelliteDrawing(int Width) : u(Width / 100) {}
  int u;
  // Jupiter's disc: the ellipse's rectangle from (Left, Top) to (Right, Bottom).
  int Left() const { return 52 * u; }
  int Top() const { return 30 * u; }
  int Right() const { return 62 * u; }
  int Bottom() const { return 40 * u; }
  int CentreX() const { return 57 * u; }
  int CentreY() const { return 35 * u; }
  // Where a digit at (x, y) radii is written (its top left), always outside the disc.
  int PixelX(double x) const;
  int PixelY(double y) const;
};

// The four digits' (x, y) in the drawing's orientation: "Inverted view" as
// computed (west left, north down), otherwise turned (west right, north up).
// X is clamped; Y is not.
std::array<std::pair<double, double>, 4> DrawnCoords(const SatelliteCoords& C, bool Inverted);

// The compass letters around the picture: above, below, left, right.
struct ViewLetters {
  const char *Above, *Below, *Left, *Right;
};
ViewLetters LettersOfView(bool Inverted);

}  // namespace nav

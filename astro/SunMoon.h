#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Sun and Moon positions, the Moon's illuminated fraction and the Moon phase
// picture. Angles in degrees (right ascension too), T in Julian centuries from
// J2000.0 of the instant in dynamical time.
namespace astro {

struct TSunLow {
  double MeanLongitude = 0;  // L0, 0..360
  double TrueLongitude = 0;  // L0 + C, not reduced again
  double R = 0;              // radius vector, AU
};
// With Show, the rows of the longitudes and of the distance.
TSunLow SunLow(double T, bool Show);

struct TSunApparent {
  double RA = 0;        // apparent right ascension, 0..360
  double Dec = 0;       // apparent declination
  double Parallax = 0;  // horizontal parallax
  double ApparentLongitude = 0;
  double TrueLongitude = 0;
  double R = 0;  // AU
};
// With Show, the SunLow rows and then the apparent place rows.
TSunApparent SunApparent(double T, bool Show);

// Greenwich hour angle (0 to below 360) from the apparent sidereal time in
// hours and a right ascension in degrees.
double HourAngleDeg(double SiderealTime, double RA);

struct TMoonPosition {
  double RA = 0;        // apparent right ascension, 0..360
  double Dec = 0;       // apparent declination
  double Parallax = 0;  // equatorial horizontal parallax
  double Distance = 0;  // km, centre to centre
  double MeanLongitude = 0;      // L'
  double Longitude = 0;          // geocentric, not reduced
  double Latitude = 0;           // geocentric
  double ApparentLongitude = 0;  // with the nutation
  double SunLongitude = 0;       // the Sun's true longitude used for the elongation
  double LongitudeDifference = 0;  // Moon minus Sun, 0 to below 360
  double Illuminated = 0;          // lit fraction k, 0..1
  std::string LitPercentText;      // "45.3"
  std::string ElongationText;      // "0" .. "360"
};
// Mode "M" with Show: ShowMoonPhase and the Moon rows; mode "V": ShowMainMoon
// whatever Show is; any other mode sets no labels. With Show also the
// nutation and apparent place rows.
TMoonPosition MoonPosition(double T, const std::string& Mode, bool Show);

// Lit fraction 0..1 as the percent text with 1 decimal ("45.3").
std::string LitPercentText(double k);
// Longitude difference Moon minus Sun as the whole-degree elongation text.
std::string ElongationText(double LongitudeDifference);

// The Moon phase picture as drawing steps, in pixels; boxes are canvas
// ellipse boxes whose right and bottom edges are exclusive.
struct TPicturePoint {
  int X = 0;
  int Y = 0;
};
struct TPictureBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TMoonPhaseGeometry {
  int Width = 0;
  int Height = 0;
  TPicturePoint Centre;
  int Radius = 0;             // r = Width div 2 - 3
  bool Waxing = true;         // elongation up to 179
  float LitFraction = 0;      // k, single precision as the label is read
  int HalfWidth = 0;          // terminator half-width t
  TPictureBox Disc;           // filled white, outline almost black
  bool StraightTerminator = false;  // t < 2: line from LineFrom to LineTo (end excluded)
  TPicturePoint LineFrom, LineTo;
  TPictureBox TerminatorBox;  // the arc's ellipse
  TPicturePoint ArcStart, ArcEnd;  // counter-clockwise from ArcStart to ArcEnd
  bool Fill = false;          // flood-fill the dark part black
  TPicturePoint FillStart;
};
// Outline (1, 1, 1), disc white, dark part black.
inline constexpr std::uint32_t MoonOutlineColour = 0x010101;
inline constexpr std::uint32_t MoonLitColour = 0xFFFFFF;
inline constexpr std::uint32_t MoonDarkColour = 0x000000;

TMoonPhaseGeometry MoonPhaseGeometry(const std::string& LitPercent, const std::string& Elongation,
                                     int Width, int Height);

// A plain 0xRRGGBB pixel buffer, row by row; windows copy it into an image.
struct TPixelCanvas {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  TPixelCanvas() = default;
  TPixelCanvas(int w, int h, std::uint32_t Background);
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  void Set(int x, int y, std::uint32_t c);  // ignores points outside
};

// Draws the picture onto Canvas (whose background the caller chose).
void DrawMoonPhase(const std::string& LitPercent, const std::string& Elongation, int Width,
                   int Height, TPixelCanvas& Canvas);

}  // namespace astro

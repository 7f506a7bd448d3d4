/*
 * Computes low-precision places of the Sun and Moon from series in T, and draws the Moon's phase
 * into a pixel buffer. SunApparent builds on SunLow, while MoonPosition sums its own tables and
 * takes the Sun's longitude from NutationLow. Rows for display go to the shared result sink as the
 * values are found, so the order of calls is also the order of rows. The picture code starts from
 * a lit percent text and an elongation text, the form MoonPosition produces: MoonPhaseGeometry
 * turns them into coordinates without drawing, and DrawMoonPhase paints those through clipped
 * pixel writes.
 */
#include "SunMoon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "AngleMath.h"
#include "AngleText.h"
#include "JulianDay.h"
#include "MoonTables.h"
#include "Positional.h"
#include "ResultSink.h"
#include "TextUtil.h"

namespace astro {

TSunLow SunLow(double T, bool Show) {
  const double T2 = T * T;
  const double L0 = Mod360Pos(280.46645 + 36000.76983 * T + 0.0003032 * T2);
  const double M = Mod360Pos(357.5291 + 35999.0503 * T - 0.0001559 * T2 - 0.00000048 * T2 * T);
  const double C = (1.9146 - 0.004817 * T - 0.000014 * T2) * SinD(M) +
                   (0.019993 - 0.000101 * T) * SinD(2 * M) + 0.00029 * SinD(3 * M);
  const double e = 0.016708617 - 0.000042037 * T - 0.0000001236 * T2;
  TSunLow r;
  r.MeanLongitude = L0;
  // Not reduced again, so it can leave 0..360 by about two degrees: L0 = 359.5 with C = 1.2 gives
  // 360.7.
  r.TrueLongitude = L0 + C;
  r.R = 1.000001018 * (1 - e * e) / (1 + e * CosD(M + C));
  if (Show) {
    ShowSunLongitudes(r.MeanLongitude, r.TrueLongitude);
    ShowSunDistance(r.R, SemidiameterAt(r.R, 959.63));
  }
  return r;
}

TSunApparent SunApparent(double T, bool Show) {
  const TSunLow sun = SunLow(T, Show);
  const double Omega = Mod360Pos(125.04 - 1934.136 * T);
  // The constant is the Sun's aberration and the Omega term the main part of nutation in
  // longitude. The same Omega corrects the obliquity below, so the two belong together.
  const double lambda = sun.TrueLongitude - 0.00569 - 0.00478 * SinD(Omega);
  const double eps0 = MeanObliquity(T);
  const double eps = eps0 + 0.00256 * CosD(Omega);
  TSunApparent r;
  r.TrueLongitude = sun.TrueLongitude;
  r.R = sun.R;
  r.ApparentLongitude = lambda;
  r.Parallax = 8.794 / (3600 * sun.R);
  r.Dec = ArcSinD(SinD(eps) * SinD(lambda));
  r.RA = ArcTan2D(CosD(eps) * SinD(lambda), CosD(lambda));
  if (Show) ShowSunApparent(Omega, eps0, lambda, r.RA, r.Dec);
  return r;
}

// Takes sidereal time in hours but RA in degrees. Time 1 h with RA 30 gives 1 - 2 = -1 h, raised
// to 23 h and returned as 345 degrees.
double HourAngleDeg(double SiderealTime, double RA) {
  double h = SiderealTime - RA / 15;
  if (h < 0) h += 24;
  return Mod360(15 * h);
}

// Rounds to tenths of a percent before formatting: 0.4567 becomes 456.7, then 457, then 45.7.
std::string LitPercentText(double k) { return FixedText(std::nearbyint(1000 * k) / 10, 1); }

std::string ElongationText(double LongitudeDifference) {
  // Never through an integer: a NaN time must give a text, not undefined behaviour.
  return WholeNumberText(std::nearbyint(LongitudeDifference));
}

namespace {

double Polynomial(const TMoonPolynomial& p, double T) {
  return p.c0 + T * (p.c1 + T * (p.c2 + T * (p.c3 + T * p.c4)));
}

// E for terms with M, E^2 for terms with 2M.
double EccentricityFactor(int M, double E) {
  // The multiple of M may be negative; only its size sets the factor, since its sign already acts
  // through the argument of the sine or cosine.
  switch (std::abs(M)) {
    case 1: return E;
    case 2: return E * E;
    default: return 1;
  }
}

}  // namespace

// Show controls the detail rows and is passed on to NutationLow. Mode "M" reports the phase only
// with Show, Mode "V" reports it whatever Show says, and any other Mode skips both; the returned
// numbers do not depend on either.
TMoonPosition MoonPosition(double T, const std::string& Mode, bool Show) {
  const double Lp = Mod360Pos(Polynomial(MoonMeanArguments[0], T));
  const double D = Mod360Pos(Polynomial(MoonMeanArguments[1], T));
  const double M = Mod360Pos(Polynomial(MoonMeanArguments[2], T));
  const double Mp = Mod360Pos(Polynomial(MoonMeanArguments[3], T));
  const double F = Mod360Pos(Polynomial(MoonMeanArguments[4], T));
  const double A1 = Mod360Pos(119.75 + 131.849 * T);
  const double A2 = Mod360Pos(53.09 + 479264.29 * T);
  const double A3 = Mod360Pos(313.45 + 481266.484 * T);
  const double E = 1 - 0.002516 * T - 0.0000074 * T * T;

  // The sums stay in table units until all terms are in: millionths of a degree for longitude and
  // latitude, thousandths of a kilometre for distance.
  double sumL = 0, sumR = 0, sumB = 0;
  for (const TMoonLRTerm& t : MoonLRTerms) {
    const double arg = t.D * D + t.M * M + t.Mp * Mp + t.F * F;
    const double e = EccentricityFactor(t.M, E);
    sumL += t.SigmaL * e * SinD(arg);
    sumR += t.SigmaR * e * CosD(arg);
  }
  for (const TMoonBTerm& t : MoonBTerms) {
    const double arg = t.D * D + t.M * M + t.Mp * Mp + t.F * F;
    sumB += t.SigmaB * EccentricityFactor(t.M, E) * SinD(arg);
  }
  for (const TMoonAdditiveTerm& t : MoonAdditiveTerms) {
    const double arg = t.A1 * A1 + t.A2 * A2 + t.A3 * A3 + t.Lp * Lp + t.F * F + t.Mp * Mp;
    (t.Latitude ? sumB : sumL) += t.Coefficient * SinD(arg);
  }

  TMoonPosition r;
  r.MeanLongitude = Lp;
  r.Longitude = Lp + sumL / 1e6;
  r.Latitude = sumB / 1e6;
  r.Distance = 385000.56 + sumR / 1000;
  // The Earth's equatorial radius over the distance, both in kilometres: at 385000.56 km the
  // parallax is about 0.949 degrees.
  r.Parallax = ArcSinD(6378.14 / r.Distance);

  const TNutation nut = NutationLow(T, Show);
  r.SunLongitude = nut.SunTrueLongitude;
  r.ApparentLongitude = r.Longitude + nut.DeltaPsi / 3600;
  const double eps = MeanObliquity(T) + nut.DeltaEps / 3600;

  // Both longitudes may lie a few degrees outside 0..360 (neither is reduced),
  // so near a new Moon a single +360 could leave the difference negative or
  // above 360, and the picture would show the wrong side lit.
  r.LongitudeDifference = Mod360Pos(r.Longitude - r.SunLongitude);

  // The phase angle comes from the mean arguments, not from the longitude difference above.
  // Leaving out the small terms, D = 180 gives i = 0 and a fully lit disc, D = 0 gives i = 180 and
  // none.
  const double i = 180 - D - 6.289 * SinD(Mp) + 2.100 * SinD(M) - 1.274 * SinD(2 * D - Mp) -
                   0.658 * SinD(2 * D) - 0.214 * SinD(2 * Mp) - 0.110 * SinD(D);
  r.Illuminated = (1 + CosD(i)) / 2;
  r.LitPercentText = LitPercentText(r.Illuminated);
  r.ElongationText = ElongationText(r.LongitudeDifference);

  if (Mode == "M") {
    if (Show) {
      ResultSink& sink = resultSink();
      sink.ShowMoonPhase(r.LitPercentText, r.ElongationText);
      // Ecliptic longitudes read 0 to 360; the values themselves are not reduced.
      sink.AddRow("Keskilongitudi:", FormatEclipticLongitude(r.MeanLongitude));
      sink.AddRow("Geosentrinen longitudi:", FormatEclipticLongitude(r.Longitude));
      sink.AddRow("Geosentrinen latitudi:", FormatDegMinSec(r.Latitude));
      sink.AddRow("Etäisyys maahan:", FixedText(r.Distance, 1) + " km");
      sink.AddRow("Horisontaaliparallaksi:", FormatDegMinSec(r.Parallax));
      sink.AddRow("Longitudiero:", DegreesText(r.LongitudeDifference, 1) + DegreeSign);
      sink.AddRow("Näennäislongitudi", FormatEclipticLongitude(r.ApparentLongitude));
    }
  } else if (Mode == "V") {
    resultSink().ShowMainMoon(r.LitPercentText, r.ElongationText);
  }

  const double la = r.ApparentLongitude;
  const double b = r.Latitude;
  // Turns ecliptic into equatorial coordinates with the apparent longitude and the obliquity
  // including nutation, so both parts of the nutation enter the place.
  r.Dec = ArcSinD(SinD(b) * CosD(eps) + CosD(b) * SinD(eps) * SinD(la));
  r.RA = ArcTan2D(SinD(la) * CosD(eps) - TanD(b) * SinD(eps), CosD(la));
  if (Show) ShowApparentPlace(r.RA, r.Dec);
  return r;
}

// ---------------------------------------------------------------------------
// The Moon phase picture.

TMoonPhaseGeometry MoonPhaseGeometry(const std::string& LitPercent, const std::string& Elongation,
                                     int Width, int Height) {
  TMoonPhaseGeometry g;
  g.Width = Width;
  g.Height = Height;
  const int cx = Width / 2;
  const int cy = Height / 2;
  g.Centre = {cx, cy};
  g.Radius = cx - 3;

  int e = 0;
  ReadInt(Elongation, e);  // digits read so far count
  // A whole number is compared, so 179 is still waxing and 180 already waning.
  g.Waxing = e <= 179.98;

  double percent = 0;
  ReadReal(LitPercent, percent);
  // Kept in single precision: it decides t at exact boundaries ("60.0").
  g.LitFraction = static_cast<float>(percent / 100);
  const double k = g.LitFraction;
  // A percent text far outside 0..100 (even an infinite float) must not reach
  // the int conversion: a lit fraction of 0..1 never gives more than the radius.
  const double t = std::trunc(std::abs(k - 0.5) * 2 * g.Radius);
  const double tMax = std::fabs(static_cast<double>(Width)) + 3;
  // Width 100 gives Radius 47, and a 75 percent text 0.25 * 2 * 47 = 23.5, cut to 23. NaN is
  // tested first because a clamp would let it through to the conversion.
  g.HalfWidth = std::isnan(t) ? 0 : static_cast<int>(std::clamp(t, -tMax, tMax));

  g.Disc = {3, 2, Width - 3, Height - 2};

  // The terminator runs counter-clockwise from y1 to y2: starting at the top it bulges left,
  // starting at the bottom it bulges right. The swaps below choose the side so that the dark part,
  // at the left when waxing and at the right when waning, is small above half lit and large below
  // it.
  int y1 = 1;
  int y2 = Height - 1;
  int fillX;
  if (g.Waxing) {
    fillX = 4;
    if (k < 0.5) std::swap(y1, y2);
  } else {
    fillX = Width - 5;
    if (k > 0.5) std::swap(y1, y2);
  }

  // A half width of 0 or 1 is too narrow for an ellipse, so around half phase a straight line is
  // drawn.
  g.StraightTerminator = g.HalfWidth < 2;
  g.LineFrom = {cx, 2};
  g.LineTo = {cx, Height - 2};
  g.TerminatorBox = {cx - g.HalfWidth, 2, cx + g.HalfWidth, Height - 2};
  g.ArcStart = {cx, y1};
  g.ArcEnd = {cx, y2};
  // With Width 100 a "99.0" text puts the terminator's left edge at x = 4, on the waxing fill
  // start itself, so no dark area is left to fill. The negated test lets a NaN fraction still
  // fill.
  g.Fill = !(k >= 0.99);
  g.FillStart = {fillX, cy};
  return g;
}

TPixelCanvas::TPixelCanvas(int w, int h, std::uint32_t Background)
    : Width(w),
      Height(h),
      // In size_t: w * h in int overflows for a large picture.
      Pixels(w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0,
             Background) {}

void TPixelCanvas::Set(int x, int y, std::uint32_t c) {
  // Points outside are dropped, so the drawing routines may run past the edge; a canvas with a
  // zero or negative side accepts none.
  if (x >= 0 && y >= 0 && x < Width && y < Height) Pixels[static_cast<std::size_t>(y) * Width + x] = c;
}

namespace {

// An 8-connected line from (x0, y0) to (x1, y1), both ends drawn.
void Line(TPixelCanvas& c, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    c.Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use this one saved value, so a single pass can step in x and y together: (0,0) to
    // (2,1) draws (0,0), (1,1), (2,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The box's right and bottom edges are exclusive, hence the -1: Left 3 and Right 97 give centre
// 49.5 and semi-axis 46.5, reaching pixels 3 to 96.
struct Ellipse {
  double cx, cy, a, b;  // centre and semi-axes of the pixel centres
  explicit Ellipse(const TPictureBox& box)
      : cx((box.Left + box.Right - 1) / 2.0),
        cy((box.Top + box.Bottom - 1) / 2.0),
        a((box.Right - box.Left - 1) / 2.0),
        b((box.Bottom - box.Top - 1) / 2.0) {}
  // Screen angle: counter-clockwise as seen, y growing downwards.
  double AngleOf(double x, double y) const { return std::atan2(cy - y, x - cx); }
};

// Outline of the ellipse from angle a0 counter-clockwise through Sweep radians,
// joined into an unbroken 8-connected curve.
void EllipseOutline(TPixelCanvas& c, const Ellipse& el, double a0, double Sweep, std::uint32_t colour) {
  // 4 * (a + b) is the perimeter of the enclosing box and never less than the curve's, so steps
  // average under a pixel; semi-axes of 46.5 give about 372 for a full turn. Line closes the gaps
  // that remain.
  const int steps = std::max(8, static_cast<int>(std::ceil(4 * (el.a + el.b) * Sweep / (2 * Pi))));
  int px = 0, py = 0;
  for (int i = 0; i <= steps; ++i) {
    const double t = a0 + Sweep * i / steps;
    const int x = static_cast<int>(std::lround(el.cx + el.a * std::cos(t)));
    const int y = static_cast<int>(std::lround(el.cy - el.b * std::sin(t)));
    if (i == 0) c.Set(x, y, colour);
    else Line(c, px, py, x, y, colour);
    px = x;
    py = y;
  }
}

// Fills the 4-connected area around (x, y) up to the Border colour.
void FloodFill(TPixelCanvas& c, int x, int y, std::uint32_t Border, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= c.Width || y >= c.Height) return;
  if (Border == colour) return;
  std::vector<TPicturePoint> stack{{x, y}};
  while (!stack.empty()) {
    const TPicturePoint p = stack.back();
    stack.pop_back();
    if (p.X < 0 || p.Y < 0 || p.X >= c.Width || p.Y >= c.Height) continue;
    const std::uint32_t here = c.At(p.X, p.Y);
    // A pixel can be pushed several times; once painted it is skipped here, which ends the loop.
    // Moving only sideways and up or down keeps the fill from slipping through the diagonal joints
    // of an 8-connected outline.
    if (here == Border || here == colour) continue;
    c.Set(p.X, p.Y, colour);
    stack.push_back({p.X + 1, p.Y});
    stack.push_back({p.X - 1, p.Y});
    stack.push_back({p.X, p.Y + 1});
    stack.push_back({p.X, p.Y - 1});
  }
}

}  // namespace

void DrawMoonPhase(const std::string& LitPercent, const std::string& Elongation, int Width,
                   int Height, TPixelCanvas& Canvas) {
  const TMoonPhaseGeometry g = MoonPhaseGeometry(LitPercent, Elongation, Width, Height);

  // The disc: white inside, almost black outline.
  const Ellipse disc(g.Disc);
  for (int y = g.Disc.Top; y < g.Disc.Bottom; ++y)
    for (int x = g.Disc.Left; x < g.Disc.Right; ++x) {
      // A box one pixel wide or high has a zero semi-axis; 0 replaces the division.
      const double u = disc.a > 0 ? (x - disc.cx) / disc.a : 0;
      const double v = disc.b > 0 ? (y - disc.cy) / disc.b : 0;
      if (u * u + v * v <= 1) Canvas.Set(x, y, MoonLitColour);
    }
  EllipseOutline(Canvas, disc, 0, 2 * Pi, MoonOutlineColour);

  if (g.StraightTerminator) {
    // The end point is not drawn, as a canvas line leaves it.
    if (g.LineTo.Y - 1 >= g.LineFrom.Y)
      Line(Canvas, g.LineFrom.X, g.LineFrom.Y, g.LineTo.X, g.LineTo.Y - 1, MoonOutlineColour);
  } else {
    const Ellipse arc(g.TerminatorBox);
    const double a0 = arc.AngleOf(g.ArcStart.X, g.ArcStart.Y);
    // Only the directions of the end points count, as they lie just outside the box. Top to bottom
    // is about -Pi here, and the loop makes it +Pi, the counter-clockwise half.
    double sweep = arc.AngleOf(g.ArcEnd.X, g.ArcEnd.Y) - a0;
    while (sweep <= 0) sweep += 2 * Pi;
    EllipseOutline(Canvas, arc, a0, sweep, MoonOutlineColour);
  }

  // The fill must come last: it stops only at the outline colour, so the rim and the terminator
  // have to be closed first.
  if (g.Fill) FloodFill(Canvas, g.FillStart.X, g.FillStart.Y, MoonOutlineColour, MoonDarkColour);
}

}  // namespace astro

/*
 * Carries a catalogue place to the apparent place in a fixed order: proper motion, precession to
 * the date, then nutation and aberration at the precessed place. StarApparentPlace does the first
 * two and calls StarNutationAberration for the rest, which takes the Sun's longitude and the
 * nutation from one NutationLow call. Angles are in degrees but the corrections in arc seconds, so
 * they are divided by 3600 before they join the place. With Show, rows go to the shared sink as
 * the steps run, so moving a step also moves its rows.
 */
#include "StarPlace.h"

#include <cmath>

#include "AngleMath.h"
#include "AngleText.h"
#include "JulianDay.h"
#include "Positional.h"
#include "ResultSink.h"

namespace astro {

TStarPlace StarApparentPlace(const TStarCatalogue& Star, double T, bool Show) {
  const double years = 100 * T;
  // Seconds of time are added to seconds of time, then turned into hours: 0.1 s a year at T = 0.5
  // is 50 years and 5 s. A negative T runs the motion backwards.
  double ra = (Star.RAHours * 3600 + Star.PmRA * years) / 3600;  // hours
  double dec = (Star.Dec * 3600 + Star.PmDec * years) / 3600;
  if (Show) {
    resultSink().AddRow("Mean Right Ascension:", FormatHMS(ra));
    resultSink().AddRow("Mean Declination:", FormatDegMinSec(dec));
  }
  ra *= 15;

  const double T2 = T * T, T3 = T2 * T;
  const double zeta = (2306.2181 * T + 0.30188 * T2 + 0.017998 * T3) / 3600;
  const double z = (2306.2181 * T + 1.09468 * T2 + 0.018203 * T3) / 3600;
  const double theta = (2004.3109 * T - 0.42665 * T2 - 0.041833 * T3) / 3600;

  const double cosDec = CosD(dec), sinDec = SinD(dec);
  const double A = cosDec * SinD(ra + zeta);
  const double B = CosD(theta) * cosDec * CosD(ra + zeta) - SinD(theta) * sinDec;
  const double C = SinD(theta) * cosDec * CosD(ra + zeta) + CosD(theta) * sinDec;
  // B = 0 (the precessed place 90 degrees from the equinox's meridian) has the
  // quotient's limit as its angle.
  ra = (B != 0 ? ArcTanD(A / B) : (A >= 0 ? 90 : -90)) + z;
  // The arc tangent covers only -90 to 90 degrees, so a negative B needs the opposite half: A = B
  // = -0.5 gives 45, then 225, z aside.
  if (B < 0) ra += 180;
  dec = ArcSinD(C);
  ra = Mod360(ra);
  dec = Mod360(dec);

  const TStarCorrection c = StarNutationAberration(ra, dec, T, Show);
  TStarPlace p;
  p.RA = ra + c.RA / 3600;
  p.Dec = dec + c.Dec / 3600;
  if (Show) ShowApparentPlace(p.RA, p.Dec);
  return p;
}

TStarCorrection StarNutationAberration(double RA, double Dec, double T, bool Show) {
  const TNutation n = NutationLow(T, Show);
  const double sun = n.SunTrueLongitude;
  const double eps = Mod360(MeanObliquity(T) + n.DeltaEps / 3600);

  const double cosA = CosD(RA), sinA = SinD(RA);
  const double cosD = CosD(Dec), sinD = SinD(Dec), tanD = TanD(Dec);
  const double cosE = CosD(eps), sinE = SinD(eps), tanE = TanD(eps);

  TStarCorrection c;
  c.NutationRA = (cosE + sinE * sinA * tanD) * n.DeltaPsi - cosA * tanD * n.DeltaEps;
  c.NutationDec = sinE * cosA * n.DeltaPsi + sinA * n.DeltaEps;

  const double e = 0.016708617 - 0.000042037 * T - 0.0000001236 * T * T;
  const double pi = 102.93735 + 0.71953 * T + 0.00046 * T * T;
  const double kappa = 20.49552;
  const double cosS = CosD(sun), sinS = SinD(sun);
  const double cosP = CosD(pi), sinP = SinD(pi);
  // Division by cosD turns a shift on the sky into one of right ascension: at declination 60 it
  // doubles.
  c.AberrationRA = (-kappa * (cosA * cosS * cosE + sinA * sinS) +
                    e * kappa * (cosA * cosP * cosE + sinA * sinP)) /
                   cosD;
  c.AberrationDec = -kappa * (cosS * cosE * (tanE * cosD - sinA * sinD) + cosA * sinD * sinS) +
                    e * kappa * (cosP * cosE * (tanE * cosD - sinA * sinD) + cosA * sinD * sinP);

  if (Show) {
    ResultSink& s = resultSink();
    s.AddRow("True longitude of sun:", FormatEclipticLongitude(sun));
    s.AddRow("Eccentricity of Earths orbit:", FixedText(e, 5));
    s.AddRow("Nutation to RAs:", FixedText(c.NutationRA, 5) + "''");
    s.AddRow("Nutation to Dec:", FixedText(c.NutationDec, 5) + "''");
    s.AddRow("Aberration to RAs:", FixedText(c.AberrationRA, 5) + "''");
    s.AddRow("Aberration to Dec:", FixedText(c.AberrationDec, 5) + "''");
  }
  c.RA = c.NutationRA + c.AberrationRA;
  c.Dec = c.NutationDec + c.AberrationDec;
  return c;
}

}  // namespace astro

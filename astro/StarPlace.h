#pragma once

// Apparent place of a star from its J2000.0 catalogue place (Meeus,
// Astronomical Algorithms, 1st edition: Precession; Apparent Place of a Star).
// T in Julian centuries from J2000.0 of the instant.
namespace astro {

struct TStarCatalogue {
  double RAHours = 0;  // J2000.0, hours
  double Dec = 0;      // J2000.0, degrees
  double PmRA = 0;     // seconds of time per year
  double PmDec = 0;    // arc seconds per year
};

struct TStarPlace {
  double RA = 0;   // degrees; keeps the sign Mod360 leaves it
  double Dec = 0;  // degrees
};

// Proper motion, rigorous precession, nutation and aberration. With Show,
// the mean place rows, the StarNutationAberration rows and ShowApparentPlace.
TStarPlace StarApparentPlace(const TStarCatalogue& Star, double T, bool Show);

struct TStarCorrection {
  double RA = 0;   // arc seconds (of arc), nutation plus aberration
  double Dec = 0;  // arc seconds
  double NutationRA = 0, NutationDec = 0;
  double AberrationRA = 0, AberrationDec = 0;
};
// RA and Dec in degrees, of date. With Show, the ShowNutation rows and six
// rows of its own.
TStarCorrection StarNutationAberration(double RA, double Dec, double T, bool Show);

}  // namespace astro

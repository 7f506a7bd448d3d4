/*
 * Finds an equinox or solstice by evaluating a quartic for the mean instant, then adding a sum of
 * periodic terms taken at that instant.
 */
#include "Seasons.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "AngleMath.h"
#include "EventTables.h"
#include "MoonPhases.h"

namespace astro {

double EquinoxSolsticeJDE(int Year, int Event) {
  if (Event < 0 || Event > 3) throw std::out_of_range("EquinoxSolsticeJDE: event " + std::to_string(Event));
  const int era = Year < 1000 ? 0 : 1;
  // The real divisors keep the fraction of a millennium: 500 gives Y = 0.5, 2024 gives 0.024.
  const double Y = era == 0 ? Year / 1000.0 : (Year - 2000) / 1000.0;
  const double JDE0 = Poly4(SeasonPolynomials[era][Event].c, Y);
  const double T = CenturiesJ2000(JDE0);
  const double W = (35999.373 * T - 2.47) * DegToRad;
  const double dLambda = 1 + 0.0334 * std::cos(W) + 0.0007 * std::cos(2 * W);
  double S = 0;
  for (const TSeasonTerm& t : SeasonTerms) S += t.A * std::cos((t.B + t.C * T) * DegToRad);
  return JDE0 + 0.00001 * S / dLambda;
}

}  // namespace astro

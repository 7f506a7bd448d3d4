/*
 * Times of planetary conjunctions, oppositions and greatest elongations come from a mean instant
 * linear in the count k plus a periodic correction. A caller takes k from PhenomenonK and hands it
 * to PhenomenonJDE or GreatestElongationJDE. Both get the mean instant and the anomaly M from
 * PhenomenonMean, then sum sines and cosines of multiples of M with coefficients quadratic in T.
 * Planet, event and side are checked before they index a table.
 */
#include "Phenomena.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "AngleMath.h"
#include "EventTables.h"
#include "MoonPhases.h"

namespace astro {

namespace {

// Sizes the s and c arrays, so the N of a term block must not exceed it.
constexpr int MaxMultiple = 5;

// Table index 0 Mercury .. 6 Neptune; the Earth has no row.
int TableIndex(int Planet) {
  if (Planet < 1 || Planet > 8 || Planet == 3)
    throw std::out_of_range("planet " + std::to_string(Planet));
  // Closes the gap left by the Earth: Venus 2 gives 1, Mars 4 gives 2, Neptune 8 gives 6.
  return Planet > 2 ? Planet - 2 : Planet - 1;
}

void CheckSide(int Value, const char* What) {
  if (Value != 0 && Value != 1) throw std::out_of_range(std::string(What) + " " + std::to_string(Value));
}

}  // namespace

int PhenomenonK(int Year, int Planet, int Event) {
  CheckSide(Event, "event");
  const TPhenomenonMean& m = PhenomenonMeans[TableIndex(Planet)];
  // For 2000 the Julian Day before subtracting A is 730485 + 1721060 = 2451545.
  const double k = std::trunc((365.2425 * Year + 1721060 - m.A[Event]) / m.B);
  // Far years (about 700 million for Mercury) have no int count.
  if (!(std::fabs(k) < 2147483648.0)) throw std::out_of_range("year " + std::to_string(Year));
  return static_cast<int>(k);
}

TMeanPhenomenon PhenomenonMean(int Row, int Event, int k) {
  if (Row < 1 || Row > PhenomenonPlanetCount) throw std::out_of_range("row " + std::to_string(Row));
  CheckSide(Event, "event");
  const TPhenomenonMean& m = PhenomenonMeans[Row - 1];
  TMeanPhenomenon r;
  r.JDE0 = m.A[Event] + k * m.B;
  r.M = (m.M0[Event] + k * m.M1) * DegToRad;
  return r;
}

double PhenomenonJDE(int Planet, int Event, int k) {
  const int index = TableIndex(Planet);
  CheckSide(Event, "event");
  const TMeanPhenomenon mean = PhenomenonMean(index + 1, Event, k);
  const double T = CenturiesJ2000(mean.JDE0);
  const TTermBlock& block = PhenomenonBlocks[index];
  double s[MaxMultiple + 1], c[MaxMultiple + 1];
  SinCosMultiples(block.N, mean.M, s, c);

  // Row 0 is the constant; multiple j has its sine in row 2j - 1 and its cosine in row 2j, so N =
  // 5 spans 11 rows.
  const TPhenomenonTerm* t = &PhenomenonTerms[block.First];
  double sum = Poly2(t[0].c[Event], T);
  for (int j = 1; j <= block.N; ++j)
    sum += Poly2(t[2 * j - 1].c[Event], T) * s[j] + Poly2(t[2 * j].c[Event], T) * c[j];

  for (const TPhenomenonExtra& x : PhenomenonExtras) {
    // The extras are keyed by table index, not by planet number: Jupiter is 3 here.
    if (x.Planet != index) continue;
    const double angle = (x.p0 + x.p1 * T) * DegToRad;
    sum += Poly2(x.c, T) * (x.Sine ? std::sin(angle) : std::cos(angle));
  }
  return mean.JDE0 + sum;
}

double GreatestElongationJDE(int Planet, int Side, int k, double& Elongation) {
  if (Planet != 1 && Planet != 2) throw std::out_of_range("planet " + std::to_string(Planet));
  CheckSide(Side, "side");
  const TMeanPhenomenon mean = PhenomenonMean(Planet, PhenomenonInferiorOrOpposition, k);
  const double T = CenturiesJ2000(mean.JDE0);
  const TTermBlock& block = ElongationBlocks[Planet - 1][Side];
  double s[MaxMultiple + 1], c[MaxMultiple + 1];
  SinCosMultiples(block.N, mean.M, s, c);

  const TElongationTerm* t = &ElongationTerms[block.First];
  double time = Poly2(t[0].Time, T);
  double elongation = Poly2(t[0].Elongation, T);
  for (int j = 1; j <= block.N; ++j) {
    time += Poly2(t[2 * j - 1].Time, T) * s[j] + Poly2(t[2 * j].Time, T) * c[j];
    elongation += Poly2(t[2 * j - 1].Elongation, T) * s[j] + Poly2(t[2 * j].Elongation, T) * c[j];
  }
  Elongation = elongation;
  return mean.JDE0 + time;
}

}  // namespace astro

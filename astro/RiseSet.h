#pragma once

// Rising, upper transit and setting of a body on one day.
namespace astro {

enum class TRiseState {
  Normal,      // rises and sets
  NeverRises,  // "Ei koskaan"
  AlwaysUp,    // "Aina näkyvissä"
  Invalid,     // an input is not a finite number: no note, all times 0
};

struct TRiseTransitSet {
  double Rise = 0;     // m1, fraction of a UT day, 0 to below 1
  double Transit = 0;  // m0
  double Set = 0;      // m2
  TRiseState State = TRiseState::Normal;
};

// JD0: 0h UT of the day. Latitude north positive, L west positive, DeltaT in
// seconds, h0 the standard altitude. RA1..3 and Dec1..3 are the body's places
// at 0h dynamical time of the day before, the day and the day after.
// A body that never rises or never sets shows its note (ShowRiseNote) and
// gets Rise 0 and the unrefined transit and set. Reads UtcMinusLocalText so
// that rise and set fall on the local day. A NaN or infinite input gives
// State Invalid at once instead of refining meaningless values.
TRiseTransitSet RiseTransitSet(double JD0, double Latitude, double L, double DeltaT, double h0,
                               double RA1, double RA2, double RA3, double Dec1, double Dec2,
                               double Dec3);

}  // namespace astro

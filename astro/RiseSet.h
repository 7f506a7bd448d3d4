#pragma once

#include <functional>

// Rising, upper transit and setting of a body on one local day.
namespace astro {

enum class TRiseState {
  Normal,      // crosses the standard altitude during the local day
  NeverRises,  // "Ei koskaan": below it all day
  AlwaysUp,    // "Aina näkyvissä": above it all day
  Invalid,     // an input is not a finite number: no note, all times 0
};

// Whether the local day holds the event. The Moon misses about one rise, one
// set and one transit a month; near the poles whole days pass without either.
enum class TEventState { Found, NoneThisDay };

struct TRiseTransitSet {
  double Rise = 0;     // m1, fraction of a UT day, 0 to below 1; 0 when none
  double Transit = 0;  // m0
  double Set = 0;      // m2
  TRiseState State = TRiseState::Normal;
  TEventState RiseState = TEventState::Found;
  TEventState TransitState = TEventState::Found;
  TEventState SetState = TEventState::Found;
};

// Events of the local date whose 0h UT is JD0: the day that UtcMinusLocalText
// (universal minus local hours) puts around it, each returned as its UT time
// of day. Latitude north positive, L west positive, h0 the standard altitude.
//
// Time scales: RA1..3 and Dec1..3 are the body's places for 0h dynamical time
// of the day before, the day and the day after, that is the position
// routines' (dynamical) time JD0 - 1, JD0, JD0 + 1 with no Delta T added: the
// UT instant m days after JD0 is read from them at m + DeltaT (seconds) here.
// Places taken at JD0 + DeltaT would be read one Delta T late.
//
// The classic interpolating refinement is tried first and kept only when it
// converges onto an event of the local day; otherwise the day is searched. A
// body below or above h0 all local day shows its note (ShowRiseNote), has Rise
// 0 and no rise or set; its transit is still found. A NaN or infinite input
// gives State Invalid at once, with no event.
TRiseTransitSet RiseTransitSet(double JD0, double Latitude, double L, double DeltaT, double h0,
                               double RA1, double RA2, double RA3, double Dec1, double Dec2,
                               double Dec3);

// The body's apparent place (degrees) and its standard altitude h0 then.
struct TBodyPlace {
  double RA = 0, Dec = 0, h0 = 0;
};
// The place n days after the instant of RA2 and Dec2 (0h dynamical time of
// the day), on the same time scale as the three places.
using TPlaceAt = std::function<TBodyPlace(double n)>;

// As above, with the body's place at any instant. A parabola through three
// daily places can miss a fast body (the Moon) by a few hundredths of a
// degree, more where the local day reaches far past them, and a shallow
// crossing then moves by minutes. An event the classic refinement settles is
// kept when the three places could put it off by half a minute at most:
// ordinary days give the same numbers as without PlaceAt and never call it.
// Otherwise the event is moved onto PlaceAt's places by Newton steps, and
// what that leaves unsettled is searched for over the local day on a series
// through five of its places (h0 then follows PlaceAt's, e.g. the Moon's
// parallax). PlaceAt giving no finite numbers leaves the three places to
// decide. An empty PlaceAt is the call above.
TRiseTransitSet RiseTransitSet(double JD0, double Latitude, double L, double DeltaT, double h0,
                               double RA1, double RA2, double RA3, double Dec1, double Dec2,
                               double Dec3, const TPlaceAt& PlaceAt);

}  // namespace astro

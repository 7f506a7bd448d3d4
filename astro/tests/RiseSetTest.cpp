#include "RiseSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <vector>

#include "JulianDay.h"
#include "ResultSink.h"
#include "SunMoonRiseSet.h"

using namespace astro;

// Venus at Boston on 1988 March 20 (Meeus, Rising, Transit and Setting).
TEST(RiseTransitSet, MeeusVenusAtBoston) {
  FixedInputs inputs;
  inputs.utcMinusLocal = "0";
  RecordingSink sink;
  const double JD0 = 2447240.5;
  EXPECT_NEAR(15 * ApparentSiderealTime(0, JD0).Apparent, 177.74208, 1e-4);
  const TRiseTransitSet r = RiseTransitSet(JD0, 42.3333, 71.0833, 56, -0.5667, 40.68021, 41.73129,
                                           42.78204, 18.04761, 18.44092, 18.82742);
  EXPECT_EQ(r.State, TRiseState::Normal);
  // 0.81965 is the first estimate; its correction (H = -0.0526) gives 0.81980.
  EXPECT_NEAR(r.Transit, 0.81980, 3e-5);  // 19h40m UT
  EXPECT_NEAR(r.Rise, 0.51766, 3e-5);     // 12h25m UT
  EXPECT_NEAR(r.Set, 0.12130, 3e-5);      // 2h55m UT
  EXPECT_EQ(sink.riseNoteCalls, 0);
}

TEST(RiseTransitSet, NeverRisesAndAlwaysUp) {
  struct Case {
    double dec;
    TRiseState state;
    const char* note;
  };
  const Case cases[] = {
      {-20, TRiseState::NeverRises, "Ei koskaan"},
      {20, TRiseState::AlwaysUp, "Aina näkyvissä"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    FixedInputs inputs;
    RecordingSink sink;
    const TRiseTransitSet r =
        RiseTransitSet(2451544.5, 80, 0, 64, -0.8333, 100, 100, 100, c.dec, c.dec, c.dec);
    EXPECT_EQ(r.State, c.state);
    EXPECT_EQ(sink.riseNoteCalls, 1);
    EXPECT_EQ(sink.riseNote, c.note);
    EXPECT_EQ(r.Rise, 0);
    EXPECT_EQ(r.RiseState, TEventState::NoneThisDay);
    EXPECT_EQ(r.SetState, TEventState::NoneThisDay);
    // The transit is refined onto the meridian; the set keeps the first
    // estimate (RA + L - Theta0) / 360 of the transit.
    const double theta0 = std::fmod(15 * ApparentSiderealTime(0, 2451544.5).Apparent, 360);
    double m0 = (100 - theta0) / 360;
    if (m0 < 0) m0 += 1;
    EXPECT_EQ(r.TransitState, TEventState::Found);
    EXPECT_NEAR(r.Transit, m0 * 360 / 360.985647, 1e-6);
    if (c.state == TRiseState::NeverRises) {
      EXPECT_NEAR(r.Set, m0, 1e-12);
    } else {
      EXPECT_NEAR(r.Set, m0 + 0.5 > 1 ? m0 - 0.5 : m0 + 0.5, 1e-12);
    }
  }
}

namespace {

// A star at 50 N whose set falls near 22h UT on 2000 January 1.
TRiseTransitSet StarOn2000Jan1(const char* utcMinusLocal) {
  FixedInputs inputs;
  inputs.utcMinusLocal = utcMinusLocal;
  return RiseTransitSet(2451544.5, 50, 0, 64, -0.5667, 326.94, 326.94, 326.94, 10, 10, 10);
}

}  // namespace

TEST(RiseTransitSet, SetAfterLocalMidnightIsTakenFromTheDayBefore) {
  const TRiseTransitSet utc = StarOn2000Jan1("0");
  ASSERT_NEAR(utc.Set * 24, 22, 0.2);
  // Three hours east of Greenwich the 22h UT set is 1h local on the next day:
  // the set of the local day happened a sidereal day earlier.
  const TRiseTransitSet east = StarOn2000Jan1("-3");
  const double siderealShortfall = 1 - 360 / 360.985647;
  EXPECT_NEAR(east.Set - utc.Set, siderealShortfall, 2e-5);
  EXPECT_NEAR(east.Rise, utc.Rise, 1e-12);
  EXPECT_NEAR(east.Transit, utc.Transit, 1e-12);
  // West of Greenwich nothing moves.
  const TRiseTransitSet west = StarOn2000Jan1("5");
  EXPECT_NEAR(west.Set, utc.Set, 1e-12);
  EXPECT_NEAR(west.Rise, utc.Rise, 1e-12);
}

TEST(RiseTransitSet, RightAscensionAcrossZero) {
  FixedInputs inputs;
  const TRiseTransitSet a =
      RiseTransitSet(2451544.5, 40, -20, 64, -0.8333, 359.0, 0.5, 2.0, -1, 0, 1);
  const TRiseTransitSet b =
      RiseTransitSet(2451544.5, 40, -20, 64, -0.8333, -1.0, 0.5, 362.0, -1, 0, 1);
  EXPECT_EQ(a.State, TRiseState::Normal);
  EXPECT_NEAR(a.Transit, b.Transit, 1e-12);
  EXPECT_NEAR(a.Rise, b.Rise, 1e-12);
  EXPECT_NEAR(a.Set, b.Set, 1e-12);
}

namespace {

double Wrap180(double x) {
  x = std::fmod(x, 360);
  if (x > 180) x -= 360;
  if (x < -180) x += 360;
  return x;
}

}  // namespace

// A body moving like the Moon, for many right ascensions and longitudes: when
// the day holds one event of a kind, that event is returned, not a
// neighbouring day's event moved into the day. Days without the event (the
// Moon skips one transit, rise and set a month) are left out.
TEST(RiseTransitSet, EventsOfTheDayForAFastBody) {
  FixedInputs inputs;
  const double JD0 = 2451544.5;
  const double theta0 = 15 * ApparentSiderealTime(0, JD0).Apparent;
  const double lat = 45, h0 = 0.125, dt = 64;
  int compared = 0;
  for (int i = 0; i < 72; ++i) {
    const double ra = i * 5.0;
    for (double L : {-170.0, -100.0, -60.0, 0.0, 75.0, 130.0, 179.0}) {
      SCOPED_TRACE(testing::Message() << "RA " << ra << " L " << L);
      const double ra1 = ra - 13, ra3 = ra + 13, d1 = 5, d2 = 8, d3 = 11;
      const TRiseTransitSet r = RiseTransitSet(JD0, lat, L, dt, h0, ra1, ra, ra3, d1, d2, d3);
      ASSERT_EQ(r.State, TRiseState::Normal);
      // Hour angle and altitude of the interpolated body at m days.
      auto place = [&](double m, double& H, double& alt) {
        const double n = m + dt / 86400;
        const double a = ra + n / 2 * ((ra - ra1) + (ra3 - ra) + n * ((ra3 - ra) - (ra - ra1)));
        const double d = d2 + n / 2 * ((d2 - d1) + (d3 - d2) + n * ((d3 - d2) - (d2 - d1)));
        H = Wrap180(theta0 + 360.985647 * m - L - a);
        const double rad = 3.14159265358979323846 / 180;
        alt = std::asin(std::sin(lat * rad) * std::sin(d * rad) +
                        std::cos(lat * rad) * std::cos(d * rad) * std::cos(H * rad)) / rad;
      };
      // Events of the day found by scanning: 0 transit, 1 rise, 2 set.
      std::vector<double> found[3];
      const double step = 0.0002;
      double H0, a0;
      place(0, H0, a0);
      for (double m = step; m < 1; m += step) {
        double H1, a1;
        place(m, H1, a1);
        if (H0 < 0 && H1 >= 0 && H1 - H0 < 90) found[0].push_back(m);
        if (a0 < h0 && a1 >= h0) found[1].push_back(m);
        if (a0 >= h0 && a1 < h0) found[2].push_back(m);
        H0 = H1;
        a0 = a1;
      }
      const double got[3] = {r.Transit, r.Rise, r.Set};
      for (int k = 0; k < 3; ++k) {
        ASSERT_GE(got[k], 0);
        ASSERT_LE(got[k], 1);
        if (found[k].size() != 1 || found[k][0] < 0.02 || found[k][0] > 0.98) continue;
        EXPECT_NEAR(got[k], found[k][0], 0.0005) << "event " << k;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// Every time is a fraction of the day from 0 to below 1, also when an estimate
// lands exactly on the end of the day.
TEST(RiseTransitSet, TimesStayInsideTheDay) {
  const double JD0 = 2451730.5;  // 2000 July 5: sidereal angle in 256..360
  const double theta0 = std::fmod(15 * ApparentSiderealTime(0, JD0).Apparent, 360);
  ASSERT_GE(theta0, 256);
  ASSERT_LT(theta0, 360);
  // RA 0 and L = theta0 - 180 (both exact) put the transit estimate at exactly
  // half a day, so the always-up set estimate m0 + 0.5 is exactly 1.
  {
    FixedInputs inputs;
    RecordingSink sink;
    const TRiseTransitSet r =
        RiseTransitSet(JD0, 80, theta0 - 180, 64, -0.8333, 0, 0, 0, 20, 20, 20);
    ASSERT_EQ(r.State, TRiseState::AlwaysUp);
    EXPECT_NEAR(r.Transit, 180 / 360.985647, 1e-6);  // refined onto the meridian
    EXPECT_EQ(r.Set, 0);
  }
  struct Case {
    const char* zone;
    double L;
  };
  const Case cases[] = {{"-12", -179}, {"-9", -135}, {"-3", -40}, {"0", 0},
                        {"5", 75},     {"10", 150},  {"12", 179}, {"-14", -170}};
  for (const Case& c : cases) {
    FixedInputs inputs;
    inputs.utcMinusLocal = c.zone;
    for (double ra = 0; ra < 360; ra += 7.5) {
      SCOPED_TRACE(testing::Message() << "zone " << c.zone << " L " << c.L << " RA " << ra);
      const TRiseTransitSet r = RiseTransitSet(JD0, 52, c.L, 64, 0.125, ra - 13, ra, ra + 13,
                                               -8, -5, -2);
      ASSERT_EQ(r.State, TRiseState::Normal);
      for (double m : {r.Rise, r.Transit, r.Set}) {
        EXPECT_GE(m, 0);
        EXPECT_LT(m, 1);
      }
    }
  }
}

// A NaN or infinite input is reported at once, with times that are harmless
// to format, instead of being refined.
TEST(RiseTransitSet, NonFiniteInputIsInvalid) {
  const double good[11] = {2447240.5, 42.3333,  71.0833,  56,       -0.5667, 40.68021,
                           41.73129,  42.78204, 18.04761, 18.44092, 18.82742};
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    for (int k = 0; k < 11; ++k) {
      SCOPED_TRACE(testing::Message() << "argument " << k << " = " << bad);
      double a[11];
      std::copy(std::begin(good), std::end(good), a);
      a[k] = bad;
      FixedInputs inputs;
      RecordingSink sink;
      const TRiseTransitSet r =
          RiseTransitSet(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]);
      EXPECT_EQ(r.State, TRiseState::Invalid);
      EXPECT_EQ(r.Rise, 0);
      EXPECT_EQ(r.Transit, 0);
      EXPECT_EQ(r.Set, 0);
      EXPECT_EQ(sink.riseNoteCalls, 0);
    }
  }
}

// At the poles the hour angle no longer moves the altitude: the day is up or
// down by the declination alone, and nothing divides by cos(latitude) = 0.
TEST(RiseTransitSet, AtThePoles) {
  struct Case {
    double lat, dec;
    TRiseState state;
  };
  const Case cases[] = {{90, 23, TRiseState::AlwaysUp},   {90, -23, TRiseState::NeverRises},
                        {-90, 23, TRiseState::NeverRises}, {-90, -23, TRiseState::AlwaysUp},
                        {89.9999, 0.5, TRiseState::AlwaysUp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.dec);
    FixedInputs inputs;
    RecordingSink sink;
    const TRiseTransitSet r = RiseTransitSet(2451716.5, c.lat, 0, 64, -0.8333, 90, 91, 92, c.dec,
                                             c.dec, c.dec);
    EXPECT_EQ(r.State, c.state);
    EXPECT_EQ(r.RiseState, TEventState::NoneThisDay);
    EXPECT_EQ(r.SetState, TEventState::NoneThisDay);
    EXPECT_EQ(sink.riseNoteCalls, 1);
    for (double m : {r.Rise, r.Transit, r.Set}) {
      EXPECT_TRUE(std::isfinite(m));
      EXPECT_GE(m, 0);
      EXPECT_LT(m, 1);
    }
  }
}

// A zone text far beyond any real one puts the local day where a day
// fraction has no room for the search's precision: the answer must still come.
TEST(RiseTransitSet, AbsurdZoneStillEnds) {
  for (const char* zone : {"1e11", "-1e15", "1e300"}) {
    SCOPED_TRACE(zone);
    FixedInputs inputs;
    inputs.utcMinusLocal = zone;
    RecordingSink sink;
    const TRiseTransitSet r =
        RiseTransitSet(2447240.5, 42.3333, 71.0833, 56, -0.5667, 40.68021, 41.73129, 42.78204,
                       18.04761, 18.44092, 18.82742);
    for (double m : {r.Rise, r.Transit, r.Set}) {
      EXPECT_TRUE(std::isfinite(m));
      EXPECT_GE(m, 0);
      EXPECT_LT(m, 1);
    }
  }
}

namespace {

// Our altitude above h0 (rise, set) or hour angle (transit), degrees, at m UT
// days after JD0, from the place function itself.
double ExactCondition(const TPlaceAt& placeAt, double JD0, double lat, double L, double dT,
                      double m, bool transit) {
  const TBodyPlace p = placeAt(m + dT / 86400);
  const double H = Wrap180(15 * ApparentSiderealTime(24 * m, JD0).Apparent - L - p.RA);
  if (transit) return H;
  const double rad = 3.14159265358979323846 / 180;
  return std::asin(std::sin(lat * rad) * std::sin(p.Dec * rad) +
                   std::cos(lat * rad) * std::cos(p.Dec * rad) * std::cos(H * rad)) / rad -
         p.h0;
}

}  // namespace

// The Moon on 80 days at three places. Where the three places settle every
// event the place function is not called and the numbers are those of the
// call without it; every event it gives lies within 30 s of the true places'
// crossing, which the three places alone miss on some days (the local day
// reaching 1.4 days past them, UT - local 10).
TEST(RiseTransitSet, PlaceFunctionSettlesWhatTheThreePlacesCannot) {
  struct Site {
    double lat, L;
    const char* zone;
  };
  const Site sites[] = {{60.17, -24.94, "-2"}, {70.7, -155, "10"}, {78, -151.2, "-10"}};
  int untouched = 0, called = 0, checked = 0, missedByThree = 0;
  for (const Site& s : sites) {
    FixedInputs inputs;
    inputs.utcMinusLocal = s.zone;
    RecordingSink sink;
    for (double JD0 = 2453005.5; JD0 < 2453085.5; ++JD0) {
      SCOPED_TRACE(testing::Message() << s.lat << " " << s.zone << " JD " << JD0);
      astro_test::SunMoonPlace p[3];
      for (int k = 0; k < 3; ++k)
        p[k] = astro_test::PlaceOf(astro_test::DynamicalMidnightT(JD0 + k - 1), true);
      const double dT = DeltaT(CenturiesJ2000(JD0));
      const TPlaceAt exact = astro_test::PlaceFunction(JD0, true);
      int calls = 0;
      const TPlaceAt counting = [&](double n) {
        ++calls;
        return exact(n);
      };
      const double h0 = astro_test::StandardAltitude(p[1], true);
      const TRiseTransitSet three = RiseTransitSet(JD0, s.lat, s.L, dT, h0, p[0].RA, p[1].RA,
                                                   p[2].RA, p[0].Dec, p[1].Dec, p[2].Dec);
      const TRiseTransitSet r = RiseTransitSet(JD0, s.lat, s.L, dT, h0, p[0].RA, p[1].RA,
                                               p[2].RA, p[0].Dec, p[1].Dec, p[2].Dec, counting);
      if (calls == 0) {
        ++untouched;
        EXPECT_EQ(r.Rise, three.Rise);
        EXPECT_EQ(r.Transit, three.Transit);
        EXPECT_EQ(r.Set, three.Set);
        EXPECT_EQ(r.State, three.State);
      } else {
        ++called;
      }
      const double halfMinute = 30.0 / 86400;
      const auto near = [&](double m, bool transit) {
        // m as a UT day fraction of the local day, which may begin the day before.
        return ExactCondition(exact, JD0, s.lat, s.L, dT, m - halfMinute, transit) *
                   ExactCondition(exact, JD0, s.lat, s.L, dT, m + halfMinute, transit) <=
               0;
      };
      const double zone = std::stod(s.zone) / 24;
      const auto inLocalDay = [&](double m) {
        return m < zone ? m + 1 : m >= 1 + zone ? m - 1 : m;
      };
      const std::pair<const TRiseTransitSet*, bool> runs[2] = {{&r, true}, {&three, false}};
      for (const auto& [e, withPlaces] : runs) {
        const std::pair<double, TEventState> events[3] = {
            {e->Rise, e->RiseState}, {e->Transit, e->TransitState}, {e->Set, e->SetState}};
        for (int k = 0; k < 3; ++k) {
          if (events[k].second != TEventState::Found) continue;
          const bool ok = near(inLocalDay(events[k].first), k == 1);
          if (withPlaces) {
            EXPECT_TRUE(ok) << "event " << k << " at " << events[k].first;
            ++checked;
          } else if (!ok) {
            ++missedByThree;
          }
        }
      }
    }
  }
  std::cout << "[ place function ] " << untouched << " days untouched, " << called
            << " called; " << checked << " events checked, " << missedByThree
            << " missed by the three places alone\n";
  EXPECT_GT(untouched, 10);
  EXPECT_GT(called, 100);
  EXPECT_GT(checked, 400);
  EXPECT_GT(missedByThree, 0);
}

// A place function that gives no number leaves the three places to decide.
TEST(RiseTransitSet, PlaceFunctionWithoutNumbers) {
  FixedInputs inputs;
  inputs.utcMinusLocal = "10";
  RecordingSink sink;
  const double JD0 = 2453005.5;
  astro_test::SunMoonPlace p[3];
  for (int k = 0; k < 3; ++k)
    p[k] = astro_test::PlaceOf(astro_test::DynamicalMidnightT(JD0 + k - 1), true);
  const double h0 = astro_test::StandardAltitude(p[1], true);
  const TPlaceAt broken = [](double) {
    return TBodyPlace{std::nan(""), std::nan(""), std::nan("")};
  };
  const TRiseTransitSet three = RiseTransitSet(JD0, 70.7, -155, 64, h0, p[0].RA, p[1].RA,
                                               p[2].RA, p[0].Dec, p[1].Dec, p[2].Dec);
  const TRiseTransitSet r = RiseTransitSet(JD0, 70.7, -155, 64, h0, p[0].RA, p[1].RA, p[2].RA,
                                           p[0].Dec, p[1].Dec, p[2].Dec, broken);
  EXPECT_EQ(r.State, three.State);
  EXPECT_EQ(r.RiseState, three.RiseState);
  EXPECT_EQ(r.TransitState, three.TransitState);
  EXPECT_EQ(r.SetState, three.SetState);
  EXPECT_NEAR(r.Rise, three.Rise, 0.0005);
  EXPECT_NEAR(r.Transit, three.Transit, 0.0005);
  EXPECT_NEAR(r.Set, three.Set, 0.0005);
}

// Helpers shared by the reference generators.
import * as A from 'astronomy-engine';

// Small deterministic generator so that a CSV only changes when its script does.
export function seededRandom(seed) {
  return () => {
    seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
    return seed / 4294967296;
  };
}

// Apparent geocentric right ascension and declination in degrees (light time,
// aberration, precession and nutation; true equator and equinox of date).
export function apparentRaDec(body, time) {
  const eqj = A.GeoVector(body, time, true);
  const eqd = A.RotateVector(A.Rotation_EQJ_EQD(time), eqj);
  const eq = A.EquatorFromVector(eqd);
  return [eq.ra * 15, eq.dec];
}

// x with n decimals.
export const f = (x, n) => x.toFixed(n);

// Apparent geocentric ecliptic longitude of a body, degrees.
export function apparentLongitude(body, t) {
  return A.Ecliptic(A.GeoVector(body, t, true)).elon;
}
// Into (-180, 180].
export function wrap180(x) {
  x %= 360;
  if (x > 180) x -= 360;
  if (x <= -180) x += 360;
  return x;
}
// The instant near t0 when f, an angle near 0 that changes steadily, crosses 0.
export function refine(f, t0, days) {
  const t1 = t0.AddDays(-days), t2 = t0.AddDays(days);
  const rising = f(t1) < f(t2);
  const t = A.Search((time) => (rising ? f(time) : -f(time)), t1, t2, { dt_tolerance_seconds: 0.1, iter_limit: 60 });
  if (!t) throw new Error(`no crossing near ${t0}`);
  return t;
}

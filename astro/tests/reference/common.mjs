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

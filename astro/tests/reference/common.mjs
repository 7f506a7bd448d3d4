// Helpers shared by the reference generators.
import * as A from 'astronomy-engine';
import { readFileSync } from 'node:fs';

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

// The navigation stars of shell/seed/stars/navstars.csv by name: J2000 place
// (RA hours, Dec degrees) and proper motions (seconds of time and arc seconds a year).
export function readNavStars() {
  const stars = new Map();
  for (const line of readFileSync(new URL('../../../shell/seed/stars/navstars.csv', import.meta.url), 'utf8')
    .split('\n').slice(1)) {
    if (!line.trim()) continue;
    const [name, , , ra, dec, pmRa, pmDec] = line.split(',');
    const [h, m, s] = ra.split(':').map(Number);
    const [d, dm, ds] = dec.split(':');
    const sign = d.startsWith('-') ? -1 : 1;
    stars.set(name, {
      raHours: h + m / 60 + s / 3600,
      dec: sign * (Math.abs(Number(d)) + Number(dm) / 60 + Number(ds) / 3600),
      pmRa: Number(pmRa),
      pmDec: Number(pmDec),
    });
  }
  return stars;
}

// A star as Body.Star1, its catalogue place moved by its proper motions to time.
export function defineStar(star, time) {
  const years = time.tt / 365.25;
  A.DefineStar(A.Body.Star1, star.raHours + star.pmRa * years / 3600, star.dec + star.pmDec * years / 3600, 1000);
  return A.Body.Star1;
}

// Days from J2000.0 (2000 January 1, 12h UT) of a [year, month, day] date and its UT hours.
export const utDays = ([y, m, d], hours = 0) => (Date.UTC(y, m - 1, d) - Date.UTC(2000, 0, 1, 12)) / 86400000 + hours / 24;

// Writes ../../../navigation/tests/data/reference_bodies.csv: where the Sun,
// the Moon, planets and navigation stars stand for an observer at an instant,
// and their rise, transit, set (and the Sun's twilights) of the local day,
// from astronomy-engine. Stars: the catalogue place of
// shell/seed/stars/navstars.csv moved by its proper motions, then DefineStar.
// Then the upper transits of the Sun and the Moon on days of the years 500 and
// -1000 (Julian calendar), where Delta T is hours long; there Delta T follows
// the library's formula, so that only the time scales of the computation
// can part the two.
// Then the Moon's place at three instants (today, 2999, -1000).
// Run by hand: npm ci && node gen_bodies.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import * as M from 'astronomia';
import { writeFileSync } from 'node:fs';
import { defineStar, f, readNavStars, utDays } from './common.mjs';

const stars = readNavStars();

const cases = [
  { lat: 60 + 9.7 / 60, lon: 24 + 57.3 / 60, zone: -2, date: [2024, 3, 20], time: [12, 0, 0],
    bodies: ['Sun', 'Moon', 'Jupiter', 'Sirius', 'Canopus'] },
  { lat: -(33 + 52 / 60), lon: 151 + 12 / 60, zone: -10, date: [2005, 7, 15], time: [9, 30, 0],
    bodies: ['Sun', 'Moon', 'Saturn', 'Rigil Kentaurus', 'Canopus'] },
  { lat: 40 + 42 / 60, lon: -74, zone: 4, date: [2011, 11, 5], time: [23, 0, 0],
    bodies: ['Sun', 'Moon', 'Venus', 'Mars', 'Polaris', 'Vega'] },
  { lat: 60 + 9.7 / 60, lon: 24 + 57.3 / 60, zone: -3, date: [2025, 6, 21], time: [21, 0, 0],
    bodies: ['Sun', 'Moon', 'Capella'] },
];

const rows = [];
rows.push('# Places and the local day\'s events from astronomy-engine 2.1.19, far Moon places from astronomia 4.2.0 (written by tests/reference/gen_bodies.mjs).');
rows.push('# body: latitude (N+), longitude (E+), UT minus local hours, date, UT, body, then the topocentric apparent');
rows.push('#   place of date with aberration: GHA and declination (degrees), geometric altitude and azimuth,');
rows.push('#   altitude with normal refraction (degrees), then rise, transit, set in seconds after local midnight');
rows.push('#   (empty: none that local day), then for the Sun the begin and end of the civil, nautical and');
rows.push('#   astronomical twilight (SearchAltitude -6, -12, -18, morning and evening), same form.');
rows.push('# transit: latitude (N+), longitude (E+), UT minus local hours, date (Julian calendar, astronomical year),');
rows.push('#   body, Delta T (seconds), Julian day (UT) of the upper transit between local midnight and the next');
rows.push('#   (empty: none).');
rows.push('# moonplace: latitude (N+), longitude (E+), UT minus local hours, date (Julian calendar before 1583,');
rows.push('#   astronomical year), UT, body, Delta T (seconds), then the topocentric apparent right ascension and');
rows.push('#   declination of date (degrees), the generator it comes from.');
rows.push('kind,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t');

for (const c of cases) {
  const obs = new A.Observer(c.lat, c.lon, 0);
  const [hh, mm, ss] = c.time;
  const time = new A.AstroTime(utDays(c.date, hh + mm / 60 + ss / 3600));
  const start = utDays(c.date) + c.zone / 24;
  const t0 = new A.AstroTime(start);
  const sec = (t) => (t && t.ut < start + 1 ? String(Math.round((t.ut - start) * 86400)) : '');
  for (const name of c.bodies) {
    let body = A.Body[name];
    if (!body) {
      body = defineStar(stars.get(name), time);
    }
    const eq = A.Equator(body, time, obs, true, true);
    const gha = ((A.SiderealTime(time) - eq.ra) * 15 % 360 + 360) % 360;
    const hor = A.Horizon(time, obs, eq.ra, eq.dec);
    const refr = A.Horizon(time, obs, eq.ra, eq.dec, 'normal');
    const events = [
      sec(A.SearchRiseSet(body, obs, +1, t0, 1)),
      sec(A.SearchHourAngle(body, obs, 0, t0).time),
      sec(A.SearchRiseSet(body, obs, -1, t0, 1)),
    ];
    if (name === 'Sun') {
      for (const alt of [-6, -12, -18]) {
        events.push(sec(A.SearchAltitude(body, obs, +1, t0, 1, alt)));
        events.push(sec(A.SearchAltitude(body, obs, -1, t0, 1, alt)));
      }
    }
    const date = c.date.map((x, i) => (i ? String(x).padStart(2, '0') : x)).join('-');
    const ut = c.time.map((x) => String(x).padStart(2, '0')).join(':');
    rows.push(['body', f(c.lat, 6), f(c.lon, 6), c.zone, date, ut, name, f(gha, 6), f(eq.dec, 6),
      f(hor.altitude, 6), f(hor.azimuth, 6), f(refr.altitude, 6), ...events].join(','));
  }
}

// Julian day of 0h UT of a Julian-calendar date.
function julianCalendarJD0(y, m, d) {
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  return Math.floor(365.25 * y) + Math.trunc(30.6001 * (m + 1)) + d + 1720994.5;
}
// The library's Delta T before 948, T in centuries from J2000.0.
const libraryDeltaT = (ut) => {
  const T = ut / 36525;
  return 2715.6 + 573.36 * T + 46.5 * T * T;
};
A.SetDeltaTFunction(libraryDeltaT);
{
  const lat = 60 + 9.7 / 60, lon = 24 + 57.3 / 60, zone = -2;
  const obs = new A.Observer(lat, lon, 0);
  for (const [y, m, d] of [[500, 3, 10], [500, 3, 17], [500, 9, 2], [-1000, 3, 10], [-1000, 3, 17], [-1000, 9, 2]]) {
    const start = julianCalendarJD0(y, m, d) - 2451545 + zone / 24;
    const date = [y, String(m).padStart(2, '0'), String(d).padStart(2, '0')].join('-');
    for (const name of ['Sun', 'Moon']) {
      const t = A.SearchHourAngle(A.Body[name], obs, 0, new A.AstroTime(start)).time;
      const transit = t.ut < start + 1 ? f(t.ut + 2451545, 6) : '';
      rows.push(['transit', f(lat, 6), f(lon, 6), zone, date, name, f(libraryDeltaT(start), 1), transit].join(','));
    }
  }
}
// The Moon's topocentric place of date at an instant today, in 2999 and in
// -1000: the Celestial Body window's right ascension and declination. Delta T
// is the value the window is given: typed into its Delta box in 2026 and 2999
// (astronomy-engine's own in 2026, the library's formula in 2999), the
// library's formula at -1000, where the box is not read.
// astronomy-engine's Moon (the series of Montenbruck and Pfleger) is made for
// the centuries around today: in 2999 it parts from Moshier's DE404 fit by
// 2', at -1000 by 30'. There the place comes from astronomia's Meeus
// chapter 47 (second edition), which stays within 0.6' of that fit at both.
{
  const libraryDeltaTAfter2200 = (ut) => {
    const T = ut / 36525;
    return 64.8 + 123.5 * T + 32.5 * T * T;
  };
  const places = [
    { lat: 69 + 39 / 60, lon: 18 + 57 / 60, zone: -1, date: [2026, 12, 17], deltaT: A.DeltaT_EspenakMeeus,
      source: 'astronomy-engine' },
    { lat: 60 + 9.7 / 60, lon: 24 + 57.3 / 60, zone: -2, date: [2999, 6, 21], deltaT: libraryDeltaTAfter2200,
      source: 'astronomia' },
    { lat: 60 + 9.7 / 60, lon: 24 + 57.3 / 60, zone: -2, date: [-1000, 3, 10], deltaT: libraryDeltaT,
      source: 'astronomia' },
  ];
  for (const c of places) {
    const [y, m, d] = c.date;
    const ut = (y < 1583 ? julianCalendarJD0(y, m, d) - 2451545 : utDays(c.date)) + 0.5;  // 12h UT
    const deltaT = c.deltaT(ut);
    const [ra, dec] = c.source === 'astronomia' ? meeusMoonTopocentric(ut, deltaT, c.lat, c.lon)
      : engineMoonTopocentric(ut, deltaT, c.lat, c.lon);
    const date = [y, String(m).padStart(2, '0'), String(d).padStart(2, '0')].join('-');
    rows.push(['moonplace', f(c.lat, 6), f(c.lon, 6), c.zone, date, '12:00:00', 'Moon', f(deltaT, 3),
      f(ra, 6), f(dec, 6), c.source].join(','));
  }
}

// Topocentric apparent right ascension and declination of date (degrees) at
// ut (days from J2000.0) with Delta T in seconds, height 0.
function engineMoonTopocentric(ut, deltaT, lat, lon) {
  A.SetDeltaTFunction(() => deltaT);
  const eq = A.Equator(A.Body.Moon, new A.AstroTime(ut), new A.Observer(lat, lon, 0), true, true);
  A.SetDeltaTFunction(A.DeltaT_EspenakMeeus);
  return [eq.ra * 15, eq.dec];
}
function meeusMoonTopocentric(ut, deltaT, lat, lon) {
  const rad = Math.PI / 180;
  const jd = ut + 2451545, jde = jd + deltaT / 86400;
  const p = M.moonposition.position(jde);
  const [dpsi, deps] = M.nutation.nutation(jde);
  const eq = new M.coord.Ecliptic(p.lon + dpsi, p.lat).toEquatorial(M.nutation.meanObliquity(jde) + deps);
  // Meeus (40.2), (40.3) with the hour angle from the sidereal time of UT.
  const [rhoSin, rhoCos] = M.globe.Earth76.parallaxConstants(lat * rad, 0);
  const H = M.sidereal.apparent(jd) / 240 * rad + lon * rad - eq.ra;
  const sinPi = 6378.14 / p.range;
  const denominator = Math.cos(eq.dec) - rhoCos * sinPi * Math.cos(H);
  const dRA = Math.atan2(-rhoCos * sinPi * Math.sin(H), denominator);
  const dec = Math.atan2((Math.sin(eq.dec) - rhoSin * sinPi) * Math.cos(dRA), denominator);
  return [(((eq.ra + dRA) / rad) % 360 + 360) % 360, dec / rad];
}
A.SetDeltaTFunction(A.DeltaT_EspenakMeeus);

writeFileSync(new URL('../../../navigation/tests/data/reference_bodies.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

// Writes ../data/reference.csv: apparent geocentric places of the Sun and the Moon,
// Greenwich apparent sidereal time, and rise/transit/set times, all from
// astronomy-engine (a modern ephemeris independent of our series).
// Run by hand: npm install && node gen.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import { writeFileSync } from 'node:fs';
import { apparentRaDec, f, seededRandom } from './common.mjs';

const rnd = seededRandom(20240611);

const J2000_MS = Date.UTC(2000, 0, 1, 12, 0, 0);
const DAY_MS = 86400000;
// Days from J2000.0 of 0h UT of a Gregorian date.
function utDays(y, m, d) {
  const ms = Date.UTC(2000, m - 1, d) + 0;
  const date = new Date(ms);
  date.setUTCFullYear(y);
  return (date.getTime() - J2000_MS) / DAY_MS;
}
function randomDate() {
  const y = 1900 + Math.floor(rnd() * 201);
  const m = 1 + Math.floor(rnd() * 12);
  const d = 1 + Math.floor(rnd() * 28);
  return [y, m, d];
}

const rows = [];
rows.push('# Reference values from astronomy-engine ' + '2.1.19' + ' (written by tests/reference/gen.mjs).');
rows.push('# pos: jde (TT) then apparent geocentric RA and Dec (degrees, true equator and equinox of date) of Sun and Moon.');
rows.push('# gast: jd (UT) then Greenwich apparent sidereal time in hours.');
rows.push('# rts: place, latitude (N+), longitude (E+), UT minus local hours, date, body, event (rise|transit|set),');
rows.push('#   then the UT times of every such event from 24 h before to 48 h after 0h UT of the date,');
rows.push('#   in hours from 0h UT of the date, separated by ";" (upper limb, 34\' refraction, topocentric Moon).');
rows.push('kind,a,b,c,d,e,f,g,h,i');

// Positions at random instants, 1900-2100.
for (let i = 0; i < 160; ++i) {
  const [y, m, d] = randomDate();
  const jde = 2451545 + utDays(y, m, d) + rnd();
  const time = A.AstroTime.FromTerrestrialTime(jde - 2451545);
  const [sr, sd] = apparentRaDec(A.Body.Sun, time);
  const [mr, md] = apparentRaDec(A.Body.Moon, time);
  rows.push(['pos', f(jde, 6), f(sr, 7), f(sd, 7), f(mr, 7), f(md, 7)].join(','));
}

// Sidereal time at random universal instants.
for (let i = 0; i < 40; ++i) {
  const [y, m, d] = randomDate();
  const ut = utDays(y, m, d) + rnd();
  rows.push(['gast', f(ut + 2451545, 6), f(A.SiderealTime(new A.AstroTime(ut)), 9)].join(','));
}

// Rise, transit and set. Tromso dates keep clear of the polar day and night.
const places = [
  { name: 'Helsinki', lat: 60.1699, lon: 24.9384, zone: -2, polar: false },
  { name: 'Sydney', lat: -33.8688, lon: 151.2093, zone: -10, polar: false },
  { name: 'Quito', lat: -0.1807, lon: -78.4678, zone: 5, polar: false },
  { name: 'Tromso', lat: 69.6492, lon: 18.9553, zone: -1, polar: true },
];
function events(body, obs, kind, from, to) {
  const out = [];
  let t = new A.AstroTime(from);
  for (;;) {
    let e;
    if (kind === 'transit') {
      e = A.SearchHourAngle(body, obs, 0, t).time;
    } else {
      e = A.SearchRiseSet(body, obs, kind === 'rise' ? +1 : -1, t, to - t.ut);
    }
    if (!e || e.ut >= to) break;
    out.push(e.ut);
    t = e.AddDays(0.01);
  }
  return out;
}
for (const p of places) {
  const obs = new A.Observer(p.lat, p.lon, 0);
  for (let i = 0; i < 10; ++i) {
    let y, m, d;
    for (;;) {
      [y, m, d] = randomDate();
      // Polar day and night at Tromso run roughly from mid May to late July and late November to mid January.
      if (!p.polar || (m >= 2 && m <= 4) || (m >= 8 && m <= 10)) break;
    }
    const ut0 = utDays(y, m, d);
    for (const body of [A.Body.Sun, A.Body.Moon]) {
      for (const kind of ['rise', 'transit', 'set']) {
        const ev = events(body, obs, kind, ut0 - 1, ut0 + 2).map((u) => f((u - ut0) * 24, 4));
        rows.push(['rts', p.name, f(p.lat, 4), f(p.lon, 4), p.zone, `${y}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`,
          body === A.Body.Sun ? 'Sun' : 'Moon', kind, ev.join(';')].join(','));
      }
    }
  }
}

writeFileSync(new URL('../data/reference.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

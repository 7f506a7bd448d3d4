// Writes ../data/reference_riseset.csv: rise, upper transit and set of the Sun
// and the Moon on every local day of 2000-2008 at five latitudes and in three
// zones, and a few single days, all from astronomy-engine (SearchRiseSet,
// SearchHourAngle). A local day runs from local midnight to the next one.
// Run by hand: npm ci && node gen_riseset.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import { writeFileSync } from 'node:fs';

const KM_PER_AU = 1.4959787069098932e8;
const RADIUS_KM = { Sun: 695700, Moon: 1738.1 };
const REFRACTION = 34 / 60;  // degrees at the horizon, as SearchRiseSet takes it
const GRAZE = 0.1;           // degrees

const latitudes = [
  { name: 'Quito', lat: -0.1807 },
  { name: 'Helsinki', lat: 60.1699 },
  { name: 'N64', lat: 64 },
  { name: 'N70.7', lat: 70.7 },
  { name: 'N78', lat: 78 },
];
// UT minus local hours and a longitude (east positive) that suits the zone.
const zones = [
  { zone: -10, lon: 151.2 },
  { zone: 4, lon: -66 },
  { zone: 10, lon: -155 },
];
const cases = [
  { name: 'Reykjavik', lat: 64 + 8 / 60, lon: -(21 + 56 / 60), zone: 0, date: [1953, 12, 20] },
  { name: 'Hammerfest', lat: 70 + 40 / 60, lon: 23 + 41 / 60, zone: -1, date: [2000, 10, 8] },
  { name: 'Santiago', lat: -(33 + 27 / 60), lon: -(70 + 40 / 60), zone: 4, date: [1996, 5, 8] },
  { name: 'Hammerfest', lat: 70 + 40 / 60, lon: 23 + 41 / 60, zone: -1, date: [1950, 9, 9] },
  { name: 'New York', lat: 40.7, lon: -74, zone: 4, date: [2011, 11, 5] },
];

// Universal days from J2000 of local midnight starting the date.
function localMidnight([y, m, d], zone) {
  const date = new Date(Date.UTC(2000, m - 1, d));
  date.setUTCFullYear(y);
  return (date.getTime() - Date.UTC(2000, 0, 1, 12)) / 86400000 + zone / 24;
}
const dateText = ([y, m, d]) => `${y}${String(m).padStart(2, '0')}${String(d).padStart(2, '0')}`;

// Upper limb with refraction above (+) or below (-) the horizon, in degrees.
function limbMargin(body, name, obs, time) {
  const eq = A.Equator(body, time, obs, true, true);
  const hor = A.Horizon(time, obs, eq.ra, eq.dec);
  const radius = Math.asin(RADIUS_KM[name] / (eq.dist * KM_PER_AU)) * 180 / Math.PI;
  return hor.altitude + radius + REFRACTION;
}

// Seconds after local midnight of each event in the local day ('' when the day
// has none), then flags: U or D when the body neither rises nor sets that day
// (up or down all day), g when its limb is within GRAZE of the horizon at a
// culmination of the day.
function day(body, name, obs, start) {
  const t0 = new A.AstroTime(start);
  const end = start + 1;
  const sec = (t) => (t && t.ut < end ? String(Math.round((t.ut - start) * 86400)) : '');
  const rise = A.SearchRiseSet(body, obs, +1, t0, 1);
  const set = A.SearchRiseSet(body, obs, -1, t0, 1);
  const transit = A.SearchHourAngle(body, obs, 0, t0).time;
  let flags = '';
  if (sec(rise) === '' && sec(set) === '') {
    const nextRise = A.SearchRiseSet(body, obs, +1, t0, 400);
    const nextSet = A.SearchRiseSet(body, obs, -1, t0, 400);
    flags += nextSet && (!nextRise || nextSet.ut < nextRise.ut) ? 'U' : 'D';
  }
  for (const ha of [0, 12]) {
    const c = ha === 0 ? transit : A.SearchHourAngle(body, obs, ha, t0).time;
    if (c.ut < end && Math.abs(limbMargin(body, name, obs, c)) < GRAZE) {
      flags += 'g';
      break;
    }
  }
  return [sec(rise), sec(transit), sec(set), flags];
}

const rows = [];
rows.push('# Rise, transit and set of the local day from astronomy-engine 2.1.19 (written by');
rows.push('# tests/reference/gen_riseset.mjs): upper limb, 34\' refraction, topocentric Moon.');
rows.push('# site: index, name, latitude (N+), longitude (E+), UT minus local hours.');
rows.push('# day: site index, local date, then for the Sun and then the Moon: rise, transit, set in whole');
rows.push('#   seconds after local midnight (empty: none that local day) and flags (U up all day, D down');
rows.push('#   all day, g the limb within 0.1 degree of the horizon at a culmination of the day).');
rows.push('# Sites 0-14 hold every day of 2000-2008; the others one day each.');
rows.push('kind,a,b,c,d,e,f,g,h,i,j');

const sites = [];
for (const l of latitudes) {
  for (const z of zones) sites.push({ name: l.name, lat: l.lat, lon: z.lon, zone: z.zone });
}
const firstCase = sites.length;
for (const c of cases) sites.push(c);
sites.forEach((s, i) => rows.push(['site', i, s.name, s.lat.toFixed(4), s.lon.toFixed(4), s.zone].join(',')));

function writeDay(i, date) {
  const s = sites[i];
  const obs = new A.Observer(s.lat, s.lon, 0);
  const start = localMidnight(date, s.zone);
  const sun = day(A.Body.Sun, 'Sun', obs, start);
  const moon = day(A.Body.Moon, 'Moon', obs, start);
  rows.push(['day', i, dateText(date), ...sun, ...moon].join(','));
}

for (let i = 0; i < firstCase; ++i) {
  for (let t = Date.UTC(2000, 0, 1); t < Date.UTC(2009, 0, 1); t += 86400000) {
    const d = new Date(t);
    writeDay(i, [d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate()]);
  }
}
cases.forEach((c, k) => writeDay(firstCase + k, c.date));

writeFileSync(new URL('../data/reference_riseset.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

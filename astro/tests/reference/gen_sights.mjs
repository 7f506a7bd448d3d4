// Writes ../../../navigation/tests/data/reference_sights.csv from astronomy-engine:
// - sight: where a body stands for an observer at an instant, as a sextant and a
//   compass would find it: topocentric geometric altitude and azimuth, and the
//   topocentric apparent declination and local hour angle (west, 0..360).
// - moons: the Galilean satellites at an instant of dynamical time, seen from
//   the Earth at the light-time instant and projected on Jupiter's equator and
//   pole (IAU pole), in equatorial radii of 71492 km: X west, Y north.
// Run by hand: npm ci && node gen_sights.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import { writeFileSync } from 'node:fs';
import { defineStar, f, readNavStars, seededRandom, utDays } from './common.mjs';

const stars = readNavStars();
const helsinki = { lat: 60 + 9.7 / 60, lon: 24 + 57.3 / 60 };
const sights = [
  { ...helsinki, date: [2024, 3, 20], time: [18, 0, 0], names: ['Betelgeuse'] },
  { ...helsinki, date: [2024, 3, 20], time: [19, 0, 0], names: ['Sirius', 'Jupiter', 'Capella'] },
  { ...helsinki, date: [2024, 3, 20], time: [20, 33, 0], names: ['Regulus'] },
];

const rows = [];
rows.push('# Sights and Galilean satellites from astronomy-engine 2.1.19 (written by tests/reference/gen_sights.mjs).');
rows.push('# sight: latitude (N+), longitude (E+), date, UT, body, topocentric geometric altitude and azimuth,');
rows.push('#   topocentric apparent declination and local hour angle (degrees).');
rows.push('# moons: JDE (TT), then X and Y of Io, Europa, Ganymede, Callisto in Jupiter equatorial radii (X west, Y north).');
rows.push('kind,a,b,c,d,e,f,g,h,i');

for (const c of sights) {
  const obs = new A.Observer(c.lat, c.lon, 0);
  const [hh, mm, ss] = c.time;
  const time = new A.AstroTime(utDays(c.date, hh + mm / 60 + ss / 3600));
  for (const name of c.names) {
    const body = A.Body[name] ?? defineStar(stars.get(name), time);
    const eq = A.Equator(body, time, obs, true, true);
    const hor = A.Horizon(time, obs, eq.ra, eq.dec);
    const lha = (((A.SiderealTime(time) - eq.ra) * 15 + c.lon) % 360 + 360) % 360;
    const date = c.date.map((x, i) => (i ? String(x).padStart(2, '0') : x)).join('-');
    const ut = c.time.map((x) => String(x).padStart(2, '0')).join(':');
    rows.push(['sight', f(c.lat, 6), f(c.lon, 6), date, ut, name, f(hor.altitude, 6), f(hor.azimuth, 6),
      f(eq.dec, 6), f(lha, 6)].join(','));
  }
}

const J2000 = 2451545.0;
const RJ = 71492 / A.KM_PER_AU;  // Jupiter's equatorial radius, AU
const unit = (v) => { const n = Math.hypot(v.x, v.y, v.z); return { x: v.x / n, y: v.y / n, z: v.z / n }; };
const dot = (a, b) => a.x * b.x + a.y * b.y + a.z * b.z;
const cross = (a, b) => ({ x: a.y * b.z - a.z * b.y, y: a.z * b.x - a.x * b.z, z: a.x * b.y - a.y * b.x });

function moons(jde) {
  const time = A.AstroTime.FromTerrestrialTime(jde - J2000);
  const jupiter = A.GeoVector(A.Body.Jupiter, time, false);  // light-time corrected, J2000 equator
  const s = unit(jupiter);
  const lightTime = Math.hypot(jupiter.x, jupiter.y, jupiter.z) / A.C_AUDAY;
  const T = (jde - lightTime - J2000) / 36525;
  const a0 = (268.056595 - 0.006499 * T) * A.DEG2RAD, d0 = (64.495303 + 0.002413 * T) * A.DEG2RAD;
  const pole = { x: Math.cos(d0) * Math.cos(a0), y: Math.cos(d0) * Math.sin(a0), z: Math.sin(d0) };
  const p = dot(pole, s);
  const north = unit({ x: pole.x - p * s.x, y: pole.y - p * s.y, z: pole.z - p * s.z });
  const west = cross(s, north);
  const m = A.JupiterMoons(time.AddDays(-lightTime));
  return [m.io, m.europa, m.ganymede, m.callisto].flatMap((v) => [dot(v, west) / RJ, dot(v, north) / RJ]);
}

const rnd = seededRandom(19921216);
const JD_1900 = 2415020.5, JD_2100 = 2488069.5;
const instants = [2448972.5 + 0.01632 / 24];  // 1992 December 16, 0h UT
for (let i = 0; i < 300; ++i) instants.push(JD_1900 + rnd() * (JD_2100 - JD_1900));
for (const jde of instants) rows.push(['moons', f(jde, 6), ...moons(jde).map((x) => f(x, 4))].join(','));

writeFileSync(new URL('../../../navigation/tests/data/reference_sights.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

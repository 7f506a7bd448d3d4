// Writes ../data/reference_planets.csv: apparent geocentric right ascension and
// declination of the seven planets from astronomy-engine (light time, aberration,
// precession and nutation; true equator and equinox of date).
// The planet routines evaluate their series at T as dynamical time, so each
// instant is given in TT and the library is compared at that same T.
// Run by hand: npm install && node gen_planets.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import { writeFileSync } from 'node:fs';
import { apparentRaDec, f, seededRandom } from './common.mjs';

const rnd = seededRandom(20240817);

const JD_1900 = 2415020.5;  // 1900 January 1, 0h
const JD_2100 = 2488069.5;  // 2100 January 1, 0h
const J2000 = 2451545.0;

const bodies = [
  ['Mercury', A.Body.Mercury], ['Venus', A.Body.Venus], ['Mars', A.Body.Mars],
  ['Jupiter', A.Body.Jupiter], ['Saturn', A.Body.Saturn], ['Uranus', A.Body.Uranus],
  ['Neptune', A.Body.Neptune],
];

const rows = [];
rows.push('# Reference values from astronomy-engine 2.1.19 (written by tests/reference/gen_planets.mjs).');
rows.push('# jde (TT), then for Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune the apparent');
rows.push('# geocentric right ascension and declination in degrees (true equator and equinox of date).');
rows.push(['jde', ...bodies.flatMap(([n]) => [n + '_ra', n + '_dec'])].join(','));

for (let i = 0; i < 400; ++i) {
  const jde = JD_1900 + rnd() * (JD_2100 - JD_1900);
  const time = A.AstroTime.FromTerrestrialTime(jde - J2000);
  const row = [f(jde, 6)];
  for (const [, body] of bodies) {
    const [ra, dec] = apparentRaDec(body, time);
    row.push(f(ra, 7), f(dec, 7));
  }
  rows.push(row.join(','));
}

writeFileSync(new URL('../data/reference_planets.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

// Writes ../data/reference_events.csv: Moon phases, equinoxes and solstices,
// solar and lunar eclipses, conjunctions, oppositions and greatest
// elongations of 1900-2100 from astronomy-engine. Every instant is a Julian
// Ephemeris Day (TT), like the library's event routines.
// Run by hand: npm install && node gen_events.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import { writeFileSync } from 'node:fs';
import { apparentLongitude, refine, wrap180 } from './common.mjs';

const FIRST_YEAR = 1900;
const LAST_YEAR = 2100;
const start = A.MakeTime(new Date(Date.UTC(FIRST_YEAR, 0, 1)));
const end = A.MakeTime(new Date(Date.UTC(LAST_YEAR + 1, 0, 1)));

const jde = (t) => (t.tt + 2451545).toFixed(6);
const rows = [];
rows.push('# Reference events from astronomy-engine 2.1.19 (written by tests/reference/gen_events.mjs), years '
  + `${FIRST_YEAR}-${LAST_YEAR}. Instants are JDE (TT).`);
rows.push('# phase: quarter (0 new Moon, 1 first quarter, 2 full Moon, 3 last quarter), jde.');
rows.push('# season: year, event (0 March equinox .. 3 December solstice), jde.');
rows.push('# solar: jde of the peak (shadow axis closest to the Earth\'s centre), kind (total|annular|partial;');
rows.push('#   the kind seen at the point under the shadow axis, partial when the axis misses the Earth).');
rows.push('# lunar: jde of the peak, kind (total|partial|penumbral).');
rows.push('# phen: planet (1 Mercury, 2 Venus, 4 Mars .. 8 Neptune), event (0 inferior conjunction or opposition,');
rows.push('#   1 superior conjunction or conjunction: apparent geocentric ecliptic longitudes of planet and Sun');
rows.push('#   equal or 180 degrees apart), jde.');
rows.push('# elong: planet (1, 2), side (0 east/evening, 1 west/morning), jde of the greatest elongation,');
rows.push('#   elongation in degrees.');
rows.push('kind,a,b,c,d');

// Moon phases. The engine's phases take the Sun without aberration; the
// phases proper are those of the apparent longitudes, about 40 s earlier.
for (let q = A.SearchMoonQuarter(start); q.time.ut < end.ut; q = A.NextMoonQuarter(q)) {
  const f = (time) => wrap180(apparentLongitude(A.Body.Moon, time) - apparentLongitude(A.Body.Sun, time) - 90 * q.quarter);
  rows.push(['phase', q.quarter, jde(refine(f, q.time, 0.1))].join(','));
}

// Equinoxes and solstices.
for (let y = FIRST_YEAR; y <= LAST_YEAR; ++y) {
  const s = A.Seasons(y);
  [s.mar_equinox, s.jun_solstice, s.sep_equinox, s.dec_solstice].forEach((t, i) => {
    rows.push(['season', y, i, jde(t)].join(','));
  });
}

// Eclipses.
for (let e = A.SearchGlobalSolarEclipse(start); e.peak.ut < end.ut; e = A.NextGlobalSolarEclipse(e.peak)) {
  rows.push(['solar', jde(e.peak), e.kind].join(','));
}
for (let e = A.SearchLunarEclipse(start); e.peak.ut < end.ut; e = A.NextLunarEclipse(e.peak)) {
  rows.push(['lunar', jde(e.peak), e.kind].join(','));
}

// Conjunctions and oppositions in apparent geocentric longitude. The
// heliocentric search finds each one; the geocentric instant lies close by.
const planets = [
  [1, A.Body.Mercury], [2, A.Body.Venus], [4, A.Body.Mars], [5, A.Body.Jupiter],
  [6, A.Body.Saturn], [7, A.Body.Uranus], [8, A.Body.Neptune],
];
for (const [n, body] of planets) {
  for (const event of [0, 1]) {
    // Heliocentric relative longitude 0 is the inferior conjunction or the opposition.
    const helio = event === 0 ? 0 : 180;
    // Geocentric: the inferior conjunction and the conjunction put planet and Sun together.
    const geo = (n <= 2) === (event === 0) ? 0 : 180;
    let t = start;
    for (;;) {
      const h = A.SearchRelativeLongitude(body, helio, t);
      if (h.ut >= end.ut) break;
      const f = (time) => wrap180(apparentLongitude(body, time) - apparentLongitude(A.Body.Sun, time) - geo);
      rows.push(['phen', n, event, jde(refine(f, h, 3))].join(','));
      t = h.AddDays(10);
    }
  }
}

// Greatest elongations.
for (const [n, body] of planets.slice(0, 2)) {
  for (let e = A.SearchMaxElongation(body, start); e.time.ut < end.ut;
    e = A.SearchMaxElongation(body, e.time.AddDays(10))) {
    rows.push(['elong', n, e.visibility === 'evening' ? 0 : 1, jde(e.time), e.elongation.toFixed(4)].join(','));
  }
}

writeFileSync(new URL('../data/reference_events.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

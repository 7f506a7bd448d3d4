// Writes navigation/tests/data/reference_years.csv: the events of whole local
// years at two places from astronomy-engine, for the year event search:
// seasons, Moon phases, eclipses with their kinds, conjunctions and
// oppositions, greatest elongations with their angles, and the close
// approaches of planet pairs seen from the place at the whole hours of its
// local year (topocentric, no refraction; separation |dAlt| + |dAz| with
// the azimuths compared the short way round).
// An event belongs to the year when its universal time lies strictly inside
// the place's local year. Instants are JDE (TT), with the engine's own Delta T.
// Run by hand: npm ci && node gen_years.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import { writeFileSync } from 'node:fs';
import { apparentLongitude, f, refine, wrap180 } from './common.mjs';

const YEARS = [2000, 2024, 2048];
// name, latitude (north), longitude (east), universal minus local hours.
const PLACES = [
  ['helsinki', 60 + 9.7 / 60, 24 + 57.3 / 60, -2],
  ['newyork', 40 + 42.8 / 60, -(74 + 0.4 / 60), 5],
];
// The scan's planets and pairs, in its order.
const SCAN = [A.Body.Jupiter, A.Body.Mars, A.Body.Mercury, A.Body.Saturn, A.Body.Neptune, A.Body.Uranus, A.Body.Venus];
const PAIRS = [[1, 2], [1, 3], [1, 4], [1, 5], [1, 6], [1, 7], [2, 3], [2, 4], [2, 5], [2, 6], [2, 7], [3, 4],
  [3, 5], [3, 6], [3, 7], [4, 5], [4, 6], [4, 7], [5, 6], [5, 7], [6, 7]];
// Pairs whose least separation stays below this are written; the hours
// within HOUR_MARGIN of the least are written with their separations.
const PAIR_LIMIT = 3.1;
const HOUR_MARGIN = 0.12;

const jde = (t) => (t.tt + 2451545).toFixed(6);
// Universal days from J2000.0 of 0h UT, January 1 of year y.
const jan1 = (y) => {
  const d = new Date(Date.UTC(2000, 0, 1));
  d.setUTCFullYear(y);
  return (d.getTime() - Date.UTC(2000, 0, 1, 12)) / 86400000;
};


const rows = [];
rows.push('# Events of whole local years from astronomy-engine 2.1.19 (written by astro/tests/reference/gen_years.mjs).');
rows.push(`# Places: ${PLACES.map((p) => `${p[0]} ${p[1].toFixed(5)} N ${p[2].toFixed(5)} E, Z ${p[3]}`).join('; ')}.`);
rows.push('# Every row: place, year, kind, then by kind:');
rows.push('# season: event (0 March equinox .. 3 December solstice), jde.');
rows.push('# phase: quarter (0 new Moon .. 3 last quarter), jde.');
rows.push('# solar, lunar: jde of the peak, kind (total|annular|partial, total|partial|penumbral).');
rows.push('# phen: planet (1 Mercury, 2 Venus, 4 Mars .. 8 Neptune), event (0 inferior conjunction or opposition, 1 the other), jde.');
rows.push('# elong: planet, side (0 east, 1 west), jde, elongation in degrees.');
rows.push('# pair: pair (1..21 of the scan), least separation (degrees), its hour n (universal time RangeStart + n/24).');
rows.push(`# hour: pair, n, separation at hour n; the hours within ${HOUR_MARGIN} degrees of the pair's least.`);
rows.push('place,year,kind,a,b,c,d');

const planets = [
  [1, A.Body.Mercury], [2, A.Body.Venus], [4, A.Body.Mars], [5, A.Body.Jupiter],
  [6, A.Body.Saturn], [7, A.Body.Uranus], [8, A.Body.Neptune],
];

for (const [place, lat, lon, Z] of PLACES) {
  const observer = new A.Observer(lat, lon, 0);
  for (const year of YEARS) {
    const startUt = jan1(year) + Z / 24, endUt = jan1(year + 1) + Z / 24;
    const inside = (t) => t.ut > startUt && t.ut < endUt;
    const from = new A.AstroTime(startUt - 40), to = endUt + 40;
    const out = (...a) => rows.push([place, year, ...a].join(','));

    for (let y = year - 1; y <= year + 1; ++y) {
      const s = A.Seasons(y);
      [s.mar_equinox, s.jun_solstice, s.sep_equinox, s.dec_solstice].forEach((t, i) => {
        if (inside(t)) out('season', i, jde(t));
      });
    }
    for (let q = A.SearchMoonQuarter(from); q.time.ut < to; q = A.NextMoonQuarter(q)) {
      const fn = (time) => wrap180(apparentLongitude(A.Body.Moon, time) - apparentLongitude(A.Body.Sun, time) - 90 * q.quarter);
      const t = refine(fn, q.time, 0.1);
      if (inside(t)) out('phase', q.quarter, jde(t));
    }
    for (let e = A.SearchGlobalSolarEclipse(from); e.peak.ut < to; e = A.NextGlobalSolarEclipse(e.peak)) {
      if (inside(e.peak)) out('solar', jde(e.peak), e.kind);
    }
    for (let e = A.SearchLunarEclipse(from); e.peak.ut < to; e = A.NextLunarEclipse(e.peak)) {
      if (inside(e.peak)) out('lunar', jde(e.peak), e.kind);
    }
    for (const [n, body] of planets) {
      for (const event of [0, 1]) {
        const helio = event === 0 ? 0 : 180;
        const geo = (n <= 2) === (event === 0) ? 0 : 180;
        for (let t = from; ;) {
          const h = A.SearchRelativeLongitude(body, helio, t);
          if (h.ut >= to) break;
          const fn = (time) => wrap180(apparentLongitude(body, time) - apparentLongitude(A.Body.Sun, time) - geo);
          const r = refine(fn, h, 3);
          if (inside(r)) out('phen', n, event, jde(r));
          t = h.AddDays(10);
        }
      }
    }
    for (const [n, body] of planets.slice(0, 2)) {
      for (let e = A.SearchMaxElongation(body, from); e.time.ut < to; e = A.SearchMaxElongation(body, e.time.AddDays(10))) {
        if (inside(e.time)) out('elong', n, e.visibility === 'evening' ? 0 : 1, jde(e.time), e.elongation.toFixed(4));
      }
    }

    // Planet pairs at the whole hours of the local year.
    const samples = Math.round((endUt - startUt) * 24);
    const seps = PAIRS.map(() => new Float64Array(samples));
    for (let n = 0; n < samples; ++n) {
      const time = new A.AstroTime(startUt + n / 24);
      const hor = SCAN.map((body) => {
        const eq = A.Equator(body, time, observer, true, true);
        return A.Horizon(time, observer, eq.ra, eq.dec, '');
      });
      PAIRS.forEach(([a, b], k) => {
        let dAz = Math.abs(hor[a - 1].azimuth - hor[b - 1].azimuth) % 360;
        if (dAz > 180) dAz = 360 - dAz;
        seps[k][n] = Math.abs(hor[a - 1].altitude - hor[b - 1].altitude) + dAz;
      });
    }
    PAIRS.forEach((_, k) => {
      let best = 0;
      for (let n = 1; n < samples; ++n) if (seps[k][n] < seps[k][best]) best = n;
      const least = seps[k][best];
      if (least >= PAIR_LIMIT) return;
      out('pair', k + 1, f(least, 4), best);
      for (let n = 0; n < samples; ++n) if (seps[k][n] <= least + HOUR_MARGIN) out('hour', k + 1, n, f(seps[k][n], 4));
    });
  }
}

writeFileSync(new URL('../../../navigation/tests/data/reference_years.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

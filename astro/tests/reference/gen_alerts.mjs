// Writes navigation/tests/data/reference_alerts.csv: for the evening planet
// alerts, four planets and the Moon seen from Helsinki and New York on two
// dates: the topocentric altitude and azimuth (no refraction) at 20 h local
// time, and every upper transit from the day before the date to three days after.
// Then, for places in six zones and four alert hours, and in five zones of
// half and three quarter hours with two more hours around each transit, the
// altitude and azimuth at the alert hour and the upper transit of the alert's
// local date.
// Run by hand: npm ci && node gen_alerts.mjs. The build never runs it.
import * as A from 'astronomy-engine';
import { writeFileSync } from 'node:fs';
import { f } from './common.mjs';

// name, latitude (north), longitude (east), universal minus local hours.
const PLACES = [
  ['helsinki', 60 + 9.7 / 60, 24 + 57.3 / 60, -2],
  ['newyork', 40 + 42.8 / 60, -(74 + 0.4 / 60), 5],
];
const DATES = [[2024, 3, 15], [2024, 11, 2]];
const ALERT_HOUR = 20;
const BODIES = [['JUPITER', A.Body.Jupiter], ['MARS', A.Body.Mars], ['VENUS', A.Body.Venus],
  ['SATURN', A.Body.Saturn], ['MOON', A.Body.Moon]];

const rows = [];
rows.push('# Planet alert cases from astronomy-engine 2.1.19 (written by astro/tests/reference/gen_alerts.mjs).');
rows.push(`# alert: place, local date, body, Julian day (UT) of ${ALERT_HOUR} h local, altitude and azimuth (degrees, topocentric, no refraction).`);
rows.push('# transit: place, local date, body, Julian day (UT) of an upper transit, from the day before to three days after.');
rows.push('# local: place, local date, body, alert hour (local), UT minus local hours, latitude and longitude as the');
rows.push('#   place list writes them, Julian day (UT) of the alert hour, altitude and azimuth there, and the Julian');
rows.push('#   day (UT) of the upper transit between local midnight and the next (empty: none that local day).');
rows.push('kind,place,date,body,a,b,c');
for (const [place, lat, lon, Z] of PLACES) {
  const observer = new A.Observer(lat, lon, 0);
  for (const [y, m, d] of DATES) {
    const date = `${y}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
    const jd0 = Date.UTC(y, m - 1, d) / 86400000 + 2440587.5;
    for (const [name, body] of BODIES) {
      const t = new A.AstroTime(jd0 - 2451545 + (ALERT_HOUR + Z) / 24);
      const eq = A.Equator(body, t, observer, true, true);
      const h = A.Horizon(t, observer, eq.ra, eq.dec, '');
      rows.push(['alert', place, date, name, (t.ut + 2451545).toFixed(6), f(h.altitude, 4), f(h.azimuth, 4)].join(','));
      for (let s = new A.AstroTime(jd0 - 2451545 - 1); ;) {
        const tr = A.SearchHourAngle(body, observer, 0, s);
        if (tr.time.ut > jd0 - 2451545 + 3) break;
        rows.push(['transit', place, date, name, (tr.time.ut + 2451545).toFixed(6)].join(','));
        s = tr.time.AddDays(0.5);
      }
    }
  }
}
// Places of the zone table: name, latitude and longitude texts, universal minus local hours.
const ZONE_PLACES = [
  ['brisbane', '27_28.0_S', '153_1.7_E', -10],
  ['helsinki', '60_9.7_N', '24_57.3_E', -2],
  ['london', '51_30.1_N', '0_7.7_W', 0],
  ['newyork', '40_42.8_N', '74_0.4_W', 5],
  ['losangeles', '34_3.1_N', '118_14.6_W', 8],
  ['honolulu', '21_18.5_N', '157_51.5_W', 10],
];
const ZONE_DATE = [2024, 1, 20];
const ZONE_HOURS = [1, 18, 20, 23];
const ZONE_BODIES = [['MOON', A.Body.Moon], ['JUPITER', A.Body.Jupiter]];
// Degrees of "dd_mm.m_H", negative for S and E (east then turns positive below).
const degrees = (text) => {
  const [d, m, h] = text.split('_');
  return (Number(d) + Number(m) / 60) * (h === 'S' || h === 'W' ? -1 : 1);
};
// Zones of half and three quarter hours: besides the four hours, the whole
// hour before each transit (the line is there) and the one after (it is not).
const HALF_ZONE_PLACES = [
  ['delhi', '28_36.8_N', '77_12.5_E', -5.5],
  ['kathmandu', '27_42.9_N', '85_19.2_E', -5.75],
  ['mashhad', '36_17.8_N', '59_36.4_E', -3.5],
  ['alicesprings', '23_41.9_S', '133_52.8_E', -9.5],
  ['stjohns', '47_33.7_N', '52_42.8_W', 3.5],
];
// Two days apart, so that the Moon's transit falls in either half of its hour.
const HALF_ZONE_DATES = [ZONE_DATE, [2024, 1, 23]];
const zoneCases = [...ZONE_PLACES.map((p) => [p, ZONE_DATE]),
  ...HALF_ZONE_PLACES.flatMap((p) => HALF_ZONE_DATES.map((date) => [p, date]))];
for (const [[place, latText, lonText, Z], [y, m, d]] of zoneCases) {
  const observer = new A.Observer(degrees(latText), degrees(lonText), 0);
  const date = `${y}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
  const midnight = Date.UTC(y, m - 1, d) / 86400000 + 2440587.5 - 2451545 + Z / 24;  // local, as UT days
  for (const [name, body] of ZONE_BODIES) {
    const tr = A.SearchHourAngle(body, observer, 0, new A.AstroTime(midnight)).time.ut;
    const transit = tr < midnight + 1 ? (tr + 2451545).toFixed(6) : '';
    const hours = [...ZONE_HOURS];
    if (!Number.isInteger(Z) && transit) {
      const before = Math.floor((tr - midnight) * 24);
      for (const hour of [before, before + 1]) if (!hours.includes(hour)) hours.push(hour);
    }
    for (const hour of hours) {
      const t = new A.AstroTime(midnight + hour / 24);
      const eq = A.Equator(body, t, observer, true, true);
      const h = A.Horizon(t, observer, eq.ra, eq.dec, '');
      rows.push(['local', place, date, name, hour, Z, latText, lonText, (t.ut + 2451545).toFixed(6),
        f(h.altitude, 4), f(h.azimuth, 4), transit].join(','));
    }
  }
}
writeFileSync(new URL('../../../navigation/tests/data/reference_alerts.csv', import.meta.url), rows.join('\n') + '\n');
console.log(`wrote ${rows.length} lines`);

// A larger roster for measuring the engine: the month's persons cloned `copies` times with
// their availability, black-rest days and remarks, and each day's demand repeated as often.
// The first copy keeps the original names; copy g (from 2) appends g to every name ("Oskel2").
//   node scripts/scale-month.mjs PERSONS [month.json] > scaled.json
// PERSONS must be a multiple of the month's roster size (the seed month when no file is given).
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');

export function scaleMonth(D, persons) {
  const n = D.persons.length;
  if (!Number.isInteger(persons) || persons < n || persons % n !== 0)
    throw new Error(`the roster size must be a multiple of ${n}: ${persons}`);
  const copies = persons / n;
  const nameOf = (p, g) => (g === 0 ? p : p + String(g + 1));
  const out = structuredClone(D);
  out.persons = [];
  for (let g = 0; g < copies; g++) for (const p of D.persons) out.persons.push(nameOf(p, g));
  // Every per-person map: elig per shift code, then avail, xpost and blackRest.
  const clonePersons = (map) => {
    const o = {};
    for (const [p, v] of Object.entries(map || {}))
      for (let g = 0; g < copies; g++) o[nameOf(p, g)] = structuredClone(v);
    return o;
  };
  out.elig = {};
  for (const [code, map] of Object.entries(D.elig || {})) out.elig[code] = clonePersons(map);
  for (const key of ['avail', 'xpost', 'blackRest']) if (D[key]) out[key] = clonePersons(D[key]);
  out.demand = {};
  for (const [d, list] of Object.entries(D.demand || {})) {
    out.demand[d] = [];
    for (let g = 0; g < copies; g++) out.demand[d].push(...list);
  }
  return out;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const [count, file] = process.argv.slice(2);
  try {
    const D = JSON.parse(readFileSync(file || join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
    process.stdout.write(JSON.stringify(scaleMonth(D, Number(count)), null, 1) + '\n');
  } catch (e) {
    console.error('scale-month: ' + e.message);
    process.exit(1);
  }
}

// Two builds of the engine on the same varied months: every month whose standard rota differs.
//
//   node scripts/compare-builds.mjs --before DIR [--after FILE] [--months N] [--seed S]
//        [--persons LO-HI] [--threads T] [--cpus C] [--jobs J] [--strong] [--keep]
//        [--core-before FILE [--core-after FILE]]
//
// DIR holds the earlier build's tolvenry-cli; --after is this tree's
// (build/native/cli/tolvenry-cli). The months come from a seeded generator: rosters of 2 to 40
// persons over real 28- to 31-day months with their weekdays, varied availability, demand, day
// types and hours, carry-over from the month before, rule settings (balance, noLateEarly, the
// labour-law checks on or off, ...), custom rules and pinned cells (in the month's edits or as a
// --pins file); a quarter with extreme numbers; a part of them are the demo month and its clones
// (scripts/scale-month.mjs) with their availability perturbed, and some take a smaller effort
// (--seeds, --iters). --persons solves only the months of LO to HI persons (the others are made
// all the same, so a seed's months keep their numbers). Each month is solved by both builds with
// the standard search, on one thread and on T threads (4; a list T1,T2,... takes them in turn
// month by month); the assignment, the whole evaluation (cost, hard, unfilled, ...), the unfilled
// reasons and `evaluations` must be equal everywhere.
// A month that differs is written to build/compare/ (data, rules, pins and the command lines) so
// that it can be replayed; --keep writes every month there.
//
// --core-before FILE also generates every month (but those with a pin list) as the page does, in
// the earlier build's WebAssembly core (its tolvenry-core.js) and in this tree's (--core-after,
// build/wasm/wasm/tolvenry-core.js), each in a node process of its own; the two records must be
// equal but for their time.
//
// --strong also runs this tree's strong search on every month, on one thread and on T: it must
// give the same rota on both, never a higher cost nor more hard violations than the standard
// rota; the summary says how often it reaches minPossibleUnfilled and bound + 1, and its times.
//
// C (4) bounds the threads of the solver processes running at once, J (4) their number.
// Exit code 1 on any difference or broken promise, 2 on bad arguments.
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { scaleMonth } from './scale-month.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');

// ---------- arguments ----------

function parseArgs(argv) {
  const o = { months: 200, seed: 1, threads: [4], cpus: 4, jobs: 4, persons: [0, Infinity], strong: false, keep: false,
    after: join(root, 'build', 'native', 'cli', 'tolvenry-cli'), out: join(root, 'build', 'compare') };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i], v = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    const int = () => {
      const n = Number(v());
      if (!Number.isInteger(n) || n < 1) throw new Error(`${a} needs a positive integer`);
      return n;
    };
    if (a === '--before') o.before = v();
    else if (a === '--after') o.after = v();
    else if (a === '--months') o.months = int();
    else if (a === '--seed') o.seed = int();
    else if (a === '--threads') {
      o.threads = v().split(',').map(Number);
      if (!o.threads.every((n) => Number.isInteger(n) && n >= 1)) throw new Error('--threads needs positive integers');
    }
    else if (a === '--cpus') o.cpus = int();
    else if (a === '--jobs') o.jobs = int();
    else if (a === '--persons') {
      const m = /^(\d+)-(\d+)$/.exec(v());
      if (!m || Number(m[1]) > Number(m[2])) throw new Error('--persons needs LO-HI');
      o.persons = [Number(m[1]), Number(m[2])];
    }
    else if (a === '--out') o.out = v();
    else if (a === '--core-before') o.coreBefore = v();
    else if (a === '--core-after') o.coreAfter = v();
    else if (a === '--strong') o.strong = true;
    else if (a === '--keep') o.keep = true;
    else throw new Error(`unknown argument ${a}`);
  }
  if (!o.before) throw new Error('--before DIR is required');
  o.beforeCli = existsSync(join(o.before, 'tolvenry-cli')) ? join(o.before, 'tolvenry-cli') : o.before;
  if (o.coreBefore) o.coreAfter ||= join(root, 'build', 'wasm', 'wasm', 'tolvenry-core.js');
  for (const f of [o.beforeCli, o.after, ...(o.coreBefore ? [o.coreBefore, o.coreAfter] : [])])
    if (!existsSync(f)) throw new Error(`no such build: ${f}`);
  return o;
}

// ---------- the month generator ----------

export function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function generator(rand) {
  const g = {
    rand,
    chance: (p) => rand() < p,
    int: (lo, hi) => lo + Math.floor(rand() * (hi - lo + 1)),  // lo..hi
    pick: (list) => list[Math.floor(rand() * list.length)],
  };
  g.subset = (list, p) => list.filter(() => g.chance(p));
  return g;
}

const WD = ['日', '一', '二', '三', '四', '五', '六'];
const CODES = ['E', 'L', 'M', 'S'];
const NAMES = ['Aven', 'Brisk', 'Corra', 'Dulan', 'Esmer', 'Fenwy', 'Galt', 'Hesper', 'Ilsa', 'Jorun', 'Kestr', 'Lumen',
  'Marro', 'Nettle', 'Orrin', 'Pell', 'Quill', 'Rusk', 'Sable', 'Tamsin'];
const hhmm = (m) => `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;

// A shift of `hours` hours starting at `start` minutes (times past midnight end at 24:00).
function shiftDef(g, label, start, hours) {
  const def = { label, hours };
  if (!g.chance(0.05)) def.time = `${hhmm(start)}-${hhmm(Math.min(24 * 60, start + Math.round(hours * 60)))}`;
  return def;
}

function shiftTable(g, prefix) {
  const half = (lo, hi) => g.int(lo * 2, hi * 2) / 2;
  const t = {};
  const e = half(5, 9), l = half(4, 8), m = half(1.5, 4), s = half(2, 5);
  t.E = shiftDef(g, prefix + '早', g.int(8, 11) * 60 + g.pick([0, 30]), e);
  t.L = shiftDef(g, prefix + '晚', Math.min(24 * 60 - l * 60, g.int(16, 18) * 60), l);
  t.M = shiftDef(g, prefix + '支援早', 11 * 60 + g.pick([0, 30]), m);
  t.S = shiftDef(g, prefix + '支援晚', Math.min(24 * 60 - s * 60, g.int(18, 21) * 60), s);
  if (g.chance(0.3)) t.S.sat = shiftDef(g, '支援六', 19 * 60, half(2, 4));
  if (g.chance(0.1)) t.E.hours = 7.3;  // hours that do not add up exactly
  if (g.chance(0.1)) delete t[g.pick(['M', 'S'])];
  return t;
}

function calendar(g) {
  const roc = g.int(113, 118), mon = g.int(1, 12);
  const year = roc + 1911, days = new Date(Date.UTC(year, mon, 0)).getUTCDate();
  const first = new Date(Date.UTC(year, mon - 1, 1)).getUTCDay();
  const dates = [], wd = [];
  for (let d = 0; d < days; d++) {
    dates.push(`${mon}/${d + 1}`);
    wd.push(WD[(first + d) % 7]);
  }
  return { month: `${roc}年${mon}月`, dates, wd };
}

function personNames(g, n) {
  const out = [];
  for (let p = 0; p < n; p++) out.push(NAMES[p % NAMES.length] + (p >= NAMES.length ? String(Math.floor(p / NAMES.length) + 1) : ''));
  // The demo's special names, so that the settings naming them apply to someone.
  if (n > 0 && g.chance(0.4)) out[0] = 'Oskel';
  if (n > 1 && g.chance(0.4)) out[1] = 'Vessa';
  return out;
}

// Day lists per person and code: a person's days, the codes they take, a few extra or missing days.
function availability(g, D) {
  const days = D.dates.length, all = [...Array(days).keys()];
  D.avail = {};
  D.elig = { E: {}, L: {}, M: {}, S: {} };
  D.xpost = {};
  D.blackRest = {};
  for (const p of D.persons) {
    const density = 0.15 + 0.8 * g.rand();
    const mine = g.subset(all, density);
    D.avail[p] = mine;
    const takes = CODES.filter(() => g.chance(0.75));
    for (const c of CODES)
      D.elig[c][p] = takes.includes(c) ? mine.filter(() => g.chance(0.9)) : g.chance(0.1) ? g.subset(all, 0.2) : [];
    D.xpost[p] = g.chance(0.3) ? g.subset(all.filter((d) => !mine.includes(d)), 0.3) : [];
    D.blackRest[p] = g.chance(0.15) ? g.subset(mine, 0.15) : [];
  }
}

function demandOf(g, days, n) {
  const scale = Math.max(1, Math.round((n / 6) * (0.5 + g.rand())));
  const pM = g.rand(), pS = g.rand(), pE2 = g.rand() * 0.3;
  const demand = {};
  for (let d = 0; d < days; d++) {
    const list = [];
    for (let k = 0; k < scale; k++) {
      if (!g.chance(0.05)) list.push('E');
      if (g.chance(pE2)) list.push('E');
      if (!g.chance(0.05)) list.push('L');
      if (g.chance(pM)) list.push('M');
      if (g.chance(pS)) list.push('S');
    }
    if (g.chance(0.1)) g.rand() < 0.5 ? list.reverse() : list.sort();
    demand[String(d)] = list;
  }
  return demand;
}

function carryOver(g, D) {
  if (g.chance(0.5)) return;
  D.preStreak = {};
  D.preLate = {};
  for (const p of D.persons) {
    if (g.chance(0.5)) D.preStreak[p] = g.int(0, 7);
    if (g.chance(0.3)) D.preLate[p] = true;
  }
  if (g.chance(0.4)) {
    D.preLaw = {};
    for (const p of g.subset(D.persons, 0.5)) {
      const cycleDays = g.int(0, 6);
      D.preLaw[p] = { lastEnd: g.pick(['22:00', '23:30', '24:00', '18:00']), cycleDays,
        cycleWorked: g.int(0, cycleDays), cycleHours: g.int(0, cycleDays * 8), overtime: g.int(0, 30), overtimeBefore: g.int(0, 30) };
    }
  }
}

function dayTypes(g, D) {
  const days = D.dates.length;
  D.shifts = shiftTable(g, '');
  if (g.chance(0.4)) {
    D.splitDate = D.dates[g.int(1, days - 1)];
    D.shiftsW = shiftTable(g, '寒');
  }
  if (g.chance(0.5)) {
    D.holidays = g.subset(D.dates, 0.08);
    D.shiftsH = shiftTable(g, '連');
  }
  D.e16 = g.subset([...Array(days).keys()], 0.15);
  if (g.chance(0.3)) D.e16Person = g.chance(0.8) ? g.pick(D.persons) : '';
}

function randomMonth(g, extreme) {
  const n = 2 + Math.floor(Math.pow(g.rand(), 1.6) * 39);  // 2..40, more small rosters
  const D = { ...calendar(g), shop: 'Quorrin', persons: personNames(g, n) };
  if (extreme && g.chance(0.2)) {  // a part of a month
    const days = g.int(1, 27);
    D.dates = D.dates.slice(0, days);
    D.wd = D.wd.slice(0, days);
  } else if (extreme && g.chance(0.25)) {  // two months in one record (62 days at most)
    const next = calendar(g);
    D.dates.push(...next.dates.map((d) => d + (next.dates[0] === D.dates[0] ? '*' : '')));
    D.wd.push(...next.wd);
  }
  dayTypes(g, D);
  availability(g, D);
  D.demand = demandOf(g, D.dates.length, n);
  if (extreme) {
    // Hours that are no small binary fraction, nothing, or a long day; a roster member who
    // can take nothing; far more or far fewer slots than persons.
    for (const table of [D.shifts, D.shiftsW, D.shiftsH])
      for (const def of Object.values(table || {})) if (g.chance(0.3)) def.hours = g.pick([0, 0.1, 1 / 3, 2.2, 5.55, 12, 13.7]);
    if (g.chance(0.3)) for (const c of CODES) D.elig[c][g.pick(D.persons)] = [];
    if (g.chance(0.15)) {
      // What nothing checks: a name twice, days past the month or given as text, an unknown code.
      if (n > 2) D.persons[2] = D.persons[0];
      const p = g.pick(D.persons), list = D.elig.E[p] || (D.elig.E[p] = []);
      list.push(D.dates.length + 3, String(g.int(0, D.dates.length - 1)));
      D.demand[String(g.int(0, D.dates.length - 1))].push('Q');
    }
    if (g.chance(0.3)) for (const list of Object.values(D.demand)) {
      const more = list.slice(0, Math.floor((64 - list.length) / 2));  // 64 a day at most
      list.push(...more, ...more);
    }
    else if (g.chance(0.3)) for (const k of Object.keys(D.demand)) D.demand[k] = D.demand[k].slice(0, 1);
  }
  carryOver(g, D);
  return D;
}

// The demo month (or one of its clones) with some availability taken away or given.
function perturbedDemo(g, seed, persons) {
  const D = persons > seed.persons.length ? scaleMonth(seed, persons) : structuredClone(seed);
  const days = D.dates.length;
  const flip = 0.02 + 0.1 * g.rand();
  for (const map of [D.avail, ...Object.values(D.elig)])
    for (const p of Object.keys(map)) {
      const set = new Set(map[p]);
      for (let d = 0; d < days; d++) if (g.chance(flip)) set.has(d) ? set.delete(d) : set.add(d);
      map[p] = [...set].sort((a, b) => a - b);
    }
  if (g.chance(0.3)) for (const p of g.subset(D.persons, 0.3)) D.blackRest[p] = g.subset([...Array(days).keys()], 0.1);
  if (g.chance(0.3)) carryOver(g, D);
  return D;
}

// Weights of every size and sign, fractions that do not add up exactly among them.
function weight(g, extreme) {
  if (!extreme) return g.int(0, 40);
  return g.pick([-1e9, -1000, -37.5, -1, -0.1, 0, 0.001, 0.3, 1 / 3, 7.77, 250, 99999.9, 1e6, 3e12]);
}

function customRules(g, D, extreme) {
  const person = () => (g.chance(0.05) ? 'Nobody' : g.pick(D.persons));
  const date = () => g.pick(D.dates);
  const out = [];
  for (let i = 0, k = g.int(0, extreme ? 9 : 5); i < k; i++) {
    let type, params;
    switch (g.int(0, 10)) {
      case 0: type = 'weekShiftCap', params = { person: person(), shift: g.pick(CODES), cap: g.int(0, 4) }; break;
      case 1: type = 'weekTotalCap', params = { person: person(), cap: g.int(1, 6) }; break;
      case 2: type = 'minShiftsRange', params = { person: person(), from: date(), to: date(), min: g.int(0, 5) }; break;
      case 3: type = 'hoursRange', params = { person: person(), min: g.chance(0.3) ? '' : g.int(0, 60), max: g.int(40, 180) + 0.5, hard: g.chance(0.5) }; break;
      case 4: type = 'preferShift', params = { person: person(), shift: g.pick(CODES), weight: extreme ? weight(g, true) : g.int(-10, 10) + 0.25 }; break;
      case 5: type = 'longShiftStreak', params = { person: g.chance(0.5) ? '__ALL__' : person(), shifts: g.pick(['E,L', 'E', 'L,S', 'M S']), longCap: g.int(extreme ? 0 : 1, 3), softAt: g.int(extreme ? 0 : 1, 3), weight: weight(g, extreme) }; break;
      case 6: type = 'sameShiftStreak', params = { person: g.chance(0.5) ? '__ALL__' : person(), shift: g.chance(0.5) ? '__ALL__' : g.pick(CODES), maxStreak: g.int(extreme ? 0 : 1, 5), softAt: g.int(extreme ? 0 : 1, 4), weight: weight(g, extreme) }; break;
      case 7: type = 'blockDates', params = { person: person(), dates: `${date()},${date()}` }; break;
      case 8: type = 'allowDates', params = { person: person(), dates: date(), shifts: g.chance(0.5) ? '' : g.pick(CODES) }; break;
      case 9: type = 'shiftOnly', params = { person: person(), shifts: g.pick(['', 'L,S', 'E,M', 'E,L']) }; break;
      default: type = 'noShiftFrom', params = { from: date(), shifts: g.pick(['M', 'S', 'M,S']) }; break;
    }
    out.push({ id: 'r' + i, type, enabled: !g.chance(0.1), params });
  }
  return out;
}

function rulesFor(g, D, extreme) {
  if (!extreme && g.chance(0.15)) return null;  // the CLI's defaults
  const R = {
    maxConsec: g.pick([1, 2, 3, 4, 4, 5, 5, 6, 7]),
    noLateEarly: g.chance(0.7),
    noSupportFrom25: g.chance(0.4),
    cutoffDate: g.pick(D.dates),
    vessaEarlyCap: g.int(0, 6),
    vessaBlackRest: g.chance(0.7),
    balance: g.chance(0.7),
  };
  if (g.chance(0.4)) R.earlyPerson = g.chance(0.9) ? g.pick(D.persons) : '';
  if (g.chance(0.4)) R.blackRestPerson = g.pick(D.persons);
  if (g.chance(0.35)) {
    R.lawEnforce = g.chance(0.8);
    R.lawRegime = g.pick(['standard', '2w', '4w', '8w']);
    R.lawCycleStart = g.int(0, 6);
    R.lawOvertimeCap = g.pick([46, 54]);
  }
  const custom = customRules(g, D, extreme);
  if (g.chance(0.5)) R.custom = custom;  // else the default streak rules stay and these follow
  else if (custom.length) R.custom = [
    { id: 'def-same', type: 'sameShiftStreak', enabled: g.chance(0.8), params: { person: '__ALL__', shift: '__ALL__', maxStreak: 3, softAt: 3, weight: 30 } },
    { id: 'def-long', type: 'longShiftStreak', enabled: g.chance(0.8), params: { person: '__ALL__', shifts: 'E,L', longCap: 2, softAt: 2, weight: 30 } },
    ...custom];
  return R;
}

// Pinned cells: in the month's edits (some unpinned, which a generation ignores) or a pin list.
function pinsFor(g, D, extreme) {
  if (!g.chance(extreme ? 0.5 : 0.2)) return { pins: null };
  const cells = [];
  for (let i = 0, k = g.int(1, 2 + D.persons.length); i < k; i++) {
    const p = g.pick(D.persons), d = g.int(0, D.dates.length - 1);
    const works = D.demand[String(d)].filter((c) => (D.elig[c]?.[p] || []).includes(d));
    const shift = g.chance(0.15) ? null : works.length && g.chance(0.8) ? g.pick(works) : g.pick(CODES);
    cells.push({ person: p, date: D.dates[d], shift });
    // Two cells of one person and day, or a name and a date the month does not have.
    if (extreme && g.chance(0.2)) cells.push({ person: p, date: D.dates[d], shift: g.pick(CODES) });
    if (extreme && g.chance(0.05)) cells.push({ person: 'Nobody', date: '13/40', shift: 'E' });
  }
  if (g.chance(0.5)) return { pins: cells };
  D.edits = { cells: cells.map((c) => ({ ...c, pin: g.chance(0.7) })) };
  return { pins: null };
}

export function makeMonth(seedMonth, rand, index) {
  const g = generator(rand);
  const r = g.rand(), extreme = g.chance(0.25);
  let kind, D;
  if (r < 0.15) kind = 'demo', D = perturbedDemo(g, seedMonth, 6);
  else if (r < 0.3) {
    const persons = 6 * g.int(2, 6);
    kind = `clone ${persons}`, D = perturbedDemo(g, seedMonth, persons);
  } else kind = 'random', D = randomMonth(g, extreme);
  const rules = kind === 'random' || extreme || g.chance(0.5) ? rulesFor(g, D, extreme) : null;
  const { pins } = pinsFor(g, D, extreme);
  const effort = [];
  if (D.persons.length <= 12 && g.chance(0.25)) effort.push('--seeds', String(g.int(1, 4)), '--iters', String(g.int(100, 3000)));
  return { index, kind: extreme ? kind + ', extreme' : kind, persons: D.persons.length, days: D.dates.length, data: D, rules, pins, effort };
}

// ---------- running the builds ----------

// A pool of `cpus` thread slots and `jobs` processes: a run starts as soon as its threads fit
// (smaller runs go ahead of a larger one that waits).
function pool(cpus, jobs) {
  let free = cpus, running = 0;
  const waiting = [];
  const next = () => {
    for (let i = 0; i < waiting.length && free > 0 && running < jobs;) {
      if (waiting[i].need > free) {
        i++;
        continue;
      }
      const [w] = waiting.splice(i, 1);
      free -= w.need;
      running++;
      w.go();
    }
  };
  return (need, job) => new Promise((res, rej) => {
    need = Math.min(need, cpus);
    waiting.push({ need, go: () => job().then(res, rej).finally(() => { free += need; running--; next(); }) });
    next();
  });
}

function run(cli, args) {
  return new Promise((res) => {
    const t0 = process.hrtime.bigint();
    execFile(cli, args, { maxBuffer: 1 << 28 }, (err, stdout, stderr) => {
      const ms = Number(process.hrtime.bigint() - t0) / 1e6;
      if (err) return res({ error: `${err.code ?? err.signal}: ${String(stderr).trim().slice(0, 300)}`, ms });
      try {
        res({ out: JSON.parse(stdout), ms });
      } catch (e) {
        res({ error: 'unreadable output: ' + e.message, ms });
      }
    });
  });
}

// The page's generation in a WebAssembly core (tolvenry-core.js), run as a process of its own:
//   node compare-builds.mjs --generate CORE DATA [RULES]   prints the record's `last`
async function generateIn(corePath, dataFile, rulesFile) {
  const { default: vm } = await import('node:vm');
  const sandbox = { console, WebAssembly, TextDecoder, TextEncoder, setTimeout, clearTimeout, performance, URL };
  sandbox.globalThis = sandbox;
  vm.createContext(sandbox);
  vm.runInContext(readFileSync(corePath, 'utf8'), sandbox, { filename: 'tolvenry-core.js' });
  const core = await sandbox.createTolvenryCore();
  const call = (name, ...args) => {
    const out = JSON.parse(core[name](...args));
    if (out && typeof out === 'object' && typeof out.error === 'string') throw new Error(out.error);
    return out;
  };
  // The rules as the page keeps them: the stored settings over the defaults.
  const rules = { ...call('defaultRules'), ...(rulesFile ? JSON.parse(readFileSync(rulesFile, 'utf8')) : {}) };
  const month = call('normalizeMonth', readFileSync(dataFile, 'utf8'));
  return call('generate', JSON.stringify(month), JSON.stringify(rules)).last;
}

// What must be equal: everything the solve prints but its time.
function comparable(out) {
  const o = { ...out };
  delete o.ms;
  return o;
}

function firstDifference(a, b, path = '') {
  if (a === b) return null;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null || Array.isArray(a) !== Array.isArray(b))
    return `${path || '.'}: ${JSON.stringify(a)?.slice(0, 80)} vs ${JSON.stringify(b)?.slice(0, 80)}`;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const k of keys) {
    const d = firstDifference(a[k], b[k], `${path}.${k}`);
    if (d) return d;
  }
  return null;
}

function writeCase(dir, m, commands) {
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'data.json'), JSON.stringify(m.data, null, 1) + '\n');
  if (m.rules) writeFileSync(join(dir, 'rules.json'), JSON.stringify(m.rules, null, 1) + '\n');
  if (m.pins) writeFileSync(join(dir, 'pins.json'), JSON.stringify(m.pins) + '\n');
  writeFileSync(join(dir, 'replay.sh'), '#!/bin/sh\ncd "$(dirname "$0")"\n' + commands.join('\n') + '\n');
}

async function compareMonth(o, m, slot) {
  const base = join(o.out, `month-${String(m.index).padStart(4, '0')}`);
  writeCase(base, m, []);
  const files = ['--data', join(base, 'data.json')];
  if (m.rules) files.push('--rules', join(base, 'rules.json'));
  if (m.pins) files.push('--pins', join(base, 'pins.json'));
  const solve = (cli, threads, search) => {
    const args = ['solve', ...files, '--format', 'json', '--threads', String(threads), ...m.effort];
    if (search) args.push('--search', search);
    return slot(threads, () => run(cli, args)).then((r) => ({ ...r, cli, args }));
  };
  const T = o.threads[m.index % o.threads.length];
  let core = null;  // the page core's generations (months with a pin list have none)
  const runs = [
    ['before, 1 thread', o.beforeCli, 1],
    [`before, ${T} threads`, o.beforeCli, T],
    ['after, 1 thread', o.after, 1],
    [`after, ${T} threads`, o.after, T],
  ];
  if (o.coreBefore && !m.pins) {
    const generate = (corePath) => {
      const args = [fileURLToPath(import.meta.url), '--generate', corePath, join(base, 'data.json')];
      if (m.rules) args.push(join(base, 'rules.json'));
      return slot(1, () => run(process.execPath, args)).then((r) => ({ ...r, cli: process.execPath, args }));
    };
    core = Promise.all([generate(o.coreBefore), generate(o.coreAfter)]);
  }
  const standard = await Promise.all(runs.map(([, cli, t]) => solve(cli, t)));
  const problems = [];
  const ref = standard[0];
  // A month both builds refuse with the same message is no difference.
  standard.forEach((r, i) => {
    if (i === 0) return;
    if (r.error || ref.error) {
      if (r.error !== ref.error) problems.push(`${runs[i][0]}: ${r.error || 'solved'}; before, 1 thread: ${ref.error || 'solved'}`);
    } else {
      const d = firstDifference(comparable(ref.out), comparable(r.out));
      if (d) problems.push(`${runs[i][0]} differs from before, 1 thread at ${d}`);
    }
  });
  if (core) {
    const [a, b] = await core;
    if (a.error || b.error) {
      if (a.error !== b.error) problems.push(`page core after: ${b.error || 'generated'}; page core before: ${a.error || 'generated'}`);
    } else {
      const d = firstDifference(comparable(a.out), comparable(b.out));
      if (d) problems.push(`page core after differs from page core before at ${d}`);
    }
  }
  const result = { m, problems, standard: standard[2], refused: !!ref.error, paged: !!core };
  let strong = [];
  if (o.strong && !standard[2].error) {
    strong = await Promise.all([solve(o.after, 1, 'strong'), solve(o.after, T, 'strong')]);
    result.strong = strong[0];
    for (const r of strong) if (r.error) problems.push(`strong: ${r.error}`);
    if (!strong[0].error && !strong[1].error) {
      const d = firstDifference(comparable(strong[0].out), comparable(strong[1].out));
      if (d) problems.push(`strong, ${T} threads differs from 1 thread at ${d}`);
      const s = strong[0].out.eval, t = standard[2].out.eval;
      if (s.hard > t.hard) problems.push(`strong: ${s.hard} hard violations, standard ${t.hard}`);
      if (s.cost > t.cost) problems.push(`strong: cost ${s.cost}, standard ${t.cost}`);
    }
  }
  const all = [...standard, ...(core ? await core : []), ...strong];
  if (problems.length || o.keep) {
    const rel = (f) => f.replace(base + '/', '');
    writeCase(base, m, all.map((r) => `${r.cli} ${r.args.map(rel).join(' ')}`));
    writeFileSync(join(base, 'problems.txt'), problems.join('\n') + '\n');
  } else rmSync(base, { recursive: true, force: true });
  return result;
}

// ---------- the summary ----------

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

function summary(o, results) {
  const lines = [];
  const kinds = {};
  for (const r of results) {
    const k = r.m.kind.split(/[ ,]/)[0];
    kinds[k] = (kinds[k] || 0) + 1;
  }
  const size = (lo, hi) => results.filter((r) => r.m.persons >= lo && r.m.persons <= hi).length;
  lines.push(`${results.length} months (${Object.entries(kinds).map(([k, v]) => `${v} ${k}`).join(', ')}; ` +
    `${size(2, 6)} of 2-6 persons, ${size(7, 15)} of 7-15, ${size(16, 30)} of 16-30, ${size(31, 99)} of 31+; ` +
    `${results.filter((r) => r.m.kind.endsWith('extreme')).length} with extreme numbers, ${results.filter((r) => r.m.rules?.lawEnforce).length} with the law checks enforced, ${results.filter((r) => r.m.pins || r.m.data.edits).length} with pins or edits)`);
  const paged = results.filter((r) => r.paged).length;
  if (paged) lines.push(`${paged} months also generated by both page cores`);
  const refused = results.filter((r) => r.refused).length;
  if (refused) lines.push(`${refused} months refused by both builds alike`);
  const bad = results.filter((r) => r.problems.length);
  lines.push(bad.length ? `${bad.length} months with differences or broken promises:` : 'no difference');
  for (const r of bad) lines.push(`  month ${r.m.index} (${r.m.kind}, ${r.m.persons} persons, ${r.m.days} days): ${r.problems.join('; ')}`);
  if (o.strong) {
    const s = results.filter((r) => r.strong && !r.strong.error && !r.standard.error);
    const bound = (r) => r.strong.out.model.minPossibleUnfilled;
    const at = s.filter((r) => r.strong.out.eval.unfilled <= bound(r)).length;
    const near = s.filter((r) => r.strong.out.eval.unfilled <= bound(r) + 1).length;
    const stdAt = s.filter((r) => r.standard.out.eval.unfilled <= bound(r)).length;
    const better = s.filter((r) => r.strong.out.eval.cost < r.standard.out.eval.cost).length;
    const fewer = s.filter((r) => r.strong.out.eval.unfilled < r.standard.out.eval.unfilled).length;
    lines.push(`strong search on ${s.length} months: at the bound ${at} (standard ${stdAt}), within bound + 1 ${near}, ` +
      `fewer unfilled than the standard ${fewer}, a lower cost ${better}`);
    // The perturbed demo and each clone size on their own.
    const kinds = [...new Set(s.map((r) => r.m.kind.split(',')[0]).filter((k) => k !== 'random'))].sort();
    const over = (g, run) => g.map((r) => r[run].out.eval.unfilled - bound(r));
    for (const k of kinds) {
      const g = s.filter((r) => r.m.kind.split(',')[0] === k);
      lines.push(`  ${k}: ${g.length} months, at the bound ${g.filter((r) => r.strong.out.eval.unfilled <= bound(r)).length}, ` +
        `bound + 1 ${g.filter((r) => r.strong.out.eval.unfilled <= bound(r) + 1).length}; unfilled over the bound: median ` +
        `${median(over(g, 'strong'))}, max ${Math.max(...over(g, 'strong'))} (standard ${median(over(g, 'standard'))}, ${Math.max(...over(g, 'standard'))})`);
    }
    for (const [lo, hi] of [[2, 6], [7, 15], [16, 23], [24, 24], [25, 40]]) {
      const g = s.filter((r) => r.m.persons >= lo && r.m.persons <= hi);
      if (!g.length) continue;
      const ms = g.map((r) => r.strong.ms);
      lines.push(`  ${lo === hi ? lo : `${lo}-${hi}`} persons: ${g.length} months, at the bound ${g.filter((r) => r.strong.out.eval.unfilled <= bound(r)).length}, ` +
        `bound + 1 ${g.filter((r) => r.strong.out.eval.unfilled <= bound(r) + 1).length}; strong 1 thread median ${Math.round(median(ms))} ms, ` +
        `max ${Math.round(Math.max(...ms))} ms (standard median ${Math.round(median(g.map((r) => r.standard.ms)))} ms)`);
    }
  }
  return lines.join('\n');
}

async function main() {
  if (process.argv[2] === '--generate') {
    try {
      process.stdout.write(JSON.stringify(await generateIn(...process.argv.slice(3, 6))));
    } catch (e) {
      console.error(e.message);
      process.exit(2);
    }
    return;
  }
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error('compare-builds: ' + e.message);
    process.exit(2);
  }
  mkdirSync(o.out, { recursive: true });
  const seedMonth = JSON.parse(readFileSync(join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
  const rand = mulberry32(o.seed);
  const months = [];
  for (let i = 0; i < o.months; i++) {
    const m = makeMonth(seedMonth, rand, i);
    if (m.persons >= o.persons[0] && m.persons <= o.persons[1]) months.push(m);
  }
  const slot = pool(o.cpus, o.jobs);
  let done = 0;
  const results = await Promise.all(months.map((m) => compareMonth(o, m, slot).then((r) => {
    done++;
    if (r.problems.length) console.log(`month ${m.index} (${m.kind}, ${m.persons} persons): ${r.problems.join('; ')}`);
    if (process.stderr.isTTY) process.stderr.write(`\r${done}/${months.length}`);
    return r;
  })));
  if (process.stderr.isTTY) process.stderr.write('\n');
  console.log(`compare-builds: ${resolve(o.beforeCli)} against ${resolve(o.after)}, seed ${o.seed}`);
  console.log(summary(o, results));
  process.exit(results.some((r) => r.problems.length) ? 1 : 0);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) main();

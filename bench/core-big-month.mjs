// The core's calls of one drawing in WebAssembly under node, on the seed month and on the seed
// month with 60,000 `notes` keys (0.7 MB): the texts are passed as the page passes them, the
// month as the handle of its text kept in the core. The median of RUNS rounds each, in
// milliseconds. Nothing is bounded here; the page's own bounds are in browser-big-month.mjs.
//   node bench/core-big-month.mjs [--runs N] [--before FILE]
// --before FILE measures an earlier build's tolvenry-core.js too.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const arg = (name, fallback) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : fallback);
const RUNS = Number(arg('--runs', 9));
const BEFORE = arg('--before', null);
const NOW = new URL('../build/wasm/wasm/tolvenry-core.js', import.meta.url).pathname;
const KEYS = 60000;

async function load(path) {
  const sandbox = { console, WebAssembly, TextDecoder, TextEncoder, setTimeout, clearTimeout, performance, URL };
  sandbox.globalThis = sandbox;
  vm.createContext(sandbox);
  vm.runInContext(readFileSync(path, 'utf8'), sandbox, { filename: 'tolvenry-core.js' });
  return sandbox.createTolvenryCore();
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function measure(core, monthText) {
  const call = (name, ...args) => {
    const out = JSON.parse(core[name](...args));
    if (out && typeof out === 'object' && typeof out.error === 'string') throw new Error(name + ': ' + out.error);
    return out;
  };
  const rules = core.defaultRules();
  const clock = JSON.stringify({ nowMs: 1 });
  // The staff tab shows a person whose rule the month holds (as after the first showing).
  const shown = call('staffView', monthText, '""', clock);
  // (An earlier build sent the whole month back; this one the fields it set.)
  const staffMonth = shown.data ? JSON.stringify(shown.data) : shown.set ? monthText + '\x01' + JSON.stringify(shown.set) : monthText;
  const gen = JSON.stringify(call('generate', monthText, rules).last);
  const blocks = Array.from({ length: 6 }, (_, i) => JSON.stringify({ patterns: { all: { [i]: { allowed: ['E', 'L'] } } } }));
  const imp = JSON.stringify({ blocks: [], overrides: {}, sel: null, opts: {} });
  const drawings = {
    'schedule (scheduleView, lawCheck, monthDays, warnBanner)': () => {
      call('scheduleView', monthText, rules, gen, 'null');
      call('lawCheck', monthText, rules, gen);
      call('monthDays', monthText, rules);
      call('warnBanner', monthText);
    },
    'staff tab (staffView)': () => call('staffView', staffMonth, '""', clock),
    'shop card (shopView)': () => call('shopView', monthText, rules),
    'import tab (importView, impOpts, impDefaultCutoff, 6 impBlockLines)': () => {
      call('importView', monthText, rules, imp);
      call('impOpts', '{}', monthText);
      call('impDefaultCutoff', monthText, '2027');
      for (const b of blocks) call('impBlockLines', b, monthText);
    },
    'hand edit (editCell)': () => call('editCell', monthText, rules, gen, '"Oskel"', '3', '{"shift": "L"}'),
    'generate': () => call('generate', monthText, rules),
  };
  const out = {};
  for (const [name, draw] of Object.entries(drawings)) {
    draw();  // the month read once before, as in the page
    const times = [];
    for (let i = 0; i < RUNS; i++) {
      const t = performance.now();
      draw();
      times.push(performance.now() - t);
    }
    out[name] = median(times);
  }
  return out;
}

const seed = JSON.parse(readFileSync(new URL('../core/month/seed-month.json', import.meta.url), 'utf8'));
const months = {
  'seed month': JSON.stringify(seed),
  [`${KEYS} notes keys`]: JSON.stringify({ ...seed, notes: Object.fromEntries(Array.from({ length: KEYS }, (_, i) => ['n' + i, 'x'])) }),
};
const builds = [...(BEFORE ? [['before', BEFORE]] : []), ['now', NOW]];
console.log(`median of ${RUNS} rounds, ms`);
for (const [build, path] of builds) {
  const core = await load(path);
  for (const [what, text] of Object.entries(months)) {
    // Each month on a fresh start of the kept texts: a drawing first reads it.
    // The page keeps the month in the core and passes its handle (an earlier build: the text).
    const normalized = core.normalizeMonth(text);
    const m = measure(core, core.keepText ? core.keepText(normalized) : normalized);
    for (const [name, ms] of Object.entries(m)) console.log(`${build}, ${what}: ${name}: ${ms.toFixed(2)}`);
  }
}

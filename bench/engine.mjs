// The engine at every roster size: the seed month and its rosters cloned to 12, 24 and 48
// persons (scripts/scale-month.mjs), each generated natively on one thread and on all threads,
// and by the page's WebAssembly core in Chromium, in both search modes. Prints one table: the
// median generation time of RUNS runs (the core's own milliseconds) and the unfilled slots
// against the bound.
//   node bench/engine.mjs [--runs N] [--sizes 6,12,24,48] [--before DIR]
// --before DIR measures an earlier build too, in the same run: DIR holds its tolvenry-cli and
// tolvenry-core.js (a build without the stronger search is measured in the standard mode).
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';
import { launch, serve, openPage, root } from '../tests/e2e/lib/browser.mjs';
import { scaleMonth } from '../scripts/scale-month.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const RUNS = Number(arg('--runs', 3));
const SIZES = arg('--sizes', '6,12,24,48').split(',').map(Number);
const before = arg('--before', null);
const THREADS = availableParallelism();

const dir = join(root, 'build', 'bench');
mkdirSync(dir, { recursive: true });
const seed = JSON.parse(readFileSync(join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
const monthFile = (n) => {
  const file = join(dir, `month-${n}.json`);
  writeFileSync(file, JSON.stringify(n === seed.persons.length ? seed : scaleMonth(seed, n)));
  return file;
};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const builds = [{ name: 'now', cli: join(root, 'build', 'native', 'cli', 'tolvenry-cli'),
  core: join(root, 'build', 'wasm', 'wasm', 'tolvenry-core.js'), strong: true }];
if (before) builds.unshift({ name: 'before', cli: join(before, 'tolvenry-cli'), core: join(before, 'tolvenry-core.js'), strong: false });
for (const b of builds) if (!existsSync(b.cli) || !existsSync(b.core)) throw new Error('missing build files in ' + b.name);

function native(build, file, threads, search) {
  const args = ['solve', '--data', file, '--format', 'json', '--threads', String(threads)];
  if (search === 'strong') args.push('--search', 'strong');
  const times = [];
  let out;
  for (let i = 0; i < RUNS; i++) {
    out = JSON.parse(execFileSync(build.cli, args, { encoding: 'utf8', maxBuffer: 1 << 28 }));
    times.push(out.ms);
  }
  return { ms: median(times), unfilled: out.eval.unfilled, bound: out.model.minPossibleUnfilled, hard: out.eval.hard };
}

// The page's core in Chromium, on the page's own thread.
async function inPage(page, build, months, search) {
  return page.evaluate(async ({ coreText, months, search, runs }) => {
    const holder = {};
    new Function('self', coreText + '\nself.f = createTolvenryCore;')(holder);
    const core = await holder.f();
    const out = {};
    for (const [n, text] of Object.entries(months)) {
      const D = core.normalizeMonth(text);
      const R = JSON.parse(core.defaultRules());
      if (search === 'strong') R.searchMode = 'strong';
      const times = [];
      let last;
      for (let i = 0; i < runs; i++) {
        const t = performance.now();
        last = JSON.parse(core.generate(D, JSON.stringify(R))).last;
        times.push(performance.now() - t);
      }
      times.sort((a, b) => a - b);
      out[n] = { ms: Math.round(times[Math.floor(runs / 2)]), unfilled: last.best.unfilled, bound: last.model.minPossibleUnfilled, hard: last.best.hard };
    }
    return out;
  }, { coreText: readFileSync(build.core, 'utf8'), months, search, runs: RUNS });
}

const files = Object.fromEntries(SIZES.map((n) => [n, monthFile(n)]));
const months = Object.fromEntries(SIZES.map((n) => [n, readFileSync(files[n], 'utf8')]));
const rows = [];
const server = await serve();
const browser = await launch();
try {
  const { page } = await openPage(browser, server.url);
  for (const build of builds) {
    for (const search of build.strong ? ['standard', 'strong'] : ['standard']) {
      const pageFigures = await inPage(page, build, months, search);
      for (const n of SIZES) {
        const one = native(build, files[n], 1, search), all = native(build, files[n], THREADS, search);
        rows.push({ build: build.name, search, n, one, all, page: pageFigures[n] });
      }
    }
  }
} finally {
  await browser.close();
  await server.close();
}

const fmt = (r) => `${r.ms} ms`;
console.log(`engine at every roster size: median of ${RUNS} runs; native all threads = ${THREADS}`);
console.log('| build | search | roster | native, 1 thread | native, all threads | page (WebAssembly) | unfilled / bound | hard |');
console.log('|---|---|---|---|---|---|---|---|');
for (const r of rows)
  console.log(`| ${r.build} | ${r.search} | ${r.n} | ${fmt(r.one)} | ${fmt(r.all)} | ${fmt(r.page)} | ${r.one.unfilled} / ${r.one.bound} | ${r.one.hard} |`);

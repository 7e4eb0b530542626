// Time from page load to the first drawn rota in Chromium: the median of LOADS fresh loads of
// the built page (empty storage each time), over http and from file://, and where the time
// goes: the page read (responseEnd) and parsed (domInteractive), the core compiled
// (core-compiled, where the page marks it) and loaded, the search started, the rota drawn
// and the next frame after it (painted).
//   node bench/page-load.mjs [--loads N] [--before DIR] [--busy K]
// --before DIR measures an earlier build/web too, load for load in turn with this one.
// --busy K keeps K processes spinning on the processor while it measures (a loaded machine);
// the load average is printed before and after.
import { pathToFileURL } from 'node:url';
import { join, resolve } from 'node:path';
import { spawn } from 'node:child_process';
import { loadavg } from 'node:os';
import { launch, serve, webDir } from '../tests/e2e/lib/browser.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const LOADS = Number(arg('--loads', 5));
const before = arg('--before', null);
const BUSY = Number(arg('--busy', 0));
const spinners = Array.from({ length: BUSY }, () => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');
console.log(`load average ${load()}${BUSY ? `, with ${BUSY} spinning processes` : ''}`);
const PHASES = ['responseEnd', 'domInteractive', 'core-compiled', 'core-loaded', 'search-started', 'rota-drawn', 'painted'];

const browser = await launch();
const builds = [{ name: 'now', dir: webDir }];
if (before) builds.unshift({ name: 'before', dir: resolve(before) });
for (const b of builds) b.server = await serve(b.dir);

// The frame after the rota: a frame callback, then a task once that frame has been drawn.
function markPainted() {
  const mark = performance.mark.bind(performance);
  performance.mark = (name, ...rest) => {
    const m = mark(name, ...rest);
    if (name === 'rota-drawn' && !performance.getEntriesByName('painted').length)
      requestAnimationFrame(() => setTimeout(() => mark('painted'), 0));
    return m;
  };
}

async function loadOnce(url) {
  const context = await browser.newContext({ viewport: { width: 1240, height: 860 } });
  await context.addInitScript(markPainted);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 60000 });
  await page.waitForFunction(() => performance.getEntriesByName('painted').length > 0, null, { timeout: 60000 });
  const times = await page.evaluate((phases) => {
    const nav = performance.getEntriesByType('navigation')[0];
    return phases.map((p) => nav[p] ?? performance.getEntriesByName(p)[0]?.startTime ?? null);
  }, PHASES);
  await context.close();
  return times;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  for (const how of ['http', 'file://']) {
    const runs = builds.map(() => []);
    for (let i = 0; i < LOADS; i++) {
      for (const [k, b] of builds.entries())
        runs[k].push(await loadOnce(how === 'http' ? b.server.url : pathToFileURL(join(b.dir, 'index.html')).href));
    }
    for (const [k, b] of builds.entries()) {
      const drawn = runs[k].map((t) => t[PHASES.indexOf('rota-drawn')]);
      const phases = PHASES.map((p, j) => {
        const ts = runs[k].map((t) => t[j]).filter((t) => t !== null);
        return ts.length ? `${p} ${median(ts).toFixed(0)}` : null;
      }).filter(Boolean);
      console.log(`page load to first rota (${how}${before ? ', ' + b.name : ''}): median ${median(drawn).toFixed(0)} ms of ${LOADS} loads ` +
        `[${drawn.map((t) => t.toFixed(0)).join(', ')}]`);
      console.log(`  medians (ms from navigation): ${phases.join(', ')}`);
    }
  }
} finally {
  console.log(`load average ${load()}`);
  for (const p of spinners) p.kill();
  await browser.close();
  for (const b of builds) await b.server.close();
}

// A month far heavier than usual in Chromium: the seed month with 60,000 `notes` keys (0.7 MB,
// under the page's 2 MB limit for a data file). Loading it as a data file must not hold the
// page for more than a second: from the file chosen to the page's message. Also printed: the
// start-up with that month stored, against the seed month. The median of RUNS runs each; a
// median over the bound ends the run with an error.
//   node bench/browser-big-month.mjs [--runs N] [--before DIR]
// --before DIR measures the served files of an earlier build (a build/web directory) too.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serve, openPage, root, webDir } from '../tests/e2e/lib/browser.mjs';

const arg = (name, fallback) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : fallback);
const RUNS = Number(arg('--runs', 5));
const BEFORE = arg('--before', null);
const BOUND_MS = 1000;
const KEYS = 60000;

const seed = JSON.parse(readFileSync(join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
const heavy = { ...seed, notes: Object.fromEntries(Array.from({ length: KEYS }, (_, i) => ['n' + i, 'x'])) };
const heavyText = JSON.stringify(heavy);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
let longest = [];
const longestOf = () => `longest task ${Math.max(...longest).toFixed(0)} ms`;

// Milliseconds from the chosen file's change event to the message the page gives about it.
async function loadAsFile(browser, url) {
  const { context, page } = await openPage(browser, url);
  try {
    await page.evaluate(() => {
      window.__said = new Promise((ok) => {
        document.addEventListener('change', () => { window.__chosen = performance.now(); }, true);
        window.alert = (m) => ok({ ms: performance.now() - window.__chosen, message: String(m) });
      });
    });
    await page.click('.tab[data-tab="rules"]');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#btnImportData')]);
    await chooser.setFiles({ name: 'heavy.json', mimeType: 'application/json', buffer: Buffer.from(heavyText) });
    const said = await page.evaluate(() => window.__said);
    if (!said.message.startsWith('資料已匯入')) throw new Error('the month was not taken: ' + said.message);
    longest.push(await longestTask(page));
    return said.ms;
  } finally {
    await context.close();
  }
}

// The longest task the page ran so far, in milliseconds (the browser's own record of tasks over 50 ms).
const longestTask = (page) => page.evaluate(() => new Promise((ok) => {
  new PerformanceObserver((list, observer) => {
    observer.disconnect();
    ok(Math.max(0, ...list.getEntries().map((e) => e.duration)));
  }).observe({ type: 'longtask', buffered: true });
  setTimeout(() => ok(0), 500);
}));

// Milliseconds from navigation to the first drawn rota, with `text` as the stored month, and
// the longest task of the start.
async function startWith(browser, url, text) {
  const { context, page } = await openPage(browser, url, text ? { storage: { scheduler_data_v2: text } } : {});
  try {
    const ms = await page.evaluate(() => performance.getEntriesByName('rota-drawn')[0]?.startTime ?? NaN);
    longest.push(await longestTask(page));
    return ms;
  } finally {
    await context.close();
  }
}

const browser = await launch();
const builds = [...(BEFORE ? [['before', BEFORE]] : []), ['now', webDir]];
let failed = false;
try {
  console.log(`month of ${KEYS} note keys: ${(heavyText.length / 1e6).toFixed(2)} MB; median of ${RUNS} runs`);
  for (const [name, dir] of builds) {
    const server = await serve(dir);
    try {
      const load = [];
      longest = [];
      for (let i = 0; i < RUNS; i++) load.push(await loadAsFile(browser, server.url));
      const ms = median(load);
      console.log(`${name}: data file chosen to message: ${ms.toFixed(0)} ms [${load.map((t) => t.toFixed(0)).join(', ')}] (bound ${BOUND_MS} ms), ${longestOf()}`);
      if (name === 'now' && !(ms <= BOUND_MS)) failed = true;
      for (const [what, text] of [['seed month', null], ['that month stored', heavyText]]) {
        const times = [];
        longest = [];
        for (let i = 0; i < RUNS; i++) times.push(await startWith(browser, server.url, text));
        console.log(`${name}: start-up to first rota, ${what}: ${median(times).toFixed(0)} ms [${times.map((t) => t.toFixed(0)).join(', ')}], ${longestOf()}`);
      }
    } finally {
      await server.close();
    }
  }
} finally {
  await browser.close();
}
if (failed) {
  console.error(`over the bound: loading the month held the page for more than ${BOUND_MS} ms`);
  process.exit(1);
}

// A generation as the page makes it: the button in the header, the seeds (and the stronger
// search's improvement runs) shared out over the page's web workers, the rota drawn. For the
// seed month and its roster cloned to larger sizes (scripts/scale-month.mjs, stored as the
// page's month), in both search modes (the rules tab's 搜尋強度), after the workers have
// started: the page's own figure for RUNS generations ("求解 N ms": from the call to the drawn
// result), the unfilled slots and hard violations it shows, and the bound (the native
// command line's minPossibleUnfilled of the same month). Then the same on the page's own
// thread, in a page without web workers.
//   node bench/page-generate.mjs [--runs N] [--sizes 6,24]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serve, generated, root } from '../tests/e2e/lib/browser.mjs';
import { openTab } from '../tests/e2e/lib/interact.mjs';
import { scaleMonth } from '../scripts/scale-month.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const runs = Number(arg('--runs', 9));
const SIZES = arg('--sizes', '6,24').split(',').map(Number);
const DATA_KEY = 'scheduler_data_v2';

const seed = JSON.parse(readFileSync(join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
const cli = join(root, 'build', 'native', 'cli', 'tolvenry-cli');
const dir = join(root, 'build', 'bench');
mkdirSync(dir, { recursive: true });

function bound(month, n) {
  if (!existsSync(cli)) return '?';
  const file = join(dir, `page-month-${n}.json`);
  writeFileSync(file, JSON.stringify(month));
  return JSON.parse(execFileSync(cli, ['solve', '--data', file, '--format', 'json'], { encoding: 'utf8', maxBuffer: 1 << 28 })).model.minPossibleUnfilled;
}

// One generation from the header's button; the page's time and what its key figures say.
async function once(page) {
  await page.evaluate(() => (document.getElementById('genTime').textContent = ''));
  await page.click('#btnGenTop');
  await page.waitForFunction(() => /\d/.test(document.getElementById('genTime').textContent), null, { timeout: 120000 });
  await generated(page);
  return page.evaluate(() => {
    const rules = [...document.querySelectorAll('#kpis .kpi')].find((k) => k.querySelector('.lbl').textContent === '規則違反');
    const unfilled = /(\d+) 班沒排滿/.exec(rules.querySelector('.hint').textContent);
    return { ms: Number(/(\d+)/.exec(document.getElementById('genTime').textContent)[1]),
      hard: Number(rules.querySelector('.val').textContent), unfilled: unfilled ? Number(unfilled[1]) : 0 };
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const server = await serve();
const browser = await launch();
try {
  for (const threads of ['workers', 'page']) {
    for (const n of SIZES) {
      const month = n === seed.persons.length ? seed : scaleMonth(seed, n);
      const least = bound(month, n);
      const context = await browser.newContext({ viewport: { width: 1240, height: 860 } });
      await context.addInitScript(({ key, text, workers }) => {
        if (!workers) delete window.Worker;
        if (text && !sessionStorage.getItem('__seeded')) {
          localStorage.setItem(key, text);
          sessionStorage.setItem('__seeded', '1');
        }
      }, { key: DATA_KEY, text: n === seed.persons.length ? null : JSON.stringify(month), workers: threads === 'workers' });
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForSelector('body[data-ready="1"]', { timeout: 60000 });
      if (threads === 'workers') await page.waitForFunction(() => Number(document.body.dataset.workers) > 0, null, { timeout: 60000 });
      const where = threads === 'workers' ? `through ${await page.evaluate(() => document.body.dataset.workers)} workers` : "on the page's thread";
      for (const mode of ['standard', 'strong']) {
        await openTab(page, 'rules');
        await page.selectOption('#ruleForm select[data-key="searchMode"]', mode);
        await openTab(page, 'sched');
        const out = [];
        for (let i = 0; i < runs; i++) out.push(await once(page));
        const last = out[out.length - 1];
        console.log(`page generation, ${n} persons, ${mode} search, ${where}, ${runs} runs: ` +
          `${out.map((o) => o.ms).join(' ')} ms; median ${median(out.map((o) => o.ms))} ms; ` +
          `unfilled ${last.unfilled} / bound ${least}, hard ${last.hard}`);
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}

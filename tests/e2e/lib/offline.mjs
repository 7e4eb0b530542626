// Helpers for the tests that run the real OCR engine: the shared chat-screenshot fixtures, a
// page whose context refuses every request that is not one of the page's own files, and a
// loose text comparison for recognised text.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { root } from './browser.mjs';

// CI checks the repository out with shared/ beside it; a developer's worktree falls back to
// the workplace copy.
export function fixturesDir() {
  const candidates = [process.env.TOLVENRY_SHARED, join(root, '..', 'shared'), '/work/shared']
    .filter(Boolean).map((d) => join(d, 'fixtures', 'chat-screenshots'));
  const dir = candidates.find((d) => existsSync(d));
  if (!dir) throw new Error('chat-screenshot fixtures not found (set TOLVENRY_SHARED)');
  return dir;
}

export const fixture = (name, enc) => readFileSync(join(fixturesDir(), name), enc);

// Opens the page at url with every foreign request aborted and recorded; `block` lists own
// files to refuse as well, `storage` local-store items to put in place before the first load.
export async function openOffline(browser, url, { block = [], storage } = {}) {
  const context = await browser.newContext({ viewport: { width: 1240, height: 860 } });
  if (storage) {
    await context.addInitScript((items) => {
      if (!sessionStorage.getItem('__seeded')) {
        for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
        sessionStorage.setItem('__seeded', '1');
      }
    }, storage);
  }
  const foreign = [];
  const base = url.replace(/[^/]*$/, '');
  const own = (u) => u.startsWith(base) || u.startsWith('blob:') || u.startsWith('data:');
  await context.route('**/*', (route) => {
    const u = route.request().url();
    if (!own(u) || block.some((b) => u.endsWith(b))) {
      if (!own(u)) foreign.push(u);
      return route.abort();
    }
    return route.continue();
  });
  context.on('request', (r) => { if (!own(r.url()) && !foreign.includes(r.url())) foreign.push(r.url()); });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  return { context, page, errors, foreign };
}

// Edit distance between truth and the best-matching stretch of the recognised text (the
// recognised text may hold more, such as the post above the thread), over code points with
// white space removed and the full-width punctuation that the chat parser folds anyway taken
// as its ASCII form, divided by the truth's length.
const fold = (s) => [...s.replace(/\s+/g, '').replace(/（/g, '(').replace(/）/g, ')').replace(/：/g, ':').replace(/，/g, ',')];
export function cer(truth, text) {
  const a = fold(truth);
  const b = fold(text);
  let prev = new Array(b.length + 1).fill(0);
  for (let i = 1; i <= a.length; i++) {
    const cur = [i];
    for (let j = 1; j <= b.length; j++) {
      cur[j] = Math.min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    }
    prev = cur;
  }
  return Math.min(...prev) / a.length;
}

// The recognition engine loads when the import tab is first opened; tests that use it directly
// open the tab and wait for it.
export async function loadOcrIn(page) {
  await page.click('.tab[data-tab="import"]');
  await page.waitForFunction(() => !!globalThis.OcrEngine, null, { timeout: 30000 });
}

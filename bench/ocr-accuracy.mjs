// What the screenshot import recovers from chat screenshots, measured in the real page in
// Chromium with the network cut (run after `make web`):
//
//   node bench/ocr-accuracy.mjs            (VERBOSE=1 for the messages and the wrong cells,
//                                           THREADS=DA,NC for some threads only, WEB_DIR=... to
//                                           measure another build of the page's files)
//
// Threads: the shared fixtures (DA, DB, DC) and the project's own scenarios in
// tests/data/chat-screenshots (other names, devices, fonts, colours, scroll positions, long
// threads, and downscaled JPEG copies as a chat app sends them). For each thread, its
// screenshots go through the import tab and are applied to a month whose roster holds the
// thread's chat names (plus look-alike names that must not be taken); every person-day of the
// applied availability is compared with the intended meaning (bench/ocr-scoring.mjs).
// Figures:
//   (a) no hand action at all;
//   (b) after choosing, in the message list, the person of each message whose name was not read;
// each for the recognised texts and for the true texts typed into the text areas; "not shown"
// counts the cells that no screenshot shows (counted apart, neither right nor wrong), "unsure"
// the cells the preview marks for checking. Also the seconds per screenshot (first and later
// recognitions) and the longest stall of the page's interface thread while recognition runs.
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serve, root } from '../tests/e2e/lib/browser.mjs';
import { openOffline, fixturesDir } from '../tests/e2e/lib/offline.mjs';
import { choose, openImportTab, settle, typeText, messages, setPerson, imageRows } from '../tests/e2e/lib/import.mjs';
import { coreFactory } from '../tests/web/core.mjs';
import { loadShots, score, benchMonth } from './ocr-scoring.mjs';

const ownDir = join(root, 'tests', 'data', 'chat-screenshots');
const own = existsSync(join(ownDir, 'threads.json')) ? JSON.parse(readFileSync(join(ownDir, 'threads.json'), 'utf8')) : { threads: {}, extraPersons: [] };
// thread -> {dir, shots: [{name, file}]} (the file is the image; name.txt and name.json beside it)
const THREADS = {
  DA: { dir: fixturesDir(), shots: ['d01', 'd02'] },
  DB: { dir: fixturesDir(), shots: ['d03', 'd04'] },
  DC: { dir: fixturesDir(), shots: ['d05'] },
  ...Object.fromEntries(Object.entries(own.threads).map(([t, list]) => [t, { dir: ownDir, shots: list }])),
};
const fileOf = (thread, s) => (existsSync(join(THREADS[thread].dir, s + '.png')) ? s + '.png' : s + '.jpg');

const core = await coreFactory()();
const call = (name, ...args) => JSON.parse(core[name](...args.map((a) => JSON.stringify(a))));

const shots = Object.fromEntries(Object.entries(THREADS).map(([t, { dir, shots: list }]) => [t, loadShots(dir, list)]));
const persons = [...new Set(Object.values(shots).flatMap((set) => Object.values(set).flatMap((s) => s.comments.map((c) => c.name)))), ...own.extraPersons];

async function applyAndRead(page) {
  const rec = await page.evaluate(() => document.querySelectorAll('#impGrid .ig-cell').length);
  if (!rec) return null;
  page.once('dialog', (d) => d.accept());
  await page.click('#btnApplyImp');
  await page.waitForFunction(() => document.querySelector('.tab.active').dataset.tab === 'sched');
  const D = JSON.parse(await page.evaluate(() => localStorage.getItem('scheduler_data_v2')));
  await page.click('.tab[data-tab="import"]');
  return D;
}

const unsureCount = (page) => page.evaluate(() => Number(document.getElementById('impUnsureNote')?.dataset.count || 0));

// Chooses, for each message without a name, the person whose comment it is, as the manager
// would by reading it: the comment of that screenshot sharing the most rest dates with it, or,
// when it lists none, the comment shown there without its name.
async function chooseUnnamed(page, thread) {
  const list = await messages(page);
  for (let i = 0; i < list.length; i++) {
    const m = list[i];
    if (m.name !== '（沒辨識到名字）') continue;
    const shotName = m.where.split('・')[0].replace(/\.(png|jpg)$/, '');
    const comments = shots[thread][shotName].comments.filter((c) => c.part !== 'name-only' && c.part !== 'timestamp-only');
    const rest = ((m.sum.match(/休：([0-9/、]+)/) || [])[1] || '').split('、').filter(Boolean);
    const overlap = (c) => c.rest.filter((r) => rest.includes(r)).length;
    const best = comments.reduce((a, c) => (overlap(c) > (a ? overlap(a) : 0) ? c : a), null);
    const owner = best || comments.find((c) => !c.nameVisible);
    if (owner) await setPerson(page, i, owner.name);
  }
}

async function timedRecognition(page, thread) {
  await page.evaluate(() => {
    window.__times = {};
    window.__stall = 0;
    let last = performance.now();
    window.__probe = setInterval(() => {
      const now = performance.now();
      if (document.querySelector('#impImgs .st') && [...document.querySelectorAll('#impImgs .st')].some((s) => s.textContent === '辨識中…')) {
        window.__stall = Math.max(window.__stall, now - last - 20);
      }
      last = now;
    }, 20);
    new MutationObserver(() => {
      for (const r of document.querySelectorAll('#impImgs .imp-img')) {
        const name = r.querySelector('b').textContent;
        const st = r.querySelector('.st').textContent;
        const t = (window.__times[name] ||= {});
        if (st === '辨識中…' && !t.start) t.start = performance.now();
        if (/^辨識(完成|失敗)/.test(st) && !t.end) t.end = performance.now();
      }
    }).observe(document.getElementById('impImgs'), { childList: true, subtree: true, characterData: true });
  });
  await page.setInputFiles('#fileImgs', THREADS[thread].shots.map((s) => join(THREADS[thread].dir, fileOf(thread, s))));
  await settle(page);
  return page.evaluate(() => {
    clearInterval(window.__probe);
    return { times: window.__times, stall: window.__stall };
  });
}

async function runThread(browser, url, thread, typed) {
  const { context, page } = await openOffline(browser, url, { storage: { scheduler_data_v2: JSON.stringify(benchMonth(call, persons)) } });
  await openImportTab(page);
  const timing = await timedRecognition(page, thread);
  if (typed) {
    const rows = await imageRows(page);
    for (let i = 0; i < rows.length; i++) {
      await typeText(page, i, readFileSync(join(THREADS[thread].dir, rows[i].name.replace(/\.(png|jpg)$/, '.txt')), 'utf8'));
    }
  }
  const names = THREADS[thread].shots;
  const a = await applyAndRead(page);
  const unsure = await unsureCount(page);
  await chooseUnnamed(page, thread);
  const b = await applyAndRead(page);
  const msgs = await messages(page);
  const texts = (await imageRows(page)).map((r) => r.text);
  await context.close();
  return { a: a && score(call, a, shots[thread], names), b: b && score(call, b, shots[thread], names), unsure, timing, msgs, texts };
}

const pct = (s) => (s ? (100 * s.share).toFixed(1).padStart(5) + ' %' : '— (no column)');

const browser = await launch();
const server = await serve(process.env.WEB_DIR || undefined);
try {
  const firsts = [];
  const laters = [];
  let stall = 0;
  console.log('thread text        (a) no hand   (b) names chosen  not shown  unsure');
  const only = process.env.THREADS ? process.env.THREADS.split(',') : Object.keys(THREADS);
  for (const thread of only) {
    for (const typed of [false, true]) {
      const r = await runThread(browser, server.url, thread, typed);
      const notShown = (r.a || r.b || { notShown: 0 }).notShown;
      console.log(`${thread.padEnd(6)} ${typed ? 'typed     ' : 'recognised'}  ${pct(r.a).padEnd(12)}  ${pct(r.b).padEnd(16)}  ${String(notShown).padStart(9)}  ${String(r.unsure).padStart(6)}`);
      if (process.env.VERBOSE) {
        console.log('  messages:', r.msgs.map((m) => `${m.name}→${m.person || '-'}${m.adopted ? '*' : ''}`).join('  '));
        if (r.a) console.log('  wrong in (a):', r.a.wrong.join(', '));
        if (!typed && process.env.VERBOSE > 1) console.log(r.texts.join('\n----\n'));
      }
      if (!typed) {
        THREADS[thread].shots.forEach((s, i) => {
          const t = r.timing.times[fileOf(thread, s)];
          if (t && t.start && t.end) (i === 0 ? firsts : laters).push((t.end - t.start) / 1000);
        });
        stall = Math.max(stall, r.timing.stall);
      }
    }
  }
  const avg = (xs) => (xs.reduce((s, x) => s + x, 0) / xs.length).toFixed(2);
  console.log(`seconds per screenshot: first of a thread (worker start included) ${avg(firsts)} s, later ${avg(laters)} s`);
  console.log(`longest stall of the interface thread while recognising: ${stall.toFixed(0)} ms`);
} finally {
  await browser.close();
  await server.close();
}

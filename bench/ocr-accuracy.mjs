// What the screenshot import recovers from the chat-screenshot fixtures, measured in the real
// page in Chromium with the network cut (run after `make web`):
//
//   node bench/ocr-accuracy.mjs
//
// For each thread, its screenshots go through the import tab and are applied to a month whose
// roster holds the thread's chat names; every person-day of the applied availability is then
// compared with the intended meaning of the fixtures (`full` for a comment cut across two
// screenshots), expanded to a day calendar by the core. Figures:
//   (a) no hand action at all;
//   (b) after choosing, in the message list, the person of each message whose name was not read;
// each for the recognised texts and for the true texts typed into the text areas. Also the
// seconds per screenshot (first and later recognitions) and the longest stall of the page's
// interface thread while recognition runs.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serve } from '../tests/e2e/lib/browser.mjs';
import { openOffline, fixture, fixturesDir } from '../tests/e2e/lib/offline.mjs';
import { choose, openImportTab, settle, typeText, messages, setPerson, imageRows } from '../tests/e2e/lib/import.mjs';
import { coreFactory } from '../tests/web/core.mjs';

const THREADS = { DA: ['d01', 'd02'], DB: ['d03', 'd04'], DC: ['d05'] };
const WD = { 日: 0, 一: 1, 二: 2, 三: 3, 四: 4, 五: 5, 六: 6 };

const core = await coreFactory()();
const call = (name, ...args) => JSON.parse(core[name](...args.map((a) => JSON.stringify(a))));

const shots = Object.fromEntries(Object.values(THREADS).flat().map((s) => [s, JSON.parse(fixture(s + '.json', 'utf8'))]));

// The intended meaning of each person of a thread (comments with visible text only): the
// whole comment (`full`) when it is cut across two screenshots of the thread, otherwise what
// its visible lines say (a comment cut at the end of the last screenshot cannot be recovered
// beyond that).
function intended(thread) {
  const out = new Map();
  const ids = THREADS[thread].flatMap((s) => shots[s].comments.map((c) => c.id));
  for (const s of THREADS[thread]) {
    for (const c of shots[s].comments) {
      if (c.part === 'name-only' || c.part === 'timestamp-only' || out.has(c.name)) continue;
      const split = ids.filter((id) => id === c.id).length > 1;
      out.set(c.name, split && c.full ? c.full : c);
    }
  }
  return out;
}

const ref = (t) => {
  const [m, d] = t.split('/').map(Number);
  return { m, d };
};

function expectedCalendar(meaning) {
  const period = (p) => Object.fromEntries(Object.entries(meaning.codes[p] || {}).map(([w, codes]) => [String(WD[w]), { allowed: codes, note: '' }]));
  const block = {
    rest: meaning.rest.map(ref),
    black: meaning.black.map(ref),
    onlySupport: meaning.onlySupport.map(ref),
    cutoff: meaning.cutoff ? ref(meaning.cutoff) : null,
    hasSections: !!meaning.cutoff,
    patterns: { all: period('all'), before: period('before'), after: period('after') },
  };
  return call('buildPerDate', block, { month: 1, year: 2027 });
}

const persons = [...new Set(Object.values(shots).flatMap((s) => s.comments.map((c) => c.name)))];

function benchMonth() {
  const D = call('seedMonth');
  D.persons = persons;
  for (const k of ['avail', 'xpost', 'blackRest']) D[k] = {};
  for (const c of Object.keys(D.elig)) D.elig[c] = {};
  D.staffRules = {};
  return call('normalizeMonth', D);
}

// One person-day of the applied month, read back as a day cell.
function appliedCell(D, p, d) {
  if ((D.xpost[p] || []).includes(d)) return { type: 'x', shifts: [], black: false };
  if ((D.avail[p] || []).includes(d)) {
    const shifts = Object.keys(D.elig).filter((c) => (D.elig[c][p] || []).includes(d));
    return { type: 'ok', shifts, black: (D.blackRest[p] || []).includes(d) };
  }
  return { type: 'rest', shifts: [], black: false };
}

const same = (a, b) => a.type === b.type && !!a.black === !!b.black &&
  [...a.shifts].sort().join() === [...b.shifts].sort().join();

function score(D, thread) {
  let ok = 0;
  let all = 0;
  const wrong = [];
  for (const [name, meaning] of intended(thread)) {
    const cal = expectedCalendar(meaning);
    for (let d = 0; d < D.dates.length; d++) {
      const want = cal[String(d + 1)];
      all += 1;
      if (same(appliedCell(D, name, d), want)) ok += 1;
      else wrong.push(`${name} ${D.dates[d]}`);
    }
  }
  return { share: ok / all, ok, all, wrong };
}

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

// Chooses, for each message without a name, the person whose comment it is, as the manager
// would by reading it: the comment of that screenshot sharing the most rest dates with it, or,
// when it lists none, the comment shown there without its name.
async function chooseUnnamed(page) {
  const list = await messages(page);
  for (let i = 0; i < list.length; i++) {
    const m = list[i];
    if (m.name !== '（沒辨識到名字）') continue;
    const shotName = m.where.split('・')[0].replace(/\.png$/, '');
    const comments = shots[shotName].comments.filter((c) => c.part !== 'name-only' && c.part !== 'timestamp-only');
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
  await choose(page, THREADS[thread].map((s) => s + '.png'));
  await settle(page);
  return page.evaluate(() => {
    clearInterval(window.__probe);
    return { times: window.__times, stall: window.__stall };
  });
}

async function runThread(browser, url, thread, typed) {
  const { context, page } = await openOffline(browser, url, { storage: { scheduler_data_v2: JSON.stringify(benchMonth()) } });
  await openImportTab(page);
  const timing = await timedRecognition(page, thread);
  if (typed) {
    const rows = await imageRows(page);
    for (let i = 0; i < rows.length; i++) {
      await typeText(page, i, readFileSync(join(fixturesDir(), rows[i].name.replace(/\.png$/, '.txt')), 'utf8'));
    }
  }
  const a = await applyAndRead(page);
  await chooseUnnamed(page);
  const b = await applyAndRead(page);
  const msgs = await messages(page);
  const texts = (await imageRows(page)).map((r) => r.text);
  await context.close();
  return { a: a && score(a, thread), b: b && score(b, thread), timing, msgs, texts };
}

const pct = (s) => (s ? (100 * s.share).toFixed(1) + ' %' : '— (no column)');

const browser = await launch();
const server = await serve();
try {
  const firsts = [];
  const laters = [];
  let stall = 0;
  for (const thread of Object.keys(THREADS)) {
    for (const typed of [false, true]) {
      const r = await runThread(browser, server.url, thread, typed);
      console.log(`${thread} ${typed ? 'typed     ' : 'recognised'}  (a) ${pct(r.a)}  (b) ${pct(r.b)}`);
      if (process.env.VERBOSE) {
        console.log('  messages:', r.msgs.map((m) => `${m.name}→${m.person || '-'}${m.adopted ? '*' : ''}`).join('  '));
        if (r.b) console.log('  wrong after (b):', r.b.wrong.join(', '));
        if (!typed && process.env.VERBOSE > 1) console.log(r.texts.join('\n----\n'));
      }
      if (!typed) {
        const names = THREADS[thread].map((s) => s + '.png');
        names.forEach((n, i) => {
          const t = r.timing.times[n];
          if (t && t.start && t.end) (i === 0 ? firsts : laters).push((t.end - t.start) / 1000);
        });
        stall = Math.max(stall, r.timing.stall);
      }
    }
  }
  const avg = (xs) => (xs.reduce((s, x) => s + x, 0) / xs.length).toFixed(2);
  console.log(`seconds per screenshot: first (worker start included) ${avg(firsts)} s, later ${avg(laters)} s`);
  console.log(`longest stall of the interface thread while recognising: ${stall.toFixed(0)} ms`);
} finally {
  await browser.close();
  await server.close();
}

// The schedule tab, the frame around it and the CSV download, in Chromium against the built
// page, over http and from file://.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, mkdir } from 'node:fs/promises';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { openPage, webDir, root, useBrowser, wrapCore } from './lib/browser.mjs';

const DATA_KEY = 'scheduler_data_v2';
const seedText = await readFile(join(root, 'core', 'month', 'seed-month.json'), 'utf8');
const seed = () => JSON.parse(seedText);

// Renames a person everywhere the month record keys by name.
function rename(D, from, to) {
  D.persons = D.persons.map((p) => (p === from ? to : p));
  const move = (o) => {
    if (o && from in o) {
      o[to] = o[from];
      delete o[from];
    }
  };
  for (const code of Object.keys(D.elig)) move(D.elig[code]);
  for (const k of ['avail', 'xpost', 'blackRest']) move(D[k]);
  return D;
}

function drop(D, name) {
  D.persons = D.persons.filter((p) => p !== name);
  for (const code of Object.keys(D.elig)) delete D.elig[code][name];
  for (const k of ['avail', 'xpost', 'blackRest']) delete D[k][name];
  return D;
}

// Three weekdays on which every slot has exactly one eligible person, so the rota is known:
// 1/4 Mira,vel 早 (7 h) and Tun"ray 晚; 1/5 Oskel 10-16 (an e16 day) and Tun"ray 晚; 1/6 =cmd 晚.
function tinyMonth() {
  const s = seed();
  return {
    month: '116年1月', shop: '=HYPERLINK("http://x","y")',
    dates: ['1/4', '1/5', '1/6'], wd: ['一', '二', '三'],
    persons: ['Oskel', 'Mira,vel', 'Tun"ray', '=cmd'],
    shifts: s.shifts, shiftsW: null, shiftsH: null, holidays: [], splitDate: '',
    elig: { E: { 'Mira,vel': [0], Oskel: [1] }, L: { 'Tun"ray': [0, 1], '=cmd': [2] }, M: {}, S: {} },
    avail: { Oskel: [0, 1], 'Mira,vel': [0], 'Tun"ray': [0, 1], '=cmd': [2] },
    xpost: { Oskel: [2] }, blackRest: {},
    demand: { 0: ['E', 'L'], 1: ['E', 'L'], 2: ['L'] }, e16: [1], warnDates: {},
  };
}

const env = useBrowser();

const ways = [['http', () => env.server.url], ['file://', () => pathToFileURL(join(webDir, 'index.html')).href]];

async function downloadCsv(page) {
  const [dl] = await Promise.all([page.waitForEvent('download'), page.click('#btnCsv')]);
  const bytes = await readFile(await dl.path());
  return { name: dl.suggestedFilename(), bytes, text: bytes.toString('utf8') };
}

for (const [how, url] of ways) {
  test(`a fresh start draws the seed month's rota, figures and checks (${how})`, async () => {
    const { context, page, errors } = await openPage(env.browser, url());
    assert.equal(await page.locator('#schedTable tbody tr').count(), 31);
    assert.deepEqual(await page.locator('#schedTable th.h-person').allTextContents(),
      ['Oskel', 'Miravel', 'Tunray', 'Vessa', 'Quelby', 'Nirrow']);
    assert.deepEqual(await page.locator('#kpis .kpi .lbl').allTextContents(), ['全員總時數', '最高 / 最低', '規則違反', '求解耗時']);
    assert.match(await page.textContent('#kpis .kpi:nth-child(1) .hint'), /^1\/1–1\/31 合計$/);
    assert.match(await page.textContent('#kpis .kpi:nth-child(1) .val'), /^\d+\.\d h$/);
    assert.equal(await page.locator('#checks li').count(), 8);
    // The hours balance checks nothing: it is shown as information, without a pass mark.
    assert.equal(await page.locator('#checks li.ok, #checks li.bad').count(), 7);
    assert.deepEqual(await page.locator('#checks li.info .t').allTextContents(), ['時數平衡']);
    assert.equal(await page.textContent('#checks li.info .ico'), 'i');
    // Every mark the rota uses for a day without a shift is explained in the legend, and the
    // legend needs no colour-emoji font (the tip's bulb is drawn).
    const marks = await page.$$eval('#schedTable td:not(.date):not(.wd) > span:not(.cell)', (xs) => [...new Set(xs.map((x) => x.className))]);
    const explained = await page.$$eval('.legend b', (xs) => xs.map((x) => x.className));
    assert.ok(marks.includes('c-Rb'), marks.join());
    for (const m of marks) assert.ok(explained.includes(m), m);
    assert.doesNotMatch(await page.textContent('.legend'), /[\u{1F000}-\u{1FFFF}]/u);
    const bulb = await page.locator('.legend .tip-ico').boundingBox();
    assert.ok(bulb && bulb.width > 0 && bulb.height > 0);
    assert.match(await page.textContent('#genTime'), /^（求解 \d+ ms）$/);
    const ms = (await page.textContent('#genTime')).match(/\d+/)[0];
    assert.equal(await page.textContent('#kpis .kpi:nth-child(4) .val'), ms + ' ms');
    // Six persons' hours, one column per label of the month, the bar last.
    assert.equal(await page.locator('#statsTable tbody tr').count(), 6);
    const heads = await page.locator('#statsTable th').allTextContents();
    assert.deepEqual(heads.slice(0, 12), ['姓名', '總時數', '連早', '連晚', '支援早', '支援晚', '早', '晚', '支援六', '寒早', '寒晚', '寒支援']);
    assert.equal(heads.at(-1), '時數占比');
    // Every shown label is a coloured pill; weekends and holidays are marked.
    assert.equal(await page.locator('#schedTable span.cell:not([class*="c-"])').count(), 0);
    assert.ok(await page.locator('#schedTable span.cell').count() >= 60);
    assert.equal(await page.locator('#schedTable tr.weekend').count(), 10);
    assert.equal(await page.locator('#schedTable td.date.hol').count(), 3);
    assert.deepEqual(errors, []);
    if (how === 'http') {
      await mkdir(join(root, 'build', 'screenshots'), { recursive: true });
      await page.screenshot({ path: join(root, 'build', 'screenshots', 'sched.png') });
      await page.screenshot({ path: join(root, 'build', 'screenshots', 'sched-full.png'), fullPage: true });
    }
    await context.close();
  });

  test(`a date opens and closes its details; the banner lists warned dates (${how})`, async () => {
    const D = seed();
    for (const code of Object.keys(D.elig)) for (const p of D.persons) D.elig[code][p] = (D.elig[code][p] || []).filter((d) => d !== 5);
    for (const p of D.persons) D.avail[p] = (D.avail[p] || []).filter((d) => d !== 5);
    const { context, page, errors } = await openPage(env.browser, url(), { storage: { [DATA_KEY]: JSON.stringify(D) } });
    const banner = page.locator('#schedWarnNote');
    assert.ok(await banner.isVisible());
    assert.match(await banner.textContent(), /^⚠ 以下日期需要處理（人力不足或可排資料有缺漏；可到「截圖匯入」點格子開放班別，或調整當天需求）：/);
    assert.match(await banner.textContent(), /1\/6：.*當天沒有任何可排人員/);
    const warned = page.locator('#schedTable td.date[data-d="5"]');
    assert.match(await warned.getAttribute('class'), /\bwarn\b/);
    assert.equal((await warned.textContent()).trim(), '1/6 ⚠');
    assert.match(await warned.getAttribute('title'), /當天沒有任何可排人員/);

    const detail = page.locator('#dayDetailSched');
    assert.equal(await detail.isVisible(), false);
    await page.click('#schedTable td.date[data-d="3"]');
    assert.ok(await detail.isVisible());
    assert.match(await detail.locator('.dd-title').textContent(), /^1\/4（一）可上班人員與班別/);
    assert.equal(await detail.locator('.dd-need').textContent(), '當天需求：早×1、晚×1、支援早×1、支援晚×1（19.5 h）');
    assert.equal(await detail.locator('.dd-grid').first().locator('.dd-box').count(), 4);
    assert.equal(await detail.locator('.dd-grid').nth(1).locator('.dd-box').count(), 6);
    assert.equal(await detail.locator('.dd-grid').nth(1).locator('.badge').count(), 6);
    assert.match(await detail.locator('.dd-count').first().textContent(), /^需 1 人・可排 \d+ 人$/);
    assert.match(await page.getAttribute('#schedTable td.date[data-d="3"]', 'class'), /\bsel\b/);
    // Another date moves the details; the same date again closes them.
    await page.click('#schedTable td.date[data-d="5"]');
    assert.match(await detail.locator('.dd-title').textContent(), /^1\/6/);
    assert.match(await detail.locator('.dd-need').textContent(), /⚠ .*當天沒有任何可排人員/);
    await page.click('#schedTable td.date[data-d="5"]');
    assert.equal(await detail.isVisible(), false);
    assert.equal(await page.locator('#schedTable td.date.sel').count(), 0);
    // The close button closes them too.
    await page.click('#schedTable td.date[data-d="0"]');
    await detail.locator('.ed-btn').click();
    assert.equal(await detail.isVisible(), false);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test(`markup in names and the shop is shown as text and never runs (${how})`, async () => {
    const D = seed();
    const evil = '<img src=x onerror="window.__pwned=1">';
    rename(D, 'Miravel', evil);
    rename(D, 'Tunray', 'A"B & C\'s');
    D.shop = '<b>Q</b>&"x"';
    const { context, page, errors } = await openPage(env.browser, url(), { storage: { [DATA_KEY]: JSON.stringify(D) } });
    await page.click('#schedTable td.date[data-d="3"]');
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    assert.equal(await page.locator('img').count(), 0);
    assert.equal(await page.locator('header b').count(), 0);
    assert.equal(await page.textContent('#hdrShop'), '· <b>Q</b>&"x"');
    const names = await page.locator('#schedTable th.h-person').allTextContents();
    assert.equal(names[1], evil);
    assert.equal(names[2], 'A"B & C\'s');
    assert.equal(await page.textContent('#statsTable tbody tr:nth-child(2) td.name'), evil);
    const people = await page.locator('#dayDetailSched .dd-grid').nth(1).locator('.dd-head b').allTextContents();
    assert.ok(people.includes(evil) && people.includes('A"B & C\'s'));
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('a roster without Vessa has six checks and no Vessa rule', async () => {
  const D = drop(seed(), 'Vessa');
  const { context, page } = await openPage(env.browser, env.server.url, { storage: { [DATA_KEY]: JSON.stringify(D) } });
  assert.equal(await page.locator('#schedTable th.h-person').count(), 5);
  const titles = await page.locator('#checks .t').allTextContents();
  assert.equal(titles.length, 6);
  assert.ok(!titles.some((t) => t.includes('Vessa')));
  await context.close();
});

test('printing shows the schedule panel alone, from any tab', async () => {
  const { context, page } = await openPage(env.browser, env.server.url);
  for (const tab of ['sched', 'staff', 'import', 'rules', 'avail']) {
    await page.emulateMedia({ media: 'screen' });
    await page.click(`.tab[data-tab="${tab}"]`);
    await page.emulateMedia({ media: 'print' });
    const shown = await page.evaluate(() => [...document.querySelectorAll('.panel')]
      .filter((p) => getComputedStyle(p).display !== 'none').map((p) => p.id));
    assert.deepEqual(shown, ['panel-sched'], tab);
    for (const sel of ['header', '.tabs']) assert.equal(await page.locator(sel).isVisible(), false, sel);
    assert.ok(await page.locator('#schedTable').isVisible());
  }
  await context.close();
});

for (const [how, url] of ways) {
  test(`the CSV of the seed month (${how})`, async () => {
    const { context, page } = await openPage(env.browser, url());
    const csv = await downloadCsv(page);
    assert.equal(csv.name, 'Quorrin116年1月_班表.csv');
    assert.deepEqual([...csv.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const text = csv.text.slice(1);
    assert.ok(!/[^\r]\n/.test(text), 'every line ends in CR LF');
    assert.ok(!text.endsWith('\n'));
    const lines = text.split('\r\n');
    assert.equal(lines[0], 'Quorrin 116年1月 班表（平衡版）');
    assert.equal(lines[1], '日期,星期,Oskel,Miravel,Tunray,Vessa,Quelby,Nirrow');
    assert.equal(lines.length, 1 + 1 + 31 + 1 + 1 + 6);
    assert.equal(lines[33], '');
    // The rota lines repeat what the table shows; "10-16" is a formula cell.
    const shown = await page.locator('#schedTable tbody tr:nth-child(11) td').allTextContents();
    const row = lines[12].split(',');
    assert.equal(row[0], '1/11');
    for (let p = 0; p < 6; p++) {
      const cell = shown[p + 2];
      const expect = cell === '10-16' ? '"=""10-16"""' : cell === '–' ? '' : cell;
      assert.equal(row[p + 2], expect);
    }
    const pills = await page.locator('#schedTable span.cell.c-T').count();
    assert.equal((text.match(/"=""10-16"""/g) || []).length, pills > 0 ? pills + 1 : 0);
    // The totals agree with the hours table, one decimal each.
    const totals = await page.locator('#statsTable tbody td:nth-child(2)').allTextContents();
    assert.deepEqual(lines.slice(35).map((l) => l.split(',')[1]), totals);
    await context.close();
  });
}

test('the CSV quotes names, guards cells that would run as formulas and writes 10-16 as text', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url, { storage: { [DATA_KEY]: JSON.stringify(tinyMonth()) } });
  const csv = await downloadCsv(page);
  assert.ok(csv.name.endsWith('116年1月_班表.csv'), csv.name);
  const lines = csv.text.slice(1).split('\r\n');
  assert.deepEqual(lines, [
    '"\'=HYPERLINK(""http://x"",""y"") 116年1月 班表（平衡版）"',
    '日期,星期,Oskel,"Mira,vel","Tun""ray","\'=cmd"',
    '1/4,一,,早,晚,休',
    '1/5,二,"=""10-16""",休,晚,休',
    '1/6,三,X,休,休,晚',
    '',
    '姓名,總時數,早,晚,支援早,支援晚,"=""10-16"""',
    'Oskel,6.0,0,0,0,0,1',
    '"Mira,vel",7.0,1,0,0,0,0',
    '"Tun""ray",12.0,0,2,0,0,0',
    '"\'=cmd",6.0,0,1,0,0,0',
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});

// The core yields no rota only when its search runs no seed, which the page cannot ask for;
// the test swaps the core's generation for one such answer after the first rota is drawn.
test('a generation without a rota alerts, redraws the banner and keeps the shown rota', async () => {
  const context = await env.browser.newContext({ viewport: { width: 1240, height: 860 } });
  await wrapCore(context, (factory) => async (...args) => {
    const core = await factory(...args);
    const real = core.generate;
    core.generate = (...a) => (window.__noRota
      ? JSON.stringify({ warnDates: { '1/7': ['早 需 1 人、可排 0 人'] }, last: null })
      : real(...a));
    return core;
  });
  const page = await context.newPage();
  await page.goto(env.server.url);
  await page.waitForSelector('body[data-ready="1"]');
  const before = await page.locator('#schedTable tbody td:not(.date):not(.wd)').allTextContents();
  const time = await page.textContent('#genTime');
  const checks = await page.innerHTML('#checks');
  await page.evaluate(() => { window.__noRota = true; });
  const [dialog] = await Promise.all([page.waitForEvent('dialog'), page.click('#btnGenTop')]);
  assert.equal(dialog.message(), '找不到合法班表：請先到「可排時間」檢查是否人力不足，或到「規則設定」放寬規則後再試');
  await dialog.dismiss();
  await page.waitForFunction(() => document.getElementById('schedWarnNote').textContent.includes('1/7'));
  assert.match(await page.textContent('#schedWarnNote'), /1\/7：早 需 1 人、可排 0 人$/);
  const marked = page.locator('#schedTable td.date[data-d="6"]');
  assert.match(await marked.getAttribute('class'), /\bwarn\b/);
  assert.equal(await marked.textContent(), '1/7 ⚠');
  assert.equal(await marked.getAttribute('title'), '早 需 1 人、可排 0 人');
  assert.equal(await page.locator('#schedTable td.date.warn').count(), 1);
  assert.deepEqual(await page.locator('#schedTable tbody td:not(.date):not(.wd)').allTextContents(), before);
  assert.equal(await page.textContent('#genTime'), time);
  assert.equal(await page.innerHTML('#checks'), checks);
  await context.close();
});

test('the header button regenerates through the busy indicator and draws the same rota again', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  const before = await page.locator('#schedTable tbody').innerHTML();
  const shown = page.evaluate(() => new Promise((ok) => {
    const el = document.getElementById('loading');
    new MutationObserver(() => el.style.display === 'inline-flex' && ok(true)).observe(el, { attributes: true });
  }));
  await page.click('#btnGenTop');
  assert.equal(await shown, true);
  await page.waitForFunction(() => performance.getEntriesByName('rota-drawn').length === 2);
  assert.equal(await page.locator('#loading').isVisible(), false);
  assert.equal(await page.locator('#schedTable tbody').innerHTML(), before);  // the search is deterministic
  assert.match(await page.textContent('#genTime'), /^（求解 \d+ ms）$/);
  assert.deepEqual(errors, []);
  await context.close();
});

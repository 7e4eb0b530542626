// The labour-law parts of the page in Chromium: the check card with its violations, the
// settings card and its round trip through the settings file, the carry-over a month switch
// writes and the availability tab shows, and a stored carry-over that cannot be read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, useBrowser } from './lib/browser.mjs';
import { typeInto, storedJson, openTab, download, chooseFile } from './lib/interact.mjs';

const env = useBrowser();

const lawItems = (page) => page.$$eval('#lawChecks li', (lis) => lis.map((li) => ({
  cls: li.className, title: li.querySelector('.t').firstChild.textContent, detail: li.querySelector('.d').textContent,
})));

// One person and one week of 12.5-hour days from 08:00 to 21:30: every rule but the holidays breaks.
const WEEK = {
  shop: 'T', month: '116年2月', persons: ['A'],
  dates: ['2/1', '2/2', '2/3', '2/4', '2/5', '2/6', '2/7'], wd: ['一', '二', '三', '四', '五', '六', '日'],
  shifts: { E: { label: '早', time: '08:00-21:30', hours: 12.5 } },
  elig: { E: { A: [0, 1, 2, 3, 4, 5, 6] } },
  demand: { 0: ['E'], 1: ['E'], 2: ['E'], 3: ['E'], 4: ['E'], 5: ['E'], 6: ['E'] },
};
const LOOSE = {
  maxConsec: 7, noLateEarly: false, noSupportFrom25: false, balance: false,
  custom: [{ id: 'def-same', type: 'sameShiftStreak', enabled: false, params: {} },
    { id: 'def-long', type: 'longShiftStreak', enabled: false, params: {} }],
};

test('the seed month passes every rule; the hours table shows overtime and holiday hours', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  const items = await lawItems(page);
  assert.deepEqual(items.map((i) => i.title), ['例假與休息日', '連續上班 ≤ 6 天', '輪班間隔 ≥ 11 小時',
    '每日工時 ≤ 12 小時', '每月加班 ≤ 46 小時', '國定假日出勤']);
  assert.deepEqual(items.map((i) => i.cls), ['ok', 'ok', 'ok', 'ok', 'ok', 'info']);
  assert.match(items[5].detail, /國定假日上班 1\/1/);
  const head = await page.$$eval('#statsTable th', (ths) => ths.map((t) => t.textContent));
  assert.deepEqual(head.slice(-3), ['加班時數', '國定假日時數', '時數占比']);
  assert.match(await page.textContent('#lawRegime'), /標準工時・依 \d{4}-\d{2}-\d{2} 版條文/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a rota that breaks the rules lists each violation; enforcing them leaves the slots open instead', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url, {
    storage: { scheduler_data_v2: JSON.stringify(WEEK), scheduler_cfg: JSON.stringify(LOOSE) },
  });
  const items = await lawItems(page);
  assert.deepEqual(items.map((i) => i.cls), ['bad', 'bad', 'bad', 'bad', 'bad', 'info']);
  assert.equal(items[0].detail, 'A 2/1–2/7 休息 0 天（勞基法第 36 條第 1 項：每 7 日應有例假 1 日、休息日 1 日）');
  assert.equal(items[1].detail, 'A 2/1–2/7 連續上班 7 天（勞基法第 36 條：最多 6 天）');
  assert.match(items[2].detail, /^A 2\/1→2\/2 班距 10\.5 小時（勞基法第 34 條：至少 11 小時）/);
  assert.equal(items[4].detail, 'A 本月加班 47.5 小時（勞基法第 32 條第 2 項：每月最多 46 小時）');
  assert.equal(await page.textContent('#statsTable td.law-ot'), '47.5');

  await openTab(page, 'rules');
  await page.check('#lawForm input[data-law="lawEnforce"]');
  await page.click('#btnGen');
  await page.waitForFunction(() => document.querySelectorAll('#lawChecks li.bad').length === 0);
  const after = await lawItems(page);
  assert.match(after[0].title, /例假與休息日/);
  assert.equal(await page.textContent('#statsTable td.law-ot'), '0');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the law settings save at once and travel through the settings file', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  const sel = (k) => page.locator(`#lawForm [data-law="${k}"]`);
  assert.equal(await sel('lawRegime').inputValue(), 'standard');
  assert.equal(await sel('lawEnforce').isChecked(), false);
  await sel('lawRegime').selectOption('4w');
  await sel('lawOvertimeCap').selectOption('54');
  await sel('lawCycleStart').selectOption('0');
  await sel('lawEnforce').check();
  const saved = await storedJson(page, 'scheduler_cfg');
  assert.deepEqual([saved.lawRegime, saved.lawOvertimeCap, saved.lawCycleStart, saved.lawEnforce], ['4w', 54, 0, true]);
  const file = await download(page, '#btnSaveCfg');
  assert.equal(JSON.parse(file.text).rules.lawRegime, '4w');
  await page.click('#btnReset');
  assert.equal(await sel('lawRegime').inputValue(), 'standard');
  assert.equal(await sel('lawEnforce').isChecked(), false);
  await chooseFile(page, '#btnLoadCfg', { name: 's.json', content: file.text }, { dialog: false });
  await page.waitForFunction(() => document.querySelector('#lawForm [data-law="lawRegime"]').value === '4w');
  assert.equal(await sel('lawOvertimeCap').inputValue(), '54');
  assert.equal(await sel('lawCycleStart').inputValue(), '0');
  assert.equal(await sel('lawEnforce').isChecked(), true);
  await openTab(page, 'sched');
  assert.deepEqual((await lawItems(page)).slice(0, 2).map((i) => i.title), ['四週變形工時休假', '連續上班 ≤ 12 天']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a month switch carries the streaks over; the availability tab shows and edits them', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  // The streak each person's rota ends January with, read off the drawn rota.
  const streaks = await page.$$eval('#schedTable tbody tr', (trs) => {
    const rows = trs.map((tr) => [...tr.cells].slice(2).map((td) => !!td.querySelector('.cell')));
    return rows[0].map((_, p) => {
      let n = 0;
      for (let d = rows.length - 1; d >= 0 && rows[d][p]; --d) ++n;
      return n;
    });
  });
  const persons = await page.$$eval('#schedTable thead th.h-person', (ths) => ths.map((t) => t.textContent));
  page.once('dialog', (d) => d.accept());
  await page.selectOption('#hdrMonth', '2');
  await page.waitForFunction(() => document.getElementById('schedTitle').textContent.startsWith('2月'));
  const data = await storedJson(page, 'scheduler_data_v2');
  assert.deepEqual(persons.map((p) => data.preStreak[p]), streaks);
  assert.ok(streaks.some((n) => n > 0), 'some rota ends January at work');

  await openTab(page, 'avail');
  const summary = await page.textContent('#carryBox summary');
  persons.forEach((p, i) => {
    if (streaks[i]) assert.ok(summary.includes(`${p} 連上 ${streaks[i]} 天`), summary);
  });
  await page.click('#carryBox summary');
  const streakInput = page.locator('#carryBox input[data-name="Oskel"][data-field="streak"]');
  await typeInto(streakInput, '400');
  assert.equal(await page.textContent('#carryBox .carry-msg'), '無法存入：Oskel 連續上班天數（400）');
  assert.equal((await storedJson(page, 'scheduler_data_v2')).preStreak.Oskel, streaks[0]);
  await typeInto(page.locator('#carryBox input[data-name="Oskel"][data-field="streak"]'), '5');
  assert.equal((await storedJson(page, 'scheduler_data_v2')).preStreak.Oskel, 5);
  assert.match(await page.textContent('#carryBox summary'), /Oskel 連上 5 天/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a stored carry-over of the wrong shape is refused with one message and the month still loads', async () => {
  const month = { ...WEEK, preStreak: { A: -3 }, preLaw: { A: { overtime: 'lots', cycleDays: 2, cycleWorked: 1 } } };
  const { context, page, errors } = await openPage(env.browser, env.server.url, {
    storage: { scheduler_data_v2: JSON.stringify(month) },
  });
  assert.equal(await page.locator('#schedTable tbody tr').count(), 7);
  const first = (await lawItems(page))[0];
  assert.equal(first.title, '上月延續資料');
  assert.equal(first.detail, '上月延續資料有誤，已視為沒有：A 連續上班天數（-3）、A 上月加班時數（"lots"）');
  await openTab(page, 'avail');
  assert.equal(await page.textContent('#carryBox .carry-msg'), first.detail);
  assert.match(await page.textContent('#carryBox summary'), /A 末週期 2 天上 1 天/);
  assert.deepEqual(errors, []);
  await context.close();
});

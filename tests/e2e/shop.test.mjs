// The shop card and the months kept side by side, in a real browser: a shop built from
// nothing, a rename and a removal that reach every place, refused values with their reasons,
// switching months and back, and the file that carries every month.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, useBrowser } from './lib/browser.mjs';
import { chooseFile, download, nextDialog, openTab, stored, storedJson, typeInto } from './lib/interact.mjs';

const env = useBrowser();
const DATA_KEY = 'scheduler_data_v2';
const ALIAS_KEY = 'scheduler_aliases_v1';

// Every record the page keeps, as one text: what a name must (not) appear in.
async function everythingStored(page) {
  return page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('scheduler'))
    .map((k) => localStorage.getItem(k)).join('\n'));
}

const shopField = (page, sel) => page.locator(`#shopBody ${sel}`);
const personRow = (page, name) => page.locator(`#shopRoster tr[data-person="${name}"]`);
const reasonOf = (locator) => locator.locator('xpath=following-sibling::span[@class="field-reason"]');

async function openSection(page, name) {
  const sec = page.locator(`#shopBody details[data-sec="${name}"]`);
  if (!(await sec.getAttribute('open') !== null)) await sec.locator('summary').click();
}

test('a shop built from nothing in the app generates a rota', async () => {
  let { context, page, errors } = await openPage(env.browser, env.server.url);
  // An empty March: nobody on the roster, no shift types.
  const bare = await page.evaluate(() => TolvenryEngine.switchYearMonth(
    { persons: [], dates: [], shifts: {}, elig: {}, demand: {}, shop: '' }, 116, 3, TolvenryEngine.defaultRules(), { nowMs: 1 }, null).data);
  await context.close();
  ({ context, page, errors } = await openPage(env.browser, env.server.url, { storage: { [DATA_KEY]: JSON.stringify(bare) } }));
  assert.equal(await page.textContent('#schedProblem'), '名單上還沒有人員：請先到「人員設定」的店鋪設定新增人員，再產生班表');
  assert.equal(await page.locator('#schedTable tbody tr').count(), 0);

  await openTab(page, 'staff');
  await typeInto(shopField(page, '#shopName'), '巷口咖啡');
  assert.equal(await page.textContent('#hdrShop'), '· 巷口咖啡');
  for (const name of ['阿明', '小華', '美玲', '志強']) {
    await shopField(page, '#shopNewPerson').fill(name);
    await shopField(page, '#btnAddPerson').click();
  }
  assert.deepEqual(await page.locator('#shopRoster tbody tr').evaluateAll((rs) => rs.map((r) => r.dataset.person)),
    ['阿明', '小華', '美玲', '志強']);
  await openSection(page, 'shifts');
  for (const code of ['E', 'L']) {
    await shopField(page, '#shopNewShift').selectOption(code);
    await shopField(page, '#btnAddShift').click();
  }
  const regular = (code, field) => shopField(page, `[data-shift-table="shifts"] tr[data-code="${code}"] input[data-field="${field}"]`);
  await typeInto(regular('E', 'time'), '07:00-15:00');
  await typeInto(regular('E', 'hours'), '8');
  await typeInto(regular('L', 'label'), '晚班');
  await typeInto(regular('L', 'time'), '15:00-23:00');
  await typeInto(regular('L', 'hours'), '8');
  await openSection(page, 'demand');
  for (const row of ['一', '二', '三', '四', '五', '六', '日', '假']) {
    for (const code of ['E', 'L']) {
      const cell = shopField(page, `#shopDemand input[data-row="${row}"][data-code="${code}"]`);
      if (await cell.count()) await typeInto(cell, '1');
    }
  }
  const D = await storedJson(page, DATA_KEY);
  assert.equal(D.shop, '巷口咖啡');
  assert.deepEqual(D.shifts.E, { label: '早', time: '07:00-15:00', hours: 8 });
  assert.deepEqual(D.demand['0'], ['E', 'L']);

  await openTab(page, 'rules');
  await page.click('#btnGen');
  await page.waitForFunction(() => document.querySelectorAll('#schedTable tbody tr').length === 31);
  assert.equal(await page.isHidden('#schedProblem'), true);
  assert.deepEqual(await page.locator('#schedTable th.h-person').allTextContents(), ['阿明', '小華', '美玲', '志強']);
  // Every day one early and one late shift.
  const perDay = await page.$$eval('#schedTable tbody tr', (rows) => rows.map((r) =>
    [...r.querySelectorAll('span.cell')].map((c) => c.textContent).sort().join(',')));
  assert.deepEqual(new Set(perDay), new Set(['早,晚班']));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a rename reaches every place; a removal leaves nothing behind and names the rules it took', async () => {
  const rules = {
    custom: [
      { id: 'c1', type: 'hoursRange', enabled: true, params: { person: 'Vessa', min: 1, max: 80, hard: false } },
      { id: 'c2', type: 'weekTotalCap', enabled: true, params: { person: 'Quelby', cap: 4 } },
    ],
  };
  const { context, page, errors } = await openPage(env.browser, env.server.url, {
    storage: { scheduler_cfg: JSON.stringify(rules), [ALIAS_KEY]: JSON.stringify({ 小V: 'Vessa', Q: 'Quelby' }) },
  });
  await openTab(page, 'staff');
  const name = personRow(page, 'Vessa').locator('input[data-op="renamePerson"]');
  await typeInto(name, 'Vera');
  const all = await everythingStored(page);
  assert.equal(all.includes('Vessa'), false, 'no stored record names Vessa');
  assert.equal((await storedJson(page, ALIAS_KEY))['小V'], 'Vera');
  assert.equal((await storedJson(page, 'scheduler_cfg')).custom[0].params.person, 'Vera');
  assert.equal(await page.locator('.staff-pill[data-person="Vera"]').count(), 1);
  await openTab(page, 'rules');
  assert.equal(await page.inputValue('#ruleForm [data-key="earlyPerson"]'), 'Vera');
  assert.equal(await page.inputValue('#customList .custom-card >> nth=0 >> [data-field="person"]'), 'Vera');
  await openTab(page, 'avail');
  assert.match(await page.textContent('#availTable thead'), /Vera/);
  await openTab(page, 'sched');
  assert.equal(await page.locator('#schedTable th.h-person', { hasText: 'Vera' }).count(), 1);
  assert.match(await page.textContent('#checks'), /Vera每週早班 ≤ 3 天/);

  await openTab(page, 'staff');
  const asked = nextDialog(page);
  await personRow(page, 'Quelby').locator('button[data-remove]').click();
  assert.match((await asked).message, /^確定移除「Quelby」？/);
  assert.equal(await page.textContent('#toast'), '已移除「Quelby」；一併刪除了 1 條自訂規則：每週總班數上限');
  assert.equal((await everythingStored(page)).includes('Quelby'), false, 'no stored record names Quelby');
  assert.equal(await page.locator('#schedTable th.h-person').count(), 5);
  assert.deepEqual(errors, []);
  await context.close();
});

test('each field refuses what it cannot use, says why and changes nothing', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'staff');
  await typeInto(shopField(page, '#shopName'), 'Quorrin');  // a save, so that storage holds the month
  const before = await stored(page, DATA_KEY);
  await openSection(page, 'shifts');
  const cases = [
    [personRow(page, 'Oskel').locator('[data-field="hours"]'), '-8', '時數不能是負的'],
    [personRow(page, 'Oskel').locator('[data-op="renamePerson"]'), 'Tunray', '名單上已經有「Tunray」'],
    [personRow(page, 'Oskel').locator('[data-op="renamePerson"]'), ' ', '名字不能空白'],
    [shopField(page, '[data-shift-table="shifts"] tr[data-code="E"] [data-field="hours"]'), '-1', '時數不能是負的'],
    [shopField(page, '[data-shift-table="shifts"] tr[data-code="E"] [data-field="time"]'), '11:00-09:00',
      '結束時間早於開始時間（只有中午以後開始的班可以跨過午夜）'],
    [shopField(page, '[data-shift-table="shiftsH"] tr[data-code="L"] [data-field="time"]'), '晚上', '時段請寫成 開始-結束，例如 11:00-18:00'],
  ];
  for (const [field, typed, reason] of cases) {
    await field.fill(typed);
    assert.equal(await reasonOf(field).textContent(), reason, `typed ${JSON.stringify(typed)}`);
    await field.blur();
    assert.equal(await field.getAttribute('aria-invalid'), 'true');
    assert.equal(await stored(page, DATA_KEY), before, `typed ${JSON.stringify(typed)}`);
  }
  await shopField(page, '#shopNewPerson').fill('Miravel');
  await shopField(page, '#btnAddPerson').click();
  assert.equal(await reasonOf(shopField(page, '#shopNewPerson')).textContent(), '名單上已經有「Miravel」');
  assert.equal(await page.locator('#shopRoster tbody tr').count(), 6);
  // A late shift past midnight is fine, and the reason goes once the value can be used.
  const late = shopField(page, '[data-shift-table="shifts"] tr[data-code="L"] [data-field="time"]');
  await typeInto(late, '18:00-02:00');
  assert.equal(await reasonOf(late).textContent(), '');
  assert.equal((await storedJson(page, DATA_KEY)).shifts.L.time, '18:00-02:00');
  assert.deepEqual(errors, []);
  await context.close();
});

test('switching to March and back keeps January exactly; a new month alone asks first', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'staff');
  await openSection(page, 'demand');
  await shopField(page, '#shopOverrideDay').selectOption('4');  // 1/5 gets a demand of its own
  await typeInto(shopField(page, '#shopDemandDays input[data-day="4"][data-code="E"]'), '2');
  await page.click('#stRestSec .cal-day[data-day="9"]');
  await page.click('#btnGenTop');
  await page.waitForFunction(() => document.getElementById('loading').style.display === 'none');
  const janRota = await page.locator('#schedTable tbody').innerText();

  let asked = nextDialog(page);
  await page.selectOption('#hdrMonth', '3');
  assert.match((await asked).message, /^確定切換至 民國 116 年 3 月/);
  assert.equal((await storedJson(page, DATA_KEY)).month, '116年3月');
  // January was kept as it was left: its own demand on 1/5 and Oskel's new rest day with it.
  const january = await storedJson(page, 'scheduler_month_v1:116-1');
  assert.deepEqual(january.demand['4'], ['E', 'E', 'L', 'M', 'S']);
  assert.ok(january.staffRules.Oskel.rest.includes(9));
  await typeInto(shopField(page, '#shopName'), 'Quorrin 三月');
  const march = await storedJson(page, DATA_KEY);

  let dialogs = 0;
  page.on('dialog', (d) => { dialogs++; d.accept(); });
  await page.selectOption('#hdrMonth', '1');
  assert.equal(await page.textContent('#toast'), '已切換至 116年1月（上次離開時的資料）');
  const back = await storedJson(page, DATA_KEY);
  assert.deepEqual(back, january);
  assert.equal(await page.locator('#schedTable tbody').innerText(), janRota);
  await page.selectOption('#hdrMonth', '3');
  assert.deepEqual(await storedJson(page, DATA_KEY), march);
  assert.equal(dialogs, 0);
  assert.equal(await page.textContent('#hdrShop'), '· Quorrin 三月');

  // A reload starts on the month last shown, with both kept.
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  assert.equal(await page.inputValue('#hdrMonth'), '3');
  await page.selectOption('#hdrMonth', '1');
  assert.deepEqual(await storedJson(page, DATA_KEY), january);
  assert.equal(dialogs, 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('every month in one file; a broken month is named and the others load', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  const asked = nextDialog(page);
  await page.selectOption('#hdrMonth', '2');
  await asked;
  const feb = await storedJson(page, DATA_KEY);
  await openTab(page, 'rules');
  const file = await download(page, '#btnExportAll');
  assert.equal(file.name, '排班資料_全部月份.json');
  const months = JSON.parse(file.text).months;
  assert.deepEqual(months.map((m) => m.month), ['116年1月', '116年2月']);
  assert.deepEqual(months[1].dates, feb.dates);

  // A fresh browser: the file's months arrive, the broken one is named.
  const other = await env.browser.newContext({ acceptDownloads: true });
  const p2 = await other.newPage();
  const errors2 = [];
  p2.on('pageerror', (e) => errors2.push(e));
  await p2.goto(env.server.url);
  await p2.waitForSelector('body[data-ready="1"]');
  await openTab(p2, 'rules');
  const broken = { month: '116年4月', persons: ['A'] };
  const jan = { ...months[0], shop: 'Quorrin 一月' };
  const shown = await chooseFile(p2, '#btnImportAll', { name: 'all.json', content: { months: [jan, broken, months[1]] } });
  assert.equal(shown.message, '已匯入 2 個月份：116年1月、116年2月\n無法讀取，未匯入：第 2 個月份（116年4月）');
  assert.equal(await p2.textContent('#hdrShop'), '· Quorrin 一月');  // the current month was in the file
  let dialogs = 0;
  const count = (d) => { dialogs++; d.accept(); };
  p2.on('dialog', count);
  await p2.selectOption('#hdrMonth', '2');
  assert.equal(dialogs, 0);
  p2.off('dialog', count);
  assert.deepEqual(await storedJson(p2, DATA_KEY), months[1]);
  // Not a file of every month.
  assert.equal((await chooseFile(p2, '#btnImportAll', { name: 'x.json', content: feb })).message,
    '這不是全部月份的資料檔（需含 months 月份清單）');
  assert.deepEqual(errors2, []);
  await other.close();
  assert.deepEqual(errors, []);
  await context.close();
});

test('records of the earlier shape: old keys name Vessa and the unknown names are dropped once', async () => {
  const seed = await (async () => {
    const { context, page } = await openPage(env.browser, env.server.url);
    const D = await page.evaluate(() => TolvenryEngine.seedMonth());
    await context.close();
    return D;
  })();
  seed.avail.Ysolde = [1, 2];
  seed.staffRules.Dallin = { rest: [0] };
  const { context, page, errors } = await openPage(env.browser, env.server.url, {
    storage: { [DATA_KEY]: JSON.stringify(seed), scheduler_cfg: JSON.stringify({ vessaEarlyCap: 1, vessaBlackRest: false }) },
  });
  assert.equal(await page.textContent('#toast'), '資料中有不在人員名單上的名字，相關的可排日與設定已移除：Ysolde、Dallin');
  assert.match(await page.textContent('#checks'), /Vessa每週早班 ≤ 1 天/);
  assert.match(await page.textContent('#checks'), /Vessa黑休維持已取消此限制/);
  await openTab(page, 'rules');
  assert.equal(await page.inputValue('#ruleForm [data-key="earlyPerson"]'), 'Vessa');
  assert.equal(await page.inputValue('#ruleForm [data-key="blackRestPerson"]'), 'Vessa');
  assert.deepEqual(errors, []);
  await context.close();
});

// The availability tab and the daily demand table for the seed month, in a real browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, useBrowser } from './lib/browser.mjs';
import { openTab } from './lib/interact.mjs';

const env = useBrowser();

const PERSONS = ['Oskel', 'Miravel', 'Tunray', 'Vessa', 'Quelby', 'Nirrow'];
// The class and text of a person's cell on a day (1-based day of the month).
async function cell(page, person, day) {
  const td = page.locator('#availTable tbody tr').nth(day - 1).locator('td').nth(1 + PERSONS.indexOf(person));
  return { cls: await td.getAttribute('class'), text: await td.innerText() };
}
const lines = (...parts) => parts.join('\n');

test('the seed month: cells by class, dates, demand column and legend', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'avail');
  assert.equal(await page.textContent('#availRange'), '（1/1–1/31）');
  assert.deepEqual(await page.locator('#availTable thead th').allTextContents(), ['日期', ...PERSONS, '需求']);
  assert.equal(await page.locator('#availTable tbody tr').count(), 31);
  const cases = [
    ['Miravel', 1, 'a-ok', lines('可排', '早+晚')],
    ['Oskel', 1, 'a-ok', lines('可排', '連早·連晚')],
    ['Oskel', 5, 'a-ok', lines('可排', '早·支援早')],
    ['Nirrow', 17, 'a-ok', lines('可排', '寒晚·寒支援')],
    ['Oskel', 2, 'a-x', 'X'],
    ['Vessa', 16, 'a-x', 'X'],
    ['Tunray', 1, 'a-r', '休'],
    ['Vessa', 20, 'a-r', '休'],
    ['Miravel', 9, 'a-rb', lines('黑休', '早+晚')],
    ['Vessa', 26, 'a-rb', '黑休'],
  ];
  for (const [person, day, cls, text] of cases)
    assert.deepEqual(await cell(page, person, day), { cls, text }, `${person} ${day}`);

  const row = (day) => page.locator('#availTable tbody tr').nth(day - 1);
  assert.equal(await row(1).locator('td.date').getAttribute('class'), 'date hol');
  assert.equal(await row(1).locator('td.date').getAttribute('title'), '國曆見紅（連假）');
  assert.equal(await row(4).locator('td.date').textContent(), '1/4（一）');
  assert.equal(await row(4).locator('td.need').textContent(), '早、晚、支援早、支援晚');
  assert.equal(await row(9).locator('td.need').textContent(), '早、晚、支援六');
  assert.equal(await row(22).locator('td.need').textContent(), '寒早、寒早、寒晚、支援早');
  assert.deepEqual(await page.locator('#panel-avail .legend > span').allTextContents(), [
    '可排（下方小字為可排班別）', '深藍日期＝國曆見紅', '橘底日期 ⚠＝當天需要處理（人力不足／可排資料缺漏）',
    'X 整天不可排', '紅休 必休', '黑休 可休可排']);
  assert.deepEqual(errors, []);
  await context.close();
});

test("Vessa's black-rest days with and without vessaBlackRest", async () => {
  // Her eligibility holds 1/27 as well: only the setting keeps the day free.
  const seedPage = await openPage(env.browser, env.server.url);
  const D = await seedPage.page.evaluate(() => JSON.parse(document.getElementById('data').textContent));
  await seedPage.context.close();
  D.elig.E.Vessa.push(26);
  D.elig.M.Vessa.push(26);
  for (const [keep, want] of [[true, '黑休'], [false, lines('黑休', '寒早·支援早')]]) {
    const cfg = JSON.stringify({ vessaBlackRest: keep });
    const { context, page, errors } = await openPage(env.browser, env.server.url,
      { storage: { scheduler_cfg: cfg, scheduler_data_v2: JSON.stringify(D) } });
    await openTab(page, 'avail');
    assert.deepEqual(await cell(page, 'Vessa', 27), { cls: 'a-rb', text: want }, `vessaBlackRest ${keep}`);
    assert.deepEqual(await cell(page, 'Vessa', 26), { cls: 'a-rb', text: '黑休' });
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('the daily demand table: column titles and hours in shortest form', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'avail');
  assert.deepEqual(await page.locator('#demandTable thead th').allTextContents(),
    ['日期', '連早／寒早', '連晚／寒晚', '支援早', '支援晚／寒支援', '需求時數']);
  const rowText = (day) => page.locator('#demandTable tbody tr').nth(day - 1).locator('td').allTextContents();
  assert.deepEqual(await rowText(1), ['1/1（五）', '1', '1', '0', '0', '15 h']);
  assert.deepEqual(await rowText(4), ['1/4（一）', '1', '1', '1', '1', '19.5 h']);
  assert.deepEqual(await rowText(9), ['1/9（六）', '1', '1', '0', '1', '16 h']);
  assert.deepEqual(await rowText(22), ['1/22（五）', '2', '1', '1', '0', '23.5 h']);
  assert.deepEqual(await rowText(31), ['1/31（日）', '1', '1', '0', '0', '14.5 h']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the warnings as they stood at the last drawing, and the day details', async () => {
  const seedPage = await openPage(env.browser, env.server.url);
  const D = await seedPage.page.evaluate(() => JSON.parse(document.getElementById('data').textContent));
  await seedPage.context.close();
  D.demand['2'] = ['E', 'L', 'M', 'S'];  // a support-early shift stored on the holiday 1/3
  const { context, page, errors } = await openPage(env.browser, env.server.url, { storage: { scheduler_data_v2: JSON.stringify(D) } });
  await openTab(page, 'avail');
  const row = page.locator('#availTable tbody tr').nth(2);
  assert.equal(await row.locator('td.need').textContent(), '連早、連晚、支援早、支援晚');
  assert.deepEqual(await page.locator('#demandTable tbody tr').nth(2).locator('td').allTextContents(),
    ['1/3（日）', '1', '1', '1', '1', '21.5 h']);
  // Drawn at start-up from availability and demand, before the first generation.
  const warned = ['1/2（六） ⚠', '1/7（四） ⚠', '1/9（六） ⚠', '1/13（三） ⚠', '1/16（六） ⚠'];
  assert.deepEqual(await page.locator('#availTable td.a-warn').allTextContents(), warned);
  assert.equal(await page.getAttribute('#availTable td.a-warn >> nth=0', 'title'), '國曆見紅（連假）｜需 2 個班次、只有 1 人可排');
  assert.equal(await page.getAttribute('#availTable td.a-warn >> nth=1', 'class'), 'date a-warn');
  assert.equal(await page.innerText('#availWarnNote'), [
    '⚠ 橘底日期為需要處理的日期（人力不足或可排資料有缺漏）：', '1/2：需 2 個班次、只有 1 人可排',
    '1/7：需 4 個班次、只有 3 人可排', '1/9：需 3 個班次、只有 1 人可排', '1/13：需 4 個班次、只有 3 人可排',
    '1/16：需 3 個班次、只有 2 人可排'].join('\n'));
  assert.equal(await page.locator('#dayDetailAvail').isVisible(), false);

  // The generation added its unfilled slots to the map; the next drawing shows them.
  const unfilled = await page.locator('#schedWarnNote').textContent();
  const date = (day) => page.locator('#availTable tbody tr').nth(day - 1).locator('td.date');
  await date(3).click();
  assert.equal(await page.textContent('#availWarnNote'), unfilled.replace(
    '以下日期需要處理（人力不足或可排資料有缺漏；可到「截圖匯入」點格子開放班別，或調整當天需求）：',
    '橘底日期為需要處理的日期（人力不足或可排資料有缺漏）：'));
  assert.ok(unfilled.includes('當天排不出來'));
  // The details of the chosen day read the effective demand: the holiday drops its M.
  assert.equal(await page.locator('#dayDetailAvail').isVisible(), true);
  const detail = await page.innerText('#dayDetailAvail');
  assert.match(detail, /^1\/3（日）可上班人員與班別/);
  assert.match(detail, /當天需求：連早×1、連晚×1、支援晚×1（19\.5 h）/);
  await page.click('#dayDetailAvail .ed-btn');
  assert.equal(await page.locator('#dayDetailAvail').isVisible(), false);
  assert.equal(await page.locator('#availTable td.sel').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('choosing a date marks it; choosing it again clears it', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'avail');
  const date = (day) => page.locator('#availTable tbody tr').nth(day - 1).locator('td.date');
  await date(5).click();
  assert.match(await date(5).getAttribute('class'), /\bsel\b/);
  await date(6).click();
  assert.doesNotMatch(await date(5).getAttribute('class'), /\bsel\b/);
  assert.match(await date(6).getAttribute('class'), /\bsel\b/);
  await date(6).click();
  assert.equal(await page.locator('#availTable td.sel').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

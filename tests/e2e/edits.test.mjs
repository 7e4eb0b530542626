// Hand edits of the rota in Chromium: the cell editor, pins, regeneration around them, undo and
// redo, edits kept with the month (reload, data file, CSV), and why a shift stays short.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { openPage, root, useBrowser, generated, generated as drawn } from './lib/browser.mjs';
import { chooseFile, download, nextDialog, stored, storedJson, openTab, typeInto } from './lib/interact.mjs';

const DATA_KEY = 'scheduler_data_v2';
const IMPORTED = '資料已匯入。若日期數與原本不同，請檢查自訂規則中的日期。';
const seedText = await readFile(join(root, 'core', 'month', 'seed-month.json'), 'utf8');
const env = useBrowser();

const cell = (page, p, d) => page.locator(`#schedTable td.pc[data-p="${p}"][data-d="${d}"]`);
const rota = (page) => page.locator('#schedTable td.pc').evaluateAll((tds) => tds.map((td) => td.textContent));
const marks = (page) => page.locator('#schedTable td.pc.edited').evaluateAll((tds) =>
  tds.map((td) => `${td.dataset.p}/${td.dataset.d}${td.classList.contains('pinned') ? ' pin' : ''}${td.classList.contains('broken') ? ' broken' : ''}`));
const totalOf = async (page, name) =>
  Number(await page.locator('#statsTable tbody tr', { hasText: name }).locator('td').nth(1).textContent());
const unfilledCheck = (page) => page.locator('#checks li', { hasText: '每日人力需求' }).locator('.d').textContent();

async function openEditor(page, p, d) {
  await cell(page, p, d).click();
  await page.waitForSelector('#rotaEditor:not([hidden])');
  return page.locator('#rotaEditor');
}

async function choose(page, p, d, shift) {
  const editor = await openEditor(page, p, d);
  await editor.locator(`.ce-opt[data-shift="${shift}"]`).click();
}

async function pin(page, p, d, on = true) {
  const editor = await openEditor(page, p, d);
  await editor.locator('.ce-pin input').setChecked(on);
  assert.equal(await page.locator('#rotaEditor').isVisible(), true, 'the pin box leaves the editor open');
  await page.keyboard.press('Escape');
}

test('an edit changes the rota and its figures at once; undo, redo and a reload keep step', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  const before = await rota(page);
  const oskel = await totalOf(page, 'Oskel');
  assert.equal(await cell(page, 0, 4).textContent(), '支援早');

  // Oskel may not work the late shift on 1/5, and it is full: the editor says so beforehand.
  const editor = await openEditor(page, 0, 4);
  assert.match(await editor.locator('.ce-head').textContent(), /Oskel 1\/5（二）/);
  assert.equal(await editor.locator('.ce-opt.current').getAttribute('data-shift'), 'M');
  assert.equal(await editor.locator('.ce-opt[data-shift="L"] .ce-breaks').textContent(), '會違反：不能上這個班別、超過當天需求');
  assert.equal(await editor.locator('.ce-opt[data-shift="M"] .ce-breaks').count(), 0);
  assert.match(await editor.textContent(), /生成結果：支援早。未鎖定的手動調整在重新生成班表時會被新的結果取代。/);
  assert.match(await unfilledCheck(page), /^7 個班次沒排滿/);
  await editor.locator('.ce-opt[data-shift="L"]').click();

  assert.equal(await cell(page, 0, 4).textContent(), '晚');
  assert.deepEqual(await marks(page), ['0/4 broken']);
  assert.match(await cell(page, 0, 4).getAttribute('title'), /^手動調整：違反 不能上這個班別、超過當天需求$/);
  assert.equal(await totalOf(page, 'Oskel'), oskel - 2 + 6, 'support-early 2 h gives way to a late shift of 6 h');
  assert.match(await unfilledCheck(page), /^8 個班次沒排滿/, 'the support-early shift of 1/5 is now short');
  assert.equal(await page.textContent('#editCount'), '手動調整 1 格（鎖定 0 格）');

  assert.equal(await page.locator('#rotaEditor').isVisible(), false, 'a choice closes the editor');
  await pin(page, 1, 5);
  assert.equal(await page.locator('#rotaEditor').isVisible(), false);
  assert.deepEqual(await marks(page), ['0/4 broken', '1/5 pin']);
  assert.equal(await cell(page, 1, 5).locator('.lock').count(), 1);
  const edited = await rota(page);
  const cells = (await storedJson(page, DATA_KEY)).edits.cells;
  assert.deepEqual(cells[0], { person: 'Oskel', date: '1/5', shift: 'L', pin: false });
  assert.deepEqual([cells[1].person, cells[1].date, cells[1].pin], ['Miravel', '1/6', true]);

  // Undo by button and by key, redo by key and by button.
  await page.click('#btnUndo');
  assert.deepEqual(await marks(page), ['0/4 broken']);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await rota(page), before);
  assert.deepEqual(await marks(page), []);
  assert.equal(await page.isDisabled('#btnUndo'), true);
  assert.equal((await storedJson(page, DATA_KEY)).edits, undefined, 'a month without edits stores none');
  await page.keyboard.press('Control+Shift+Z');
  await page.click('#btnRedo');
  assert.deepEqual(await rota(page), edited);
  assert.equal(await page.isDisabled('#btnRedo'), true);

  // A reload shows the very same rota, edits and figures.
  const kpis = await page.locator('#kpis .kpi:nth-child(-n+3)').allTextContents();
  const checks = await page.locator('#checks').textContent();
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  assert.deepEqual(await rota(page), edited);
  assert.deepEqual(await marks(page), ['0/4 broken', '1/5 pin']);
  assert.deepEqual(await page.locator('#kpis .kpi:nth-child(-n+3)').allTextContents(), kpis);
  assert.equal(await page.locator('#checks').textContent(), checks);
  assert.equal(await page.isVisible('#editNote'), false);

  // The CSV holds the edited rota and its hours.
  const csv = await download(page, '#btnCsv');
  const lines = csv.text.split('\r\n');
  assert.match(lines.find((l) => l.startsWith('1/5,')), /^1\/5,二,晚,/);
  assert.match(lines.find((l) => l.startsWith('Oskel,')), new RegExp(`^Oskel,${(oskel + 4).toFixed(1)},`));

  await mkdir(join(root, 'build', 'screenshots'), { recursive: true });
  await openEditor(page, 0, 4);
  await page.screenshot({ path: join(root, 'build', 'screenshots', 'edit.png') });
  await page.setViewportSize({ width: 390, height: 844 });
  await openEditor(page, 3, 6);
  const box = await page.locator('#rotaEditor').boundingBox();
  assert.ok(box.x >= 0 && box.x + box.width <= 390, 'the editor stays inside a phone screen');
  await page.screenshot({ path: join(root, 'build', 'screenshots', 'edit-phone.png') });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a regeneration keeps the pins, replaces the other edits, and is undone in one step', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  const generated = await rota(page);
  await choose(page, 0, 4, 'L');
  await choose(page, 2, 9, '');
  await pin(page, 2, 9);
  await choose(page, 3, 20, '');
  await pin(page, 3, 20);
  assert.equal(await page.textContent('#editCount'), '手動調整 3 格（鎖定 2 格）');
  const pinned = [await cell(page, 2, 9).textContent(), await cell(page, 3, 20).textContent()];

  await page.click('#btnGenTop');
  await page.waitForFunction(() => document.querySelector('#editCount').textContent === '手動調整 2 格（鎖定 2 格）');
  assert.deepEqual([await cell(page, 2, 9).textContent(), await cell(page, 3, 20).textContent()], pinned);
  assert.deepEqual(await marks(page), ['2/9 pin', '3/20 pin']);
  assert.equal(await cell(page, 0, 4).textContent(), generated[4 * 6], 'the unpinned edit gave way');
  assert.equal((await storedJson(page, DATA_KEY)).edits.cells.length, 2);

  await page.click('#btnUndo');
  assert.equal(await page.textContent('#editCount'), '手動調整 3 格（鎖定 2 格）');
  assert.equal(await cell(page, 0, 4).textContent(), '晚');
  assert.equal(await page.isDisabled('#btnUndo'), true, 'a generation clears the history before it');
  await page.click('#btnRedo');
  assert.equal(await page.textContent('#editCount'), '手動調整 2 格（鎖定 2 格）');

  // Another month starts with no edits and no way back into this one; coming back shows the
  // month as it was left, pins included.
  const asked = nextDialog(page);
  await page.selectOption('#hdrMonth', '2');
  await asked;
  await drawn(page);
  assert.deepEqual(await marks(page), []);
  assert.equal(await page.isDisabled('#btnUndo'), true);
  await page.selectOption('#hdrMonth', '1');
  await drawn(page);
  assert.deepEqual(await marks(page), ['2/9 pin', '3/20 pin']);
  assert.equal(await page.isDisabled('#btnUndo'), true);
  assert.deepEqual(errors, []);
  await context.close();
});

test('edits and pins travel in the data file; unusable stored edits are dropped with one message', async () => {
  const first = await openPage(env.browser, env.server.url);
  await choose(first.page, 0, 4, 'L');
  await pin(first.page, 1, 5);
  await openTab(first.page, 'rules');
  const file = await download(first.page, '#btnExportData');
  const month = JSON.parse(file.text);
  assert.equal(month.edits.cells.length, 2);
  const shown = await rota(first.page);
  await first.context.close();

  // A fresh page loads the file: the same rota with the same edits.
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  const seen = await chooseFile(page, '#btnImportData', { name: 'm.json', content: month });
  assert.equal(seen.message, IMPORTED);
  await generated(page);
  assert.deepEqual(await rota(page), shown);
  assert.deepEqual(await marks(page), ['0/4 broken', '1/5 pin']);

  // An older file without edits loads as before: no edits at all.
  assert.equal((await chooseFile(page, '#btnImportData', { name: 'old.json', content: seedText })).message, IMPORTED);
  await generated(page);
  assert.deepEqual(await marks(page), []);
  assert.equal((await storedJson(page, DATA_KEY)).edits, undefined);
  assert.deepEqual(errors, []);
  await context.close();

  // Stored edits naming an unknown person, a day outside the month or an unknown code, or of
  // the wrong shape: each is dropped, the good one and the rest of the month stay.
  const D = JSON.parse(seedText);
  D.edits = { cells: [{ person: 'Oskel', date: '1/5', shift: 'L', pin: true }, { person: 'Zed', date: '1/5', shift: 'E' },
    { person: 'Oskel', date: '1/40', shift: 'E' }, { person: 'Oskel', date: '1/6', shift: 'Q' }, 'x'] };
  const bad = await openPage(env.browser, env.server.url, { storage: { [DATA_KEY]: JSON.stringify(D) } });
  assert.match(await bad.page.textContent('#editNote'), /^手動調整有 4 筆無法使用，已略過：沒有這位人員「Zed」；日期「1\/40」不在本月；Oskel 1\/6 的班別「Q」不在班別表；格式不符$/);
  assert.deepEqual(await marks(bad.page), ['0/4 pin broken']);
  assert.equal(await bad.page.locator('#schedTable th.h-person').count(), 6);
  await choose(bad.page, 2, 2, '');
  assert.equal(await bad.page.isVisible('#editNote'), false, 'the message is said once');
  assert.deepEqual((await storedJson(bad.page, DATA_KEY)).edits.cells.map((c) => c.person), ['Oskel', 'Tunray']);
  assert.deepEqual(bad.errors, []);
  await bad.context.close();
});

test('a change of availability since the edits is said in the banner, the edits stay', async () => {
  const { context, page } = await openPage(env.browser, env.server.url);
  await choose(page, 0, 4, 'L');
  const D = JSON.parse(await stored(page, DATA_KEY));
  D.avail.Nirrow = [...(D.avail.Nirrow || []), 30];
  await page.evaluate(([k, v]) => localStorage.setItem(k, v), [DATA_KEY, JSON.stringify(D)]);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  assert.match(await page.textContent('#editNote'), /可排時間或規則在手動調整之後有變動，班表已依新的資料重新產生；1 個手動調整仍套用在新班表上/);
  assert.equal(await cell(page, 0, 4).textContent(), '晚');
  await context.close();
});

test('the day details say who could have taken a short shift and what kept each of them off', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await page.click('#schedTable td.date[data-d="1"]');
  const why = page.locator('#dayDetailSched .dd-box.why');
  assert.equal(await why.count(), 1);
  assert.equal(await why.locator('.dd-head').textContent(), '連早 缺 1 人');
  const lines = await why.locator('li').allTextContents();
  assert.equal(lines.length, 6);
  assert.ok(lines.includes('Miravel：當天已排其他班'), lines.join(' / '));
  assert.ok(lines.includes('Tunray：當天不可排'), lines.join(' / '));
  assert.deepEqual(errors, []);
  await context.close();
});

// What the schedule tab shows of the rota (the figures but the search time, which a fresh page
// measures anew).
const drawing = (page) => page.evaluate(() => {
  const html = (id) => document.getElementById(id).innerHTML;
  return {
    rota: html('schedTable'), hours: html('statsTable'), checks: html('checks'), law: html('lawChecks'),
    kpis: [...document.querySelectorAll('#kpis .kpi')].slice(0, 3).map((k) => k.outerHTML),
    banner: html('schedWarnNote'), count: html('editCount'), note: html('editNote'), day: html('dayDetailSched'),
  };
});

test('after each edit, undo and redo the tab shows what a fresh drawing of the edited month shows', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  const day = (p) => p.click('#schedTable td.date[data-d="4"]');
  await day(page);
  const steps = [
    ['a late shift that breaks rules', () => choose(page, 0, 4, 'L')],
    ['a day off on the same day', () => choose(page, 2, 4, '')],
    ['a pin elsewhere', () => pin(page, 3, 6)],
    ['a shift beside the pinned cell', () => choose(page, 3, 7, 'E')],
    ['undo', () => page.click('#btnUndo')],
    ['redo', () => page.click('#btnRedo')],
    ['back to the generation', async () => (await openEditor(page, 0, 4)).locator('.ce-clear').click()],
  ];
  for (const [what, act] of steps) {
    await act();
    const fresh = await openPage(env.browser, env.server.url, { storage: { [DATA_KEY]: await stored(page, DATA_KEY) } });
    await day(fresh.page);
    assert.deepEqual(await drawing(page), await drawing(fresh.page), what);
    assert.deepEqual(fresh.errors, []);
    await fresh.context.close();
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('an edit after a change of the rules reads the new rules', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await choose(page, 0, 4, 'L');
  // A day off right after a worked day: working it makes a streak of at least two days.
  const [p, d] = await page.evaluate(() => {
    const worked = (td) => !!td && !!td.querySelector('span.cell');
    for (const td of document.querySelectorAll('#schedTable td.pc:not(.edited)')) {
      const before = document.querySelector(`#schedTable td.pc[data-p="${td.dataset.p}"][data-d="${td.dataset.d - 1}"]`);
      if (!worked(td) && worked(before)) return [td.dataset.p, td.dataset.d];
    }
    return [];
  });
  assert.ok(d, 'a day off after a worked day');
  const streak = '連續上班超過 1 天';
  assert.doesNotMatch(await (await openEditor(page, p, d)).textContent(), new RegExp(streak));
  await page.keyboard.press('Escape');

  await openTab(page, 'rules');
  await typeInto(page.locator('#ruleForm input[data-key="maxConsec"]'), '1');
  await openTab(page, 'sched');
  const editor = await openEditor(page, p, d);
  assert.match(await editor.textContent(), new RegExp(streak));
  const option = editor.locator('.ce-opt', { hasText: streak }).first();
  await option.click();
  assert.match(await cell(page, p, d).getAttribute('title'), new RegExp(streak));
  assert.deepEqual(errors, []);
  await context.close();
});

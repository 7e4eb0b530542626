// The rules tab in a real browser: every edit saves at once, survives a reload, and is read
// the way the form promises (bounds, trimming, cleared numbers).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, useBrowser } from './lib/browser.mjs';
import { typeInto, storedJson, stored, openTab, download, chooseFile } from './lib/interact.mjs';

const env = useBrowser();

const setting = (page, key) => page.locator(`#ruleForm [data-key="${key}"]`);
const card = (page, i) => page.locator('#customList .custom-card').nth(i);

test('a fresh start shows the default rules and writes nothing', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  assert.equal(await setting(page, 'maxConsec').inputValue(), '4');
  assert.equal(await setting(page, 'cutoffDate').inputValue(), '1/25');
  assert.equal(await setting(page, 'vessaBlackRest').isChecked(), true);
  assert.equal(await setting(page, 'earlyPerson').inputValue(), 'Vessa');
  assert.equal(await setting(page, 'blackRestPerson').inputValue(), 'Vessa');
  assert.equal(await page.locator('#ruleForm .field').count(), 10);
  assert.deepEqual(await page.locator('#customList .nm').allTextContents(), ['同班別連續上限／錯開', '長班不連排（錯開長班）']);
  assert.equal(await stored(page, 'scheduler_cfg'), null);
  assert.equal(await stored(page, 'scheduler_data_v2'), null);
  const types = await page.locator('#customType option').allTextContents();
  assert.equal(types.length, 11);
  assert.equal(types[0], '每週班別上限');
  assert.equal(await page.locator('#customType').inputValue(), 'weekShiftCap');
  assert.deepEqual(errors, []);
  await context.close();
});

test('each kind of setting saves at once, clamps numbers and survives a reload', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  const cases = [['9', 7], ['0', 1], ['', 4], ['3.7', 3]];
  for (const [typed, want] of cases) {
    await typeInto(setting(page, 'maxConsec'), typed);
    assert.equal(await setting(page, 'maxConsec').inputValue(), String(want), `typed ${typed}`);
    assert.equal((await storedJson(page, 'scheduler_cfg')).maxConsec, want, `typed ${typed}`);
  }
  await typeInto(setting(page, 'vessaEarlyCap'), '8');
  assert.equal(await setting(page, 'vessaEarlyCap').inputValue(), '6');
  await setting(page, 'cutoffDate').selectOption('1/20');
  await setting(page, 'earlyPerson').selectOption('Tunray');
  await setting(page, 'blackRestPerson').selectOption('');
  await setting(page, 'balance').uncheck();
  const saved = await storedJson(page, 'scheduler_cfg');
  assert.equal(saved.cutoffDate, '1/20');
  assert.equal(saved.earlyPerson, 'Tunray');
  assert.equal(saved.blackRestPerson, '');
  assert.equal(saved.balance, false);
  assert.equal(saved.vessaEarlyCap, 6);
  assert.equal(saved.custom.length, 2);

  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await openTab(page, 'rules');
  assert.equal(await setting(page, 'maxConsec').inputValue(), '3');
  assert.equal(await setting(page, 'vessaEarlyCap').inputValue(), '6');
  assert.equal(await setting(page, 'cutoffDate').inputValue(), '1/20');
  assert.equal(await setting(page, 'earlyPerson').inputValue(), 'Tunray');
  assert.equal(await setting(page, 'blackRestPerson').inputValue(), '');
  assert.equal(await setting(page, 'balance').isChecked(), false);
  assert.equal(await setting(page, 'noLateEarly').isChecked(), true);
  assert.deepEqual(errors, []);
  await context.close();
});

test('custom rules: edit, clear a number, disable, add, delete, reset', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  const same = card(page, 0);
  await typeInto(same.locator('[data-field="maxStreak"]'), '');
  await same.locator('[data-field="personAny"]').selectOption('Vessa');
  await same.locator('input.en').uncheck();
  let saved = await storedJson(page, 'scheduler_cfg');
  assert.equal(saved.custom[0].params.maxStreak, '');
  assert.equal(saved.custom[0].params.person, 'Vessa');
  assert.equal(saved.custom[0].enabled, false);
  await typeInto(card(page, 1).locator('[data-field="weight"]'), '12');
  assert.equal((await storedJson(page, 'scheduler_cfg')).custom[1].params.weight, 12);

  // A new hours rule starts with the month's first person and its defaults.
  await page.locator('#customType').selectOption('hoursRange');
  await page.click('#btnAddCustom');
  const added = card(page, 2);
  assert.equal(await added.locator('.nm').textContent(), '時數上下限');
  assert.equal(await added.locator('[data-field="person"]').inputValue(), 'Oskel');
  assert.equal(await added.locator('[data-field="max"]').inputValue(), '100');
  assert.match(await added.locator('label.chk').textContent(), /^ 視為硬限制$/);
  await added.locator('[data-field="hard"]').check();
  saved = await storedJson(page, 'scheduler_cfg');
  assert.equal(saved.custom.length, 3);
  assert.match(saved.custom[2].id, /^c\d+$/);
  assert.deepEqual(saved.custom[2].params, { person: 'Oskel', min: 1, max: 100, hard: true });

  // Deleting shifts the positions; the edits land on the right rule afterwards.
  await card(page, 0).locator('button.del').click();
  assert.equal(await page.locator('#customList .custom-card').count(), 2);
  await typeInto(card(page, 1).locator('[data-field="min"]'), '20');
  saved = await storedJson(page, 'scheduler_cfg');
  assert.deepEqual(saved.custom.map((r) => r.type), ['longShiftStreak', 'hoursRange']);
  assert.equal(saved.custom[1].params.min, 20);
  // The deleted default rule comes back at the next reading of the stored rules.
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await openTab(page, 'rules');
  assert.deepEqual(await page.locator('#customList .nm').allTextContents(),
    ['長班不連排（錯開長班）', '時數上下限', '同班別連續上限／錯開']);

  // Deleting every rule shows the note; the reset brings both defaults back and generates.
  for (let n = 3; n > 0; n--) await card(page, 0).locator('button.del').click();
  assert.equal(await page.textContent('#customList'), '目前沒有自訂規則。內建規則在上方「排班規則」設定。');
  assert.deepEqual((await storedJson(page, 'scheduler_cfg')).custom, []);
  await typeInto(setting(page, 'maxConsec'), '6');
  await page.evaluate(() => {
    const el = document.getElementById('loading');
    window.__loadingSeen = [];
    new MutationObserver(() => window.__loadingSeen.push(getComputedStyle(el).display))
      .observe(el, { attributes: true });
  });
  await page.click('#btnReset');
  await page.waitForFunction(() => window.__loadingSeen.length >= 2);
  const seen = await page.evaluate(() => window.__loadingSeen);
  assert.notEqual(seen[0], 'none');
  assert.equal(seen.at(-1), 'none');
  assert.equal(await setting(page, 'maxConsec').inputValue(), '4');
  saved = await storedJson(page, 'scheduler_cfg');
  assert.deepEqual(saved.custom.map((r) => r.id), ['def-same', 'def-long']);
  assert.equal(saved.custom[1].params.softAt, 2);
  assert.equal(saved.maxConsec, 4);
  assert.deepEqual(errors, []);
  await context.close();
});

test('stored rules of unknown types, absent persons and broken text', async () => {
  const rules = {
    maxConsec: 5, futureKey: { a: 1 },
    custom: [
      { id: 'u1', type: 'mystery', enabled: true, params: { x: 1 } },
      { id: 'u2', type: 'weekShiftCap', params: { person: 'Gone', shift: 'L', cap: 3 } },
    ],
  };
  let { context, page, errors } = await openPage(env.browser, env.server.url, { storage: { scheduler_cfg: JSON.stringify(rules) } });
  await openTab(page, 'rules');
  assert.equal(await setting(page, 'maxConsec').inputValue(), '5');
  const mystery = card(page, 0);
  assert.equal(await mystery.locator('.nm').textContent(), 'mystery');
  assert.equal(await mystery.locator('.custom-fields').count(), 0);
  await mystery.locator('input.en').uncheck();
  // A person who is not on the roster is shown as such, never under another person's name.
  const gone = card(page, 1);
  assert.equal(await gone.locator('[data-field="person"]').inputValue(), 'Gone');
  assert.equal(await gone.locator('[data-field="person"] option:checked').textContent(), 'Gone（不在名單上）');
  assert.equal(await gone.locator('[data-field="shift"]').inputValue(), 'L');
  await typeInto(gone.locator('[data-field="cap"]'), '1');
  let saved = await storedJson(page, 'scheduler_cfg');
  assert.equal(saved.custom[0].enabled, false);
  assert.deepEqual(saved.custom[1].params, { person: 'Gone', shift: 'L', cap: 1 });
  assert.deepEqual(saved.futureKey, { a: 1 });
  assert.deepEqual(saved.custom.map((r) => r.id), ['u1', 'u2', 'def-same', 'def-long']);
  await mystery.locator('button.del').click();
  assert.equal((await storedJson(page, 'scheduler_cfg')).custom[0].id, 'u2');
  assert.deepEqual(errors, []);
  await context.close();

  // Stored text that is not JSON: the defaults, and the text is kept aside, never overwritten.
  ({ context, page, errors } = await openPage(env.browser, env.server.url, { storage: { scheduler_cfg: '{"maxConsec": 2,' } }));
  await openTab(page, 'rules');
  assert.equal(await setting(page, 'maxConsec').inputValue(), '4');
  assert.equal(await stored(page, 'scheduler_cfg_backup'), '{"maxConsec": 2,');
  assert.match(await page.textContent('#storageNotice'), /本機儲存的規則設定無法讀取，已原封不動另存為「scheduler_cfg_backup」/);
  await setting(page, 'noLateEarly').uncheck();
  assert.equal((await storedJson(page, 'scheduler_cfg')).noLateEarly, false);
  assert.equal(await stored(page, 'scheduler_cfg_backup'), '{"maxConsec": 2,');
  assert.deepEqual(errors, []);
  await context.close();
});

test('storage that throws: the page works in memory and says the changes are not saved', async () => {
  for (const mode of ['denied', 'full']) {
    const context = await env.browser.newContext();
    await context.addInitScript((m) => {
      if (m === 'denied') {
        Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
      } else {
        Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
      }
    }, mode);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    await page.goto(env.server.url);
    await page.waitForSelector('body[data-ready="1"]');
    await openTab(page, 'rules');
    await typeInto(setting(page, 'maxConsec'), '2');
    assert.equal(await setting(page, 'maxConsec').inputValue(), '2');
    await page.click('#btnAddCustom');
    assert.equal(await page.locator('#customList .custom-card').count(), 3);
    await card(page, 2).locator('button.del').click();
    assert.equal(await page.locator('#customList .custom-card').count(), 2);
    assert.match(await page.textContent('#storageNotice'), mode === 'full' ? /^儲存空間已滿，變更沒有保存/ : /^本機儲存無法寫入，變更沒有保存/);
    assert.deepEqual(errors, [], mode);
    await context.close();
  }
});

// The rota as drawn on the schedule tab.
const rota = (page) => page.locator('#schedTable').innerHTML();

test('edits only save; the generate button, the reset and a settings file regenerate', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  const first = await rota(page);
  assert.ok(first.length > 0);
  await typeInto(setting(page, 'maxConsec'), '1');
  await card(page, 0).locator('input.en').uncheck();
  assert.equal(await rota(page), first);
  await page.click('#btnGen');
  await page.waitForFunction((old) => document.getElementById('schedTable').innerHTML !== old, first);
  const strict = await rota(page);
  // The rota is on another tab: a notice says the rules were applied.
  await page.waitForSelector('#toast.show');
  assert.equal(await page.textContent('#toast'), '已套用規則並重新生成');
  // The same rules give the same rota; the reset goes back to the first one at once.
  const settings = await download(page, '#btnSaveCfg');
  await page.click('#btnReset');
  await page.waitForFunction((old) => document.getElementById('schedTable').innerHTML !== old, strict);
  assert.equal(await rota(page), first);
  await page.waitForFunction(() => document.getElementById('toast').textContent === '已回復預設規則並重新生成');
  await chooseFile(page, '#btnLoadCfg', { name: 's.json', content: settings.text }, { dialog: false });
  await page.waitForFunction((old) => document.getElementById('schedTable').innerHTML !== old, first);
  assert.equal(await rota(page), strict);
  assert.deepEqual(errors, []);
  await context.close();
});

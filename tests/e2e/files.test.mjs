// The settings file and the data file through real downloads and file choosers, the reset of
// the stored month, and stored or chosen records that cannot be used.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve, openPage } from './lib/browser.mjs';
import { chooseFile, download, nextDialog, typeInto, stored, storedJson, openTab } from './lib/interact.mjs';

const FORMAT = '資料格式不符：需含 persons、dates、shifts、elig、demand 等欄位';
const NOT_CFG = '這不是規則設定檔';
const TOO_LARGE = '檔案太大，無法載入：規則設定檔與資料範本都不會超過 2 MB，請確認選的是正確的檔案。';
const IMPORTED = '資料已匯入。若日期數與原本不同，請檢查自訂規則中的日期。';

let browser, server, tmp;
before(async () => {
  browser = await launch();
  server = await serve();
  tmp = await mkdtemp(join(tmpdir(), 'tolvenry-files-'));
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (tmp) await rm(tmp, { recursive: true, force: true });
});

const setting = (page, key) => page.locator(`#ruleForm input[data-key="${key}"]`);
const reload = async (page) => {
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
};
// What the page shows and stores, to prove that a refused file changed nothing.
const snapshot = async (page) => ({
  cfg: await stored(page, 'scheduler_cfg'),
  data: await stored(page, 'scheduler_data_v2'),
  shop: await page.textContent('#hdrShop'),
  sub: await page.textContent('header .sub'),
  form: await page.locator('#ruleForm').innerHTML(),
  custom: await page.locator('#customList').innerHTML(),
  avail: await page.locator('#availTable').innerHTML(),
});

test('settings file: download, change, load back, twice; unknown keys survive', async () => {
  const { context, page, errors } = await openPage(browser, server.url);
  await openTab(page, 'rules');
  await typeInto(setting(page, 'maxConsec'), '5');
  const file = await download(page, '#btnSaveCfg');
  assert.equal(file.name, '排班規則設定.json');
  const parsed = JSON.parse(file.text);
  assert.deepEqual(Object.keys(parsed), ['rules']);
  assert.equal(file.text, JSON.stringify(parsed, null, 2));
  assert.equal(parsed.rules.maxConsec, 5);
  assert.equal(parsed.rules.custom.length, 2);

  // The same file chosen twice in a row loads twice.
  for (let round = 0; round < 2; round++) {
    await typeInto(setting(page, 'maxConsec'), '2');
    await setting(page, 'balance').uncheck();
    await page.locator('#customList .custom-card').first().locator('button.del').click();
    const path = join(tmp, 'cfg.json');
    await writeFile(path, file.text);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#btnLoadCfg')]);
    await chooser.setFiles(path);
    await page.waitForFunction(() => document.querySelector('#ruleForm input[data-key="maxConsec"]').value === '5');
    assert.equal(await setting(page, 'balance').isChecked(), true);
    assert.equal(await page.locator('#customList .custom-card').count(), 2);
    assert.deepEqual(await storedJson(page, 'scheduler_cfg'), parsed.rules, `round ${round}`);
  }

  // A file holding only maxConsec, and keys the program does not know.
  await chooseFile(page, '#btnLoadCfg', { name: 'x.json', content: { rules: { maxConsec: 6, laterKey: [1, 2] }, extra: true } }, { dialog: false });
  await page.waitForFunction(() => document.querySelector('#ruleForm input[data-key="maxConsec"]').value === '6');
  const saved = await storedJson(page, 'scheduler_cfg');
  assert.deepEqual(saved.laterKey, [1, 2]);
  assert.equal(saved.extra, undefined);
  assert.equal(saved.cutoffDate, '1/25');
  assert.deepEqual(saved.custom.map((r) => r.id), ['def-same', 'def-long']);
  await typeInto(setting(page, 'vessaEarlyCap'), '2');
  assert.deepEqual((await storedJson(page, 'scheduler_cfg')).laterKey, [1, 2]);
  const again = JSON.parse((await download(page, '#btnSaveCfg')).text);
  assert.deepEqual(again.rules.laterKey, [1, 2]);
  assert.equal(again.rules.vessaEarlyCap, 2);
  await reload(page);
  await openTab(page, 'rules');
  assert.equal(await setting(page, 'maxConsec').inputValue(), '6');
  assert.deepEqual((await storedJson(page, 'scheduler_cfg')).laterKey, [1, 2]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('data file: download, change, load back; the header and tabs follow', async () => {
  const { context, page, errors } = await openPage(browser, server.url);
  await openTab(page, 'rules');
  const file = await download(page, '#btnExportData');
  assert.equal(file.name, '排班資料_116年1月.json');
  const D = JSON.parse(file.text);
  assert.equal(file.text, JSON.stringify(D, null, 2));
  assert.equal(D.persons.length, 6);
  assert.equal(D.shiftsW.E.label, '寒早');
  assert.equal(D.notes['1/11'], '※寒假班開始');

  // A shorter month of another shop.
  const next = structuredClone(D);
  next.shop = 'Elsewhere';
  next.month = '116年2月';
  next.dates = D.dates.slice(0, 28).map((d) => d.replace('1/', '2/'));
  next.wd = D.wd.slice(0, 28);
  next.warnDates = { '2/3': ['早 需 1 人、可排 0 人'] };
  assert.deepEqual(await chooseFile(page, '#btnImportData', { name: 'next.json', content: next }), { type: 'alert', message: IMPORTED });
  assert.equal(await page.textContent('#hdrShop'), '· Elsewhere');
  assert.equal(await page.textContent('header .sub'), '2/1–2/28 依匯入資料重排；規則可於「規則設定」增刪');
  assert.equal(await page.locator('#availTable tbody tr').count(), 28);
  assert.equal(await page.textContent('#availRange'), '（2/1–2/28）');
  assert.equal(await page.locator('#availTable td.a-warn').count(), 1);
  assert.equal(await page.getAttribute('#availTable td.a-warn', 'title'), '早 需 1 人、可排 0 人');
  const saved = await storedJson(page, 'scheduler_data_v2');
  assert.equal(saved.shop, 'Elsewhere');
  assert.equal(saved.dates.length, 28);
  assert.equal(saved.notes['1/11'], '※寒假班開始');
  assert.equal((await download(page, '#btnExportData')).name, '排班資料_116年2月.json');

  // The stored month is taken at the next start; the subtitle is back to its wording.
  await reload(page);
  assert.equal(await page.textContent('#hdrShop'), '· Elsewhere');
  assert.match(await page.textContent('header .sub'), /^整月一起排/);
  assert.equal(await page.locator('#availTable tbody tr').count(), 28);
  await openTab(page, 'rules');

  // Loading the first file again restores the seed's values.
  assert.equal((await chooseFile(page, '#btnImportData', { name: 'D.json', content: file.text })).message, IMPORTED);
  assert.equal(await page.textContent('#hdrShop'), '· Quorrin');
  assert.deepEqual(await storedJson(page, 'scheduler_data_v2'), D);

  // A month without a title is offered as 本月; empty lists and objects pass the check.
  const bare = { persons: [], dates: [], shifts: {}, elig: {}, demand: {} };
  assert.equal((await chooseFile(page, '#btnImportData', { name: 'bare.json', content: bare })).message, IMPORTED);
  assert.equal((await download(page, '#btnExportData')).name, '排班資料_本月.json');
  assert.equal(await page.locator('#availTable tbody tr').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('each refused file shows its alert and changes nothing', async () => {
  const { context, page, errors } = await openPage(browser, server.url);
  await openTab(page, 'rules');
  await typeInto(setting(page, 'maxConsec'), '6');
  const before = await snapshot(page);
  const seed = JSON.parse((await download(page, '#btnExportData')).text);
  const cases = [
    ['#btnLoadCfg', '{"rules": {"maxConsec": 2}', /^JSON 格式錯誤：./],
    ['#btnLoadCfg', seed, NOT_CFG],
    ['#btnLoadCfg', { rules: 0 }, NOT_CFG],
    ['#btnLoadCfg', [1, 2], NOT_CFG],
    ['#btnLoadCfg', 'null', NOT_CFG],
    ['#btnImportData', 'not json at all', /^JSON 格式錯誤：./],
    ['#btnImportData', { rules: { maxConsec: 2 } }, FORMAT],
    ['#btnImportData', { ...seed, dates: null }, FORMAT],
    ['#btnImportData', { ...seed, demand: 0 }, FORMAT],
    ['#btnImportData', { ...seed, persons: 'Oskel' }, FORMAT],
    ['#btnImportData', '"text"', FORMAT],
    ['#btnImportData', { ...seed, persons: ['Oskel', 1, null, {}, [], ' '] },
      '資料檔有誤，沒有載入：persons 第 2 位的名字需為非空白的文字，檔案中是 1；persons 第 3 位的名字需為非空白的文字，檔案中是 null；' +
      'persons 第 4 位的名字需為非空白的文字，檔案中是 {}；persons 第 5 位的名字需為非空白的文字，檔案中是 []；persons 第 6 位的名字需為非空白的文字，檔案中是 " "。'],
    ['#btnLoadCfg', { rules: 5 }, '規則設定檔有誤，沒有載入：rules 需為規則物件，檔案中是 5。'],
    ['#btnLoadCfg', { rules: { maxConsec: -5, noLateEarly: 'true', cutoffDate: 25, vessaEarlyCap: 7 } },
      '規則設定檔有誤，沒有載入：maxConsec（連續上班上限（天））需為 1 到 7 的整數，檔案中是 -5；noLateEarly（晚班後隔日不排早班）需為 true 或 false，檔案中是 "true"；' +
      'cutoffDate（不排支援的起始日）需為日期文字（例如 1/25），檔案中是 25；vessaEarlyCap（每週早班上限（天））需為 0 到 6 的整數，檔案中是 7。'],
    ['#btnLoadCfg', { rules: { custom: { a: 1 } } }, '規則設定檔有誤，沒有載入：custom（自訂規則）需為清單，檔案中是 {"a":1}。'],
    ['#btnLoadCfg', { rules: { custom: [{ type: 'weekShiftCap', enabled: 1, params: { cap: 'two', person: 3, shift: 'E' } }] } },
      '規則設定檔有誤，沒有載入：自訂規則第 1 條（每週班別上限）的 enabled 需為 true 或 false，檔案中是 1；' +
      '自訂規則第 1 條（每週班別上限）的 person（人員）需為文字，檔案中是 3；自訂規則第 1 條（每週班別上限）的 cap（上限）需為數字，檔案中是 "two"。'],
    ['#btnLoadCfg', '[[[[' .repeat(100) + ']]]]'.repeat(100), 'JSON 格式錯誤：資料的巢狀層數超過上限 256 層'],
    ['#btnImportData', '{"a":'.repeat(100000) + '1' + '}'.repeat(100000), 'JSON 格式錯誤：資料的巢狀層數超過上限 256 層'],
  ];
  for (const [button, content, want] of cases) {
    const shown = await chooseFile(page, button, { name: 'f.json', content });
    assert.equal(shown.type, 'alert');
    if (want instanceof RegExp) assert.match(shown.message, want);
    else assert.equal(shown.message, want);
    assert.deepEqual(await snapshot(page), before, `${button} ${JSON.stringify(content).slice(0, 40)}`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('huge files are refused before reading; a large one that is not JSON gets its JSON alert', async () => {
  const { context, page, errors } = await openPage(browser, server.url);
  await openTab(page, 'rules');
  await typeInto(setting(page, 'maxConsec'), '5');
  const before = await snapshot(page);
  const seed = JSON.parse((await download(page, '#btnExportData')).text);
  const big = 'x'.repeat(20 * 1024 * 1024);
  const files = [
    ['#btnLoadCfg', 'broken.json', '{"rules": "' + big, TOO_LARGE],
    ['#btnLoadCfg', 'wrong.json', JSON.stringify({ padding: big }), TOO_LARGE],
    ['#btnImportData', 'broken.json', '[' + big, TOO_LARGE],
    // A well-formed month of 20 MB would not survive in local storage: refused as well.
    ['#btnImportData', 'month.json', JSON.stringify({ ...seed, notes: { '1/1': big } }), TOO_LARGE],
    ['#btnImportData', 'under.json', '[' + 'x'.repeat(2 * 1024 * 1024 - 10), /^JSON 格式錯誤：./],
  ];
  for (const [button, name, text, want] of files) {
    const path = join(tmp, name);
    await writeFile(path, text);
    const shown = await chooseFile(page, button, path);
    if (want instanceof RegExp) assert.match(shown.message, want);
    else assert.equal(shown.message, want);
    assert.ok(shown.message.length < 400, shown.message.length);
    assert.deepEqual(await snapshot(page), before, name);
    // The page still answers at once.
    await typeInto(setting(page, 'maxConsec'), '3');
    await typeInto(setting(page, 'maxConsec'), '5');
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('absurd value types load and every tab draws', async () => {
  const { context, page, errors } = await openPage(browser, server.url);
  await openTab(page, 'rules');
  const seed = JSON.parse((await download(page, '#btnExportData')).text);
  const absurd = [
    { ...seed, wd: 'x', holidays: 3, e16: 'none' },
    { ...seed, elig: { E: { Oskel: [-3, '1', 99, 1.5, null] }, L: 'all' }, demand: { 0: 'E', 1: [7, null], '-1': ['E'] } },
    { ...seed, shifts: { E: { label: 5, hours: '7' }, L: { hours: [1] } }, shiftsW: 'no', shiftsH: [1] },
    { ...seed, avail: [], xpost: 5, blackRest: { Vessa: 'x' }, warnDates: { '1/2': 'oops', '1/3': [1, null] } },
    { ...seed, dates: [1, null, '1/3'], splitDate: 111, splitEnabled: 'yes', staffRules: [] },
    { ...seed, staffRules: { Oskel: 5, Vessa: { before: 'x' } }, month: 12, shop: ['a'] },
  ];
  for (const content of absurd) {
    const shown = await chooseFile(page, '#btnImportData', { name: 'absurd.json', content });
    assert.equal(shown.message, IMPORTED);
    assert.equal(await page.locator('#availTable tbody tr').count(), content.dates.length);
    // The stored month starts the page again.
    await reload(page);
    assert.equal(await page.locator('#startError').isVisible(), false);
    assert.equal(await page.locator('#availTable tbody tr').count(), content.dates.length);
    await openTab(page, 'rules');
    assert.equal(await page.locator('#ruleForm .field').count(), 10);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('reset of the stored month: cancel, confirm, and the next start', async () => {
  const { context, page, errors } = await openPage(browser, server.url);
  await openTab(page, 'rules');
  await typeInto(setting(page, 'maxConsec'), '6');
  const seed = JSON.parse((await download(page, '#btnExportData')).text);
  const other = { ...seed, shop: 'Elsewhere' };
  await chooseFile(page, '#btnImportData', { name: 'o.json', content: other });
  assert.equal(await page.textContent('#hdrShop'), '· Elsewhere');

  const cancelled = nextDialog(page, false);
  await page.click('#btnResetData');
  assert.deepEqual(await cancelled, { type: 'confirm', message: '還原成內建資料？截圖匯入套用的可排時間會清除（規則設定不受影響）。' });
  assert.equal(await page.textContent('#hdrShop'), '· Elsewhere');
  assert.equal((await storedJson(page, 'scheduler_data_v2')).shop, 'Elsewhere');

  const confirmed = nextDialog(page, true);
  await page.click('#btnResetData');
  assert.equal((await confirmed).type, 'confirm');
  assert.equal(await page.textContent('#hdrShop'), '· Quorrin');
  await page.waitForSelector('#toast.show');
  assert.equal(await page.textContent('#toast'), '已還原內建資料');
  assert.equal(await stored(page, 'scheduler_data_v2'), null);
  assert.equal(await setting(page, 'maxConsec').inputValue(), '6');

  await reload(page);
  assert.equal(await page.textContent('#hdrShop'), '· Quorrin');
  await openTab(page, 'rules');
  assert.equal(await setting(page, 'maxConsec').inputValue(), '6');
  assert.equal(await stored(page, 'scheduler_data_v2'), null);
  assert.deepEqual(errors, []);
  await context.close();
});

// Local storage that refuses writes or holds a record that cannot be read: nothing is lost
// without a word. Chromium's real store is filled to its quota; no storage call is faked.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openPage } from './lib/browser.mjs';
import { chooseFile, download, typeInto, stored, storedJson, openTab } from './lib/interact.mjs';

const env = useBrowser();
const FULL = /^儲存空間已滿，變更沒有保存/;
const setting = (page, key) => page.locator(`#ruleForm input[data-key="${key}"]`);
const noticeText = (page) => page.locator('#storageNotice p').allTextContents();

// Fills the origin's store with filler keys until one more character is refused.
async function fillStore(page) {
  return page.evaluate(() => {
    let n = 0;
    for (let size = 1 << 22; size >= 1; size >>= 1) {
      const chunk = 'x'.repeat(size);
      for (;;) {
        try {
          localStorage.setItem('filler' + n, chunk);
          n++;
        } catch {
          break;
        }
      }
    }
    // A new key costs its own length too: the last one grows until not one character fits.
    const last = 'filler' + (n - 1);
    for (let grown = localStorage.getItem(last); ;) {
      try {
        grown += 'x';
        localStorage.setItem(last, grown);
      } catch {
        break;
      }
    }
    return n;
  });
}
const emptyFiller = (page, n) => page.evaluate((count) => {
  for (let i = 0; i < count; i++) localStorage.removeItem('filler' + i);
}, n);

test('a full store: every refused write says so, the stored copies stay, and a later write goes through', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  await typeInto(setting(page, 'maxConsec'), '5');
  const seed = JSON.parse((await download(page, '#btnExportData')).text);
  await chooseFile(page, '#btnImportData', { name: 'm.json', content: { ...seed, shop: 'Before' } });
  const cfgBefore = await stored(page, 'scheduler_cfg');
  const dataBefore = await stored(page, 'scheduler_data_v2');
  assert.equal(await page.locator('#storageNotice').isVisible(), false);

  const fillers = await fillStore(page);
  assert.ok(fillers > 0);
  // A rule edit (true becomes the longer false), a data file: neither fits, both are told.
  await setting(page, 'balance').uncheck();
  assert.match((await noticeText(page))[0], FULL);
  const shown = await chooseFile(page, '#btnImportData', { name: 'n.json', content: { ...seed, shop: 'After the fill' } });
  assert.equal(shown.type, 'alert');
  assert.match(shown.message, /^資料已載入畫面，但沒有存進本機：儲存空間已滿，變更沒有保存.*重新整理後會回到先前儲存的資料。$/);
  assert.equal(await page.textContent('#hdrShop'), '· After the fill');
  assert.equal(await stored(page, 'scheduler_cfg'), cfgBefore);
  assert.equal(await stored(page, 'scheduler_data_v2'), dataBefore);

  // Room again: the next change is stored and the notice goes.
  await emptyFiller(page, fillers);
  await typeInto(setting(page, 'maxConsec'), '4');
  assert.equal((await storedJson(page, 'scheduler_cfg')).maxConsec, 4);
  assert.equal((await storedJson(page, 'scheduler_cfg')).balance, false);
  assert.equal(await page.locator('#storageNotice').isVisible(), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('stored records that cannot be read are kept aside under a backup key, and the page says so', async () => {
  const { context: c0, page: p0 } = await openPage(env.browser, env.server.url);
  await openTab(p0, 'rules');
  const seed = JSON.parse((await download(p0, '#btnExportData')).text);
  await c0.close();
  const noDemand = { ...seed, shop: 'Elsewhere' };
  delete noDemand.demand;
  const cases = [
    ['scheduler_data_v2', '{"persons": [', '本機儲存的本月資料無法讀取，已原封不動另存為「scheduler_data_v2_backup」，目前顯示內建資料。'],
    ['scheduler_data_v2', JSON.stringify(noDemand), '本機儲存的本月資料無法讀取，已原封不動另存為「scheduler_data_v2_backup」，目前顯示內建資料。'],
    ['scheduler_cfg', '[1, 2', '本機儲存的規則設定無法讀取，已原封不動另存為「scheduler_cfg_backup」，目前使用預設規則。'],
    ['scheduler_cfg', '7', '本機儲存的規則設定無法讀取，已原封不動另存為「scheduler_cfg_backup」，目前使用預設規則。'],
    ['scheduler_aliases_v1', '{"Ann": "Oskel"', '本機儲存的名字對照（截圖匯入）無法讀取，已原封不動另存為「scheduler_aliases_v1_backup」，目前從空白的對照開始。'],
  ];
  for (const [key, text, message] of cases) {
    // An older backup is never overwritten: the second one takes the next name.
    const storage = { [key]: text, [key + '_backup']: 'older' };
    const { context, page, errors } = await openPage(env.browser, env.server.url, { storage });
    const want = message.replace(key + '_backup」', key + '_backup2」');
    assert.deepEqual(await noticeText(page), [want]);
    assert.equal(await stored(page, key + '_backup2'), text);
    assert.equal(await stored(page, key + '_backup'), 'older');
    assert.equal(await stored(page, key), null);
    assert.equal(await page.textContent('#hdrShop'), '· Quorrin');
    // A change stores the current record; the backup stays, and the notice closes on request.
    await openTab(page, 'rules');
    await typeInto(setting(page, 'maxConsec'), '6');
    await page.click('#storageNotice button');
    assert.equal(await page.locator('#storageNotice').isVisible(), false);
    assert.equal(await stored(page, key + '_backup2'), text);
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    assert.equal(await page.locator('#storageNotice').isVisible(), false);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

// The search in the page: seeds in web workers give exactly the rota of one thread (over http
// and from file://); the key figure offers the stronger search while the bound is not reached,
// and it reaches it on the seed month; the setting 搜尋強度 round-trips through the settings
// file; the OCR scripts load only when the import tab needs them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openPage, useBrowser, generated, webDir } from './lib/browser.mjs';
import { download, openTab } from './lib/interact.mjs';

const env = useBrowser();

// What the schedule tab shows of a rota: its cells and the key figures.
const shown = (page) => page.evaluate(() => ({
  cells: [...document.querySelectorAll('#schedTable tbody td')].map((td) => td.textContent),
  kpis: document.getElementById('kpis').innerText.replace(/\d+ ms/g, 'ms'),
}));

async function regenerate(page) {
  const drawn = () => page.evaluate(() => performance.getEntriesByName('rota-drawn').length);
  const before = await drawn();
  await page.click('#btnGenTop');
  await page.waitForFunction((n) => performance.getEntriesByName('rota-drawn').length > n, before);
}

test('seeds in workers give the rota of one thread, over http and from file://', async () => {
  const one = await env.browser.newContext();
  await one.addInitScript(() => { delete window.Worker; });
  const single = await one.newPage();
  await single.goto(env.server.url);
  await single.waitForSelector('body[data-ready="1"]');
  assert.equal(await single.evaluate(() => document.body.dataset.workers), '0');
  await regenerate(single);
  const want = await shown(single);
  assert.match(want.kpis, /7 班沒排滿/);
  await one.close();

  for (const url of [env.server.url, pathToFileURL(join(webDir, 'index.html')).href]) {
    const { context, page, errors } = await openPage(env.browser, url);
    await page.waitForFunction(() => Number(document.body.dataset.workers) > 0);
    assert.deepEqual(await shown(page), want, url);  // the start-up rota
    await regenerate(page);
    assert.deepEqual(await shown(page), want, url);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('the key figure offers the stronger search, which reaches the bound; the rules keep 標準', async () => {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  const offer = page.locator('#kpis button.kpi-action');
  assert.equal(await offer.textContent(), '可能還能再補 1 班：加強搜尋');
  await offer.click();
  await generated(page);
  await page.waitForFunction(() => /6 班沒排滿/.test(document.getElementById('kpis').innerText));
  assert.equal(await offer.count(), 0);
  await openTab(page, 'rules');
  assert.equal(await page.inputValue('#ruleForm select[data-key="searchMode"]'), 'standard');
  // With the setting on 加強 every generation is the stronger one.
  await page.selectOption('#ruleForm select[data-key="searchMode"]', 'strong');
  await regenerate(page);
  assert.match(await page.locator('#kpis').innerText(), /6 班沒排滿/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('搜尋強度 round-trips through the settings file and local storage', async () => {
  const { context, page } = await openPage(env.browser, env.server.url);
  await openTab(page, 'rules');
  const select = '#ruleForm select[data-key="searchMode"]';
  assert.deepEqual(await page.$$eval(`${select} option`, (os) => os.map((o) => o.textContent)), ['標準', '加強']);
  await page.selectOption(select, 'strong');
  const file = await download(page, '#btnSaveCfg');
  assert.equal(JSON.parse(file.text).rules.searchMode, 'strong');
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await openTab(page, 'rules');
  assert.equal(await page.inputValue(select), 'strong');
  await page.selectOption(select, 'standard');
  const path = join(await mkdtemp(join(tmpdir(), 'tolvenry-search-')), 'cfg.json');
  await writeFile(path, file.text);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#btnLoadCfg')]);
  await chooser.setFiles(path);
  await page.waitForFunction((s) => document.querySelector(s).value === 'strong', select);
  await context.close();
});

test('the OCR scripts load when the import tab is first opened, not at start-up', async () => {
  const context = await env.browser.newContext();
  const page = await context.newPage();
  const asked = [];
  page.on('request', (r) => asked.push(new URL(r.url()).pathname));
  await page.goto(env.server.url);
  await page.waitForSelector('body[data-ready="1"]');
  const ocr = () => asked.filter((p) => /ocr\/(tesseract\.min|ocr-worker-data|ocr-engine)$/.test(p));
  assert.deepEqual(ocr(), []);
  await openTab(page, 'import');
  await page.waitForFunction(() => !!globalThis.OcrEngine);
  assert.deepEqual(ocr(), ['/ocr/tesseract.min', '/ocr/ocr-worker-data', '/ocr/ocr-engine']);
  await context.close();
});

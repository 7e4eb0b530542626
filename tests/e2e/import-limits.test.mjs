// What the import cannot use is named, never passed over: a screenshot's text replaced by a
// huge paste (refused with the limit, the text kept in its box, the core alive afterwards) and
// a damaged image that yields no text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './lib/browser.mjs';
import { openOffline } from './lib/offline.mjs';
import { openImportTab, choose, settle, imageRows, messages, typeText, drop, fileRecord } from './lib/import.mjs';
import { fixture } from './lib/offline.mjs';

const env = useBrowser();

test('a paste past the text limit is refused with its size; the core parses and generates after it', async () => {
  const { context, page, errors } = await openOffline(env.browser, env.server.url);
  const alerts = [];
  page.on('dialog', async (d) => {
    alerts.push(d.message());
    await d.accept();
  });
  await openImportTab(page);
  await choose(page, ['d03.png']);
  await settle(page);

  const huge = Array.from({ length: 100000 }, (_, i) => (i % 3 ? '休：1/' + (1 + (i % 28)) : '留言 1\nAnn' + i)).join('\n');
  // As a paste into the box and leaving it: the value arrives whole, then the change event.
  await page.locator('#impImgs textarea').first().evaluate((ta, text) => {
    ta.focus();
    ta.value = text;
    ta.dispatchEvent(new Event('change'));
    ta.blur();
  }, huge);
  const [row] = await imageRows(page);
  assert.match(row.status, /^文字太長，沒有解析：一張截圖的文字最多 20000 字，這段有 \d+ 字。/);
  assert.equal(row.text.length, huge.length);
  assert.equal(await page.locator('#impImgs .st.err').count(), 1);
  assert.deepEqual(await messages(page), []);

  // A text within the limit is parsed again, and a generation runs.
  await typeText(page, 0, '留言 1\nOskel\n休：1/5、1/6');
  assert.equal((await imageRows(page))[0].status, '辨識完成（可修改下方文字）');
  assert.equal((await messages(page)).length, 1);
  await page.click('#btnGenTop');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).display === 'none');
  assert.deepEqual(alerts, []);
  assert.match(await page.textContent('#genTime'), /求解 \d+ ms/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a truncated screenshot is recognised to no text, and says so', async () => {
  const { context, page, errors } = await openOffline(env.browser, env.server.url);
  await openImportTab(page);
  const png = fixture('d03.png');
  await drop(page, [fileRecord('cut.png', 'image/png', png.subarray(0, 600))]);
  await settle(page);
  const [row] = await imageRows(page);
  assert.equal(row.status, '辨識完成，但沒有讀到任何文字（空白的圖片？），這張不會套用');
  assert.deepEqual(await messages(page), []);
  assert.deepEqual(errors, []);
  await context.close();
});

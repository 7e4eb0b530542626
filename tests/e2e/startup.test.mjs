import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { mkdir } from 'node:fs/promises';
import { openPage, webDir, root, useBrowser, wrapCore } from './lib/browser.mjs';

const env = useBrowser();

for (const [how, url] of [['http', () => env.server.url], ['file://', () => pathToFileURL(join(webDir, 'index.html')).href]]) {
  test(`the page loads the core and shows the seed month (${how})`, async () => {
    const { context, page, errors } = await openPage(env.browser, url());
    assert.equal(await page.textContent('#hdrShop'), '· Quorrin');
    assert.equal(await page.title(), 'Tolvenry · Quorrin 116年1月');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// The core is held back until the test lets it go, so the frame before the rota is seen.
async function heldStart(width) {
  const context = await env.browser.newContext({ viewport: { width, height: 860 } });
  await wrapCore(context, (factory) => async (...args) => {
    const go = await new Promise((ok) => { window.__release = ok; });
    if (go === 'fail') throw new Error('核心無法載入');
    return factory(...args);
  });
  const page = await context.newPage();
  await page.goto(env.server.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => typeof window.__release === 'function');
  return { context, page };
}

test('until the rota is drawn the schedule tab shows its loading state, and a failed start replaces it by the message', async () => {
  await mkdir(join(root, 'build', 'screenshots'), { recursive: true });
  for (const [width, outcome] of [[1240, 'go'], [390, 'fail']]) {
    const { context, page } = await heldStart(width);
    assert.ok(await page.isVisible('#startLoading'), `${width} px`);
    assert.equal(await page.textContent('#startLoading'), '正在載入並排出本月班表…');
    assert.equal(await page.locator('#schedTable tr').count(), 0);
    await page.screenshot({ path: join(root, 'build', 'screenshots', `startup-loading-${width}.png`) });
    await page.evaluate((o) => window.__release(o), outcome);
    if (outcome === 'go') {
      await page.waitForSelector('body[data-ready="1"]');
      assert.equal(await page.locator('#schedTable tbody tr').count(), 31);
    } else {
      await page.waitForSelector('#startError:not([hidden])');
      assert.equal(await page.textContent('#startError'), '啟動失敗：核心無法載入');
    }
    assert.equal(await page.isVisible('#startLoading'), false, `${width} px, ${outcome}`);
    await context.close();
  }
});

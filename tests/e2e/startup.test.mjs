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

test('until the rota is drawn the schedule tab shows its loading state, gone with the rota, and a failed start replaces it by the message', async () => {
  await mkdir(join(root, 'build', 'screenshots'), { recursive: true });
  for (const [width, outcome] of [[1240, 'go'], [390, 'fail']]) {
    const { context, page } = await heldStart(width);
    assert.ok(await page.isVisible('#startLoading'), `${width} px`);
    assert.equal(await page.textContent('#startLoading'), '正在載入並排出本月班表…');
    assert.equal(await page.locator('#schedTable tr').count(), 0);
    // The loading line stands alone: nothing else is laid out before the rota.
    for (const hidden of ['header', 'nav.tabs', '.sched-rota'])
      assert.equal(await page.isVisible(hidden), false, `${width} px, ${hidden}`);
    await page.screenshot({ path: join(root, 'build', 'screenshots', `startup-loading-${width}.png`) });
    // What the loading line is as the rota is drawn, before the other tabs and the workers.
    await page.evaluate(() => new MutationObserver((_, seen) => {
      window.__lineBesideRota = getComputedStyle(document.getElementById('startLoading')).display;
      window.__readyThen = document.body.dataset.ready ?? null;
      seen.disconnect();
    }).observe(document.body, { attributes: true, attributeFilter: ['data-drawn'] }));
    await page.evaluate((o) => window.__release(o), outcome);
    if (outcome === 'go') {
      await page.waitForSelector('body[data-ready="1"]');
      assert.equal(await page.locator('#schedTable tbody tr').count(), 31);
      assert.deepEqual(await page.evaluate(() => [window.__lineBesideRota, window.__readyThen]), ['none', null],
        'the loading line goes with the rota');
    } else {
      await page.waitForSelector('#startError:not([hidden])');
      assert.equal(await page.textContent('#startError'), '啟動失敗：核心無法載入');
    }
    assert.equal(await page.isVisible('#startLoading'), false, `${width} px, ${outcome}`);
    for (const shown of ['header', 'nav.tabs'])
      assert.ok(await page.isVisible(shown), `${width} px, ${outcome}, ${shown}`);
    await context.close();
  }
});

// The core's WebAssembly is unpacked by the browser where it can, by the page's own readers
// where it cannot; a module that cannot be handed to the workers goes to them as bytes. Every
// way gives the same start-up rota, searched in the workers.
test('the core loads without DecompressionStream and Uint8Array.fromBase64, and workers take its bytes when the module cannot travel', async () => {
  const rota = (page) => page.$$eval('#schedTable tbody td', (tds) => tds.map((td) => td.textContent));
  const plain = await openPage(env.browser, env.server.url);
  const want = await rota(plain.page);
  assert.equal(want.length > 31, true);
  await plain.context.close();
  const ways = {
    'no DecompressionStream, no fromBase64': () => {
      delete window.DecompressionStream;
      delete Uint8Array.fromBase64;
    },
    'the module not cloneable': () => {
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function (m, ...rest) {
        if (m && m.module instanceof WebAssembly.Module) throw new DOMException('no module', 'DataCloneError');
        return post.call(this, m, ...rest);
      };
    },
  };
  for (const [name, change] of Object.entries(ways)) {
    const context = await env.browser.newContext({ viewport: { width: 1240, height: 860 } });
    await context.addInitScript(change);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    await page.goto(env.server.url);
    await page.waitForSelector('body[data-ready="1"]');
    assert.notEqual(await page.evaluate(() => document.body.dataset.workers), '0', name);
    assert.deepEqual(await rota(page), want, name);
    assert.deepEqual(errors, [], name);
    await context.close();
  }
});

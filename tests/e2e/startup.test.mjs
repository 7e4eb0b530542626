import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { openPage, webDir, useBrowser } from './lib/browser.mjs';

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

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { launch, serve, openPage, webDir } from './lib/browser.mjs';

let browser, server;
before(async () => {
  browser = await launch();
  server = await serve();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

for (const [how, url] of [['http', () => server.url], ['file://', () => pathToFileURL(join(webDir, 'index.html')).href]]) {
  test(`the page loads the core and shows the seed month (${how})`, async () => {
    const { context, page, errors } = await openPage(browser, url());
    assert.equal(await page.textContent('#hdrShop'), '· Quorrin');
    assert.equal(await page.title(), 'Tolvenry · Quorrin 116年1月');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

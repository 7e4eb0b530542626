// Time from page load to the first drawn rota in Chromium: the median of five fresh loads
// of the built page (empty storage each time), over http and from file://.
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { launch, serve, webDir } from '../tests/e2e/lib/browser.mjs';

const LOADS = 5;
const browser = await launch();
const server = await serve();

async function loadOnce(url) {
  const context = await browser.newContext({ viewport: { width: 1240, height: 860 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 60000 });
  const ms = await page.evaluate(() => performance.getEntriesByName('rota-drawn')[0]?.startTime ?? NaN);
  await context.close();
  return ms;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  for (const [how, url] of [['http', server.url], ['file://', pathToFileURL(join(webDir, 'index.html')).href]]) {
    const times = [];
    for (let i = 0; i < LOADS; i++) times.push(await loadOnce(url));
    console.log(`page load to first rota (${how}): median ${median(times).toFixed(0)} ms of ${LOADS} loads ` +
      `[${times.map((t) => t.toFixed(0)).join(', ')}]`);
  }
} finally {
  await browser.close();
  await server.close();
}

// A generation as the page makes it: the button in the header, the seeds shared out over the
// page's web workers, the rota drawn. Prints the page's own figure ("求解 N ms": from the call to
// the drawn result) for RUNS generations of the seed month, after the workers have started,
// and the number of workers.
//   node bench/page-generate.mjs [runs]
import { launch, serve, openPage, generated } from '../tests/e2e/lib/browser.mjs';

const runs = Number(process.argv[2] || 9);
const server = await serve();
const browser = await launch();
try {
  const { page } = await openPage(browser, server.url);
  await page.waitForFunction(() => Number(document.body.dataset.workers) > 0, null, { timeout: 60000 });
  const times = [];
  for (let i = 0; i < runs; i++) {
    await page.evaluate(() => (document.getElementById('genTime').textContent = ''));
    await page.click('#btnGenTop');
    await page.waitForFunction(() => /\d/.test(document.getElementById('genTime').textContent), null, { timeout: 60000 });
    await generated(page);
    times.push(Number(/(\d+)/.exec(await page.textContent('#genTime'))[1]));
  }
  const workers = await page.evaluate(() => document.body.dataset.workers);
  const median = [...times].sort((a, b) => a - b)[Math.floor(runs / 2)];
  console.log(`page generation through ${workers} workers, ${runs} runs: ${times.join(' ')} ms; median ${median} ms`);
} finally {
  await browser.close();
  await server.close();
}

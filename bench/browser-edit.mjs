// A hand edit as the page runs it: from the click on a choice in the cell editor to the
// redrawn schedule tab (key figures, hours table, rota, checks), in Debian's Chromium on the
// seed month. The whole change runs in the click's handler, so the time to the handler's end
// is the time to the next frame. Prints each run and the median (goal: at most 16 ms).
//   node bench/browser-edit.mjs [runs]
import { launch, serve, openPage } from '../tests/e2e/lib/browser.mjs';

const runs = Number(process.argv[2] || 21);
const server = await serve();
const browser = await launch();
try {
  const { page } = await openPage(browser, server.url);
  const times = [];
  for (let i = 0; i < runs; i++) {
    // Alternate Quelby's 1/14 between a day off and the late shift.
    await page.click('#schedTable td.pc[data-p="4"][data-d="13"]');
    const shift = i % 2 ? 'L' : '';
    times.push(await page.evaluate((shift) => {
      const b = document.querySelector(`#rotaEditor .ce-opt[data-shift="${shift}"]`);
      const t0 = performance.now();
      b.click();
      return performance.now() - t0;
    }, shift));
  }
  const median = [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
  console.log(`hand edit and redraw (wasm in Chromium), ${runs} runs: ${times.map((t) => t.toFixed(1)).join(' ')} ms`);
  console.log(`median ${median.toFixed(1)} ms (goal: at most 16 ms)`);
} finally {
  await browser.close();
  await server.close();
}

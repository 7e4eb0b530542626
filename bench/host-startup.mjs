// Time from starting the desktop program to its first drawn rota, under a private Xvfb display:
// the median of five fresh starts (empty storage each time). Two figures: from the process
// start (as WebDriver launches it) to the moment the rota is seen drawn, and from the page's
// navigation start to the page's own "rota-drawn" mark.
import { startXvfb, startDriver, freshHome, until } from '../tests/host/lib/desktop.mjs';

const STARTS = 5;
const xvfb = await startXvfb();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const wall = [], page = [];
try {
  for (let i = 0; i < STARTS; i++) {
    const env = { ...process.env, DISPLAY: xvfb.display, ...freshHome('bench-startup-' + i) };
    const driver = await startDriver(env);
    try {
      const t0 = performance.now();
      const s = await driver.open();
      const mark = await until(() => s.run('return performance.getEntriesByName("rota-drawn")[0]?.startTime ?? null'),
        'the first rota', 60000);
      wall.push(performance.now() - t0);
      page.push(mark);
      await s.close().catch(() => {});
    } finally {
      driver.stop();
    }
  }
  const list = (xs) => xs.map((t) => t.toFixed(0)).join(', ');
  console.log(`desktop start to first rota: median ${median(wall).toFixed(0)} ms of ${STARTS} starts [${list(wall)}]`);
  console.log(`desktop page load to first rota: median ${median(page).toFixed(0)} ms [${list(page)}]`);
} finally {
  xvfb.stop();
}

// The page's work inside the desktop window (WebKitGTK's JavaScriptCore runs the WebAssembly
// core there, not Chromium's engine): the median of several generations from the header button
// (through the page's workers to the drawn rota, the page's own "求解 N ms"), and of hand edits
// timed as bench/browser-edit.mjs times them. One fresh start on a private Xvfb display; any
// extra environment (JSC_* options, say) reaches the program.
//   node bench/host-work.mjs [runs=9]
import { startXvfb, startDriver, freshHome, until } from '../tests/host/lib/desktop.mjs';

const runs = Number(process.argv[2] || 9);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const xvfb = await startXvfb();
const env = { ...process.env, DISPLAY: xvfb.display, LANG: 'C.UTF-8', ...freshHome('bench-work') };
delete env.WAYLAND_DISPLAY;
const driver = await startDriver(env);
try {
  const s = await driver.open();
  await s.ready();
  await until(() => s.run('return Number(document.body.dataset.workers) > 0'), 'the search workers');
  const generations = [];
  for (let i = 0; i < runs; i++) {
    const drawn = await s.run('return performance.getEntriesByName("rota-drawn").length');
    await s.run('document.getElementById("btnGenTop").click()');
    await until(async () => (await s.run('return performance.getEntriesByName("rota-drawn").length')) > drawn, 'the rota');
    generations.push(Number(/(\d+) ms/.exec(await s.run('return document.getElementById("genTime").textContent'))[1]));
  }
  const edits = [];
  for (let i = 0; i < runs; i++) {
    // Quelby's 1/14 between a day off and the late shift.
    await s.run('document.querySelector(\'#schedTable td.pc[data-p="4"][data-d="13"]\').click()');
    edits.push(await s.run(`const b = document.querySelector('#rotaEditor .ce-opt[data-shift="' + arguments[0] + '"]');
      const t0 = performance.now();
      b.click();
      return performance.now() - t0;`, [i % 2 ? 'L' : '']));
  }
  const list = (xs) => xs.map((t) => t.toFixed(0)).join(' ');
  console.log(`desktop window generation: median ${median(generations)} ms [${list(generations)}]`);
  console.log(`desktop window hand edit and redraw: median ${median(edits).toFixed(1)} ms [${list(edits)}]`);
  await s.close().catch(() => {});
} finally {
  driver.stop();
  xvfb.stop();
}

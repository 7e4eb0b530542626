// Time from starting the desktop program to its first drawn rota, under a private Xvfb display:
// the median of five fresh starts (empty storage each time). Two figures: from the process
// start (as WebDriver launches it) to the moment the rota is seen drawn, and from the page's
// navigation start to the page's own "rota-drawn" mark. Then five plain starts watched from
// outside, shot after shot of the window: when its first frame shows and what it shows, how
// long it shows an empty frame (the page's background alone), and when the page has drawn
// itself (its header).
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import {
  startXvfb, startDriver, freshHome, until, hostBinary, findWindow, capture, frameKind, outDir,
} from '../tests/host/lib/desktop.mjs';

const STARTS = 5;
const xvfb = await startXvfb();
const windows = () => findWindow(xvfb.display, 'Tolvenry( · .*)?');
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

  const first = [], firstKinds = [], empty = [], drawn = [];
  for (let i = 0; i < STARTS; i++) {
    const env = { ...process.env, DISPLAY: xvfb.display, ...freshHome('bench-frames-' + i) };
    delete env.WAYLAND_DISPLAY;
    await until(() => !windows().length, 'the last window to close', 60000);
    const t0 = performance.now();
    const program = spawn(hostBinary, [], { env, stdio: 'ignore' });
    try {
      const [id] = await until(() => windows().length === 1 && windows(), 'the window', 60000);
      let seen = null, emptyMs = 0, last = null;
      await until(() => {
        const t = performance.now() - t0;
        const kind = frameKind(capture(xvfb.display, id, join(outDir, 'bench-frame.ppm')));
        if (last?.kind === 'empty') emptyMs += t - last.t;
        last = { kind, t };
        if (!seen && kind !== 'undrawn') {
          seen = kind;
          first.push(t);
          firstKinds.push(kind);
        }
        return kind === 'page' && t;
      }, 'the page', 60000).then((t) => drawn.push(t));
      empty.push(emptyMs);
    } finally {
      program.kill();
    }
  }
  const kinds = [...new Set(firstKinds)].map((k) => `${k} ${firstKinds.filter((x) => x === k).length}×`).join(', ');
  console.log(`desktop start to the window's first frame: median ${median(first).toFixed(0)} ms [${list(first)}] (${kinds})`);
  console.log(`desktop window showing an empty frame: median ${median(empty).toFixed(0)} ms [${list(empty)}]`);
  console.log(`desktop start to the page drawn in the window: median ${median(drawn).toFixed(0)} ms [${list(drawn)}]`);
} finally {
  xvfb.stop();
}

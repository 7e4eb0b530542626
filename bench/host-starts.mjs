// Starts the real desktop window many times and counts the starts that stall: the page in the
// window never finishes its start-up (WebDriver's view of `document.body.dataset.ready`), or
// stops answering, within the time allowed. Each start gets a fresh home on its own private Xvfb
// display; several run side by side, which also loads the machine as a busy test run does.
//
//   node bench/host-starts.mjs [starts=30] [side-by-side=3] [seconds allowed=60] [cores=0]
//
// With cores > 0, each started page then compiles its WebAssembly core afresh that many times
// and generates with each on its own thread and three workers at once: every fresh module
// climbs the engine's tiers again while the search runs, which is where the stall was seen, so
// this finds one in far fewer starts. A stalled start is reported with the processor time its web process's
// busiest threads have used (a spinning thread shows about as much as the wait), then ended.
// Any extra environment (JSC_* options, say) reaches the program. Exit status 1 on any stall
// (or a start the driver could not make, or a fresh core that failed).
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { startXvfb, startDriver, freshHome, until } from '../tests/host/lib/desktop.mjs';

const [starts = 30, sideBySide = 3, allowedS = 60, cores = 0] = process.argv.slice(2).map(Number);
const TICKS_PER_S = 100;

// The web process's threads, each with its name and the processor seconds it has used.
function webProcessThreads(pids) {
  for (const pid of pids) {
    let exe = '';
    try { exe = readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0')[0]; } catch { continue; }
    if (!exe.endsWith('WebKitWebProcess')) continue;
    return readdirSync(`/proc/${pid}/task`).map((tid) => {
      const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'latin1');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return { tid: Number(tid), name, cpuS: (Number(fields[11]) + Number(fields[12])) / TICKS_PER_S };
    }).sort((a, b) => b.cpuS - a.cpuS);
  }
  return [];
}

// The page compiles the core's module from its own script anew `cores` times; with each, its
// own thread and three workers (made from that module, as the page's are) generate the demo
// month's rota at the same time. The start stalls when the count stops moving for the time
// allowed.
const FRESH_CORES = `
  const count = arguments[0], st = window.__freshCores = { done: 0, error: null };
  const source = document.getElementById('core').textContent, month = document.getElementById('data').textContent;
  const instantiateFrom = (module) => ({ instantiateWasm(imports, done) {
    WebAssembly.instantiate(module, imports).then((i) => done(i, module));
    return {};
  } });
  const generate = (core) => {
    if (!core.generate(core.normalizeMonth(month), core.defaultRules()).includes('"last"')) throw new Error('no rota');
  };
  const worker = URL.createObjectURL(new Blob([source, \`
    self.onmessage = async (e) => {
      const module = e.data.module;
      const core = await self.createTolvenryCore({ instantiateWasm(imports, done) {
        WebAssembly.instantiate(module, imports).then((i) => done(i, module));
        return {};
      } });
      core.generate(core.normalizeMonth(e.data.month), core.defaultRules());
      self.postMessage('done');
    };\`], { type: 'text/javascript' }));
  (async () => {
    // The module's bytes, gzip-compressed and base64-encoded in the page's own element.
    const packed = Uint8Array.from(atob(document.getElementById('core-wasm').textContent.replace(/\\s+/g, '')), (c) => c.charCodeAt(0));
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    const bytes = new Uint8Array(await new Response(unpacked).arrayBuffer());
    for (let k = 0; k < count; k++) {
      const module = await WebAssembly.compile(bytes);
      const workers = Array.from({ length: 3 }, () => new Worker(worker));
      const answered = workers.map((w) => new Promise((ok) => { w.onmessage = ok; }));
      for (const w of workers) w.postMessage({ module, month });
      generate(await createTolvenryCore(instantiateFrom(module)));
      await Promise.all(answered);
      for (const w of workers) w.terminate();
      st.done++;
    }
  })().catch((e) => { st.error = String(e); });`;

async function freshCores(s, stillMs) {
  await s.run(FRESH_CORES, [cores]);
  let done = -1, moved = performance.now();
  for (;;) {
    const st = await Promise.race([s.run('return window.__freshCores'), new Promise((ok) => setTimeout(ok, stillMs))]);
    if (st?.error) throw Object.assign(new Error(st.error), { pageError: true });
    if (st?.done >= cores) return;
    if (st && st.done !== done) [done, moved] = [st.done, performance.now()];
    if (performance.now() - moved > stillMs) throw new Error(`the page stopped after ${done} of ${cores} fresh cores`);
    await new Promise((ok) => setTimeout(ok, 500));
  }
}

async function oneStart(n) {
  const xvfb = await startXvfb();
  const env = { ...process.env, DISPLAY: xvfb.display, LANG: 'C.UTF-8', ...freshHome(`starts-${process.pid}-${n}`) };
  delete env.WAYLAND_DISPLAY;
  const driver = await startDriver(env);
  const t0 = performance.now();
  const left = () => allowedS * 1000 - (performance.now() - t0);
  let pids = [];
  try {
    const s = await Promise.race([driver.open(), new Promise((_, fail) => setTimeout(() => fail(new Error('no session')), left()))]);
    await until(() => s.run('return document.body && document.body.dataset.ready === "1"'), 'the page start-up', left());
    const ms = performance.now() - t0;
    if (cores) await freshCores(s, allowedS * 1000);
    await s.close().catch(() => {});
    return { n, ms };
  } catch (e) {
    // The driver could not start the program at all, or the script failed: no stall of the
    // page, counted apart.
    if (/session not created/.test(e.message) || e.pageError) return { n, failed: true, ms: performance.now() - t0, why: e.message };
    pids = driver.programPids();
    const busy = webProcessThreads(pids).slice(0, 4).map((t) => `${t.name} ${t.cpuS.toFixed(1)} s`);
    return { n, stalled: true, ms: performance.now() - t0, why: e.message, busy };
  } finally {
    for (const pid of pids.length ? pids : driver.programPids()) try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ }
    driver.stop();
    xvfb.stop();
    try { rmSync(join(env.XDG_DATA_HOME, '..'), { recursive: true, force: true }); } catch { /* still being written */ }
  }
}

const results = [];
let next = 0;
await Promise.all(Array.from({ length: sideBySide }, async () => {
  while (next < starts) {
    const r = await oneStart(next++);
    results.push(r);
    console.log(r.failed ? `start ${r.n}: not started (${r.why})` : r.stalled
      ? `start ${r.n}: STALLED after ${(r.ms / 1000).toFixed(0)} s (${r.why}); web process threads: ${r.busy.join(', ') || 'none'}`
      : `start ${r.n}: ready in ${r.ms.toFixed(0)} ms`);
  }
}));
const stalls = results.filter((r) => r.stalled).length;
const failed = results.filter((r) => r.failed).length;
const ready = results.filter((r) => !r.stalled && !r.failed).map((r) => r.ms).sort((a, b) => a - b);
const median = ready.length ? ready[Math.floor(ready.length / 2)].toFixed(0) : '-';
console.log(`desktop starts: ${stalls} stalled of ${starts} (${sideBySide} side by side, ${allowedS} s allowed` +
  `${cores ? `, ${cores} fresh cores each` : ''})${failed ? `, ${failed} not started` : ''}; ` +
  `ready median ${median} ms, slowest ${ready.length ? ready.at(-1).toFixed(0) : '-'} ms`);
process.exitCode = stalls || failed ? 1 : 0;

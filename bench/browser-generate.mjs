// The generation as the page runs it: the WebAssembly core in Debian's Chromium, on the seed
// month with the default rules (the core's single-file script, on the page's thread). Prints
// each run's time and the median (goal: at most 100 ms).
//   node bench/browser-generate.mjs [runs]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serve, openPage, root } from '../tests/e2e/lib/browser.mjs';

const runs = Number(process.argv[2] || 9);
const server = await serve();
const browser = await launch();
try {
  const { page } = await openPage(browser, server.url);
  const coreText = readFileSync(join(root, 'build', 'wasm', 'wasm', 'tolvenry-core.js'), 'utf8');
  const result = await page.evaluate(async ({ runs, coreText }) => {
    const holder = {};
    new Function('self', coreText + '\nself.f = createTolvenryCore;')(holder);
    const core = await holder.f();
    const D = core.seedMonth(), R = core.defaultRules();
    const times = [], inner = [];
    let last = null;
    for (let i = 0; i < runs; i++) {
      const t0 = performance.now();
      const out = JSON.parse(core.generate(D, R));
      times.push(performance.now() - t0);
      inner.push(out.last.ms);
      last = out.last;
    }
    return { times, inner, cost: last.best.cost, evaluations: last.evaluations };
  }, { runs, coreText });
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log(`browser generation (wasm in Chromium), ${runs} runs: ${result.times.map((t) => t.toFixed(1)).join(' ')} ms`);
  console.log(`median ${median(result.times).toFixed(1)} ms (core's own ms: median ${median(result.inner)}), ` +
    `${result.evaluations} evaluations, cost ${result.cost}`);
} finally {
  await browser.close();
  await server.close();
}

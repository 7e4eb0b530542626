// The generation's search in a few web workers. The seeds are independent, so each worker
// runs a share of them with an instance of the core of its own, made from the module the page
// compiled; the core then puts the shares together exactly as one search would (same rota,
// same choice among equal costs). The stronger search's improvement runs are shared out the
// same way once the seeds are in. Workers start from the core's own script text as a blob, so
// this works from file://, in the desktop window and offline; where they cannot start (or one
// fails), the page searches on its own thread.
import { engine, EngineError, coreSource, compiledCore } from './engine.js';
import { coreBytes } from './core-module.js';

// Runs inside each worker after the core's script.
const GLUE = `
let core = null;
self.onmessage = async (e) => {
  const m = e.data;
  try {
    if (m.type === 'start') {
      const options = m.module ? { instantiateWasm(imports, done) {
        WebAssembly.instantiate(m.module, imports).then((i) => done(i, m.module), (err) => self.postMessage({ type: 'failed', message: String(err) }));
        return {};
      } } : { wasmBinary: m.bytes };
      core = await self.createTolvenryCore(options);
      self.postMessage({ type: 'ready' });
    } else if (m.type === 'part') {
      self.postMessage({ type: 'done', id: m.id, text: core.searchPart(m.data, m.rules, m.request) });
    }
  } catch (err) {
    self.postMessage({ type: 'failed', id: m.id, message: String(err && err.message || err) });
  }
};`;

const MAX_WORKERS = 4;
let pool = null;     // promise of the started workers ([] when there are none)
let ready = null;    // the started workers once they all are
let queue = Promise.resolve();
let nextId = 1;

function startOne(url, compiled) {
  return new Promise((resolve) => {
    let worker;
    try {
      worker = new Worker(url);
    } catch {
      resolve(null);
      return;
    }
    const give = (w) => {
      worker.onmessage = null;
      worker.onerror = null;
      if (!w) worker.terminate();
      resolve(w);
    };
    worker.onmessage = (e) => give(e.data.type === 'ready' ? worker : null);
    worker.onerror = () => give(null);
    try {
      worker.postMessage({ type: 'start', module: compiled });
    } catch {
      // A module that cannot be handed over: the worker compiles the core from its bytes.
      coreBytes().then((bytes) => worker.postMessage({ type: 'start', module: null, bytes }), () => give(null));
    }
  });
}

// Starts the workers once (the page calls this once its first rota is on the screen).
export function startWorkers() {
  if (pool) return pool;
  document.body.dataset.workers = '0';  // how many search beside the page
  const source = coreSource();
  const count = Math.max(1, Math.min(MAX_WORKERS, (navigator.hardwareConcurrency || 2) - 1));
  if (!source || typeof Worker !== 'function' || typeof Blob !== 'function') return (pool = Promise.resolve([]));
  let url;
  try {
    url = URL.createObjectURL(new Blob([source, GLUE], { type: 'text/javascript' }));
  } catch {
    return (pool = Promise.resolve([]));
  }
  const compiled = compiledCore();
  pool = Promise.all(Array.from({ length: count }, () => startOne(url, compiled))).then((ws) => {
    URL.revokeObjectURL(url);
    ready = ws.filter(Boolean);
    document.body.dataset.workers = String(ready.length);
    return ready;
  });
  return pool;
}

function ask(worker, data, rules, request) {
  return new Promise((resolve, reject) => {
    const id = nextId++;
    worker.onmessage = (e) => {
      const m = e.data;
      if (m.id !== id) return;
      worker.onmessage = null;
      if (m.type === 'done') resolve(JSON.parse(m.text));
      else reject(new Error(m.message));
    };
    worker.onerror = (e) => reject(new Error(e.message || '背景排班失敗'));
    worker.postMessage({ type: 'part', id, data, rules, request });
  });
}

// Parts [0, count) shared out in contiguous ranges, one per worker; their findings in order.
async function shareOut(workers, count, data, rules, request) {
  const n = Math.min(workers.length, count);
  const answers = await Promise.all(Array.from({ length: n }, (_, w) => {
    const from = Math.floor((count * w) / n), to = Math.floor((count * (w + 1)) / n);
    return ask(workers[w], data, rules, JSON.stringify({ ...request, from, to }));
  }));
  const found = [];
  let evaluations = 0;
  for (const a of answers) {
    if (a && typeof a.error === 'string') throw new EngineError(a.error, 'searchPart');
    found.push(...a.found);
    evaluations += a.evaluations;
  }
  return { found, evaluations };
}

async function searchInWorkers(workers, D, R) {
  const data = JSON.stringify(D), rules = JSON.stringify(R);
  const effort = engine.searchEffort(R);
  const seeds = await shareOut(workers, effort.seeds, data, rules, { part: 'seeds' });
  const improved = effort.improvements > 0
    ? await shareOut(workers, effort.improvements, data, rules, { part: 'improve', seeds: seeds.found })
    : { found: [], evaluations: 0 };
  return engine.generateFrom(D, R, { seeds: seeds.found, improved: improved.found,
    evaluations: seeds.evaluations + improved.evaluations });
}

// One generation's record, as engine.generate gives it, from the workers once they have
// started (until then, as where there are none, from the page's own core: the start-up's
// search does not wait for them, as a worker's first search, on code not yet compiled, is no
// faster). Generations run one after another.
export function generateInWorkers(D, R) {
  const run = queue.then(async () => {
    const workers = ready || [];
    if (!workers.length) return engine.generate(D, R);
    try {
      return await searchInWorkers(workers, D, R);
    } catch (e) {
      if (e && e.name === 'EngineError') throw e;
      // A worker that failed: the page searches alone from now on.
      for (const w of workers) w.terminate();
      pool = Promise.resolve((ready = []));
      return engine.generate(D, R);
    }
  });
  queue = run.catch(() => {});
  return run;
}

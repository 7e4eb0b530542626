// The engine bridge: loads the C++ core (compiled to WebAssembly) and exposes each facade
// function as engine.name(...args), taking and returning plain objects. A failure inside the
// core comes back as an error record, which the bridge raises as an EngineError.

export class EngineError extends Error {
  constructor(message, op) {
    super(message);
    this.name = 'EngineError';
    this.op = op;
  }
}

let core = null;

function isErrorRecord(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v) &&
    Object.keys(v).length === 1 && typeof v.error === 'string';
}

function call(name, args) {
  if (!core) throw new EngineError('核心尚未載入', name);
  const fn = core[name];
  if (typeof fn !== 'function') throw new EngineError('核心沒有這項功能：' + name, name);
  const text = fn(...args.map((a) => JSON.stringify(a === undefined ? null : a)));
  const out = JSON.parse(text);
  if (isErrorRecord(out)) throw new EngineError(out.error, name);
  return out;
}

// engine.normalizeMonth(obj), engine.readRules(obj), ...
export const engine = new Proxy(Object.create(null), {
  get(_, name) {
    if (typeof name !== 'string' || name === 'then') return undefined;
    return (...args) => call(name, args);
  },
});

// Loads the core once. `factory` is Emscripten's module factory (the global
// createTolvenryCore that the inlined core script defines on the page).
export async function loadEngine(factory = globalThis.createTolvenryCore) {
  if (core) return engine;
  if (typeof factory !== 'function') throw new EngineError('找不到排班核心', 'load');
  core = await factory();
  // Classic scripts loaded beside the app (ocr/ocr-parser) reach the core through this.
  globalThis.TolvenryEngine = engine;
  return engine;
}

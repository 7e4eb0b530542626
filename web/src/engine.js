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
let module = null;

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
  module = await compileEmbedded(coreSource());
  if (module) {
    let fail;
    const failed = new Promise((_, reject) => (fail = reject));
    core = await Promise.race([factory(instantiateWith(module, fail)), failed]);
  } else {
    core = await factory();
  }
  // Classic scripts loaded beside the app (ocr/ocr-parser) reach the core through this.
  globalThis.TolvenryEngine = engine;
  return engine;
}

// The text of the core's script on the page (the web workers start from it), or null.
export function coreSource() {
  const el = typeof document !== 'undefined' ? document.getElementById('core') : null;
  return el && el.textContent.includes('createTolvenryCore') ? el.textContent : null;
}

// The compiled core, shared by the page and its workers; null where it was not compiled here.
export const compiledCore = () => module;

// The single-file build carries the core's WebAssembly as a data address inside its script:
// compiled once here, every instance (the page's, each worker's) is made from the same module.
async function compileEmbedded(source) {
  const m = source && /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(source);
  if (!m) return null;
  try {
    const bin = atob(m[1]);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    return await WebAssembly.compile(bytes);
  } catch {
    return null;  // the core then compiles itself
  }
}

// Options for the core's factory that make its instance from a compiled module; `fail` hears
// of an instance that cannot be made.
export function instantiateWith(compiled, fail) {
  return {
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled), fail);
      return {};
    },
  };
}

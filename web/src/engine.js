// The engine bridge: loads the C++ core (compiled to WebAssembly) and exposes each facade
// function as engine.name(...args), taking and returning plain objects. A failure inside the
// core comes back as an error record, which the bridge raises as an EngineError.
import { startCoreCompile } from './core-module.js';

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

// The month the page holds goes to nearly every call; serialising it each time cost more than
// the calls (a month with many notes is hundreds of kilobytes). A held record's text is made
// once and made again only when one of its fields has been set anew (the page sets
// `warnDates` and `edits` of the month in place). The parts below its fields are frozen, so
// that a change deeper down, which this could not see, fails at once: the page replaces a part
// of a held record, it never edits one. The latest few records held are kept.
const HOLD = 2;
let held = [];  // { record, text, version, keys, values }: the fields as they were when `text` was made

function freezeDeep(v) {
  if (v === null || typeof v !== 'object' || Object.isFrozen(v)) return;
  Object.freeze(v);
  for (const k of Object.keys(v)) freezeDeep(v[k]);
}

// Holds `record` (the month; a file's record while it is checked and read) and returns it.
export function holdRecord(record) {
  if (record === null || typeof record !== 'object' || Array.isArray(record)) return record;
  for (const k of Object.keys(record)) freezeDeep(record[k]);
  held = [{ record, text: null, version: 0, keys: [], values: [] }, ...held.filter((h) => h.record !== record)].slice(0, HOLD);
  return record;
}

function fieldsUnchanged(h) {
  const keys = Object.keys(h.record);
  if (keys.length !== h.keys.length) return false;
  for (let i = 0; i < keys.length; i++) {
    if (keys[i] !== h.keys[i] || !Object.is(h.record[keys[i]], h.values[i])) return false;
  }
  return true;
}

// The JSON text of a record as the core takes it (undefined reads as null).
export function recordText(a) {
  if (a === undefined) return 'null';
  const h = held.find((x) => x.record === a);
  if (!h) return JSON.stringify(a);
  if (h.text === null || !fieldsUnchanged(h)) {
    // A field set anew is a part of the record too.
    for (const k of Object.keys(a)) freezeDeep(a[k]);
    h.keys = Object.keys(a);
    h.values = h.keys.map((k) => a[k]);
    h.text = JSON.stringify(a);
    h.version++;
  }
  return h.text;
}

// A number that changes whenever the text of held record `a` does (0 for a record not held):
// with the record's identity it names the record's content without comparing texts.
export function recordVersion(a) {
  recordText(a);
  const h = held.find((x) => x.record === a);
  return h ? h.version : 0;
}

function call(name, args) {
  if (!core) throw new EngineError('核心尚未載入', name);
  const fn = core[name];
  if (typeof fn !== 'function') throw new EngineError('核心沒有這項功能：' + name, name);
  const text = fn(...args.map(recordText));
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
// createTolvenryCore that the inlined core script defines on the page). On the page the core
// is made from the module compiled from the page's own bytes (core-module.js); elsewhere (node)
// the factory finds its WebAssembly itself.
export async function loadEngine(factory = globalThis.createTolvenryCore) {
  if (core) return engine;
  if (typeof factory !== 'function') throw new EngineError('找不到排班核心', 'load');
  module = await startCoreCompile();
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

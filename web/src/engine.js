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
// the calls (a month with many notes is hundreds of kilobytes), and so did copying its text into
// the core. So the core keeps a held record's text (keepText) and the calls pass its short
// handle instead. The text is made once; a record read from a text the page already has (a
// stored month, a result of the core) is held with that text and not serialised at all. When
// the page sets fields of the record anew (it sets `warnDates` and `edits` of the month in
// place), the calls pass the handle with just those fields, which the core sets in the kept
// record. The parts below its fields are frozen, so that a change deeper down, which this
// could not see, fails at once: the page replaces a part of a held record, it never edits one.
// The latest few records held are kept.
const HOLD = 2;
// { record, keys, values: the fields as last seen, version,
//   base, baseKeys, baseValues: the text kept in the core and the fields it holds, handle,
//   fields: the JSON text of the fields set anew since ('' for none), text: the whole text or null;
//   base null: not serialised yet }
let held = [];

// Each long result the core gave (a month, mostly), by the object read from it: its text and
// the number of the call; the core can keep the latest call's long result itself (keepResult).
const results = new WeakMap();
let calls = 0;
const LONG_TEXT = 16 * 1024;
const MARK = '\x01';

function freezeDeep(v) {
  if (v === null || typeof v !== 'object' || Object.isFrozen(v)) return;
  Object.freeze(v);
  for (const k of Object.keys(v)) freezeDeep(v[k]);
}

function fieldsOf(record) {
  const keys = Object.keys(record);
  return [keys, keys.map((k) => record[k])];
}

// The handle of a text no other held record keeps any more is dropped in the core.
function release(h) {
  if (h.handle && core && !held.some((x) => x !== h && x.handle === h.handle)) core.dropText(h.handle);
  h.handle = null;
}

function rebase(h, text) {
  release(h);
  h.base = h.text = text;
  h.baseKeys = h.keys;
  h.baseValues = h.values;
  h.fields = '';
}

// Holds `record` (the month; a file's record while it is checked and read) and returns it.
// `text`, when given, is the record's JSON text as the core reads it (the text it was read
// from); a record the core gave is held with the text it came in.
export function holdRecord(record, text) {
  if (record === null || typeof record !== 'object' || Array.isArray(record)) return record;
  for (const k of Object.keys(record)) freezeDeep(record[k]);
  let h = held.find((x) => x.record === record);
  if (!h) {
    const [keys, values] = fieldsOf(record);
    h = { record, keys, values, version: 1, handle: null, base: null };
    const result = text === undefined ? results.get(record) : undefined;
    // A record without a text is serialised at its first call.
    if (typeof text === 'string') rebase(h, text);
    else if (result) {
      rebase(h, result.text);
      // The result of the latest call: the core keeps what it made, with no copy nor reading.
      if (result.call === calls) h.handle = core.keepResult() || null;
    }
  }
  const kept = [h, ...held.filter((x) => x !== h)];
  held = kept.slice(0, HOLD);
  for (const x of kept.slice(HOLD)) release(x);
  return record;
}

// A copy of `record` with `fields` set (existing ones in their place, new ones last), held: a
// held record's copy goes to the core as the record's kept text with the fields set anew.
export function withFields(record, fields) {
  const next = { ...record, ...fields };
  const h = current(record);
  if (h && h.base !== null) {
    const [keys, values] = fieldsOf(next);
    const copy = { ...h, record: next, keys, values, version: 1 };
    const set = fieldsSetAnew(copy);
    if (set === null) Object.assign(copy, { base: null, handle: null });
    else Object.assign(copy, { fields: set === '{}' ? '' : set, text: set === '{}' ? copy.base : null });
    held = [copy, ...held];
  }
  return holdRecord(next);
}

// A held stand-in for a record that is still only text (a stored month, before the core has
// read it): calls take it as that text.
export function textRecord(text) {
  return holdRecord(Object.freeze({}), text);
}

function sameFields(keys, values, record) {
  const now = Object.keys(record);
  return now.length === keys.length && now.every((k, i) => k === keys[i] && Object.is(record[k], values[i]));
}

// The fields of h's record that differ from those of its kept text, as JSON text; null when a
// field was removed or moved, or holds what JSON leaves out (the text is then made anew).
function fieldsSetAnew(h) {
  const changed = {};
  for (let i = 0; i < h.keys.length; i++) {
    const k = h.keys[i], v = h.values[i];
    if (i < h.baseKeys.length && (k !== h.baseKeys[i])) return null;
    if (i < h.baseKeys.length && Object.is(v, h.baseValues[i])) continue;
    if (v === undefined || typeof v === 'function' || typeof v === 'symbol') return null;
    changed[k] = v;
  }
  return h.keys.length < h.baseKeys.length ? null : JSON.stringify(changed);
}

// The held entry of `a`, brought up to date with the fields set anew; undefined for a record
// not held.
function current(a) {
  const h = held.find((x) => x.record === a);
  if (!h || (h.base !== null && sameFields(h.keys, h.values, a))) return h;
  // A field set anew is a part of the record too.
  for (const k of Object.keys(a)) freezeDeep(a[k]);
  [h.keys, h.values] = fieldsOf(a);
  if (h.base === null) {
    rebase(h, JSON.stringify(a));
    return h;
  }
  h.version++;
  const fields = fieldsSetAnew(h);
  if (fields === null) rebase(h, JSON.stringify(a));
  else {
    h.fields = fields === '{}' ? '' : fields;
    h.text = h.fields ? null : h.base;
  }
  return h;
}

// The JSON text of a record as the core takes it (undefined reads as null).
export function recordText(a) {
  if (a === undefined) return 'null';
  const h = current(a);
  if (!h) return JSON.stringify(a);
  if (h.text === null) h.text = JSON.stringify(a);
  return h.text;
}

// What a call passes for `a`: for a held record the handle of its kept text (kept at its first
// call, shared by held records of the same text) and the fields set anew, else the text.
function argument(a) {
  if (a === undefined) return 'null';
  const h = current(a);
  if (!h) return JSON.stringify(a);
  if (!h.handle) {
    const same = held.find((x) => x.handle && x.base === h.base);
    h.handle = same ? same.handle : core.keepText(h.base);
  }
  return h.fields ? h.handle + MARK + h.fields : h.handle;
}

// A number that changes whenever the text of held record `a` does (0 for a record not held):
// with the record's identity it names the record's content without comparing texts.
export function recordVersion(a) {
  const h = current(a);
  return h ? h.version : 0;
}

function call(name, args) {
  if (!core) throw new EngineError('核心尚未載入', name);
  const fn = core[name];
  if (typeof fn !== 'function') throw new EngineError('核心沒有這項功能：' + name, name);
  const text = fn(...args.map(argument));
  calls++;
  const out = JSON.parse(text);
  if (isErrorRecord(out)) throw new EngineError(out.error, name);
  if (text.length >= LONG_TEXT && out !== null && typeof out === 'object') results.set(out, { text, call: calls });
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

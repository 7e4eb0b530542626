// The wasm core through the engine bridge, in node.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { engine, loadEngine, EngineError, holdRecord, recordText, textRecord, withFields } from '../../web/src/engine.js';
import { coreFactory } from './core.mjs';

const factory = coreFactory();
// The texts the bridge passes to the core, and the core itself, seen from outside the bridge.
const passed = [];
let raw = null;
await loadEngine(async () => {
  raw = await factory();
  return new Proxy(raw, {
    get(c, name) {
      const f = c[name];
      if (typeof f !== 'function') return f;
      return (...args) => {
        passed.push({ name, args });
        return f.apply(c, args);
      };
    },
  });
});

test('a month round-trips through the core with its key order and unknown keys', async () => {
  const seed = JSON.parse(await readFile(new URL('../../core/month/seed-month.json', import.meta.url), 'utf8'));
  seed.futureField = { kept: [1, 2] };
  seed.shifts = { S: seed.shifts.S, E: seed.shifts.E, L: seed.shifts.L, M: seed.shifts.M };
  const D = engine.normalizeMonth(seed);
  assert.equal(D.shop, 'Quorrin');
  assert.deepEqual(Object.keys(D.shifts), ['S', 'E', 'L', 'M']);
  assert.deepEqual(Object.keys(D.elig).slice(0, 4), ['E', 'L', 'M', 'S']);
  assert.deepEqual(D.futureField, { kept: [1, 2] });
  assert.equal(D.splitEnabled, true);
  assert.equal(D.notes['1/11'], '※寒假班開始');
  assert.deepEqual(engine.normalizeMonth(D), D);
});

test('the wasm core answers bad records with error records, never an abort', () => {
  const format = '資料格式不符：需含 persons、dates、shifts、elig、demand 等欄位';
  for (const bad of [null, [], 'text', { persons: 'Ann', dates: [], shifts: {}, elig: {}, demand: {} }]) {
    assert.throws(() => engine.normalizeMonth(bad), (e) => e instanceof EngineError && e.message === format);
  }
  const weird = { persons: [1, null], dates: ['1/1', 5], wd: 3, shifts: { E: { hours: 'x' }, Z: 1 },
    elig: { E: [] }, demand: { 0: ['Q'], 1: 'E' }, holidays: {}, splitDate: [] };
  const D = engine.normalizeMonth(weird);
  const days = engine.monthDays(D, engine.defaultRules());
  assert.equal(days.length, 2);
  assert.equal(days[0].shifts.E.hours, 0);
  // The core keeps working after refusals.
  assert.equal(engine.seedMonth().persons.length, 6);
});

test('malformed JSON text reaching the core is reported with the parser message', async () => {
  const m = await factory();
  const r = JSON.parse(m.normalizeMonth('{"persons": ['));
  assert.match(r.error, /^JSON 格式錯誤：/);
});

test('rules records through the core', () => {
  const r = engine.readRules({ maxConsec: 5, custom: [{ type: 'sameShiftStreak', params: { personAny: 'Vessa' } }] });
  assert.equal(r.maxConsec, 5);
  assert.equal(r.custom.length, 2);
  assert.equal(r.custom[0].params.person, 'Vessa');
  assert.equal(r.custom[1].id, 'def-long');
  const rule = engine.newCustom('hoursRange', engine.seedMonth(), { nowMs: 1700000000000, random: 7 });
  assert.equal(rule.id, 'c17000000000007');
  assert.deepEqual(rule.params, { person: 'Oskel', min: 1, max: 100, hard: false });
});

// A month of many notes, as the page holds it: serialised once, and each call still sees the
// month as it stands.
test('a held record: fields set anew reach the core, parts below them cannot be changed in place', () => {
  const heavy = (shop) => {
    const D = engine.seedMonth();
    D.shop = shop;
    D.notes = Object.fromEntries(Array.from({ length: 3000 }, (_, i) => ['n' + i, 'x']));
    return D;
  };
  const A = holdRecord(heavy('A'));
  const B = holdRecord(heavy('B'));
  assert.equal(recordText(A), JSON.stringify(A));
  // Two held records in turns, each with its own text.
  for (let round = 0; round < 2; round++) {
    assert.equal(engine.headerView(A).shopLabel, '· A');
    assert.equal(engine.headerView(B).shopLabel, '· B');
  }
  // Fields set anew, added or removed are seen at the next call.
  const cases = [
    [(D) => { D.shop = 'C'; }, (D) => assert.equal(engine.headerView(D).shopLabel, '· C')],
    [(D) => { D.month = '117年3月'; }, (D) => assert.equal(engine.headerView(D).roc, 117)],
    [(D) => { D.warnDates = { '1/2': ['x'] }; }, (D) => assert.deepEqual(engine.normalizeMonth(D).warnDates, { '1/2': ['x'] })],
    [(D) => { delete D.shop; }, (D) => assert.equal(engine.headerView(D).shopLabel, '')],
    [(D) => { D.shop = 'C'; D.shop = 'A'; }, (D) => assert.equal(engine.headerView(D).shopLabel, '· A')],
  ];
  for (const [change, check] of cases) {
    change(A);
    check(A);
    assert.equal(recordText(A), JSON.stringify(A));
  }
  // The fields' own parts, also those of a field set anew, are frozen.
  A.edits = { cells: { a: 1 } };
  engine.headerView(A);
  for (const change of [() => { A.notes.n0 = 'y'; }, () => { A.persons.push('Z'); }, () => { A.edits.cells.a = 2; },
    () => { B.shiftsW = null; B.dates[0] = '1/9'; }]) {
    assert.throws(change, TypeError);
  }
  assert.equal(engine.normalizeMonth(A).notes.n0, 'x');
  // A record not held is serialised afresh at every call, deep changes and all.
  const free = heavy('F');
  assert.equal(engine.headerView(free).shopLabel, '· F');
  free.notes.n0 = 'changed';
  assert.equal(engine.normalizeMonth(free).notes.n0, 'changed');
});

// A month the core gave, or a stored text, is held with its own text: the core keeps it and the
// calls pass a handle with the fields set anew since, never the month again.
test('a held record goes to the core as a handle and the fields set anew', async () => {
  const seed = JSON.parse(await readFile(new URL('../../core/month/seed-month.json', import.meta.url), 'utf8'));
  const text = JSON.stringify({ ...seed, notes: Object.fromEntries(Array.from({ length: 3000 }, (_, i) => ['n' + i, 'x'])) });
  const stored = textRecord(text);
  passed.length = 0;
  const A = holdRecord(engine.normalizeMonth(stored));
  engine.headerView(A);
  // The stored text crossed once; the core kept the month it gave back without a copy.
  assert.deepEqual(passed.map((p) => p.name).filter((n) => n !== 'dropText'), ['keepText', 'normalizeMonth', 'keepResult', 'headerView']);
  const plain = () => JSON.parse(JSON.stringify(A));
  assert.equal(recordText(A), JSON.stringify(A));
  const longest = () => Math.max(...passed.filter((p) => p.name !== 'keepText').flatMap((p) => p.args.map((a) => a.length)));
  const keeps = () => passed.filter((p) => p.name === 'keepText').length;
  // Each held text crosses once; the changes below are each checked against the month as plain text.
  const cases = [
    ['a field set anew', (D) => { D.warnDates = { '1/3': ['x'] }; }],
    ['the same field again', (D) => { D.warnDates = { '1/4': ['y'] }; }],
    ['a field added', (D) => { D.edits = { cells: {} }; }],
    ['a field set back', (D) => { D.warnDates = {}; }],
    ['a field removed', (D) => { delete D.edits; }],
    ['a field left undefined', (D) => { D.shop = undefined; }],
  ];
  for (const [what, change] of cases) {
    const before = keeps();
    change(A);
    passed.length = 0;
    const view = engine.normalizeMonth(A);
    assert.deepEqual(view, engine.normalizeMonth(plain()), what);
    assert.deepEqual(engine.headerView(A), engine.headerView(plain()), what);
    assert.equal(recordText(A), JSON.stringify(A), what);
    passed.length = 0;
    engine.headerView(A);
    engine.monthDays(A, engine.defaultRules());
    assert.ok(longest() < 1000, what + ': passed ' + longest());
    assert.ok(keeps() - before <= 1, what);
  }
  // A copy with fields set goes as the same kept text with its own fields; the original stays.
  const before = keeps();
  const copy = withFields(A, { staffRules: { Oskel: { rest: [3] } }, shop: 'Z' });
  const expected = [engine.normalizeMonth(JSON.parse(JSON.stringify(copy))), engine.headerView(plain()).shopLabel];
  passed.length = 0;
  assert.deepEqual(engine.normalizeMonth(copy), expected[0]);
  assert.equal(engine.headerView(A).shopLabel, expected[1]);
  assert.equal(engine.headerView(copy).shopLabel, '· Z');
  assert.equal(recordText(copy), JSON.stringify({ ...A, staffRules: { Oskel: { rest: [3] } }, shop: 'Z' }));
  assert.ok(longest() < 1000 && keeps() === before, 'passed ' + longest());
  assert.throws(() => { copy.staffRules.Oskel.rest.push(4); }, TypeError);
  // A handle that no held record uses any more is dropped in the core.
  passed.length = 0;
  engine.headerView(A);
  const handle = passed[0].args[0];
  holdRecord(engine.seedMonth());
  holdRecord(engine.seedMonth());
  assert.match(JSON.parse(raw.headerView(handle)).error, /^JSON 格式錯誤/);
  // A stored text that is no month is refused as the text itself would be.
  assert.throws(() => engine.checkMonth(textRecord('{"persons": [')), (e) => e instanceof EngineError && /^JSON 格式錯誤/.test(e.message));
});

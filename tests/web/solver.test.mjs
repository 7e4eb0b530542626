// The scheduling engine through the bridge: the generation record the page reads, and the same
// rota from the WebAssembly core as from the native command-line tool.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { engine, loadEngine } from '../../web/src/engine.js';
import { coreFactory } from './core.mjs';

await loadEngine(coreFactory());
const cli = new URL('../../build/native/cli/tolvenry-cli', import.meta.url).pathname;
const work = mkdtempSync(path.join(tmpdir(), 'tolvenry-solver-'));

function nativeSolve(D, R, args = []) {
  const data = path.join(work, 'data.json');
  const rules = path.join(work, 'rules.json');
  writeFileSync(data, JSON.stringify(D));
  writeFileSync(rules, JSON.stringify({ rules: R }));
  return JSON.parse(execFileSync(cli, ['solve', '--data', data, '--rules', rules, '--format', 'json', ...args], { encoding: 'utf8' }));
}

// A small deterministic generator (not the engine's) for varied months.
function lcg(seed) {
  let s = seed >>> 0;
  return () => ((s = (Math.imul(s, 1664525) + 1013904223) >>> 0) / 4294967296);
}

function randomMonth(seed) {
  const r = lcg(seed);
  const n = 2 + Math.floor(r() * 6), days = 7 + Math.floor(r() * 22);
  const persons = Array.from({ length: n }, (_, i) => (i === 0 ? 'Oskel' : i === 1 ? 'Vessa' : 'P' + i));
  const wd = ['日', '一', '二', '三', '四', '五', '六'];
  const start = Math.floor(r() * 7);
  const D = {
    persons, dates: [], wd: [], shifts: {
      E: { label: '早', hours: 7.5 }, L: { label: '晚', hours: 8 }, M: { label: '支援早', hours: 4.5 }, S: { label: '支援晚', hours: 5 },
    }, elig: { E: {}, L: {}, M: {}, S: {} }, demand: {}, e16: [1, 3],
  };
  for (let d = 0; d < days; d++) {
    D.dates.push('3/' + (d + 1));
    D.wd.push(wd[(start + d) % 7]);
    D.demand[d] = ['E', 'L', 'M', 'S'].filter(() => r() < 0.7);
  }
  for (const c of ['E', 'L', 'M', 'S'])
    for (const p of persons) D.elig[c][p] = [...Array(days).keys()].filter(() => r() < 0.6);
  return engine.normalizeMonth(D);
}

test('a generation of the seed month gives the record the page reads', () => {
  const D = engine.seedMonth();
  const g = engine.generate(D, engine.defaultRules());
  const { model, best, grid, ms } = g.last;
  assert.deepEqual(model.P, D.persons);
  assert.equal(model.slots.length, 99);
  assert.deepEqual(model.slots[0], { d: 0, sh: 'E', shCode: 0, isCore: true });
  assert.deepEqual(model.weeks, [[0, 2], [3, 9], [10, 16], [17, 23], [24, 30]]);
  assert.equal(model.minPossibleUnfilled, 6);
  assert.equal(best.assign.length, 99);
  assert.ok(best.unfilled >= 6);
  assert.equal(best.totals.length, 6);
  assert.equal(grid.length, 6);
  assert.equal(grid[0].length, 31);
  assert.ok(Number.isInteger(ms) && ms >= 0);
  // The unfilled slots are warned about on their dates, the data warnings kept first.
  for (const [k, s] of model.slots.entries()) {
    if (best.assign[k] !== -1) continue;
    const list = g.warnDates[D.dates[s.d]];
    assert.ok(list && list.length > 0, D.dates[s.d]);
  }
  assert.equal(g.warnDates['1/2'][0], '需 2 個班次、只有 1 人可排');
  // The same call again gives the same rota.
  assert.deepEqual(engine.generate(D, engine.defaultRules()).last.best, best);
});

test('the native and the WebAssembly cores give the same rota', () => {
  const D = engine.seedMonth();
  const R = engine.defaultRules();
  const wasm = engine.generate(D, R).last;
  const native = nativeSolve(D, R);
  assert.deepEqual(native.assign, wasm.best.assign);
  assert.equal(native.eval.cost, wasm.best.cost);
  assert.deepEqual(native.grid, wasm.grid);
  for (let seed = 1; seed <= 4; seed++) {
    const M = randomMonth(seed);
    const rules = engine.defaultRules();
    rules.balance = seed % 2 === 0;
    const w = engine.solve(M, rules, { seeds: 2, iters: 4000 }).last;
    const n = nativeSolve(M, rules, ['--seeds', '2', '--iters', '4000']);
    assert.deepEqual(n.assign, w.best.assign, `month ${seed}`);
    assert.equal(n.eval.cost, w.best.cost, `month ${seed}`);
  }
});

test('the search effort follows the enabled streak rules', () => {
  const R = engine.defaultRules();
  assert.deepEqual(engine.searchEffort(R), { seeds: 8, iters: 35000, search: 'standard', improvements: 0 });
  for (const r of R.custom) r.enabled = false;
  assert.deepEqual(engine.searchEffort(R), { seeds: 5, iters: 25000, search: 'standard', improvements: 0 });
  delete R.custom[0].enabled;
  assert.deepEqual(engine.searchEffort(R), { seeds: 8, iters: 35000, search: 'standard', improvements: 0 });
});

// The standard search's rotas on the seed month and on its cloned 12-, 24- and 48-person
// rosters (scripts/scale-month.mjs) stay exactly those recorded in tests/data/scaled-rotas.json,
// from the WebAssembly core and from the native command-line tool alike.
//
// TOLVENRY_RECORD_ROTAS=1 rewrites the file from the current WebAssembly core instead of
// comparing; do that only when a change of the rota is intended.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { engine, loadEngine } from '../../web/src/engine.js';
import { scaleMonth } from '../../scripts/scale-month.mjs';
import { coreFactory } from './core.mjs';

await loadEngine(coreFactory());
const file = new URL('../data/scaled-rotas.json', import.meta.url);
const cli = new URL('../../build/native/cli/tolvenry-cli', import.meta.url).pathname;
const work = mkdtempSync(path.join(tmpdir(), 'tolvenry-rotas-'));

const seed = JSON.parse(readFileSync(new URL('../../core/month/seed-month.json', import.meta.url), 'utf8'));
const rosters = [6, 12, 24, 48];
const monthOf = (n) => engine.normalizeMonth(scaleMonth(seed, n));

function nativeSolve(D) {
  const data = path.join(work, 'data.json');
  writeFileSync(data, JSON.stringify(D));
  return JSON.parse(execFileSync(cli, ['solve', '--data', data, '--format', 'json', '--threads', '4'], { encoding: 'utf8' }));
}

const pick = (best) => ({ assign: best.assign, cost: best.cost, hard: best.hard, unfilled: best.unfilled });

if (process.env.TOLVENRY_RECORD_ROTAS) {
  const out = {};
  for (const n of rosters) out[n] = pick(engine.generate(monthOf(n), engine.defaultRules()).last.best);
  writeFileSync(file, '{' + rosters.map((n) => JSON.stringify(String(n)) + ': ' + JSON.stringify(out[n])).join(',\n ') + '}\n');
  test('recorded', { skip: 'rotas recorded' }, () => {});
} else {
  const want = JSON.parse(readFileSync(file, 'utf8'));
  test('the generation keeps its rota at every roster size, in the page core and natively', () => {
    for (const n of rosters) {
      const D = monthOf(n);
      assert.equal(D.persons.length, n);
      assert.deepEqual(pick(engine.generate(D, engine.defaultRules()).last.best), want[n], `${n} persons, page core`);
      const native = nativeSolve(D);
      assert.deepEqual(pick({ assign: native.assign, ...native.eval }), want[n], `${n} persons, native`);
    }
  });
}

// The demo month gives the same rota, figures, checks, CSV and stored record as the build
// before the shop's own settings existed (golden/demo-month.json was written by that build).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { engine, loadEngine } from '../../web/src/engine.js';
import { coreFactory } from './core.mjs';

await loadEngine(coreFactory());
const golden = JSON.parse(await readFile(new URL('./golden/demo-month.json', import.meta.url), 'utf8'));

const stored = {
  default: {},
  blackOff: { vessaBlackRest: false, vessaEarlyCap: 1 },
  noCutoff: { noSupportFrom25: true, cutoffDate: '' },
};

function outputs(D0, rulesStored) {
  const rules = engine.readRules(rulesStored);
  const D = structuredClone(D0);
  const g = engine.generate(D, rules);
  D.warnDates = g.warnDates;
  const last = g.last;
  delete last.ms;
  delete last.evaluations;
  return {
    data: D, rulesRead: rules, grid: last.grid, best: last.best,
    view: engine.scheduleView(D, rules, last, 25), csv: engine.csvExport(D, last),
    cells: D.persons.map((p) => [25, 3, 0].map((d) => engine.dataCell(D, rules, p, d))),
  };
}

test('the demo month and records of the earlier shape give the earlier outputs', () => {
  const seed = engine.seedMonth();
  for (const [name, rules] of Object.entries(stored)) {
    const want = golden['jan.' + name];
    const got = outputs(seed, rules);
    for (const key of Object.keys(want)) assert.deepEqual(got[key], want[key], `${name}: ${key}`);
  }
});

test('in another month only the cutoff check changes: 1/25 is not one of its dates', () => {
  const feb = engine.switchYearMonth(engine.seedMonth(), 116, 2, engine.defaultRules(), { nowMs: 1 }, null).data;
  const want = structuredClone(golden['feb.default']);
  const got = outputs(feb, {});
  assert.equal(want.view.checks[2].title, '1/25 起不排支援班');
  assert.equal(want.view.checks[2].detail, '1/25 起只有早班與晚班');
  want.view.checks[2].detail = '本月沒有 1/25，此規則不適用';
  for (const key of Object.keys(want)) assert.deepEqual(got[key], want[key], key);
});

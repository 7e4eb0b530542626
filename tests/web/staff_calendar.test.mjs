// The staff and calendar operations through the engine bridge, as the page calls them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { engine, loadEngine, EngineError } from '../../web/src/engine.js';
import { coreFactory } from './core.mjs';

await loadEngine(coreFactory());
const clock = { nowMs: 1700000000000 };

test('a month switch through the bridge returns the new month and leaves the old one alone', () => {
  const D = engine.seedMonth();
  const before = JSON.stringify(D);
  const r = engine.switchYearMonth(D, 116, 2, engine.defaultRules(), clock, null);
  assert.equal(JSON.stringify(D), before);
  assert.equal(r.monthText, '116年2月');
  assert.equal(r.holidayCount, 8);
  assert.equal(r.data.dates.length, 28);
  assert.equal(r.data.wd[0], '一');
  assert.equal(r.data.splitDate, '2/11');
  for (const [roc, month] of [[116, 13], [0, 1], [-3, 2], [8089, 1]]) {
    assert.throws(() => engine.switchYearMonth(D, roc, month, engine.defaultRules(), clock, null),
      (e) => e instanceof EngineError && e.message.includes('民國年需為 1–8088'), `${roc}/${month}`);
  }
  assert.deepEqual(engine.twHolidaysFor(2028, 2), ['2/28']);
  assert.deepEqual(engine.parseRocYearMonth('120年10月'), { roc: 120, west: 2031, month: 10 });
});

test('the staff view stores the shown rule and edits come back as whole months', () => {
  const seed = engine.seedMonth();
  const { set, view } = engine.staffView(seed, '', clock);
  assert.deepEqual(Object.keys(set), ['staffRules']);
  const data = { ...seed, ...set };
  assert.equal(view.selected, 'Oskel');
  assert.deepEqual(data.staffRules.Oskel.before['二'], ['E', 'M']);
  assert.deepEqual(view.editor.tables.map((t) => t.title), ['1/10（含）前', '1/10（不含）後（寒假班）']);
  // Shown again, the month holding the rule is not sent back, and the view is the same.
  const again = engine.staffView(data, '', clock);
  assert.equal(again.set, null);
  assert.deepEqual(again.view, view);
  // Another person's rule is not held yet: the rules come back with it stored, Oskel's kept.
  const other = engine.staffView(data, 'Vessa', clock);
  assert.deepEqual(other.set.staffRules.Oskel, data.staffRules.Oskel);
  assert.equal(other.view.selected, 'Vessa');
  assert.deepEqual(other.set.staffRules.Vessa, other.view.editor.rule);
  const edited = engine.staffEdit(data, { op: 'toggleRest', person: 'Oskel', day: 3 }, clock);
  assert.deepEqual(edited.staffRules.Oskel.rest, [3]);
  assert.deepEqual(edited.elig.E.Oskel, data.elig.E.Oskel);  // only an apply rewrites the lists
  const applied = engine.applyStaffRules(edited, ['Oskel'], engine.defaultRules(), clock);
  assert.ok(!applied.avail.Oskel.includes(3));
  assert.throws(() => engine.staffEdit(data, { op: 'nope' }, clock), EngineError);
});

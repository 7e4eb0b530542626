// OcrParser (web/ocr/ocr-parser.js) on the wasm core, as the import tab uses it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { engine, loadEngine } from '../../web/src/engine.js';
import { coreFactory } from './core.mjs';

const root = join(fileURLToPath(new URL('.', import.meta.url)), '..', '..');
const shared = [process.env.TOLVENRY_SHARED, join(root, '..', 'shared'), '/work/shared'].find((p) => p && existsSync(join(p, 'fixtures')));
const shots = join(shared, 'fixtures', 'chat-screenshots');

await loadEngine(coreFactory());
const { OcrParser } = await import('../../web/ocr/ocr-parser.js');

test('the engine bridge publishes itself for the classic scripts', () => {
  assert.equal(globalThis.TolvenryEngine, engine);
  assert.equal(globalThis.OcrParser, OcrParser);
});

test('a whole comment of a screenshot becomes one message with its calendar', async () => {
  const text = await readFile(join(shots, 'd01.txt'), 'utf8');
  const opts = { month: 1, year: 2027 };
  const [b, ...more] = OcrParser.parseText(text, opts);
  assert.equal(more.length, 0);
  assert.equal(b.name, '李佳穎');
  assert.deepEqual(b.rest.map((r) => `${r.m}/${r.d}`), ['1/3', '1/4', '1/17', '1/18']);
  assert.deepEqual(b.onlySupport, [{ m: 1, d: 12 }, { m: 1, d: 13 }]);
  assert.deepEqual(b.cutoff, { m: 1, d: 10 });
  assert.deepEqual(b.patterns.before['5'], { allowed: ['M', 'S'], note: '可支援' });
  assert.deepEqual(Object.keys(b.patterns.after), ['1', '2', '3', '4', '5']);
  const cal = OcrParser.buildPerDate(b, opts);
  assert.equal(Object.keys(cal).length, 31);
  assert.deepEqual(cal['3'], { type: 'rest', shifts: [], black: false, note: '' });
  // 1/6 is a black-rest Wednesday before the cutoff: its row allows only support-late.
  assert.deepEqual(cal['6'], { type: 'ok', shifts: ['S'], black: true, note: '' });
  // 1/10 is a Sunday, the last day before: "沒人可以排".
  assert.deepEqual(cal['10'], { type: 'x', shifts: [], black: false, note: '沒人可以排' });
  assert.match(OcrParser.summarize(b), /^休：1\/3、1\/4、1\/17、1\/18　黑休：/);
});

test('every export answers odd input without failing', () => {
  assert.deepEqual(OcrParser.parseText(undefined), []);
  assert.deepEqual(OcrParser.parseText('\ud800休:1\udfff'), OcrParser.parseText('\ufffd休:1\ufffd'));
  assert.equal(OcrParser.parseText('休:3', { month: 2 })[0].rest[0].m, 2);
  assert.equal(OcrParser.cleanLine('>»休 ： 1（x）～2 '), '休:1(x)-2');
  assert.deepEqual(OcrParser.extractDates('26-29', 1).map((r) => r.d), [26, 27, 28, 29]);
  const row = OcrParser.parseRowBody('X早 X晚(可支援)');
  assert.deepEqual(OcrParser.computeAllowed(row), ['M', 'S']);
  assert.deepEqual(OcrParser.computeAllowed(row, { 支援早: ['M'] }), ['M']);
  assert.equal(OcrParser.suggestPerson('2Jason', ['Jay', 'Jason']), 'Jason');
  assert.equal(OcrParser.suggestPerson('', ['Jason']), '');
  assert.equal(OcrParser.lcsLen('郭欣怡', '欣怡'), 2);
  const m = OcrParser.DEFAULT_SHIFT_MAP;
  m['早'].push('Z');
  assert.deepEqual(OcrParser.DEFAULT_SHIFT_MAP['早'], ['E', 'M']);
});

test('a full import parse joins overlapping screenshots, maps names, keeps hand choices by uid and adopts per person', async () => {
  const images = await Promise.all(['d01', 'd02'].map(async (id) => ({
    id, name: id + '.png', status: 'done', text: await readFile(join(shots, id + '.txt'), 'utf8'),
  })));
  images.push({ id: 'x', name: 'x.png', status: 'error', text: '休:1' });
  const persons = ['李佳穎', 'Jason', '楊子萱'];
  const opts = engine.impOpts({ month: 1, year: 2027, cutoff: { m: 1, d: 10 }, shiftMap: null }, engine.seedMonth());
  let r = engine.impReparse({ images, previous: [], aliases: {}, persons, opts });
  assert.deepEqual(r.warnings, []);
  assert.deepEqual(r.silent, []);
  // 李佳穎's comment runs from d01 into d02: one message, with all of its "after" rows.
  assert.deepEqual(r.blocks.map((b) => [b.uid, b.person, b.adopt]),
    [['d01#0', '李佳穎', true], ['d02#0', 'Jason', true], ['d02#1', '楊子萱', true]]);
  assert.deepEqual(Object.keys(r.blocks[0].patterns.after), ['0', '1', '2', '3', '4', '5', '6']);
  assert.deepEqual(r.blocks[0].perDate['16'], { type: 'ok', shifts: ['E', 'L'], black: false, note: '' });
  assert.deepEqual(r.blocks[0].perDate['17'].type, 'rest');
  // 楊子萱's comment is cut off by the end of d02: the days it does not reach are kept.
  assert.equal(r.blocks[2].cut, true);
  assert.equal(r.blocks[2].perDate['12'].type, 'keep');
  // A person chosen by hand stays with the message's uid through the next parse.
  const prev = r.blocks.map((b) => (b.uid === 'd02#0' ? { ...b, person: '楊子萱', manual: true } : b));
  r = engine.impReparse({ images, previous: prev, aliases: {}, persons, opts });
  assert.deepEqual(r.blocks.map((b) => [b.person, b.adopt]), [['李佳穎', true], ['楊子萱', false], ['楊子萱', true]]);
});

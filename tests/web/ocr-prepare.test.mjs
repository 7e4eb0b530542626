// The geometry and grey mapping of the screenshot preparation before recognition.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cropRect, targetSize, greyOf, preprocess } from '../../web/ocr/ocr-engine.js';

test('tall screenshots are cropped to the message column and scaled', () => {
  const cases = [
    // w, h, crop, target
    [1080, 2340, { x: 140, y: 234, w: 821, h: 1942 }, { w: 1200, h: 2838 }],
    [1440, 3200, { x: 187, y: 320, w: 1094, h: 2656 }, { w: 1368, h: 3320 }],
    [750, 1334, { x: 98, y: 133, w: 570, h: 1107 }, { w: 1026, h: 1993 }],
    [1200, 1200, { x: 0, y: 0, w: 1200, h: 1200 }, { w: 1500, h: 1500 }], // square: not cropped
    [600, 400, { x: 0, y: 0, w: 600, h: 400 }, { w: 1080, h: 720 }], // capped at 1.8
    [900, 500, { x: 0, y: 0, w: 900, h: 500 }, { w: 1125, h: 625 }],
    [899, 500, { x: 0, y: 0, w: 899, h: 500 }, { w: 1200, h: 667 }],
  ];
  for (const [w, h, crop, size] of cases) {
    assert.deepEqual(cropRect(w, h), crop, `${w}x${h}`);
    assert.deepEqual(targetSize(crop), size, `${w}x${h}`);
  }
});

test('grey stretch: light to white, dark to black, the band between stretched', () => {
  for (const [luma, grey] of [[225, 255], [240, 255], [85, 0], [10, 0], [155, 128], [120, 64], [224.9, 255]]) {
    assert.equal(greyOf(luma), grey, String(luma));
  }
});

test('without a page document the source is used unchanged', async () => {
  const src = { any: 'thing' };
  assert.equal(await preprocess(src), src);
});

// The geometry and grey mapping of the screenshot preparation before recognition.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cropRect, targetSize, greyOf, preprocess, whitenAvatars } from '../../web/ocr/ocr-engine.js';

test('tall screenshots keep their left edge, lose bars and icons, and come to about 1200 px wide', () => {
  const cases = [
    // w, h, crop, target
    [1080, 2340, { x: 0, y: 234, w: 961, h: 1942 }, { w: 1200, h: 2425 }],
    [1440, 3200, { x: 0, y: 320, w: 1282, h: 2656 }, { w: 1200, h: 2486 }], // wide crops shrink
    [750, 1334, { x: 0, y: 133, w: 668, h: 1107 }, { w: 1200, h: 1989 }],
    [540, 1170, { x: 0, y: 117, w: 481, h: 971 }, { w: 866, h: 1748 }], // capped at 1.8
    [1200, 1200, { x: 0, y: 0, w: 1200, h: 1200 }, { w: 1200, h: 1200 }], // square: not cropped
    [600, 400, { x: 0, y: 0, w: 600, h: 400 }, { w: 1080, h: 720 }],
    [900, 500, { x: 0, y: 0, w: 900, h: 500 }, { w: 1200, h: 667 }],
  ];
  for (const [w, h, crop, size] of cases) {
    assert.deepEqual(cropRect(w, h), crop, `${w}x${h}`);
    assert.deepEqual(targetSize(crop), size, `${w}x${h}`);
  }
});

test('grey stretch: the chat\'s pale greys to black, light greys to white, the band between stretched', () => {
  for (const [luma, grey] of [[230, 255], [240, 255], [229.9, 255], [165, 0], [145, 0], [10, 0], [198, 129], [180, 59]]) {
    assert.equal(greyOf(luma), grey, String(luma));
  }
});

test('avatar blobs in the left column are painted out, text lines there are kept', () => {
  // A 100 x 60 RGBA image, screen width 100: an avatar 10 rows tall and a text line 3 rows
  // tall in the left column, and text right of the column.
  const W = 100;
  const H = 60;
  const data = new Uint8ClampedArray(W * H * 4).fill(255);
  const ink = (x0, x1, y0, y1) => {
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) data.fill(0, (y * W + x) * 4, (y * W + x) * 4 + 3);
  };
  ink(2, 12, 5, 15); // avatar
  ink(3, 9, 30, 33); // "留言 4"
  ink(20, 60, 8, 11); // a name right of the column
  whitenAvatars(data, W, H, 0, 100);
  const at = (x, y) => data[(y * W + x) * 4];
  assert.equal(at(5, 10), 255, 'avatar painted out');
  assert.equal(at(5, 31), 0, 'short text line kept');
  assert.equal(at(30, 9), 0, 'text right of the column kept');
});

test('without a page document the source is used unchanged', async () => {
  const src = { any: 'thing' };
  assert.equal(await preprocess(src), src);
});

// The geometry and grey mapping of the screenshot preparation before recognition.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cropRect, targetSize, greyOf, preprocess, whitenAvatars, doubtfulLines } from '../../web/ocr/ocr-engine.js';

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

test('avatar blobs at the left edge are painted out; text beside them and short lines there stay', () => {
  // A 100 x 60 RGBA image, screen width 100: an avatar 10 rows tall, a name beside it after a
  // blank gap (its first letter still inside the first fifth of the width), and a text line
  // 3 rows tall at the left edge.
  const W = 100;
  const H = 60;
  const data = new Uint8ClampedArray(W * H * 4).fill(255);
  const ink = (x0, x1, y0, y1) => {
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) data.fill(0, (y * W + x) * 4, (y * W + x) * 4 + 3);
  };
  ink(2, 12, 5, 15); // avatar
  ink(15, 60, 6, 9); // the name beside it
  ink(3, 9, 30, 33); // "留言 4"
  whitenAvatars(data, W, H, 0, 100);
  const at = (x, y) => data[(y * W + x) * 4];
  assert.equal(at(5, 10), 255, 'avatar painted out');
  assert.equal(at(15, 7), 0, 'the name beside it kept from its first column');
  assert.equal(at(5, 31), 0, 'short text line kept');
});

test('without a page document the source is used unchanged', async () => {
  const src = { any: 'thing' };
  assert.equal(await preprocess(src), src);
});

test('doubtful lines: a word of low confidence, not a mere circle or cross, makes its line doubtful', () => {
  // level, page, block, paragraph, line, word, left, top, width, height, confidence, text
  const w = (line, conf, text) => ['5', '1', '1', '1', String(line), '1', '0', '0', '9', '9', String(conf), text].join('\t');
  const tsv = ['level\tpage_num', ['4', '1', '1', '1', '1'].join('\t'),
    w(1, 93, '劉'), w(1, 88, '冠'), w(1, 39, '廷'), // a doubted name
    w(2, 92, '一'), w(2, 88, ')'), w(2, 12, '0O'), w(2, 90, '早'), // only a circle is doubted
    w(3, 93, '二'), w(3, 89, ')'), w(3, 0, '窒'), w(3, 25, '早')].join('\n');
  assert.deepEqual(doubtfulLines(tsv), ['劉冠廷', '二)窒早']);
  assert.deepEqual(doubtfulLines(''), []);
  assert.deepEqual(doubtfulLines(undefined), []);
});

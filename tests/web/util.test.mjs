// The page's escaping helper, which every text from data passes through before markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { esc } from '../../web/src/util.js';

test('esc replaces the four markup characters and leaves the apostrophe', () => {
  for (const [input, out] of [
    ['<img src=x onerror="a(1)">', '&lt;img src=x onerror=&quot;a(1)&quot;&gt;'],
    ["Tom & Jerry's", "Tom &amp; Jerry's"],
    ['&amp;', '&amp;amp;'],
    [null, ''], [undefined, ''], [0, '0'], [7.5, '7.5'],
  ]) assert.equal(esc(input), out);
});

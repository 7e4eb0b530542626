// The page's own gzip reader (used where the browser has no DecompressionStream) against
// node's zlib: every kind of deflate block, matches at the longest length and farthest
// distance, the core's WebAssembly itself, and damaged input.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { constants, gzipSync } from 'node:zlib';
import { gunzipBytes } from '../../web/src/inflate.js';
import { root } from '../e2e/lib/browser.mjs';

// A fixed pseudo-random sequence, so that a failure can be replayed.
function noise(n, seed = 7) {
  const out = new Uint8Array(n);
  let x = seed;
  for (let i = 0; i < n; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    out[i] = x >>> 24;
  }
  return out;
}

function coreWasm() {
  const js = readFileSync(join(root, 'build', 'wasm', 'wasm', 'tolvenry-core.js'), 'utf8');
  return new Uint8Array(Buffer.from(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(js)[1], 'base64'));
}

const text = new TextEncoder().encode('排班表 E 早班 L 晚班 M 支援早 S 支援晚\n'.repeat(300));
const far = new Uint8Array(70000);
far.set(noise(300), 0);
far.set(noise(300), 32768 + 300);  // the same bytes again, as far back as a match reaches

const CASES = [
  ['empty', new Uint8Array(0), {}],
  ['one byte', new Uint8Array([42]), {}],
  ['text, stored blocks', text, { level: 0 }],
  ['text, fixed codes', text, { strategy: constants.Z_FIXED }],
  ['text, dynamic codes', text, { level: 9 }],
  ['incompressible bytes', noise(200000), { level: 9 }],
  ['one byte repeated (longest matches)', new Uint8Array(100000).fill(7), { level: 9 }],
  ['a match from 32 KiB back', far, { level: 9 }],
  ['run-length codes only', text, { strategy: constants.Z_RLE }],
  ['the core\'s WebAssembly', coreWasm(), { level: 9 }],
];

test('gzip members read back byte for byte', () => {
  for (const [name, bytes, options] of CASES) {
    const packed = new Uint8Array(gzipSync(bytes, options));
    assert.deepEqual(gunzipBytes(packed), bytes, name);
  }
});

test('damaged input is refused, not read short', () => {
  const packed = new Uint8Array(gzipSync(text, { level: 9 }));
  const cut = packed.slice(0, packed.length - 40);
  const wrongSize = packed.slice();
  wrongSize[wrongSize.length - 4] ^= 1;
  const badType = packed.slice();
  badType[10] |= 6;  // block type 3 does not exist
  for (const [name, bad] of [['cut short', cut], ['wrong stored size', wrongSize], ['reserved block type', badType],
    ['not gzip', text.slice(0, 100)]])
    assert.throws(() => gunzipBytes(bad), /壓縮資料損壞/, name);
});

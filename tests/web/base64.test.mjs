// The page's Base64 reader (the core's bytes, the OCR worker and its language data) against
// node's decoder: every length remainder, every byte value, and a long run, through atob and,
// where the engine has it, through Uint8Array.fromBase64.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { base64Bytes } from '../../web/src/base64.js';

const allBytes = Uint8Array.from({ length: 256 }, (_, i) => i);
const long = Uint8Array.from({ length: 100003 }, (_, i) => (i * 2654435761) >>> 24);
const cases = [new Uint8Array(0), Uint8Array.of(0xff), Uint8Array.of(0, 0xfe), Uint8Array.of(0x80, 1, 0x7f), allBytes, long];

test('base64Bytes gives back the encoded bytes, with and without Uint8Array.fromBase64', () => {
  const native = Uint8Array.fromBase64;
  try {
    for (const way of native ? ['fromBase64', 'atob'] : ['atob']) {
      if (way === 'atob') delete Uint8Array.fromBase64;
      for (const bytes of cases) {
        const out = base64Bytes(Buffer.from(bytes).toString('base64'));
        assert.ok(out instanceof Uint8Array, way);
        assert.deepEqual(Buffer.from(out), Buffer.from(bytes), `${way}, ${bytes.length} bytes`);
      }
    }
  } finally {
    if (native) Uint8Array.fromBase64 = native;
  }
});

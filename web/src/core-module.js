// The core's WebAssembly inside the page. The page is one file (so that it works from
// file://), and the module's bytes stand in it gzip-compressed and base64-encoded in a data
// element of their own (#core-wasm), beside the core's JavaScript (#core) rather than inside
// it: the script engine never parses them, and there is a third as much text to read. A
// small script right after the element starts the compilation while the rest of the page is
// still being read (startCoreCompile); the page and its web workers all make their instances
// from that one module.

import { base64Bytes } from './base64.js';
import { gunzipBytes } from './inflate.js';

const ELEMENT = 'core-wasm';
const GLOBAL = '__tolvenryCoreModule';

// The bytes go into the unpacking as a stream of their own, not read back from a Blob: a
// Blob's reads wait for the page's thread behind the reading of the page and its first
// frame, a stream made here is unpacked in the same turn.
async function gunzip(bytes) {
  if (typeof DecompressionStream !== 'function' || typeof ReadableStream !== 'function') return gunzipBytes(bytes);
  const source = new ReadableStream({
    start(controller) {
      controller.enqueue(bytes);
      controller.close();
    },
  });
  return new Uint8Array(await new Response(source.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer());
}

let bytes = null;

// The module's bytes, read once from the page (null on a page without them).
export function coreBytes() {
  if (!bytes) {
    const el = typeof document !== 'undefined' ? document.getElementById(ELEMENT) : null;
    const text = el ? el.textContent.replace(/\s+/g, '') : '';
    bytes = text ? gunzip(base64Bytes(text)) : Promise.resolve(null);
  }
  return bytes;
}

// Starts compiling the core once; the promise of the module (null on a page without it).
export function startCoreCompile() {
  if (!globalThis[GLOBAL]) globalThis[GLOBAL] = coreBytes().then((b) => (b ? WebAssembly.compile(b) : null));
  return globalThis[GLOBAL];
}

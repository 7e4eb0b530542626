// Loads the compiled core the way the page does: as a classic script defining
// createTolvenryCore.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

export const corePath = new URL('../../build/wasm/wasm/tolvenry-core.js', import.meta.url);

export function coreFactory() {
  const sandbox = { console, WebAssembly, TextDecoder, TextEncoder, setTimeout, clearTimeout, performance, URL };
  sandbox.globalThis = sandbox;
  vm.createContext(sandbox);
  vm.runInContext(readFileSync(corePath, 'utf8'), sandbox, { filename: 'tolvenry-core.js' });
  return sandbox.createTolvenryCore;
}

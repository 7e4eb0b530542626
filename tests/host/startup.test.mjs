// What the window shows while the program starts: from its first frame on, the loading state
// (the page's words beside a spinner, in the page's colours) until the page has drawn itself,
// never an empty frame; and the same again when the page's web process has to start anew.
// Read from the window's pixels on a private Xvfb display, shot after shot, as a person
// watching the screen would see it; also with the program given a small share of one processor,
// where the page's frames reach the window long after the page has drawn them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync, realpathSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { outDir, hostBinary, until, startXvfb, freshHome, findWindow, capture, frameKind, xshot, x11 } from './lib/desktop.mjs';

const ANY_TITLE = 'Tolvenry( · .*)?';

let xvfb, env;
before(async () => {
  xvfb = await startXvfb();
  env = { ...process.env, DISPLAY: xvfb.display, LANG: 'C.UTF-8', ...freshHome('startup') };
  delete env.WAYLAND_DISPLAY;
});
after(() => xvfb?.stop());

// Shots of the window until one shows the page, each reduced to what it shows (runs of the
// same kind kept once); the first shot of each kind is kept as a PNG for a person to look at.
async function watchUntilPage(id, name) {
  for (const old of readdirSync(outDir)) if (old.startsWith(name + '-') && old.endsWith('.png')) rmSync(join(outDir, old));
  const kinds = [];
  await until(() => {
    const kind = frameKind(capture(xvfb.display, id, join(outDir, `${name}.ppm`)));
    if (!kinds.includes(kind)) x11(xvfb.display, xshot, [id, join(outDir, `${name}-${kind}.png`)]);
    if (kinds.at(-1) !== kind) kinds.push(kind);
    return kind === 'page';
  }, 'the page in the window', 120000);
  return kinds;
}

// The web view's own process among the program's children.
function webProcess(pid) {
  const kids = readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
  return kids.find((k) => {
    try {
      return realpathSync(`/proc/${k}/exe`).endsWith('/WebKitWebProcess');
    } catch {
      return false;  // gone meanwhile
    }
  });
}

// The program's window, and what it showed from its first frame until the page (the first
// shot of a window before its first frame, one colour of the window system's, left out).
async function startUntilPage(name) {
  const [id] = await until(() => {
    const w = findWindow(xvfb.display, ANY_TITLE);
    return w.length === 1 && w;
  }, 'the window', 120000);
  const kinds = await watchUntilPage(id, name);
  return { id, kinds: kinds[0] === 'undrawn' ? kinds.slice(1) : kinds };
}

test('from its first frame the window shows the loading state until the page has drawn itself, also after its web process ended', async () => {
  const program = spawn(hostBinary, [], { env, stdio: 'ignore' });
  try {
    const { id, kinds } = await startUntilPage('startup');
    assert.deepEqual(kinds, ['loading', 'page']);

    // A web process that ends is started again and the page reloaded from its stored data:
    // the loading state covers the view again until the page is back.
    process.kill(await until(() => webProcess(program.pid), 'the web process'), 'SIGKILL');
    await until(() => frameKind(capture(xvfb.display, id, join(outDir, 'restart.ppm'))) === 'loading',
      'the loading state after the web process ended', 120000);
    const again = await watchUntilPage(id, 'restart');
    assert.deepEqual(again, ['loading', 'page']);
  } finally {
    program.kill();
  }
});

// The last processor this process may run on ("0-3,8,10-11" in /proc/self/status).
function lastAllowedCpu() {
  const list = /^Cpus_allowed_list:\s*(\S+)/m.exec(readFileSync('/proc/self/status', 'utf8'))[1];
  return list.split(',').at(-1).split('-').at(-1);
}

test('on a busy processor the window still shows the loading state until the page is in it, never an empty frame', async () => {
  // The program and three busy loops on the last processor: a quarter of it for the window, the
  // page and its search together.
  const cpu = lastAllowedCpu();
  const busy = [1, 2, 3].map(() => spawn('taskset', ['-c', cpu, 'sh', '-c', 'while :; do :; done'], { stdio: 'ignore' }));
  const program = spawn('taskset', ['-c', cpu, hostBinary], { env: { ...env, ...freshHome('startup-busy') }, stdio: 'ignore' });
  try {
    const { kinds } = await startUntilPage('startup-busy');
    assert.deepEqual(kinds, ['loading', 'page']);
  } finally {
    program.kill();
    for (const b of busy) b.kill();
  }
});

// The engine settings the host gives its web processes, read from the web process's own
// environment; one the user has set beforehand stays as the user set it.
test('the web process runs with the host\'s engine settings, and one the user set stays', async () => {
  const own = Object.fromEntries(Object.entries(env).filter(([k]) => !k.startsWith('JSC_')));
  const program = spawn(hostBinary, [], { env: { ...own, JSC_useOMGInlining: '1' }, stdio: 'ignore' });
  try {
    const pid = await until(() => webProcess(program.pid), 'the web process', 120000);
    const settings = Object.fromEntries(readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0')
      .filter((v) => v.startsWith('JSC_')).map((v) => v.split('=')));
    assert.deepEqual(settings, { JSC_useConcurrentJIT: '0', JSC_wasmOMGOptimizationLevel: '0', JSC_useOMGInlining: '1' });
  } finally {
    program.kill();
  }
});

// The desktop window itself, under a private Xvfb display: what the window system sees (title,
// size, minimum size), what the page inside it shows, and what survives a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import {
  root, hostBinary, outDir, until, startXvfb, freshHome, x11, xshot, capture, frameKind, findWindow, geometry, startDriver,
} from './lib/desktop.mjs';

const webDir = join(root, 'build', 'web');
const SERVED = ['index.html', 'manifest.json', 'sw', 'icons/icon-192.png', 'icons/icon-512.png',
  'ocr/tesseract.min', 'ocr/ocr-worker-data', 'ocr/ocr-engine', 'ocr/ocr-parser'];

// The window carries the page's title; "Tolvenry" alone is the host's own, before the page sets one.
const PAGE_TITLE = 'Tolvenry · Quorrin 116年1月';
const ANY_TITLE = 'Tolvenry( · .*)?';

let xvfb, driver, env;
before(async () => {
  xvfb = await startXvfb();
  env = { ...process.env, DISPLAY: xvfb.display, G_MESSAGES_DEBUG: 'Tolvenry', ...freshHome('window') };
  delete env.WAYLAND_DISPLAY;
  driver = await startDriver(env);
});
after(() => {
  driver?.stop();
  xvfb?.stop();  // ends any window still open on it
});

// One running program for the window checks below; the restart test starts its own.
let session;
async function running() {
  if (!session) {
    session = await driver.open();
    await session.ready();
  }
  return session;
}
async function stopRunning({ closedByPage = false } = {}) {
  if (closedByPage) await until(() => findWindow(xvfb.display, ANY_TITLE).length === 0, 'the page to close the window');
  await session?.close().catch(() => {});  // the session may have ended with the window
  session = undefined;
  await until(() => findWindow(xvfb.display, ANY_TITLE).length === 0, 'the window to close');
}

test('the window opens at 1240 × 860 titled as its page and shows the seed month with its rota', async () => {
  const s = await running();
  const windows = await until(() => {
    const w = findWindow(xvfb.display, PAGE_TITLE);
    return w.length === 1 && w;
  }, 'the window with the page\'s title');
  assert.deepEqual(geometry(xvfb.display, windows[0]), { width: 1240, height: 860, title: PAGE_TITLE });

  const page = await s.run(`return {
    url: location.href, title: document.title, shop: document.getElementById('hdrShop').textContent,
    secure: isSecureContext, charset: document.characterSet, error: document.getElementById('startError').hidden,
    days: document.querySelectorAll('#schedTable tbody tr').length,
    persons: [...document.querySelectorAll('#schedTable th.h-person')].map((th) => th.textContent),
    cells: document.querySelectorAll('#schedTable span.cell').length }`);
  const seed = JSON.parse(readFileSync(join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
  assert.ok(page.cells >= 60, `a drawn rota (${page.cells} cells)`);
  delete page.cells;
  assert.deepEqual(page, {
    url: 'tolvenry://localhost/index.html', title: 'Tolvenry · Quorrin 116年1月', shop: '· Quorrin',
    secure: true, charset: 'UTF-8', error: true, days: seed.dates.length, persons: seed.persons,
  });

  // A picture of the window as it stands on the screen, for a person to look at, taken once the
  // page's frames have reached the window.
  await s.run('return new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(ok, 300))))');
  const png = join(outDir, 'window.png');
  x11(xvfb.display, xshot, [windows[0], png]);
  const head = readFileSync(png);
  assert.equal(head.toString('latin1', 1, 4), 'PNG');
  assert.deepEqual([head.readUInt32BE(16), head.readUInt32BE(20)], [1240, 860]);
});

test('in the window the search runs in web workers and gives the rota the page\'s own thread gave', async () => {
  const s = await running();
  await until(() => s.run('return Number(document.body.dataset.workers) > 0'), 'the search workers to start');
  const cells = 'return [...document.querySelectorAll("#schedTable tbody td")].map((td) => td.textContent)';
  const first = await s.run(cells);  // the start-up rota, searched on the page's thread
  const drawn = 'return performance.getEntriesByName("rota-drawn").length';
  const before = await s.run(drawn);
  await s.run('document.getElementById("btnGenTop").click()');
  await until(async () => (await s.run(drawn)) > before, 'the regenerated rota');
  assert.deepEqual(await s.run(cells), first);
});

test('the window\'s title follows the page\'s title, and is the product\'s own while the page has none', async () => {
  const s = await running();
  const [id] = findWindow(xvfb.display, PAGE_TITLE);
  const titled = (t) => until(() => geometry(xvfb.display, id).title === t, `the title "${t}"`);
  for (const [set, shown] of [['Tolvenry · 好食光 116年2月', 'Tolvenry · 好食光 116年2月'], ['', 'Tolvenry'], [PAGE_TITLE, PAGE_TITLE]]) {
    await s.run('document.title = arguments[0]', [set]);
    await titled(shown);
  }
});

test('the window cannot be made smaller than 360 × 600, and can be made larger', async () => {
  await running();
  const [id] = findWindow(xvfb.display, PAGE_TITLE);
  assert.match(x11(xvfb.display, 'xprop', ['-id', id, 'WM_NORMAL_HINTS']), /minimum size: 360 by 600/);
  x11(xvfb.display, 'xdotool', ['windowsize', id, '200', '150']);
  await until(() => geometry(xvfb.display, id).width === 360, 'the window to settle at its minimum');
  assert.deepEqual(geometry(xvfb.display, id), { width: 360, height: 600, title: PAGE_TITLE });
  x11(xvfb.display, 'xdotool', ['windowsize', id, '1500', '1000']);
  await until(() => geometry(xvfb.display, id).width === 1500, 'the window to grow');
  assert.equal(geometry(xvfb.display, id).height, 1000);
});

test('the page inside the window gets each embedded file with its content type, and the page for any other path', async () => {
  const s = await running();
  const answers = await s.run(`return Promise.all(arguments[0].map((p) => fetch(p).then(async (r) =>
    [p, r.status, r.headers.get('content-type'), (await r.arrayBuffer()).byteLength])))`, [[...SERVED, 'no/such-file']]);
  const page = statSync(join(webDir, 'index.html')).size;
  for (const [path, status, type, size] of answers) {
    const built = SERVED.includes(path) ? statSync(join(webDir, path)).size : null;
    const expectType = built === null || path.endsWith('.html') ? 'text/html; charset=utf-8'
      : path.endsWith('.json') ? 'application/json; charset=utf-8'
        : path.endsWith('.png') ? 'image/png' : 'text/javascript; charset=utf-8';
    assert.deepEqual([path, status, type, size], [path, 200, expectType, built ?? page]);
  }
  assert.match(driver.stderr(), /not embedded, answered with \/index\.html: \/no\/such-file/);
});

test('a web address never replaces the page in the window', async () => {
  const s = await running();
  let hits = 0;
  const web = createServer((req, res) => { hits++; res.end('<title>elsewhere</title>'); });
  await new Promise((ok) => web.listen(0, '127.0.0.1', ok));
  try {
    // Web links go to the user's browser (none is set up here), never into the window.
    await s.run('window.__stillHere = true; location.href = arguments[0]', [`http://127.0.0.1:${web.address().port}/`]);
    await new Promise((ok) => setTimeout(ok, 700));
    assert.deepEqual(await s.run('return [location.href, window.__stillHere === true]'),
      ['tolvenry://localhost/index.html', true]);
    assert.equal(hits, 0);
  } finally {
    web.close();
  }
});

test('local storage written by the page is still there after the program is closed and started again', async () => {
  const s = await running();
  const stamp = String(Date.now());
  await s.run('localStorage.setItem("tolvenry-host-test", arguments[0])', [stamp]);
  // Closed from the page itself: the window handles its view's close request and the program ends.
  await s.run('setTimeout(() => window.close(), 50)');
  await stopRunning({ closedByPage: true });

  const again = await running();
  assert.equal(await again.run('return localStorage.getItem("tolvenry-host-test")'), stamp);
  await stopRunning();
});

test('changes made just before the program is killed are there at the next start', async () => {
  const s = await running();
  // The program and the web view's own processes (the one holding local storage among them).
  const pids = driver.programPids();
  assert.ok(pids.length >= 2, 'the program and its web processes run under the driver');
  // The page's own writes, as a rule edit makes them, then at once a kill that allows no clean-up.
  await s.run(`document.querySelector('.tab[data-tab="rules"]').click();
    const box = document.querySelector('#ruleForm input[data-key="maxConsec"]');
    box.value = '6';
    box.dispatchEvent(new Event('change'));
    localStorage.setItem('tolvenry-kill-test', arguments[0]);
    localStorage.removeItem('tolvenry-host-test');`, ['before the kill']);
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  await until(() => findWindow(xvfb.display, 'Tolvenry').length === 0, 'the killed window to go');
  await session.close().catch(() => {});
  session = undefined;

  const again = await running();
  assert.deepEqual(await again.run(`return [localStorage.getItem('tolvenry-kill-test'), localStorage.getItem('tolvenry-host-test'),
    JSON.parse(localStorage.getItem('scheduler_cfg')).maxConsec]`), ['before the kill', null, 6]);
  await stopRunning();
});

test('hand edits and pins of the rota are there again after the program is closed and started again', async () => {
  const s = await running();
  const rota = 'return [...document.querySelectorAll("#schedTable td.pc")].map((td) => td.className + ":" + td.textContent)';
  await s.run(`const cell = () => document.querySelector('#schedTable td.pc[data-p="0"][data-d="4"]');
    cell().click();
    document.querySelector('#rotaEditor .ce-opt[data-shift="L"]').click();
    cell().click();
    document.querySelector('#rotaEditor .ce-pin input').click();`);
  const edited = await s.run(rota);
  assert.ok(edited.includes('pc edited pinned broken:晚鎖'), 'the edited and pinned cell');
  await s.run('setTimeout(() => window.close(), 50)');
  await stopRunning({ closedByPage: true });

  const again = await running();
  assert.deepEqual(await again.run(rota), edited);
  await stopRunning();
});

test('without a display the program stops with the run failure and status 101', () => {
  const bare = { ...env };
  delete bare.DISPLAY;
  delete bare.WAYLAND_DISPLAY;
  const r = spawnSync(hostBinary, [], { env: bare, encoding: 'utf8', timeout: 20000 });
  assert.equal(r.status, 101);
  assert.match(r.stderr, /^error while running Tolvenry: \S/m);
});

test('a window manager shows the window under the page\'s title', async () => {
  // The plain program under a real window manager, which draws the title bar from the
  // window's UTF-8 name; a picture of the screen shows it.
  const wm = spawn('jwm', [], { env, stdio: 'ignore' });
  const plain = spawn(hostBinary, [], { env, stdio: 'ignore' });
  try {
    const [id] = await until(() => {
      const w = findWindow(xvfb.display, PAGE_TITLE);
      return w.length === 1 && w;
    }, 'the managed window with the page\'s title', 90000);
    assert.equal(x11(xvfb.display, 'xprop', ['-id', id, '_NET_WM_NAME']).trim(), `_NET_WM_NAME(UTF8_STRING) = "${PAGE_TITLE}"`);
    // The picture once the page is drawn in the window (the title bar is drawn by then too).
    await until(() => frameKind(capture(xvfb.display, id, join(outDir, 'window-title.ppm'))) === 'page', 'the page in the managed window');
    const rootId = /Window id: (0x[0-9a-f]+)/.exec(x11(xvfb.display, 'xwininfo', ['-root']))[1];
    x11(xvfb.display, xshot, [rootId, join(outDir, 'window-title.png')]);
  } finally {
    plain.kill();
    wm.kill();
  }
});

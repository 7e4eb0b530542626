// Shared by the host tests: a private Xvfb display, the real tolvenry executable, and
// WebKitGTK's WebDriver (WebKitWebDriver) to read the page inside the real window. The host
// allows automation only when started with its test-only --automation argument.
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const hostBinary = process.env.TOLVENRY_HOST_BIN || join(root, 'build', 'native', 'src', 'tolvenry');
export const outDir = join(root, 'build', 'host-test');

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Polls `probe` until it returns something truthy; the last failure is reported on timeout.
// The default wait is long: a busy machine can take that long, and a passing test never waits it.
export async function until(probe, what, timeoutMs = 90000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      const v = await probe();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}${last ? ': ' + last.message : ''}`);
}

// An X server of our own: -displayfd picks a free display number, so parallel runs of other
// checkouts on the same machine do not collide.
export async function startXvfb() {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let text = '';
  const display = await new Promise((ok, fail) => {
    proc.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(':' + text.trim());
    });
    proc.on('exit', (code) => fail(new Error('Xvfb ended with status ' + code)));
  });
  return { display, stop: () => proc.kill() };
}

// A fresh home for the program's stored data, so tests never see or touch the user's.
export function freshHome(name) {
  const home = join(outDir, name);
  rmSync(home, { recursive: true, force: true });
  mkdirSync(home, { recursive: true });
  return {
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_RUNTIME_DIR: join(home, 'runtime'),
  };
}

// A fresh home whose download folder is known (GTK's save dialog opens there), and the
// environment of a window on `display` with it, under a locale that is not Chinese.
export function homeWithDownloads(name, display) {
  const home = freshHome(name);
  const downloads = join(home.XDG_DATA_HOME, '..', 'Downloads');
  mkdirSync(downloads, { recursive: true });
  mkdirSync(home.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(join(home.XDG_CONFIG_HOME, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  const env = { ...process.env, DISPLAY: display, LANG: 'C.UTF-8', ...home };
  delete env.WAYLAND_DISPLAY;
  return { downloads, env };
}

export function x11(display, cmd, args) {
  return execFileSync(cmd, args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' });
}

// Sends a person's input with `send` until `done` holds, and returns what `done` gave. `done` is
// asked first, so nothing is sent once it holds, and each input is given time to take effect
// before the next: an input lost while a window was still getting ready is sent again instead
// of hanging the test, and a slow answer is not hit twice.
export async function sendUntil(send, done, what, timeoutMs = 90000) {
  let sent = 0;
  return until(async () => {
    const result = await done();
    if (result) return result;
    if (Date.now() - sent > 3000) {
      sent = Date.now();
      await send();
    }
    return false;
  }, what, timeoutMs);
}

// A real key press (XTEST) to one window, focused first: there is no window manager to hand
// focus over.
export function pressKey(display, id, key) {
  x11(display, 'xdotool', ['windowfocus', '--sync', id]);
  x11(display, 'xdotool', ['key', key]);
}

// A real click at a point of one window.
export function click(display, id, [x, y]) {
  x11(display, 'xdotool', ['mousemove', '--window', id, String(x), String(y), 'click', '1']);
}

// The visible top-level window with this exact title (GTK also keeps an unmapped leader window).
export function findWindow(display, title) {
  try {
    return x11(display, 'xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).trim().split('\n').filter(Boolean);
  } catch (e) {
    if (e.status === 1) return [];  // xdotool's answer for "none"
    throw e;
  }
}

export function geometry(display, id) {
  const info = x11(display, 'xwininfo', ['-id', id]);
  return {
    width: Number(/Width: (\d+)/.exec(info)[1]),
    height: Number(/Height: (\d+)/.exec(info)[1]),
    title: /xwininfo: Window id: \S+ "(.*)"/.exec(info)?.[1],
  };
}

// ---- what a frame of the window shows ----------------------------------------------------------

// Writes a picture of one window (PNG, or PPM for the bare pixels): tests/host/xshot.cpp.
export const xshot = join(root, 'build', 'native', 'tests', 'host', 'tolvenry-xshot');
const hex = (c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16));
// The page's colours (web/styles/base.css): its background, the words of its loading state,
// its spinner's accent, the light ring of the page's own spinner and the header band's darkest blue.
export const PAGE = { bg: hex('#f4f6fb'), ink: hex('#6b7280'), accent: hex('#2f5597'), ring: hex('#c7d2fe'), header: hex('#16294a') };

// The window's pixels as drawn on the screen now: { width, height, px } (RGB bytes).
export function capture(display, id, file) {
  x11(display, xshot, [id, file]);
  const b = readFileSync(file);
  const head = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(b.toString('latin1', 0, 32));
  return { width: Number(head[1]), height: Number(head[2]), px: b.subarray(head[0].length) };
}

const near = (px, i, c, tol) => Math.abs(px[i] - c[0]) <= tol && Math.abs(px[i + 1] - c[1]) <= tol && Math.abs(px[i + 2] - c[2]) <= tol;

// What a frame shows: 'undrawn' (one colour that is not the page's: the window before its first
// frame), 'empty' (the page's background and nothing else), 'loading' (the page's background
// with one line in the middle band holding the loading words and a spinner, in the page's
// colours, and no header: the window's own, or the page's own once the window has handed over
// to it, whose turning ring may show hardly any of the accent), 'page' (the page's header band
// across the top), else 'other'.
export function frameKind({ width, height, px }) {
  const at = (x, y) => (y * width + x) * 3;
  let bg = 0, same = 0;
  let top = height, bottom = -1, ink = 0, accent = 0, ring = 0;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = at(x, y);
      if (px[i] === px[0] && px[i + 1] === px[1] && px[i + 2] === px[2]) same++;
      if (near(px, i, PAGE.bg, 0)) { bg++; continue; }
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
      if (near(px, i, PAGE.ink, 12)) ink++;
      if (near(px, i, PAGE.accent, 24)) accent++;
      if (near(px, i, PAGE.ring, 24)) ring++;
    }
  }
  const all = width * height;
  if (bg === all) return 'empty';
  if (same === all) return 'undrawn';
  let header = 0;
  for (let x = 0; x < width; x++) if (near(px, at(x, 10), PAGE.header, 40) || near(px, at(x, 10), PAGE.accent, 40)) header++;
  if (header > width * 0.9) return 'page';
  const oneLine = bottom - top < 40 && top > height * 0.3 && bottom < height * 0.7;
  return oneLine && ink > 50 && (accent > 5 || ring > 20) ? 'loading' : 'other';
}

async function freePort() {
  return new Promise((ok) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

// WebKitWebDriver, talking W3C WebDriver over plain HTTP.
export async function startDriver(env) {
  let proc, base;
  // The program's own output arrives here too: the driver starts it with its own streams.
  let stderr = '';
  async function launch() {
    const port = await freePort();
    proc = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    proc.stdout.on('data', (d) => { stderr += d; });
    proc.stderr.on('data', (d) => { stderr += d; });
    base = `http://127.0.0.1:${port}`;
    await until(async () => (await fetch(base + '/status', { signal: AbortSignal.timeout(2000) })).ok, 'WebKitWebDriver');
  }
  await launch();

  // A call may take long: starting the program on a busy machine included.
  async function call(method, path, body, timeoutMs = 120000) {
    const res = await fetch(base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${json.value?.error} ${json.value?.message ?? ''}`);
    return json.value;
  }

  // The driver waits for ever for a program that ended before it could connect (or never
  // listened on the address it was given), so a session that is not there within a minute
  // is given up, with the driver's output, and asked for once more from a new driver.
  const SESSION = { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: hostBinary, args: ['--automation'] } } } };
  async function newSession() {
    try {
      return await call('POST', '/session', SESSION, 60000);
    } catch (e) {
      console.error(`# no session from WebKitWebDriver (${e.message}); its output so far:\n${stderr.slice(-4000)}`);
      for (const pid of programPids()) {
        try { process.kill(pid, 'SIGKILL'); } catch { /* gone meanwhile */ }
      }
      proc.kill('SIGKILL');
      await launch();
      return call('POST', '/session', SESSION);
    }
  }

  // Starts the program with its test-only --automation argument and returns a session on its window.
  async function open() {
    const value = await newSession();
    const id = value.sessionId;
    const session = {
      id,
      run: (script, args = []) => call('POST', `/session/${id}/execute/sync`, { script, args }),
      screenshot: () => call('GET', `/session/${id}/screenshot`),
      close: () => call('DELETE', `/session/${id}`),
      // Waits until start-up has drawn the page.
      ready: () => until(() => session.run('return document.body && document.body.dataset.ready === "1"'), 'the page start-up'),
    };
    return session;
  }

  // The program the driver started (the driver's descendant running the host binary) and the
  // web view's processes it started in turn.
  function programPids() {
    const found = [];
    const walk = (pid) => {
      let kids = [];
      try {
        kids = readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
      } catch { return; }
      for (const k of kids) {
        try {
          if (realpathSync(`/proc/${k}/exe`) === realpathSync(hostBinary)) found.push(k);
        } catch { /* gone meanwhile */ }
        walk(k);
      }
    };
    walk(proc.pid);  // the driver running now
    if (!found.length) return [];
    const all = [found[0]];
    const below = (pid) => {
      try {
        for (const k of readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number)) {
          all.push(k);
          below(k);
        }
      } catch { /* gone meanwhile */ }
    };
    below(found[0]);
    return all;
  }

  return { open, programPids, stop: () => proc.kill(), stderr: () => stderr };
}

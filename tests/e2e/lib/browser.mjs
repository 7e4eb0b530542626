// Shared by the end-to-end tests: Debian's Chromium driven by playwright-core, and a small
// static server for build/web on 127.0.0.1.
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { extname, join, normalize, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const webDir = join(root, 'build', 'web');

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch { /* try the next */ }
  }
  throw new Error('Chromium not found on PATH (set CHROMIUM)');
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.json': 'application/json', '.png': 'image/png',
  '.js': 'text/javascript; charset=utf-8',
};

// Serves build/web; extension-less files (sw, ocr/*) are JavaScript.
export async function serve(dir = webDir) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    let file = join(dir, path === '/' ? 'index.html' : path);
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
    } catch {
      res.writeHead(404);
      res.end();
      return;
    }
    const type = TYPES[extname(file)] || 'text/javascript; charset=utf-8';
    res.writeHead(200, { 'Content-Type': type });
    res.end(await readFile(file));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, close: () => new Promise((ok) => server.close(ok)) };
}

// Opens the page and waits until start-up has drawn it.
export async function openPage(browser, url, { storage } = {}) {
  const context = await browser.newContext({ viewport: { width: 1240, height: 860 }, acceptDownloads: true });
  if (storage) {
    await context.addInitScript((items) => {
      if (!sessionStorage.getItem('__seeded')) {
        for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
        sessionStorage.setItem('__seeded', '1');
      }
    }, storage);
  }
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  return { context, page, errors };
}

// One Chromium and one server of build/web for a test file: started before its tests, closed
// after them. The test reads env.browser and env.server.
export function useBrowser() {
  const env = {};
  before(async () => {
    env.browser = await launch();
    env.server = await serve();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}

// Lets a test stand between the page and its core: `wrap(factory)` runs in the page before its
// scripts and returns what the page gets in place of the core's factory (an async function
// giving the core). `wrap` travels as source text, so it uses nothing from the test's scope.
export async function wrapCore(context, wrap) {
  await context.addInitScript((source) => {
    const wrapFactory = (0, eval)('(' + source + ')');
    let factory;
    Object.defineProperty(window, 'createTolvenryCore', {
      configurable: true,
      set(f) { factory = f; },
      get() { return factory && wrapFactory(factory); },
    });
  }, wrap.toString());
}

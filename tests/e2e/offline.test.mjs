// The installable offline web app, over http on 127.0.0.1 from `tolvenry-cli serve` (the same
// embedded files the desktop window shows). Cutting the network means ending that server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, root, webDir } from './lib/browser.mjs';

const cli = join(root, 'build', 'native', 'cli', 'tolvenry-cli');
const CACHE = 'scheduler-pwa-v1';
const LIST = ['', 'index.html', 'manifest.json', 'icons/icon-192.png', 'icons/icon-512.png',
  'ocr/tesseract.min', 'ocr/ocr-worker-data', 'ocr/ocr-engine', 'ocr/ocr-parser'];

const servedSize = (path) => statSync(join(webDir, path || 'index.html')).size;

async function startServer() {
  const proc = spawn(cli, ['serve', '--port', '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((ok, fail) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (m) ok(m[0]);
    });
    proc.on('exit', (code) => fail(new Error('tolvenry-cli serve ended with status ' + code)));
  });
  const ended = new Promise((ok) => proc.on('exit', ok));
  return { url, stop: async () => { proc.kill(); await ended; } };
}

const ready = (page) => page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('the worker installs, caches the nine files, and the page, the stored month and a generation work with the network gone', { timeout: 90000 }, async () => {
  const server = await startServer();
  const context = await browser.newContext({ viewport: { width: 1240, height: 860 } });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    await page.goto(server.url + 'index.html');
    await ready(page);

    // Registered at the end of start-up; it takes control of the open page at once.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const cached = await page.evaluate(async (name) => {
      const cache = await caches.open(name);
      const out = {};
      for (const req of await cache.keys()) out[req.url] = (await (await cache.match(req)).arrayBuffer()).byteLength;
      return { names: await caches.keys(), files: out };
    }, CACHE);
    assert.deepEqual(cached.names, [CACHE]);
    for (const path of LIST) assert.equal(cached.files[server.url + path], servedSize(path), `cached ./${path}`);

    // Requests other than GET are the browser's own: the server's answer comes through.
    assert.equal(await page.evaluate(() => fetch('index.html', { method: 'POST', body: 'x' }).then((r) => r.status)), 405);

    // The stored month, told apart from the seed by its shop.
    await page.evaluate(() => {
      const month = JSON.parse(document.getElementById('data').textContent);
      localStorage.setItem('scheduler_data_v2', JSON.stringify({ ...month, shop: '離線分店' }));
    });
    await server.stop();

    await page.reload();
    await ready(page);
    assert.equal(await page.textContent('#hdrShop'), '· 離線分店');
    assert.equal(await page.isHidden('#startError'), true);
    assert.equal(await page.locator('#schedTable tbody tr').count(), 31);

    // A generation on request, still without a network.
    await page.evaluate(() => {
      document.getElementById('schedTable').replaceChildren();
      document.getElementById('genTime').textContent = '';
    });
    await page.click('#btnGenTop');
    await page.waitForFunction(() => document.getElementById('genTime').textContent !== '');
    assert.equal(await page.locator('#schedTable tbody tr').count(), 31);
    assert.ok(await page.locator('#schedTable span.cell').count() >= 60);

    const offline = await page.evaluate(async () => {
      const outcome = (p) => p.then((r) => 'answered ' + r.status, (e) => 'failed ' + e.name);
      return {
        post: await outcome(fetch('index.html', { method: 'POST', body: 'x' })),
        neverFetched: await outcome(fetch('never-fetched.txt')),
        cachedGet: await outcome(fetch('manifest.json')),
      };
    });
    assert.deepEqual(offline, { post: 'failed TypeError', neverFetched: 'failed TypeError', cachedGet: 'answered 200' });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.stop().catch(() => {});
  }
});

test('a network answer refreshes the cached copy, whatever its status', { timeout: 90000 }, async () => {
  const server = await startServer();
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(server.url + 'index.html');
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const after = await page.evaluate(async (name) => {
      const cache = await caches.open(name);
      await cache.put('manifest.json', new Response('stale'));
      await fetch('manifest.json');
      await fetch('outside-the-list.txt');  // the server answers it with the page
      for (let i = 0; i < 50; i++) {  // the write runs beside the answer
        const copy = await cache.match('manifest.json');
        if (copy && (await copy.clone().text()) !== 'stale' && await cache.match('outside-the-list.txt')) break;
        await new Promise((ok) => setTimeout(ok, 20));
      }
      return {
        manifest: JSON.parse(await (await cache.match('manifest.json')).text()).short_name,
        outside: (await cache.match('outside-the-list.txt'))?.status,
      };
    }, CACHE);
    assert.deepEqual(after, { manifest: 'Tolvenry', outside: 200 });
  } finally {
    await context.close();
    await server.stop();
  }
});

test('an old cache is dropped when the worker activates', { timeout: 90000 }, async () => {
  const server = await startServer();
  const context = await browser.newContext();
  // An earlier version's cache, in place before the page registers its worker.
  await context.addInitScript(() => {
    const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
    navigator.serviceWorker.register = (...args) =>
      caches.open('scheduler-pwa-v0').then((c) => c.put('old', new Response('old'))).then(() => register(...args));
  });
  try {
    const page = await context.newPage();
    await page.goto(server.url + 'index.html');
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['scheduler-pwa-v1']);
  } finally {
    await context.close();
    await server.stop();
  }
});

test('the page opened from a file registers no worker and shows no error', { timeout: 90000 }, async () => {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => { if (/service ?worker/i.test(m.text())) problems.push(m.text()); });
    await page.goto(pathToFileURL(join(webDir, 'index.html')).href);
    await ready(page);
    await page.waitForTimeout(300);  // time enough for a registration to show
    assert.deepEqual(context.serviceWorkers(), []);
    assert.equal(await page.isHidden('#startError'), true);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

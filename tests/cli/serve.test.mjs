// The local server under load it must survive: more idle connections than it has file
// descriptors, and clients that send their request a byte at a time. Run on 127.0.0.1 with a
// lowered descriptor limit and a short request time, so each case is bounded in count and time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { connect } from 'node:net';
import { readFileSync, readdirSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const cli = process.env.TOLVENRY_CLI || join(root, 'build', 'native', 'cli', 'tolvenry-cli');

// Starts `serve` under the descriptor limit and resolves with its port once it listens.
function startServer({ nofile, timeout }) {
  const proc = spawn('bash', ['-c', `ulimit -n ${nofile} && exec "$0" serve --port 0 --timeout ${timeout}`, cli],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  proc.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((ok) => proc.on('exit', (code, signal) => ok({ code, signal })));
  const port = new Promise((ok, fail) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) ok(Number(m[1]));
    });
    exited.then((e) => fail(new Error(`serve ended: ${JSON.stringify(e)} ${err}`)));
  });
  return { proc, port, exited, stderr: () => err };
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Polls until check() holds; fails naming what it waited for after `ms`.
async function until(check, what, ms = 30000) {
  for (const end = Date.now() + ms; !check();) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(20);
  }
}

// Connections the kernel holds for the listening socket on 127.0.0.1:port, not yet accepted
// (the receive queue of a listening socket in /proc/net/tcp).
function notAccepted(port) {
  const local = '0100007F:' + port.toString(16).toUpperCase().padStart(4, '0');
  for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
    const f = line.trim().split(/\s+/);
    if (f[1] === local && f[3] === '0A') return parseInt(f[4].split(':')[1], 16);
  }
  throw new Error('no listening socket on port ' + port);
}

// One whole GET; resolves with the status line and the body's length.
function get(port, path = '/') {
  return new Promise((ok, fail) => {
    const sock = connect(port, '127.0.0.1');
    let data = Buffer.alloc(0);
    sock.on('connect', () => sock.write(`GET ${path} HTTP/1.1\r\nHost: x\r\n\r\n`));
    sock.on('data', (d) => { data = Buffer.concat([data, d]); });
    sock.on('error', fail);
    sock.on('close', () => {
      const text = data.toString('latin1');
      ok({ status: text.split('\r\n')[0], length: data.length - text.indexOf('\r\n\r\n') - 4 });
    });
  });
}

// An idle connection that says nothing; resolves `closed` when the server hangs up.
function idle(port) {
  const sock = connect(port, '127.0.0.1');
  const closed = new Promise((ok) => sock.on('close', ok));
  sock.on('error', () => {});
  return { sock, closed };
}

test('more idle connections than descriptors: the server waits, then serves again', async () => {
  const server = startServer({ nofile: 32, timeout: 2 });
  const port = await server.port;
  const held = Array.from({ length: 48 }, () => idle(port));
  // Past the limit the server cannot accept; it must neither stop nor spin on it.
  await sleep(500);
  assert.equal(server.proc.exitCode, null, server.stderr());
  // Each held connection is dropped when its request time is up, and the queue moves on.
  await Promise.all(held.map((h) => h.closed));
  const page = await get(port);
  assert.equal(page.status, 'HTTP/1.1 200 OK');
  assert.ok(page.length > 100000, `the page (${page.length} bytes)`);
  assert.match(server.stderr(), /accept: Too many open files/);
  server.proc.kill();
  await server.exited;
});

test('a client sending a byte now and then is cut off when its request time is up', async () => {
  const server = startServer({ nofile: 256, timeout: 1 });
  const port = await server.port;
  const head = 'GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ' + 'y'.repeat(40) + '\r\n\r\n';
  const sock = connect(port, '127.0.0.1');
  let closed = false;
  let answer = '';
  sock.on('close', () => { closed = true; });
  sock.on('data', (d) => { answer += d; });
  sock.on('error', () => {});
  await new Promise((ok) => sock.on('connect', ok));
  let sent = 0;
  // One byte every 100 ms would take over 6 s for the whole head.
  while (!closed && sent < head.length) {
    sock.write(head[sent++]);
    await sleep(100);
  }
  assert.ok(closed, 'the server hung up');
  assert.ok(sent < head.length, `hung up before the head was complete (${sent} of ${head.length} bytes)`);
  assert.equal(answer, '');
  // Others are served as before.
  assert.equal((await get(port, '/manifest.json')).status, 'HTTP/1.1 200 OK');
  server.proc.kill();
  await server.exited;
});

test('at most 64 connections are served at once; the next waits for a free place and is then served', async () => {
  const server = startServer({ nofile: 1024, timeout: 60 });
  const port = await server.port;
  // One thread listens; each connection being served has a thread of its own.
  const threads = () => readdirSync(`/proc/${server.proc.pid}/task`).length;
  const base = threads();
  let most = base;
  const watch = setInterval(() => { most = Math.max(most, threads()); }, 5);
  try {
    const held = Array.from({ length: 64 }, () => idle(port));
    await until(() => threads() === base + 64 && notAccepted(port) === 0, '64 connections being served');
    let answered = false;
    const page = get(port).then((r) => { answered = true; return r; });
    const more = Array.from({ length: 15 }, () => idle(port));
    await until(() => notAccepted(port) === 16, 'the 16 further clients in the listen queue');
    assert.equal(threads(), base + 64);
    assert.equal(answered, false);
    // Counted up to here only: once a client leaves, the thread that served it may still be
    // ending while the next one starts, so threads no longer count places.
    clearInterval(watch);
    assert.equal(most <= base + 64, true, `at most 64 served at once (threads seen: ${most - base} beyond the listener)`);
    // One served client leaves: the first in the queue (the GET) takes its place.
    held[0].sock.destroy();
    assert.equal((await page).status, 'HTTP/1.1 200 OK');
    // Once the GET is answered its place goes to the next in the queue, and so on: the queue
    // shrinks by one place at a time, never all at once.
    await until(() => notAccepted(port) === 14, 'two places handed on from the queue');
    for (const c of [...held, ...more]) c.sock.destroy();
    assert.equal(server.proc.exitCode, null, server.stderr());
  } finally {
    clearInterval(watch);
    server.proc.kill();
    await server.exited;
  }
});

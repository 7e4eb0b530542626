// scripts/compare-builds.mjs finds what differs between two builds, and only that: the real CLI
// against itself, and against wrappers of it that change one figure on some months.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const cli = process.env.TOLVENRY_CLI || join(root, 'build', 'native', 'cli', 'tolvenry-cli');
const script = join(root, 'scripts', 'compare-builds.mjs');

// A CLI that runs the real one and passes its JSON through `change(result, args)`.
function wrapper(dir, name, change) {
  const file = join(dir, name);
  writeFileSync(file, `#!/usr/bin/env node
const { execFileSync } = require('node:child_process');
const args = process.argv.slice(2);
const out = JSON.parse(execFileSync(${JSON.stringify(cli)}, args, { maxBuffer: 1 << 28 }));
process.stdout.write(JSON.stringify((${change})(out, args)));
`);
  chmodSync(file, 0o755);
  return file;
}

function compare(args) {
  return new Promise((ok) => execFile('node', [script, '--months', '12', '--seed', '4', '--persons', '2-6', '--cpus', '2', '--jobs', '2', ...args],
    { maxBuffer: 1 << 24 }, (err, stdout, stderr) => ok({ code: err ? err.code : 0, stdout, stderr })));
}

const monthDirs = (out) => readdirSync(out).filter((f) => f.startsWith('month-')).sort();

test('the same build on both sides: no difference, the strong search keeps its promises, nothing left behind', async () => {
  const out = mkdtempSync(join(tmpdir(), 'compare-'));
  const r = await compare(['--before', cli, '--out', out, '--strong']);
  assert.equal(r.code, 0, r.stdout + r.stderr);
  assert.match(r.stdout, /no difference/);
  assert.match(r.stdout, /strong search on \d+ months/);
  assert.deepEqual(monthDirs(out), []);
});

test('a build that differs on some months: exactly those months are reported and written out', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'compare-'));
  const out = join(dir, 'out');
  // One evaluation more on the months of more than four persons, on any thread count.
  const before = wrapper(dir, 'before-cli', `(r) => (r.model.n > 4 ? { ...r, evaluations: r.evaluations + 1 } : r)`);
  const r = await compare(['--before', before, '--out', out]);
  assert.equal(r.code, 1, r.stdout + r.stderr);
  const reported = [...r.stdout.matchAll(/^ {2}month (\d+) \((.*?), (\d+) persons/gm)];
  assert.ok(reported.length > 0, r.stdout);
  assert.ok(reported.every((m) => Number(m[3]) > 4), r.stdout);
  assert.match(r.stdout, /differs from before, 1 thread at \.evaluations/);
  // Each reported month is written out with its replay; a month that did not differ is not.
  assert.deepEqual(monthDirs(out), reported.map((m) => `month-${m[1].padStart(4, '0')}`).sort());
  for (const d of monthDirs(out)) {
    const data = JSON.parse(readFileSync(join(out, d, 'data.json'), 'utf8'));
    assert.ok(data.persons.length > 4, d);
    assert.match(readFileSync(join(out, d, 'replay.sh'), 'utf8'), /before-cli solve --data data\.json/);
  }
});

test('a strong search that depends on the thread count or ends worse is reported', async () => {
  for (const [what, change, message] of [
    ['threads', `(r, a) => (a.includes('strong') && a[a.indexOf('--threads') + 1] !== '1' ? { ...r, evaluations: 0 } : r)`,
      /strong, 4 threads differs from 1 thread at \.evaluations/],
    ['cost', `(r, a) => (a.includes('strong') ? { ...r, eval: { ...r.eval, cost: r.eval.cost + 1e9 } } : r)`,
      /strong: cost [\d.e+]+, standard /],
    ['hard', `(r, a) => (a.includes('strong') ? { ...r, eval: { ...r.eval, hard: r.eval.hard + 1 } } : r)`,
      /strong: \d+ hard violations, standard \d+/],
  ]) {
    const dir = mkdtempSync(join(tmpdir(), 'compare-'));
    const after = wrapper(dir, 'after-cli', change);
    const r = await compare(['--before', cli, '--after', after, '--out', join(dir, 'out'), '--strong']);
    assert.equal(r.code, 1, what + ': ' + r.stdout + r.stderr);
    assert.match(r.stdout, message, what);
    assert.ok(existsSync(join(dir, 'out')), what);
    assert.doesNotMatch(r.stdout, /differs from before/, what);  // the standard rota is the same
  }
});

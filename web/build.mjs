// Assembles the served files under build/web/ from the page sources, the compiled core and
// the seed month. The core and the seed are inlined into index.html so the page works from
// file:// as well as over http.
import { build } from 'esbuild';
import { mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildOcr } from './ocr/build-ocr.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const out = join(root, 'build', 'web');
const corePath = process.env.TOLVENRY_CORE_JS || join(root, 'build', 'wasm', 'wasm', 'tolvenry-core.js');

// Text placed inside a <script> element must not close it early.
const scriptSafe = (text) => text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');

async function bundle(entry) {
  const r = await build({
    entryPoints: [join(root, entry)],
    bundle: true,
    format: 'iife',
    target: ['chrome100', 'safari15'],
    write: false,
    legalComments: 'none',
    minify: false,
  });
  return r.outputFiles[0].text;
}

// The style sheets, base first, then the others in name order.
async function readAll(dir, ext, first) {
  const names = (await readdir(join(root, 'web', dir))).filter((n) => n.endsWith(ext));
  names.sort((a, b) => (first.includes(b) - first.includes(a)) || a.localeCompare(b));
  const texts = await Promise.all(names.map((n) => readFile(join(root, 'web', dir, n), 'utf8')));
  return texts.join('\n');
}

// Each tab's markup lives in web/panels/<tab>.html.
async function readPanels() {
  const out = {};
  for (const tab of ['sched', 'staff', 'import', 'rules', 'avail'])
    out[`/*@PANEL:${tab}@*/`] = await readFile(join(root, 'web', 'panels', tab + '.html'), 'utf8');
  return out;
}

async function main() {
  await mkdir(out, { recursive: true });
  const [template, style, panels, seed, core, app] = await Promise.all([
    readFile(join(root, 'web', 'index.html'), 'utf8'),
    readAll('styles', '.css', ['base.css']),
    readPanels(),
    readFile(join(root, 'core', 'month', 'seed-month.json'), 'utf8'),
    readFile(corePath, 'utf8'),
    bundle('web/src/main.js'),
  ]);
  JSON.parse(seed);  // a broken seed must fail the build, not the page
  const parts = {
    ...panels,
    '/*@STYLE@*/': style,
    '/*@SEED@*/': seed.replace(/<\//g, '<\\/'),
    '/*@CORE@*/': scriptSafe(core),
    '/*@APP@*/': scriptSafe(app),
  };
  let html = template;
  for (const [mark, text] of Object.entries(parts)) {
    if (!html.includes(mark)) throw new Error('index.html lacks ' + mark);
    html = html.split(mark).join(text);
  }
  await writeFile(join(out, 'index.html'), html);
  console.log('build/web/index.html', (Buffer.byteLength(html) / 1024).toFixed(0) + ' KiB');
  await buildOcr(root, out);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

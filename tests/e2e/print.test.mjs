// The printed rota as Chromium lays it out for paper: the PDF of page.pdf, read back with
// poppler (text with its place on each page) and turned into PNG pictures to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, mkdir, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { openPage, root, useBrowser } from './lib/browser.mjs';

const DATA_KEY = 'scheduler_data_v2';
const seed = JSON.parse(await readFile(join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
const outDir = join(root, 'build', 'screenshots');

// The seed month with more persons, each available as Quelby is.
function withPersons(names) {
  const D = structuredClone(seed);
  for (const p of names) {
    D.persons.push(p);
    for (const code of Object.keys(D.elig)) D.elig[code][p] = [...(D.elig[code].Quelby || [])];
    D.avail[p] = [...(D.avail.Quelby || [])];
  }
  return D;
}

// Every word of one page with its box, in PDF points.
function words(pdf, n) {
  const html = execFileSync('pdftotext', ['-bbox', '-f', String(n), '-l', String(n), pdf, '-'], { encoding: 'utf8' });
  const page = /<page width="([\d.]+)" height="([\d.]+)"/.exec(html);
  const list = [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
    .map(([, x0, y0, x1, y1, text]) => ({ x0: +x0, y0: +y0, x1: +x1, y1: +y1, text }));
  return { width: Number(page[1]), height: Number(page[2]), list, text: list.map((w) => w.text).join(' ') };
}

const pageCount = (pdf) => Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))[1]);

const CHECK_TITLES = ['晚班後隔日不排早班', '每日人力需求', '時數平衡', '自訂規則'];
const cases = [
  ['the seed month', seed],
  ['a roster of 12', withPersons(['Aldwyn', 'Brisela', 'Corvane', 'Dunmara', 'Alexandrina', 'Faywen'])],
];

const env = useBrowser();

for (const [what, D] of cases) {
  test(`the printed rota of ${what}: A4 landscape, the title and the whole rota on page 1, the rest after it`, async () => {
    const { context, page, errors } = await openPage(env.browser, env.server.url, { storage: { [DATA_KEY]: JSON.stringify(D) } });
    await mkdir(outDir, { recursive: true });
    const pdf = join(outDir, `print-${D.persons.length}.pdf`);
    await writeFile(pdf, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
    execFileSync('pdftoppm', ['-png', '-r', '80', pdf, join(outDir, `print-${D.persons.length}`)]);
    const pages = Array.from({ length: pageCount(pdf) }, (_, i) => words(pdf, i + 1));
    assert.ok(pages.length >= 2, `${pages.length} pages`);

    for (const p of pages) {
      assert.ok(p.width > p.height, 'landscape');
      assert.ok(Math.abs(p.width - 841.9) < 1 && Math.abs(p.height - 595.3) < 1, `${p.width} × ${p.height} is A4`);
      // Nothing runs off the paper's edge.
      const out = p.list.filter((w) => w.x0 < 0 || w.y0 < 0 || w.x1 > p.width || w.y1 > p.height);
      assert.deepEqual(out, []);
    }

    // Page 1: the title with shop and month, every date, every person, and nothing else's heading.
    const [first, ...rest] = pages;
    // (The PDF holds text in runs per font: the title is read back from its words in place.)
    const top = first.list.find((w) => w.text === '日期').y0;
    const title = first.list.filter((w) => (w.y0 + w.y1) / 2 < top).sort((a, b) => a.x0 - b.x0).map((w) => w.text).join('');
    assert.equal(title, 'Quorrin116年1月班表（1/1–1/31）');
    const firstWords = new Set(first.list.map((w) => w.text));
    for (const date of D.dates) assert.ok(firstWords.has(date), date);
    for (const person of D.persons) assert.ok(first.text.includes(person), person);
    // The last person's column reaches the last day's row: no column cut off at the right.
    const lastName = first.list.find((w) => w.text === D.persons.at(-1));
    const lastDay = first.list.find((w) => w.text === D.dates.at(-1));
    assert.ok(lastName && lastDay && lastName.x1 < first.width, 'the last column is on the page');
    for (const heading of ['人員時數', '規則檢核']) assert.ok(!first.text.includes(heading), heading);

    // After it: the hours table with its share column, every person's row, and the checks whole on one page.
    const hours = rest.find((p) => p.text.includes('人員時數'));
    assert.ok(hours && hours.text.includes('時數占比'));
    for (const person of D.persons) assert.ok(hours.text.includes(person), person);
    const checks = rest.filter((p) => p.text.includes('規則檢核'));
    assert.equal(checks.length, 1);
    for (const title of CHECK_TITLES) assert.ok(checks[0].text.includes(title), title);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// The printed rota as Chromium lays it out for paper: the PDF of page.pdf, read back with
// poppler (text with its place on each page) and turned into PNG pictures to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { openPage, root, useBrowser } from './lib/browser.mjs';
import { pdfPages, offPage, lineAbove, toPng } from './lib/pdf.mjs';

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

const CHECK_TITLES = ['晚班後隔日不排早班', '每日人力需求', '時數平衡', '自訂規則'];
const twelve = withPersons(['Aldwyn', 'Brisela', 'Corvane', 'Dunmara', 'Alexandrina', 'Faywen']);
// The page asks for A4 landscape; the desktop window prints on portrait paper (its web view
// ignores the page's paper size), where the rota must fit as well.
const LANDSCAPE = { size: [841.9, 595.3] };
const PORTRAIT = { css: '@page { size: A4 portrait; }', size: [595.3, 841.9] };
const cases = [
  ['the seed month', seed, LANDSCAPE, 'print-6'],
  ['a roster of 12', twelve, LANDSCAPE, 'print-12'],
  ['a roster of 12 on portrait paper', twelve, PORTRAIT, 'print-12-portrait'],
];

const env = useBrowser();

for (const [what, D, paper, name] of cases) {
  test(`the printed rota of ${what}: A4, the title and the whole rota on page 1, the rest after it`, async () => {
    const { context, page, errors } = await openPage(env.browser, env.server.url, { storage: { [DATA_KEY]: JSON.stringify(D) } });
    await mkdir(outDir, { recursive: true });
    const pdf = join(outDir, `${name}.pdf`);
    if (paper.css) await page.addStyleTag({ content: paper.css });
    await writeFile(pdf, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
    toPng(pdf, join(outDir, name));
    const pages = pdfPages(pdf);
    assert.ok(pages.length >= 2, `${pages.length} pages`);

    for (const p of pages) {
      const [w, h] = paper.size;
      assert.ok(Math.abs(p.width - w) < 1 && Math.abs(p.height - h) < 1, `${p.width} × ${p.height} is ${w} × ${h}`);
      // Nothing runs off the paper's edge.
      assert.deepEqual(offPage(p), []);
    }

    // Page 1: the title with shop and month, every date, every person, and nothing else's heading.
    const [first, ...rest] = pages;
    assert.equal(lineAbove(first, '日期'), 'Quorrin116年1月班表（1/1–1/31）'.normalize('NFKC'));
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

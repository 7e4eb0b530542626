// Reading back a printed PDF with poppler: each page's size and words with their boxes (in
// PDF points), and PNG pictures of the pages for a person to look at.
import { execFileSync } from 'node:child_process';

export function pdfPages(pdf) {
  const count = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))[1]);
  return Array.from({ length: count }, (_, i) => pageWords(pdf, i + 1));
}

const unescape = (t) => t.replace(/&amp;/g, '&').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"');

function pageWords(pdf, n) {
  const html = execFileSync('pdftotext', ['-bbox', '-f', String(n), '-l', String(n), pdf, '-'], { encoding: 'utf8' });
  const page = /<page width="([\d.]+)" height="([\d.]+)"/.exec(html);
  const list = [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
    // WebKit's PDF maps some ideographs to their Kangxi radical forms (⽇ for 日): NFKC folds them
    // back (and full-width punctuation to ASCII).
    .map(([, x0, y0, x1, y1, text]) => ({ x0: +x0, y0: +y0, x1: +x1, y1: +y1, text: unescape(text).normalize('NFKC') }));
  return { width: Number(page[1]), height: Number(page[2]), list, text: list.map((w) => w.text).join(' ') };
}

// Words lying (partly) off the paper.
export const offPage = (p) => p.list.filter((w) => w.x0 < 0 || w.y0 < 0 || w.x1 > p.width || w.y1 > p.height);

// The words above the first one reading `below`, left to right and joined: a heading that the
// PDF holds in several runs (one per font).
export function lineAbove(p, below) {
  const top = p.list.find((w) => w.text === below).y0;
  return p.list.filter((w) => (w.y0 + w.y1) / 2 < top).sort((a, b) => a.x0 - b.x0).map((w) => w.text).join('');
}

// PNG pictures of the pages as PREFIX-1.png, PREFIX-2.png, ...
export function toPng(pdf, prefix, dpi = 80) {
  execFileSync('pdftoppm', ['-png', '-r', String(dpi), pdf, prefix]);
}

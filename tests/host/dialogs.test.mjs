// What the page asks of the window beyond drawing: modal alert and confirm dialogs with the
// product's title, saving a download from an object URL where the user chooses, and the print
// dialog. Each dialog is found and answered from outside, as a person would, with xdotool.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
import {
  root, hostBinary, outDir, until, sendUntil, pressKey, click, startXvfb, homeWithDownloads, x11, xshot, startDriver,
} from './lib/desktop.mjs';
import { pdfPages, offPage, lineAbove, toPng } from '../e2e/lib/pdf.mjs';

const PAGE_TITLE = 'Tolvenry · Quorrin 116年1月';

let xvfb, driver, session, downloads, env;
before(async () => {
  xvfb = await startXvfb();
  ({ downloads, env } = homeWithDownloads('dialogs', xvfb.display));
  driver = await startDriver(env);
  session = await driver.open();
  await session.ready();
});
after(async () => {
  await session?.close().catch(() => {});
  driver?.stop();
  xvfb?.stop();
});

// Visible windows and their titles, the main window included.
function windows() {
  let ids = [];
  try {
    ids = x11(xvfb.display, 'xdotool', ['search', '--onlyvisible', '--name', '.']).trim().split('\n').filter(Boolean);
  } catch { /* none */ }
  const named = ids.map((id) => {
    try {
      return { id, title: x11(xvfb.display, 'xdotool', ['getwindowname', id]).trim() };
    } catch {
      return null;  // gone between the search and the question
    }
  });
  return named.filter(Boolean);
}
const dialogTitled = (title) => until(() => windows().find((w) => w.title === title), `a window titled "${title}"`);
const press = (id, key) => pressKey(xvfb.display, id, key);
const gone = (id) => !windows().some((w) => w.id === id);
// Answers a dialog with a key, again if the key was lost while the dialog was getting ready.
const answerWith = (dialog, key, what) => sendUntil(() => press(dialog.id, key), () => gone(dialog.id), what);

// The window itself carries the page's title, so "Tolvenry" names the dialogs alone.
const dialogOfPage = (what) => until(() => windows().length === 2 && windows().find((w) => w.title === 'Tolvenry'), what);

test('alert and confirm are modal dialogs titled "Tolvenry"; confirm reports the answer', async () => {
  await session.run('setTimeout(() => { alert("已匯出 CSV"); window.__alerted = true; }, 0)');
  let dialog = await dialogOfPage('the alert');
  // (No WebDriver call while a dialog is open: the driver refuses them, as the page is waiting.)
  await answerWith(dialog, 'Return', 'the alert to close');
  await until(() => session.run('return window.__alerted === true'), 'the page to go on after the alert');

  for (const [key, answer] of [['Return', true], ['Escape', false]]) {
    await session.run('window.__answer = undefined; setTimeout(() => { window.__answer = confirm("切換月份？"); }, 0)');
    dialog = await dialogOfPage('the confirmation');
    await answerWith(dialog, key, 'the confirmation to close');
    assert.equal(await until(() => session.run('return window.__answer === undefined ? null : String(window.__answer)'),
      'the answer'), String(answer));
  }
});

test('a download from an object URL is saved where the save dialog points, under its Chinese name, and the page says where', async () => {
  const name = '排班資料_116年1月.json';
  const text = JSON.stringify({ persons: ['Vessa', '阿明'] });
  await session.run(`const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([arguments[1]], { type: 'application/json' }));
    a.download = arguments[0];
    document.body.appendChild(a); a.click(); a.remove();`, [name, text]);
  const dialog = await dialogTitled('儲存檔案');
  await until(() => { x11(xvfb.display, xshot, [dialog.id, join(outDir, 'save-dialog.png')]); return true; }, 'a picture of the dialog');
  await answerWith(dialog, 'Return', 'the save dialog to close');  // the suggested name in the downloads folder
  const saved = join(downloads, name);
  await until(() => existsSync(saved) && readFileSync(saved, 'utf8') === text, 'the saved file');
  assert.equal(await until(() => session.run(`const t = document.getElementById('toast');
    return t && t.classList.contains('show') && t.textContent`), 'the notice'), '已儲存檔案：' + saved);
});

test('Ctrl+P prints to a PDF in the downloads folder: A4, the title and the whole rota on page 1; the page says where', async () => {
  const main = windows().find((w) => w.title === PAGE_TITLE);
  // The dialog is modal, so a second Ctrl+P on its way while it opens finds the window deaf.
  const dialog = await sendUntil(() => press(main.id, 'ctrl+p'), () => windows().find((w) => w.title === '列印'), 'the print dialog');
  // GTK's file printer, the only one here, is chosen once the dialog has listed it; until then
  // the print button does nothing, so both keys go again until the dialog closes.
  await sendUntil(() => {
    press(dialog.id, 'Down');
    press(dialog.id, 'Return');
  }, () => gone(dialog.id), 'the print dialog to print');
  const pdf = join(downloads, PAGE_TITLE + '.pdf');
  await until(() => session.run(`const t = document.getElementById('toast');
    return t && t.classList.contains('show') && t.textContent === arguments[0]`, ['已儲存檔案：' + pdf]), 'the notice', 90000);
  toPng(pdf, join(outDir, 'desktop-print'));
  const [first, ...rest] = pdfPages(pdf);
  assert.ok(Math.abs(first.width - 595) < 1 && Math.abs(first.height - 842) < 1, `${first.width} × ${first.height} is A4`);
  const seed = JSON.parse(readFileSync(join(root, 'core', 'month', 'seed-month.json'), 'utf8'));
  // (WebKit's PDF keeps some ideographs without their text, so only the title's letters and figures are read.)
  assert.match(lineAbove(first, '日期'), /^Quorrin116.*\(1\/1–1\/31\)$/);
  const words = new Set(first.list.map((w) => w.text));
  for (const name of [...seed.dates, ...seed.persons]) assert.ok(words.has(name), name);
  assert.deepEqual(offPage(first), []);
  // The hours table follows on a page of its own.
  assert.ok(rest.some((p) => seed.persons.every((name) => p.text.includes(name))));
});

test('the print button opens the print dialog, in Chinese under the C locale', async () => {
  // WebKit keeps window.print() from a page under WebDriver's control, so the button is found
  // under WebDriver and then clicked in a plain run of the program, as a user starts it.
  const box = await session.run(`const r = document.getElementById('btnPrint').getBoundingClientRect();
    return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]`);
  await session.close();
  session = undefined;
  // A cold start of the plain program can take long on a busy machine: generous waits.
  const slow = 90000;
  await until(() => windows().length === 0, 'the driven window to close', slow);

  const plain = spawn(hostBinary, [], { env, stdio: 'ignore' });
  try {
    const [main] = await until(() => {
      const w = windows();
      return w.length === 1 && w[0].title === PAGE_TITLE && w;
    }, 'the window', slow);
    // Clicked until start-up has bound the button and the dialog shows; a click is given time
    // to open its dialog before the next, and a click that lands while the first dialog is on
    // its way may still open a second one, so every extra window is closed below.
    const extra = () => windows().filter((w) => w.id !== main.id);
    const dialog = await sendUntil(() => click(xvfb.display, main.id, box), () => extra()[0], 'the print dialog', slow);
    // GTK's own title for it, in the product's language although LANG is C.UTF-8.
    assert.equal(dialog.title, '列印');
    await new Promise((ok) => setTimeout(ok, 500));  // its first frame drawn
    x11(xvfb.display, xshot, [dialog.id, join(outDir, 'print-dialog.png')]);
    await until(() => {
      const open = extra();
      for (const w of open) {
        try { press(w.id, 'Escape'); } catch { /* closed meanwhile */ }
      }
      return open.length === 0;
    }, 'the print dialog to close', slow);
  } finally {
    plain.kill();
  }
});
